/*
 * Measures and places the elements of an automatic GUI layout, and registers these types with the
 * script runtime by name. A container works in four steps, each of which recurses into its
 * children: measure widths, place horizontally, measure heights, place vertically. The order
 * matters, because wrapped text takes its height from the width it was placed at, and a scrolling
 * container decides on its horizontal bar while placing widths. Measuring turns the children's
 * sizes, margins and stretch counts into totals kept on the container, and placing shares out the
 * real space from those totals. Hints and style settings are applied before this and limit the
 * results. A size of 0 generally stands for "not set".
 */
#include "ScriptingAPI/GUI/GUILayoutElements.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUILayoutUtility.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>

// The strings are the registered names, so renaming an enumerator in C++ alone does not change
// what is registered for it.
ZELKOR_REGISTER_ENUM(OrvexEngine::GUILayoutHintKind, "OrvexEngine", "GUILayoutHintKind", "OrvexEngine")
{
    using K = OrvexEngine::GUILayoutHintKind;
    b.Value("FixedWidth", K::FixedWidth);
    b.Value("FixedHeight", K::FixedHeight);
    b.Value("MinWidth", K::MinWidth);
    b.Value("MaxWidth", K::MaxWidth);
    b.Value("MinHeight", K::MinHeight);
    b.Value("MaxHeight", K::MaxHeight);
    b.Value("StretchWidth", K::StretchWidth);
    b.Value("StretchHeight", K::StretchHeight);
    b.Value("AlignStart", K::AlignStart);
    b.Value("AlignMiddle", K::AlignMiddle);
    b.Value("AlignEnd", K::AlignEnd);
    b.Value("AlignJustify", K::AlignJustify);
    b.Value("EqualSize", K::EqualSize);
    b.Value("Spacing", K::Spacing);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUILayoutHint, "OrvexEngine", "GUILayoutHint", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(value, Public);
    b.Constructor<OrvexEngine::GUILayoutHintKind, System::Object*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUILayoutElement, "OrvexEngine", "GUILayoutElement", "OrvexEngine")
{
    ZELKOR_FIELD(minWidth, Public);
    ZELKOR_FIELD(maxWidth, Public);
    ZELKOR_FIELD(minHeight, Public);
    ZELKOR_FIELD(maxHeight, Public);
    ZELKOR_FIELD(rect, Public);
    ZELKOR_FIELD(stretchWidth, Public);
    ZELKOR_FIELD(stretchHeight, Public);
    ZELKOR_FIELD(m_Style, Private);
    ZELKOR_STATIC_FIELD(indentLevel, Public);
    b.Constructor<float, float, float, float, OrvexEngine::GUIStyle*>();
    b.Constructor<float, float, float, float, OrvexEngine::GUIStyle*, OrvexEngine::GUILayoutHints*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIWrappedTextElement, "OrvexEngine", "GUIWrappedTextElement", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(content, Public);
    ZELKOR_FIELD(forcedMinHeight, Public);
    ZELKOR_FIELD(forcedMaxHeight, Public);
    b.Constructor<OrvexEngine::GUIStyle*, OrvexEngine::GUIContent*, OrvexEngine::GUILayoutHints*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUILayoutContainer, "OrvexEngine", "GUILayoutContainer", "OrvexEngine")
{
    ZELKOR_FIELD(children, Public);
    ZELKOR_FIELD(isVertical, Public);
    ZELKOR_FIELD(spacing, Public);
    ZELKOR_FIELD(windowId, Public);
    ZELKOR_FIELD(cursor, Public);
    ZELKOR_FIELD(stretchCountX, Public);
    ZELKOR_FIELD(stretchCountY, Public);
    ZELKOR_FIELD(forcePaddingX, Public);
    ZELKOR_FIELD(forcePaddingY, Public);
    ZELKOR_FIELD(childMinWidth, Public);
    ZELKOR_FIELD(childMaxWidth, Public);
    ZELKOR_FIELD(childMinHeight, Public);
    ZELKOR_FIELD(childMaxHeight, Public);
    ZELKOR_FIELD(ownMargin, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIScrollContainer, "OrvexEngine", "GUIScrollContainer", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(measuredMinWidth, Public);
    ZELKOR_FIELD(measuredMaxWidth, Public);
    ZELKOR_FIELD(measuredMinHeight, Public);
    ZELKOR_FIELD(measuredMaxHeight, Public);
    ZELKOR_FIELD(viewWidth, Public);
    ZELKOR_FIELD(viewHeight, Public);
    ZELKOR_FIELD(scrollsHorizontally, Public);
    ZELKOR_FIELD(scrollsVertically, Public);
    ZELKOR_FIELD(showsHorizontalBar, Public);
    ZELKOR_FIELD(showsVerticalBar, Public);
    ZELKOR_FIELD(horizontalBarStyle, Public);
    ZELKOR_FIELD(verticalBarStyle, Public);
}

namespace OrvexEngine
{

using System::String;
using zelkor::NotNull;
using ElementList = System::Collections::Generic::List<GUILayoutElement*>;

// One counter shared by all elements: a container raises it while its children print themselves,
// so nested text is indented without passing a depth along.
int32_t GUILayoutElement::indentLevel;

namespace
{
// The lower bound is tested first, so a value under low gives low even if high is smaller still.
float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Does not limit t itself; the placing code clamps it to 0..1 before calling.
float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Pads to the level in characters, with a negative level taken as 0.
String* Indent(int32_t level)
{
    return String::Empty()->PadRight(level > 0 ? level : 0);
}
} // namespace

// ---- hints ----

void GUILayoutHint::Ctor(GUILayoutHintKind kindValue, System::Object* boxedValue)
{
    Object::Ctor();
    kind = kindValue;
    // The box must hold the type that ApplyHints unboxes for this kind: a float for the fixed,
    // minimum and maximum sizes, an int32 for the two stretch kinds and Spacing.
    value = boxedValue;
}

// ---- element ----

void GUILayoutElement::BaseCtor()
{
    Object::Ctor();
}

// A null style falls back to the blank one here. The overload with hints passes its style on as it
// is, so null raises there.
void GUILayoutElement::Ctor(float minWidthValue, float maxWidthValue, float minHeightValue, float maxHeightValue,
                            GUIStyle* style)
{
    BaseCtor();
    minWidth = minWidthValue;
    maxWidth = maxWidthValue;
    minHeight = minHeightValue;
    maxHeight = maxHeightValue;
    TakeStyleSettings(style != nullptr ? style : GUIStyle::get_blank());
}

void GUILayoutElement::Ctor(float minWidthValue, float maxWidthValue, float minHeightValue, float maxHeightValue,
                            GUIStyle* style, GUILayoutHints* hints)
{
    BaseCtor();
    minWidth = minWidthValue;
    maxWidth = maxWidthValue;
    minHeight = minHeightValue;
    maxHeight = maxHeightValue;
    // The style comes first because it sets both stretch flags outright; hints applied before it
    // would lose their stretch values.
    TakeStyleSettings(style);
    ApplyHints(hints);
}

// Recomputes both stretch flags from the new style, which drops any stretch value an earlier hint
// had set.
void GUILayoutElement::set_style(GUIStyle* value)
{
    m_Style = value;
    TakeStyleSettings(value);
}

RectOffset* GUILayoutElement::get_margin()
{
    return NotNull(m_Style)->get_margin();
}

void GUILayoutElement::PlaceHorizontally(float x, float width)
{
    rect.x = x;
    rect.width = width;
}

void GUILayoutElement::PlaceVertically(float y, float height)
{
    rect.y = y;
    rect.height = height;
}

void GUILayoutElement::TakeStyleSettings(GUIStyle* style)
{
    NotNull(style);
    // A fixed size wins over stretching: a style with fixedWidth 80 and stretching on still gives
    // stretchWidth 0.
    stretchWidth = style->get_fixedWidth() == 0 && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0 && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

// Applies the hints in array order, each on top of the last, so order can change the result:
// FixedWidth 100 followed by MaxWidth 60 ends with both limits at 60. A null array changes
// nothing, but a null entry raises.
void GUILayoutElement::ApplyHints(GUILayoutHints* hints)
{
    if (hints == nullptr)
        return;
    for (int32_t i = 0; i < hints->Length(); ++i)
    {
        GUILayoutHint* hint = NotNull((*hints)[i]);
        switch (hint->kind)
        {
        case GUILayoutHintKind::FixedWidth:
            minWidth = maxWidth = zelkor::Unbox<float>(hint->value);
            stretchWidth = 0;
            break;
        case GUILayoutHintKind::FixedHeight:
            minHeight = maxHeight = zelkor::Unbox<float>(hint->value);
            stretchHeight = 0;
            break;
        case GUILayoutHintKind::MinWidth:
            minWidth = zelkor::Unbox<float>(hint->value);
            // Keeps the minimum from passing the maximum. An unset maximum counts as 0 here, so a
            // MinWidth of 50 on an element sized 0 to 0 gives 50 to 50.
            if (minWidth > maxWidth)
                maxWidth = minWidth;
            break;
        case GUILayoutHintKind::MaxWidth:
            maxWidth = zelkor::Unbox<float>(hint->value);
            // The newest hint wins, so the minimum gives way: a range of 80 to 120 with MaxWidth
            // 60 becomes 60 to 60. A maximum also ends stretching, unless a later StretchWidth
            // hint turns it on again.
            if (maxWidth < minWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutHintKind::MinHeight:
            minHeight = zelkor::Unbox<float>(hint->value);
            if (minHeight > maxHeight)
                maxHeight = minHeight;
            break;
        case GUILayoutHintKind::MaxHeight:
            maxHeight = zelkor::Unbox<float>(hint->value);
            if (maxHeight < minHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case GUILayoutHintKind::StretchWidth:
            // The number is a weight and not just a flag: spare space is shared in proportion to
            // it when a row is placed.
            stretchWidth = zelkor::Unbox<int32_t>(hint->value);
            break;
        case GUILayoutHintKind::StretchHeight:
            stretchHeight = zelkor::Unbox<int32_t>(hint->value);
            break;
        // Kinds without a case leave the element as it is. Spacing, for one, is read by the
        // container's own loop over the same hints.
        default:
            break;
        }
    }
    // Limits given to the constructor may still be out of order: a range of 50 to 20 that no width
    // hint touched becomes 50 to 50. A maximum of 0 means unset and has to stay 0, since the
    // measuring code tests for it.
    if (maxWidth != 0 && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0 && maxHeight < minHeight)
        maxHeight = minHeight;
}

// Prints the rectangle as edges and not as sizes, so x 10 with width 50 shows as 10, 60. A "+"
// after a range marks an axis that stretches, and a missing style prints as NULL instead of
// raising.
String* GUILayoutElement::ToString()
{
    String* styleName = m_Style != nullptr ? m_Style->get_name() : ZSTR("NULL");
    String* typeName = String::New(zelkor_class_get_name(GetClass()));
    return String::Concat(
        Indent(indentLevel),
        String::Format(ZSTR("{0}-{1} ({2}, {3}, {4}, {5})"), styleName, typeName, rect.x, rect.x + rect.width, rect.y,
                       rect.y + rect.height),
        ZSTR(" - W: "), minWidth, ZSTR("-"), maxWidth, stretchWidth != 0 ? ZSTR("+") : String::Empty(), ZSTR(", H: "),
        minHeight, ZSTR("-"), maxHeight, stretchHeight != 0 ? ZSTR("+") : String::Empty());
}

// ---- wrapped text ----

void GUIWrappedTextElement::Ctor(GUIStyle* style, GUIContent* sourceContent, GUILayoutHints* hints)
{
    // All four sizes start at 0, so whatever is not 0 after the hints was set by a hint. The
    // measuring methods rely on that.
    GUILayoutElement::Ctor(0, 0, 0, 0, style);
    // Kept as a copy because the caller may pass a shared scratch content, whose text would be
    // replaced before this element is measured.
    content = zelkor::New<GUIContent>(NotNull(sourceContent));
    ApplyHints(hints);
    // MeasureHeight overwrites minHeight and maxHeight, so the hinted values are kept apart.
    // Without them a second measurement could not tell a hint from its own earlier result.
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void GUIWrappedTextElement::MeasureWidth()
{
    // Text is measured only if a limit is still open. A limit that is already set is kept, and the
    // other one is filled from the style.
    if (minWidth != 0 && maxWidth != 0)
        return;
    float measuredMin = 0;
    float measuredMax = 0;
    NotNull(m_Style)->CalcMinMaxWidth(content, measuredMin, measuredMax);
    if (minWidth == 0)
        minWidth = measuredMin;
    if (maxWidth == 0)
        maxWidth = measuredMax;
}

// Can run again after the element has been placed at another width, and then gives the new wrapped
// height. A scrolling container depends on this when its vertical bar narrows the content.
void GUIWrappedTextElement::MeasureHeight()
{
    if (forcedMinHeight != 0 && forcedMaxHeight != 0)
        return;
    // The width the horizontal pass gave this element.
    const float height = NotNull(m_Style)->CalcHeight(content, rect.width);
    minHeight = forcedMinHeight != 0 ? forcedMinHeight : height;
    maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : height;
}

// ---- container ----

void GUILayoutContainer::Ctor()
{
    // These exist before the element's construction takes the style.
    children = zelkor::New<ElementList>();
    isVertical = true;
    windowId = -1;
    // Starting values only: measuring a container that has children resets the counts and totals
    // and builds them up anew.
    stretchCountX = stretchCountY = 100;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100;
    ownMargin = zelkor::New<RectOffset>();
    GUILayoutElement::Ctor(0, 0, 0, 0, GUIStyle::get_blank());
}

GUILayoutElement* GUILayoutContainer::Child(int32_t index)
{
    // A null child is a null reference where it is first used, not a crash.
    return NotNull(children->get_Item(index));
}

// The null test keeps a child without a style from passing as a spacer while the spacer style
// itself has not been made yet.
bool GUILayoutContainer::IsSpacer(GUILayoutElement* child)
{
    // Compared with the style object itself; reading the spacer style
    // would make one and write its flag on every test.
    return child->m_Style != nullptr && child->m_Style == GUILayoutUtility::s_SpacerStyle;
}

// Tests for the blank style object itself, so another style with equal settings does not count.
// The answer decides whether children's margins lie inside the container, combined with its
// padding, or move out into ownMargin.
bool GUILayoutContainer::HasBlankStyle()
{
    return m_Style == GUIStyle::get_blank();
}

void GUILayoutContainer::TakeStyleSettings(GUIStyle* style)
{
    // Must run first: it raises on a null style before the margin is read from it.
    GUILayoutElement::TakeStyleSettings(style);
    RectOffset* margin = style->get_margin();
    // Copied value by value because measuring writes to ownMargin. Sharing the style's own offsets
    // would change the margin for everything else that uses the style.
    ownMargin->set_left(margin->get_left());
    ownMargin->set_right(margin->get_right());
    ownMargin->set_top(margin->get_top());
    ownMargin->set_bottom(margin->get_bottom());
}

void GUILayoutContainer::ApplyHints(GUILayoutHints* hints)
{
    GUILayoutElement::ApplyHints(hints);
    if (hints == nullptr)
        return;
    // Width hints set the flag the height measurement reads, and height
    // hints the one the width measurement reads.
    for (int32_t i = 0; i < hints->Length(); ++i)
    {
        GUILayoutHint* hint = NotNull((*hints)[i]);
        switch (hint->kind)
        {
        case GUILayoutHintKind::FixedWidth:
        case GUILayoutHintKind::MinWidth:
        case GUILayoutHintKind::MaxWidth:
            forcePaddingY = true;
            break;
        case GUILayoutHintKind::FixedHeight:
        case GUILayoutHintKind::MinHeight:
        case GUILayoutHintKind::MaxHeight:
            forcePaddingX = true;
            break;
        case GUILayoutHintKind::Spacing:
            spacing = float(zelkor::Unbox<int32_t>(hint->value));
            break;
        default:
            break;
        }
    }
}

void GUILayoutContainer::Add(GUILayoutElement* element)
{
    children->Add(element);
}

// Hands out the children in the order they were added, one per call, so the caller must ask for
// them in that same order. Asking past the end raises and leaves the cursor where it is: with 3
// children, a fourth call reports position 3 in a group of 3.
GUILayoutElement* GUILayoutContainer::NextElement()
{
    if (cursor < children->get_Count())
        return children->get_Item(cursor++);
    const EventType rawType = NotNull(Event::get_current())->get_rawType();
    zelkor::Raise(zelkor::New<System::ArgumentException>(
        String::Format(ZSTR("Getting control {0}'s position in a group with only {1} controls when doing {2}\n"
                            "Aborting"),
                       cursor, children->get_Count(), rawType)));
}

// Measures the children first and then derives this container's range from theirs: a column is as
// wide as its widest child, a row as wide as all of them together.
void GUILayoutContainer::MeasureWidth()
{
    const int32_t count = children->get_Count();
    if (count == 0)
    {
        // With no children the padding alone gives the width, replacing any limits set earlier,
        // and the child totals are left as they were.
        minWidth = maxWidth = float(m_Style->get_padding()->get_horizontal());
        return;
    }
    childMinWidth = childMaxWidth = 0;
    stretchCountX = 0;
    int32_t left = 0;
    int32_t right = 0;
    if (isVertical)
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutElement* child = Child(i);
            child->MeasureWidth();
            RectOffset* margin = child->get_margin();
            // A spacer in a column has no say in the width or the margins, but its stretch value
            // still counts below.
            if (!IsSpacer(child))
            {
                if (first)
                {
                    left = margin->get_left();
                    right = margin->get_right();
                    first = false;
                }
                else
                {
                    // The smallest margin on each side is the part all the children share, so that
                    // part can move outside the content.
                    left = std::min(margin->get_left(), left);
                    right = std::min(margin->get_right(), right);
                }
                const float horizontal = float(margin->get_horizontal());
                childMinWidth = std::max(child->minWidth + horizontal, childMinWidth);
                childMaxWidth = std::max(child->maxWidth + horizontal, childMaxWidth);
            }
            stretchCountX += child->stretchWidth;
        }
        // Takes the shared margins off again. Children of 100 with margins 4/4 and 90 with margins
        // 10/10 need 108 and 110; less the shared 4 + 4 the content is 102 wide.
        childMinWidth -= float(left + right);
        childMaxWidth -= float(left + right);
    }
    else
    {
        int32_t last = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutElement* child = Child(i);
            child->MeasureWidth();
            RectOffset* margin = child->get_margin();
            // Spacers add their bare size, with neither margin nor spacing, and leave the last
            // margin in force for the next real child.
            if (IsSpacer(child))
            {
                childMinWidth += child->minWidth;
                childMaxWidth += child->maxWidth;
                stretchCountX += child->stretchWidth;
                continue;
            }
            // Neighbouring margins overlap and do not add up. Children of 50 with margins 4/4 and
            // 30 with margins 6/2 take 50 + 6 + 30 = 86 without spacing. The first child's left
            // margin is left out here and handled as the container's edge.
            const int32_t gap = first ? 0 : std::max(last, margin->get_left());
            first = false;
            childMinWidth += float(gap) + (child->minWidth + spacing);
            childMaxWidth += float(gap) + (child->maxWidth + spacing);
            last = margin->get_right();
            stretchCountX += child->stretchWidth;
        }
        // Each child that is not a spacer added one spacing, which is one more than there are
        // gaps: three children with spacing 5 add 15, and 10 remains.
        childMinWidth -= spacing;
        childMaxWidth -= spacing;
        left = Child(0)->get_margin()->get_left();
        right = last;
    }

    float padLeft = 0;
    float padRight = 0;
    if (!HasBlankStyle() || forcePaddingX)
    {
        RectOffset* padding = m_Style->get_padding();
        // Padding and the outer child margin overlap as well, so the larger one counts: padding 8
        // with margin 5 insets by 8, not 13.
        padLeft = float(std::max(padding->get_left(), left));
        padRight = float(std::max(padding->get_right(), right));
    }
    else
    {
        // Without a style of their own the children's margins bubble out.
        ownMargin->set_left(left);
        ownMargin->set_right(right);
    }
    minWidth = std::max(minWidth, childMinWidth + padLeft + padRight);
    // A maximum of 0 means no hint set one, so the container takes its children's maximum and
    // stretch. Otherwise it does not stretch. A MinWidth hint of 250 has set the maximum to 250
    // too; content that needs 300 raises first the minimum and then the maximum to 300.
    if (maxWidth == 0)
    {
        stretchWidth += stretchCountX + (m_Style->get_stretchWidth() ? 1 : 0);
        maxWidth = childMaxWidth + padLeft + padRight;
    }
    else
        stretchWidth = 0;
    maxWidth = std::max(maxWidth, minWidth);
    // The style's fixed width is applied last, so it overrides children and hints alike.
    const float fixedWidth = m_Style->get_fixedWidth();
    if (fixedWidth != 0)
    {
        minWidth = maxWidth = fixedWidth;
        stretchWidth = 0;
    }
}

// Works like MeasureWidth with the axes swapped: a column adds its children up and a row takes the
// tallest. Run it only after the horizontal placement, because children with wrapped text read
// their placed width.
void GUILayoutContainer::MeasureHeight()
{
    const int32_t count = children->get_Count();
    if (count == 0)
    {
        minHeight = maxHeight = float(m_Style->get_padding()->get_vertical());
        return;
    }
    childMinHeight = childMaxHeight = 0;
    stretchCountY = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    if (isVertical)
    {
        int32_t last = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutElement* child = Child(i);
            child->MeasureHeight();
            RectOffset* margin = child->get_margin();
            if (IsSpacer(child))
            {
                childMinHeight += child->minHeight;
                childMaxHeight += child->maxHeight;
                stretchCountY += child->stretchHeight;
                continue;
            }
            // The larger of the two touching margins separates the children, the same rule that
            // PlaceVertically follows when it moves y along.
            const int32_t gap = first ? 0 : std::max(last, margin->get_top());
            first = false;
            childMinHeight += float(gap) + (child->minHeight + spacing);
            childMaxHeight += float(gap) + (child->maxHeight + spacing);
            last = margin->get_bottom();
            stretchCountY += child->stretchHeight;
        }
        childMinHeight -= spacing;
        childMaxHeight -= spacing;
        top = Child(0)->get_margin()->get_top();
        bottom = last;
    }
    else
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutElement* child = Child(i);
            child->MeasureHeight();
            RectOffset* margin = child->get_margin();
            if (!IsSpacer(child))
            {
                if (first)
                {
                    top = margin->get_top();
                    bottom = margin->get_bottom();
                    first = false;
                }
                else
                {
                    top = std::min(margin->get_top(), top);
                    bottom = std::min(margin->get_bottom(), bottom);
                }
                childMinHeight = std::max(child->minHeight, childMinHeight);
                childMaxHeight = std::max(child->maxHeight, childMaxHeight);
            }
            stretchCountY += child->stretchHeight;
        }
    }

    float padTop = 0;
    float padBottom = 0;
    if (!HasBlankStyle() || forcePaddingY)
    {
        RectOffset* padding = m_Style->get_padding();
        padTop = float(std::max(padding->get_top(), top));
        padBottom = float(std::max(padding->get_bottom(), bottom));
    }
    else
    {
        ownMargin->set_top(top);
        ownMargin->set_bottom(bottom);
    }
    minHeight = std::max(minHeight, childMinHeight + padTop + padBottom);
    // As with the width, 0 means that no maximum was set, and only then do the children's stretch
    // values count.
    if (maxHeight == 0)
    {
        stretchHeight += stretchCountY + (m_Style->get_stretchHeight() ? 1 : 0);
        maxHeight = childMaxHeight + padTop + padBottom;
    }
    else
        stretchHeight = 0;
    maxHeight = std::max(maxHeight, minHeight);
    const float fixedHeight = m_Style->get_fixedHeight();
    if (fixedHeight != 0)
    {
        minHeight = maxHeight = fixedHeight;
        stretchHeight = 0;
    }
}

