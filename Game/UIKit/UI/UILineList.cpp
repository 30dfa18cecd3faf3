/*
 * Keeps two stages apart. Rebuild wraps every paragraph into lines and counts them, and
 * UpdateVisibleText copies the lines the scroll value selects into the label. A new paragraph or a
 * changed label size needs both stages, while a scroll move needs only the second. With a live bar
 * the scroll value takes a detour: set_scrollValue hands it to the bar, whose change callback
 * OnScrollBar stores it and redraws. Wrapping and redrawing both wait until the label has a font.
 */
#include "Game/UIKit/UI/UILineList.h"

#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::UILineParagraph, "", "UILineParagraph", "Game")
{
    using Quenmoor::UILineParagraph;
    b.Sealed();
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(lines, Public);
}

ZELKOR_REGISTER_ENUM(Quenmoor::LineListStyle, "", "LineListStyle", "Game")
{
    using Quenmoor::LineListStyle;
    b.Value("Text", LineListStyle::Text);
    b.Value("Chat", LineListStyle::Chat);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UILineList, "", "UILineList", "Game")
{
    using Quenmoor::UILineList;
    ZELKOR_FIELD(textLabel, Public);
    ZELKOR_FIELD(scrollBar, Public);
    ZELKOR_FIELD(style, Public);
    ZELKOR_FIELD(paragraphLimit, Public);
    // From here on the fields are run-time state that Ctor, Rebuild and Update fill, so they stay
    // out of saved data.
    ZELKOR_FIELD(lineSeparator, Public).NotSerialized();
    ZELKOR_FIELD(paragraphs, Public).NotSerialized();
    ZELKOR_FIELD(scroll, Public).NotSerialized();
    ZELKOR_FIELD(totalLines, Public).NotSerialized();
    ZELKOR_FIELD(lastWidth, Public).NotSerialized();
    ZELKOR_FIELD(lastHeight, Public).NotSerialized();
    ZELKOR_METHOD(OnScroll);
    ZELKOR_METHOD(OnDrag);
    ZELKOR_METHOD(OnScrollBar);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using System::String;

namespace
{

// Asks the engine's own conversion to bool instead of testing the pointer. Callers use the object
// only after a true answer.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

} // namespace

void UILineList::Ctor()
{
    ZelkorBehaviour::Ctor();
    style = LineListStyle::Text;
    paragraphLimit = 50;
    // Made once and kept, because Rebuild passes this array to Split for each paragraph.
    lineSeparator = System::Array<char16_t>::New(1);
    (*lineSeparator)[0] = u'\n';
    paragraphs = UiKitList<UILineParagraph*>::New();
}

bool UILineList::get_hasLabel()
{
    UILabel* label = textLabel.Get();
    return Live(label) && label->get_hasFont();
}

// Writes either the bar or scroll, never both. The comparison comes after the clamp, so 1.3 on a
// list already at 1 does nothing.
void UILineList::set_scrollValue(float value)
{
    value = Mathf::Clamp01(value);
    if (!get_hasLabel() || value == scroll)
        return;
    UIFillBar* bar = scrollBar.Get();
    if (Live(bar))
    {
        // The bar's change list moves the list.
        bar->set_value(value);
        return;
    }
    scroll = value;
    UpdateVisibleText();
}

// Font size plus spacing, so 16 with a spacing of 4 gives 20. The fallback of 20 keeps callers
// supplied when there is no label.
float UILineList::get_lineHeight()
{
    UILabel* label = textLabel.Get();
    return Live(label) ? float(label->get_fontSize()) + label->get_effectiveSpacingY() : 20.0f;
}

int32_t UILineList::get_visibleLines()
{
    UILabel* label = textLabel.Get();
    const float step = get_lineHeight();
    // A font size of 0 without spacing leaves no line to count by.
    if (!Live(label) || !(step > 0.0f))
        return 0;
    return int32_t(std::floor(float(label->get_height()) / step));
}

// Counts hidden lines, not pixels: 40 lines with 10 visible give 30. It is 0 when everything fits,
// which OnScroll and OnDrag must test before dividing by it.
int32_t UILineList::get_scrollHeight()
{
    if (!get_hasLabel())
        return 0;
    return std::max(0, totalLines - get_visibleLines());
}

void UILineList::Clear()
{
    paragraphs->Clear();
    UpdateVisibleText();
}

// At the limit the oldest paragraph object is taken off the front and reused for the new text, so
// the count stays put and no new object is made. Its lines still belong to the old text until
// Rebuild splits it again.
void UILineList::Add(String* value)
{
    UILineParagraph* paragraph = nullptr;
    if (paragraphs->count < paragraphLimit)
        paragraph = zelkor::New<UILineParagraph>();
    else
    {
        paragraph = (*paragraphs)[0];
        paragraphs->RemoveAt(0);
    }
    paragraph->text = value;
    paragraphs->Add(paragraph);
    Rebuild();
}

// A positive amount moves towards the start, by amount times the line height in lines. With 0.1, a
// line height of 20 and 20 hidden lines, scroll drops by 0.1, which is 2 lines.
void UILineList::OnScroll(float amount)
{
    const int32_t height = get_scrollHeight();
    if (height != 0)
        set_scrollValue(scroll - amount * get_lineHeight() / float(height));
}

void UILineList::OnDrag(OrvexEngine::Vector2 delta)
{
    const int32_t height = get_scrollHeight();
    const float step = get_lineHeight();
    // Turns the drag into lines, then into a share of the hidden ones: 40 units at a step of 20
    // over 10 hidden lines add 0.2.
    if (height != 0 && step > 0.0f)
        set_scrollValue(scroll + (delta.y / step) / float(height));
}

void UILineList::OnScrollBar()
{
    // Reads the bar that is reporting the change, not the scrollBar field.
    UIFillBar* bar = UIFillBar::get_current();
    if (!Live(bar))
        return;
    scroll = bar->get_value();
    UpdateVisibleText();
}

void UILineList::Rebuild()
{
    if (!get_hasLabel())
        return;
    UILabel* label = textLabel.Get();
    label->UpdateTextSettings();
    // Set after the label's own settings so these values hold during the wraps. Lines below the
    // label's height must be produced and counted too, because scrolling reaches them.
    UIText::boxHeight = UILabel::kUnbounded;
    UIText::wrapHeight = UILabel::kUnbounded;
    totalLines = 0;
    for (int32_t i = 0; i < paragraphs->count; ++i)
    {
        UILineParagraph* paragraph = (*paragraphs)[i];
        String* wrapped = nullptr;
        UIText::Wrap(paragraph->text, wrapped, false);
        if (!wrapped)
            wrapped = String::Empty();
        paragraph->lines = wrapped->Split(lineSeparator);
        totalLines += paragraph->lines->get_Length();
    }
    // UIText's state is static, so the label's fonts would stay referenced there after the loop.
    UIText::currentBitmapFont = nullptr;
    UIText::currentDynamicFont = nullptr;
    UIFillBar* bar = scrollBar.Get();
    // Needs the new totalLines. With 40 lines and 10 visible the fraction is 1 - 30/40 = 0.25, and
    // an empty list gives 1 without dividing by 0.
    if (auto* scroller = dynamic_cast<UIScrollerBar*>(bar); Live(scroller))
        scroller->set_spanFraction(totalLines == 0 ? 1.0f : 1.0f - float(get_scrollHeight()) / float(totalLines));
    UpdateVisibleText();
}

void UILineList::UpdateVisibleText()
{
    if (!get_hasLabel())
        return;
    UILabel* label = textLabel.Get();
    // Clear empties the paragraphs but leaves totalLines alone, so both are tested.
    if (totalLines == 0 || paragraphs->count == 0)
    {
        label->set_text(String::Empty());
        return;
    }
    const int32_t maxLines = get_visibleLines();
    // Scroll 0.5 with 40 lines and 10 visible skips 15, and scroll 1 skips 30, which leaves
    // exactly the last 10.
    const int32_t skip = std::max(0, Mathf::RoundToInt(scroll * float(std::max(0, totalLines - maxLines))));
    auto* builder = zelkor::New<System::Text::StringBuilder>();
    int32_t skipped = 0;
    int32_t shown = 0;
    for (int32_t i = 0; i < paragraphs->count && shown < maxLines; ++i)
    {
        System::Array<String*>* lines = (*paragraphs)[i]->lines;
        // A paragraph has no lines until a Rebuild has reached it.
        const int32_t count = lines ? lines->get_Length() : 0;
        for (int32_t k = 0; k < count && shown < maxLines; ++k)
        {
            if (skipped < skip)
            {
                ++skipped;
                continue;
            }
            // Line breaks go between shown lines, so the text neither starts nor ends with an
            // extra one.
            if (shown > 0)
                builder->Append(u'\n');
            builder->Append((*lines)[k]);
            ++shown;
        }
    }
    label->set_text(builder->ToString());
}

void UILineList::Start()
{
    if (!textLabel)
        textLabel = get_gameObject()->GetComponentInChildren<UILabel>();
    UIFillBar* bar = scrollBar.Get();
    // Registered before the starting value is set below, because with a bar that value arrives
    // through this callback.
    if (Live(bar))
        EventDelegate::Add(bar->onValueChanged, EventDelegate::Callback::Bind<&UILineList::OnScrollBar>(this));
    UILabel* label = textLabel.Get();
    if (!Live(label))
        return;
    label->set_overflowMethod(UILabel::Overflow::Clamp);
    if (style == LineListStyle::Chat)
    {
        label->set_pivot(PivotPoint::BottomLeft);
        set_scrollValue(1.0f);
    }
    else
    {
        label->set_pivot(PivotPoint::TopLeft);
        set_scrollValue(0.0f);
    }
}

// Watches the label's size, as both the wrap width and the number of visible lines depend on it.
// The size is stored only when the rebuild goes ahead, so a label that gets its font later is
// still wrapped then.
void UILineList::Update()
{
    UILabel* label = textLabel.Get();
    if (!get_hasLabel() || (label->get_width() == lastWidth && label->get_height() == lastHeight))
        return;
    lastWidth = label->get_width();
    lastHeight = label->get_height();
    Rebuild();
}

} // namespace Quenmoor
