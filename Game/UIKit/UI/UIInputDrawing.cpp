// What the input field shows: the label's text (value or placeholder,
// masked, with the composition at the caret, scrolled after the caret on a
// one-line clamped label) and the caret and selection drawn over it by two
// texture widgets on the label's object.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UIInputText.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <algorithm>
#include <string>

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Object;
using System::String;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// The pivot in the same row as the given one, in column 0 (left) or 2.
PivotPoint PivotInColumn(PivotPoint pivot, int32_t column)
{
    return PivotPoint((int32_t(pivot) / 3) * 3 + column);
}

// The label's fit start of the text, measured over a tail of it when that
// is enough: a glyph's width reads only the character before it (no symbols
// or markup in this measurement), so a backward walk that stops two or more
// characters into the tail gives the whole text's answer. The tail starts
// a little longer than the last fit and doubles until it is enough (each
// measured in place, not copied), so typing does not measure the whole text
// at every keystroke.
int32_t FitStart(UILabel* label, String* text)
{
    static int32_t s_LastTail = 16;
    const std::u16string_view units = InputText::View(text);
    const int32_t length = int32_t(units.size());
    int32_t result = -1;
    for (int32_t take = s_LastTail + 8; take < length && result < 0; take *= 2)
    {
        const int32_t from = InputText::SnapToCharacter(units, length - take);
        const int32_t local = label->FitStartIndex(text, from);
        if (local >= 2)
            result = from + local;
    }
    if (result < 0)
        result = label->FitStartIndex(text);
    s_LastTail = length - result;
    return result;
}

} // namespace

void UIInput::SetLabelPivot(PivotPoint pivot)
{
    UILabel* label = textLabel.Get();
    if (Live(label))
        label->set_pivot(pivot);
}

void UIInput::RefreshLabel()
{
    UILabel* label = textLabel.Get();
    if (!Live(label))
        return;
    EnsureInit();
    const bool focused = get_isSelected();
    String* full = get_value();
    // A composition belongs to the field being edited only.
    String* composition = focused ? UICamera::CompositionText() : String::Empty();
    const bool empty = String::IsNullOrEmpty(full) && String::IsNullOrEmpty(composition);
    label->set_color(empty && !focused ? placeholderColor : editingTextColor);
    String* shown;
    if (empty)
    {
        shown = focused ? String::Empty() : placeholderText;
        SetLabelPivot(labelPivot);
    }
    else
        shown = ShownText(focused, composition);
    label->set_text(shown);
    if (focused && (!screenKeyboard || get_nativeInputHidden()))
        DrawCaretAndSelection();
    else
        HideEditingVisuals();
}

String* UIInput::ShownText(bool focused, String* composition)
{
    UILabel* label = textLabel.Get();
    String* value = get_value();
    const int32_t length = value->get_Length();
    const bool masked = entryKind == EntryKind::Masked;
    const int32_t selPos = focused ? std::clamp(get_caretIndex(), 0, length) : 0;
    // The value itself when nothing is masked or composed.
    String* text = value;
    if (masked || !String::IsNullOrEmpty(composition))
    {
        std::u16string shown;
        if (masked)
        {
            UIFont* font = label->get_bitmapFont();
            BitmapFontData* data = Live(font) ? font->get_fontData() : nullptr;
            const char16_t mask = data && data->GetGlyph(kAsterisk) ? kAsterisk : kMaskSubstitute;
            shown.assign(size_t(length), mask);
        }
        else
            shown.assign(InputText::View(value));
        shown.insert(size_t(selPos), InputText::View(composition));
        text = String::FromUtf16(shown.data(), int32_t(shown.size()));
    }
    if (focused && label->get_overflowMethod() == LabelOverflow::Clamp && label->get_lineLimit() == 1)
    {
        ScrollToCaret(text, selPos);
        if (visibleStart != 0)
        {
            // Whole characters only leave the front.
            const std::u16string_view units = InputText::View(text);
            const int32_t size = int32_t(units.size());
            const int32_t cut = std::min(size, visibleStart);
            const int32_t from = cut < size && cut > 0 && InputText::IsLowSurrogate(units[size_t(cut)]) &&
                                         InputText::IsHighSurrogate(units[size_t(cut - 1)])
                                     ? cut + 1
                                     : cut;
            text = text->Substring(from);
        }
    }
    else
    {
        visibleStart = 0;
        SetLabelPivot(labelPivot);
    }
    return text;
}