// Stores the container's own rectangle and then places the children from the totals of the last
// MeasureWidth, which therefore has to come first.
void GUILayoutContainer::PlaceHorizontally(float x, float width)
{
    GUILayoutElement::PlaceHorizontally(x, width);
    const int32_t count = children->get_Count();
    RectOffset* padding = m_Style->get_padding();
    if (isVertical)
    {
        // Every child gets the full width, less the larger of its margin and
        // the padding (or, without a style, its own margin).
        const bool blank = HasBlankStyle();
        // Widens the area by the margins that were moved out, so each child can apply its full
        // margin. With x 10, width 102 and own margins 4/4 the base is 6 and 110 wide: a child
        // with margins 10/10 starts at 16 and gets 90.
        const float baseX = blank ? x - float(ownMargin->get_left()) : x;
        const float baseWidth = blank ? width + float(ownMargin->get_horizontal()) : width;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutElement* child = Child(i);
            RectOffset* margin = child->get_margin();
            float childX;
            float childWidth;
            if (blank)
            {
                childX = baseX + float(margin->get_left());
                childWidth = baseWidth - float(margin->get_horizontal());
            }
            else
            {
                const int32_t leftMargin = std::max(margin->get_left(), padding->get_left());
                const int32_t rightMargin = std::max(margin->get_right(), padding->get_right());
                childX = x + float(leftMargin);
                childWidth = width - float(rightMargin) - float(leftMargin);
            }
            // A child that does not stretch stays within its own range. It can then be narrower
            // than the column, or wider if its minimum does not fit.
            if (child->stretchWidth != 0)
                child->PlaceHorizontally(childX, childWidth);
            else
                child->PlaceHorizontally(childX, Clamp(childWidth, child->minWidth, child->maxWidth));
        }
        return;
    }

    // With the blank style the outer margins already lie outside this rectangle, so the row starts
    // right at x.
    if (!HasBlankStyle())
    {
        int32_t leftMargin = padding->get_left();
        int32_t rightMargin = padding->get_right();
        // An empty row has no first or last child to ask for a margin.
        if (count > 0)
        {
            leftMargin = std::max(leftMargin, Child(0)->get_margin()->get_left());
            rightMargin = std::max(rightMargin, Child(count - 1)->get_margin()->get_right());
        }
        x += float(leftMargin);
        width -= float(rightMargin + leftMargin);
    }
    const float available = width - spacing * float(count - 1);
    // Scale places every child at the same point between its minimum and maximum. With totals of
    // 100 and 200 and 150 available it is 0.5, so a child of 40 to 80 gets 60. Equal totals keep
    // it at 0, which avoids dividing by zero.
    float scale = 0;
    if (childMinWidth != childMaxWidth)
        scale = Clamp((available - childMinWidth) / (childMaxWidth - childMinWidth), 0, 1);
    float extra = 0;
    // Space beyond the maximum total is shared by stretch weight: 60 left over with a count of 2
    // gives 30 per unit. If nothing stretches, it stays empty at the end of the row.
    if (available > childMaxWidth && stretchCountX >= 1)
        extra = (available - childMaxWidth) / float(stretchCountX);
    int32_t last = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutElement* child = Child(i);
        const float childWidth = Lerp(child->minWidth, child->maxWidth, scale) + extra * float(child->stretchWidth);
        if (!IsSpacer(child))
        {
            RectOffset* margin = child->get_margin();
            const int32_t leftMargin = first ? 0 : margin->get_left();
            first = false;
            // Applies the same overlapping margins that MeasureWidth counted; the two must agree,
            // or the children would not fill the measured width.
            x += float(std::max(last, leftMargin));
            last = margin->get_right();
        }
        // Only the values handed to the child are rounded, while x keeps its fraction, so errors
        // do not build up: widths of 33.3 from 0 start at 0, 33 and 67.
        child->PlaceHorizontally(Mathf::Round(x), Mathf::Round(childWidth));
        x += childWidth + spacing;
    }
}

