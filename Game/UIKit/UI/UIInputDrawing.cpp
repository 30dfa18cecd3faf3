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
    const bool composing = focused && !String::IsNullOrEmpty(UICamera::CompositionText());
    const bool empty = String::IsNullOrEmpty(full) && !composing;
    label->set_color(empty && !focused ? placeholderColor : editingTextColor);
    String* shown;
    if (empty)
    {
        shown = focused ? String::Empty() : placeholderText;
        SetLabelPivot(labelPivot);
    }
    else
        shown = ShownText(focused);
    label->set_text(shown);
    if (focused && (!screenKeyboard || get_nativeInputHidden()))
        DrawCaretAndSelection();
    else
        HideEditingVisuals();
}

String* UIInput::ShownText(bool focused)
{
    UILabel* label = textLabel.Get();
    const std::u16string_view full = InputText::View(get_value());
    std::u16string shown;
    if (entryKind == EntryKind::Masked)
    {
        UIFont* font = label->get_bitmapFont();
        BitmapFontData* data = Live(font) ? font->get_fontData() : nullptr;
        const char16_t mask = data && data->GetGlyph(kAsterisk) ? kAsterisk : kMaskSubstitute;
        shown.assign(full.size(), mask);
    }
    else
        shown.assign(full);
    const int32_t selPos = focused ? std::clamp(get_caretIndex(), 0, int32_t(shown.size())) : 0;
    if (focused)
        shown.insert(size_t(selPos), InputText::View(UICamera::CompositionText()));
    String* text = String::FromUtf16(shown.data(), int32_t(shown.size()));
    if (focused && label->get_overflowMethod() == LabelOverflow::Clamp && label->get_lineLimit() == 1)
    {
        ScrollToCaret(text, selPos);
        if (visibleStart != 0)
        {
            // Whole characters only leave the front.
            const int32_t cut = std::min(int32_t(shown.size()), visibleStart);
            const int32_t from =
                cut < int32_t(shown.size()) && InputText::IsLowSurrogate(shown[size_t(cut)]) && cut > 0 &&
                        InputText::IsHighSurrogate(shown[size_t(cut - 1)])
                    ? cut + 1
                    : cut;
            text = String::FromUtf16(shown.data() + from, int32_t(shown.size()) - from);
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
    const int32_t offset = label->FitStartIndex(shown);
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
        const int32_t beforeCaret = label->FitStartIndex(shown->Substring(0, selPos));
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