void UIInput::ScrollToCaret(String* shown, int32_t selPos)
{
    UILabel* label = textLabel.Get();
    const int32_t offset = FitStart(label, shown);
    if (offset == 0)
    {
        visibleStart = 0;
        SetLabelPivot(labelPivot);
    }
    else if (selPos < visibleStart)
    {
        visibleStart = selPos;
        SetLabelPivot(PivotInColumn(labelPivot, 0));
    }
    else if (offset < visibleStart)
    {
        visibleStart = offset;
        SetLabelPivot(PivotInColumn(labelPivot, 0));
    }
    else
    {
        // With the caret at the end the text before it is the whole text.
        const int32_t beforeCaret =
            selPos == shown->get_Length() ? offset : FitStart(label, shown->Substring(0, selPos));
        if (beforeCaret > visibleStart)
        {
            visibleStart = beforeCaret;
            SetLabelPivot(PivotInColumn(labelPivot, 2));
        }
    }
}

UITextureWidget* UIInput::EnsureOverlayWidget(zelkor::EngineRef<UITextureWidget>& slot, const char* name)
{
    UILabel* label = textLabel.Get();
    UITextureWidget* widget = slot.Get();
    if (!Live(widget))
    {
        OrvexEngine::GameObject* child = UITools::AddChild(label->get_gameObject());
        child->set_name(String::New(name));
        widget = child->AddComponent<UITextureWidget>();
        widget->refillOnChange = false;
        widget->set_pivot(label->get_pivot());
        widget->SetAnchor(label->get_transform());
        slot = widget;
    }
    else
    {
        widget->set_pivot(label->get_pivot());
        widget->MarkChanged();
        if (!widget->get_enabled())
            widget->set_enabled(true);
    }
    widget->set_mainTexture(blankTexture.Get());
    return widget;
}

void UIInput::DrawCaretAndSelection()
{
    UILabel* label = textLabel.Get();
    const int32_t start = selectionAnchor - visibleStart;
    const int32_t end = selectionCaret - visibleStart;
    if (!blankTexture)
    {
        auto* texture = zelkor::New<OrvexEngine::Texture2D>(2, 2, OrvexEngine::TextureFormat::ARGB32, false);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                texture->SetPixel(x, y, Color(1, 1, 1, 1));
        texture->Apply(false, false);
        blankTexture = texture;
    }
    UITextureWidget* highlight = nullptr;
    if (start != end)
        highlight = EnsureOverlayWidget(highlightWidget, "Input Highlight");
    UITextureWidget* caret = EnsureOverlayWidget(caretWidget, "Input Caret");
    // Both draw over the text, the caret topmost.
    if (highlight)
        highlight->set_depth(label->get_depth() + 1);
    caret->set_depth(label->get_depth() + 2);
    label->PrintCaretOverlay(start, end, caret->geometry, highlight ? highlight->geometry : nullptr, caretTint,
                             selectionTint);
    if (highlight)
        highlight->set_enabled(highlight->geometry->get_hasPositions());
    else if (Live(highlightWidget.Get()))
        highlightWidget->set_enabled(false);
    nextBlinkTime = RealTimeClock::get_now() + kBlinkSeconds;
    lastLabelAlpha = label->effectiveAlpha;
}

void UIInput::HideEditingVisuals()
{
    if (Live(highlightWidget.Get()))
        highlightWidget->set_enabled(false);
    if (Live(caretWidget.Get()))
        caretWidget->set_enabled(false);
    if (Live(blankTexture.Get()))
        UITools::Destroy(blankTexture.Get());
    blankTexture = nullptr;
}

void UIInput::OnDisable()
{
    HideEditingVisuals();
}

} // namespace Quenmoor