void GUILayoutContainer::PlaceVertically(float y, float height)
{
    GUILayoutElement::PlaceVertically(y, height);
    const int32_t count = children->get_Count();
    // Leaving here for an empty container lets the code below use the first and last child without
    // a check.
    if (count == 0)
        return;
    RectOffset* padding = m_Style->get_padding();
    if (!isVertical)
    {
        const bool blank = HasBlankStyle();
        // The same widening by the moved-out margins as in the horizontal placement, here for a
        // row's height.
        const float baseY = blank ? y - float(ownMargin->get_top()) : y;
        const float baseHeight = blank ? height + float(ownMargin->get_vertical()) : height;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutElement* child = Child(i);
            RectOffset* margin = child->get_margin();
            float childY;
            float childHeight;
            if (blank)
            {
                childY = baseY + float(margin->get_top());
                childHeight = baseHeight - float(margin->get_vertical());
            }
            else
            {
                const int32_t topMargin = std::max(margin->get_top(), padding->get_top());
                const int32_t bottomMargin = std::max(margin->get_bottom(), padding->get_bottom());
                childY = y + float(topMargin);
                childHeight = height - float(bottomMargin) - float(topMargin);
            }
            if (child->stretchHeight != 0)
                child->PlaceVertically(childY, childHeight);
            else
                child->PlaceVertically(childY, Clamp(childHeight, child->minHeight, child->maxHeight));
        }
        return;
    }

    if (!HasBlankStyle())
    {
        int32_t topMargin = padding->get_top();
        int32_t bottomMargin = padding->get_bottom();
        topMargin = std::max(topMargin, Child(0)->get_margin()->get_top());
        bottomMargin = std::max(bottomMargin, Child(count - 1)->get_margin()->get_bottom());
        y += float(topMargin);
        height -= float(bottomMargin + topMargin);
    }
    const float available = height - spacing * float(count - 1);
    float scale = 0;
    // Shares the height as PlaceHorizontally shares a row's width: one common scale up to the
    // maximum total, then the rest by stretch weight.
    if (childMinHeight != childMaxHeight)
        scale = Clamp((available - childMinHeight) / (childMaxHeight - childMinHeight), 0, 1);
    float extra = 0;
    if (available > childMaxHeight && stretchCountY >= 1)
        extra = (available - childMaxHeight) / float(stretchCountY);
    int32_t last = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutElement* child = Child(i);
        const float childHeight =
            Lerp(child->minHeight, child->maxHeight, scale) + extra * float(child->stretchHeight);
        if (!IsSpacer(child))
        {
            RectOffset* margin = child->get_margin();
            const int32_t topMargin = first ? 0 : margin->get_top();
            first = false;
            y += float(std::max(last, topMargin));
            last = margin->get_bottom();
        }
        child->PlaceVertically(Mathf::Round(y), Mathf::Round(childHeight));
        y += childHeight + spacing;
    }
}

String* GUILayoutContainer::ToString()
{
    // Taken before the level is raised, so that the closing brace lines up with this container and
    // not with its children.
    String* ownIndent = Indent(indentLevel);
    String* text = String::Concat(GUILayoutElement::ToString(), ZSTR(" Margins: "), childMinHeight, ZSTR(" {\n"));
    indentLevel += 4;
    for (int32_t i = 0; i < children->get_Count(); ++i)
        text = String::Concat(text, Child(i)->ToString(), ZSTR("\n"));
    text = String::Concat(text, ownIndent, ZSTR("}"));
    indentLevel -= 4;
    return text;
}

// ---- scrolling container ----

void GUIScrollContainer::Ctor()
{
    scrollsHorizontally = true;
    scrollsVertically = true;
    GUILayoutContainer::Ctor();
}

namespace
{
// The space a vertical bar takes is its fixed width plus the gap to its left: 15 with a left
// margin of 1 costs 16. The style must be set wherever a bar may show, since null raises.
float BarWidth(GUIStyle* style)
{
    NotNull(style);
    return style->get_fixedWidth() + float(style->get_margin()->get_left());
}

float BarHeight(GUIStyle* style)
{
    NotNull(style);
    return style->get_fixedHeight() + float(style->get_margin()->get_top());
}
} // namespace

void GUIScrollContainer::MeasureWidth()
{
    const float savedMin = minWidth;
    const float savedMax = maxWidth;
    // Cleared so that the base class measures the content's natural width; limits left in place
    // would be mixed into the measured values. They are put back below.
    if (scrollsHorizontally)
        minWidth = maxWidth = 0;
    GUILayoutContainer::MeasureWidth();
    measuredMinWidth = minWidth;
    measuredMaxWidth = maxWidth;
    if (!scrollsHorizontally)
        return;
    // Scrolling lets the container be smaller than its content, so the content may ask for 32 at
    // most. Content with a minimum of 300 leaves measuredMinWidth at 300 and minWidth at 32, while
    // a limit of 120 set beforehand gives 120.
    if (minWidth > 32)
        minWidth = 32;
    if (savedMin != 0)
        minWidth = savedMin;
    if (savedMax != 0)
    {
        maxWidth = savedMax;
        stretchWidth = 0;
    }
}

// Decides whether the horizontal bar shows, which MeasureHeight and PlaceVertically read
// afterwards.
void GUIScrollContainer::PlaceHorizontally(float x, float width)
{
    const float view = showsVerticalBar ? width - BarWidth(verticalBarStyle) : width;
    if (scrollsHorizontally && view < measuredMinWidth)
    {
        showsHorizontalBar = true;
        minWidth = measuredMinWidth;
        maxWidth = measuredMaxWidth;
        // Content that does not fit is laid out at its full minimum width, and only the outer
        // rectangle gets the real one. With a minimum of 300 in a width of 200, viewWidth is 300
        // and rect.width 200.
        GUILayoutContainer::PlaceHorizontally(x, measuredMinWidth);
        rect.width = width;
        viewWidth = measuredMinWidth;
        return;
    }
    showsHorizontalBar = false;
    if (scrollsHorizontally)
    {
        minWidth = measuredMinWidth;
        maxWidth = measuredMaxWidth;
    }
    GUILayoutContainer::PlaceHorizontally(x, view);
    rect.width = width;
    viewWidth = view;
}

void GUIScrollContainer::MeasureHeight()
{
    const float savedMin = minHeight;
    const float savedMax = maxHeight;
    // As with the width, the content is measured without the limits, which are put back at the
    // end.
    if (scrollsVertically)
        minHeight = maxHeight = 0;
    GUILayoutContainer::MeasureHeight();
    measuredMinHeight = minHeight;
    measuredMaxHeight = maxHeight;
    if (!scrollsVertically)
        return;
    if (minHeight > 32)
        minHeight = 32;
    // Added after the cap, so the bar gets its own room: 32 with a bar of 16 makes 48. Limits set
    // beforehand still replace this sum.
    if (showsHorizontalBar)
    {
        const float bar = BarHeight(horizontalBarStyle);
        minHeight += bar;
        maxHeight += bar;
    }
    if (savedMin != 0)
        minHeight = savedMin;
    if (savedMax != 0)
    {
        maxHeight = savedMax;
        stretchHeight = 0;
    }
}

void GUIScrollContainer::PlaceVertically(float y, float height)
{
    const float view = showsHorizontalBar ? height - BarHeight(horizontalBarStyle) : height;
    if (scrollsVertically && view < measuredMinHeight)
    {
        // With no bar showing, the content was placed across the full width, so its wrapped text
        // may now need more height. If a bar already shows, this second pass is skipped.
        if (!showsHorizontalBar && !showsVerticalBar)
        {
            // The vertical bar takes width: place the content again in what
            // is left, and measure its height at that width.
            viewWidth = rect.width - BarWidth(verticalBarStyle);
            // Never goes below the content's minimum width, so the repeated placement cannot turn
            // on a horizontal bar.
            if (viewWidth < measuredMinWidth)
                viewWidth = measuredMinWidth;
            const float savedWidth = rect.width;
            PlaceHorizontally(rect.x, viewWidth);
            // Refreshes measuredMinHeight for the narrower content. The placement below uses the
            // new value, not the one tested above.
            MeasureHeight();
            // The repeated placement stored the narrower width in the rectangle; the container
            // itself still covers its full width.
            rect.width = savedWidth;
        }
        const float savedMin = minHeight;
        const float savedMax = maxHeight;
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
        // The children are laid out over the full content height, then rect.height goes back to
        // the visible height and viewHeight keeps the content's.
        GUILayoutContainer::PlaceVertically(y, measuredMinHeight);
        minHeight = savedMin;
        maxHeight = savedMax;
        rect.height = height;
        viewHeight = measuredMinHeight;
        return;
    }
    if (scrollsVertically)
    {
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
    }
    GUILayoutContainer::PlaceVertically(y, view);
    rect.height = height;
    viewHeight = view;
}

} // namespace OrvexEngine
