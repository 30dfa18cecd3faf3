#pragma once
// The automatic layout's records: size hints, the element one placed
// control adds during the layout event, the element whose height follows
// its width (wrapped text), the container that stacks its children
// vertically or horizontally, and the scrolling container. Widths are
// measured and placed before heights.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Math/Rect.h"

#include <cstdint>

namespace System
{
class String;
namespace Collections::Generic
{
template <class T> class List;
}
} // namespace System

namespace OrvexEngine
{

class GUIContent;
class GUIStyle;
class RectOffset;

enum class GUILayoutHintKind : int32_t
{
    FixedWidth = 0,
    FixedHeight = 1,
    MinWidth = 2,
    MaxWidth = 3,
    MinHeight = 4,
    MaxHeight = 5,
    StretchWidth = 6,
    StretchHeight = 7,
    AlignStart = 8,
    AlignMiddle = 9,
    AlignEnd = 10,
    AlignJustify = 11,
    EqualSize = 12,
    Spacing = 13,
};

// A float value for the size kinds, a 32-bit integer for the stretch kinds
// and for spacing, boxed.
class GUILayoutHint final : public System::Object
{
    ZELKOR_CLASS(GUILayoutHint, System::Object)

    void Ctor(GUILayoutHintKind kind, System::Object* value);

    GUILayoutHintKind kind;
    System::Object* value;
};

using GUILayoutHints = System::Array<GUILayoutHint*>;

class GUILayoutElement : public System::Object
{
    ZELKOR_CLASS(GUILayoutElement, System::Object)

    // A null style becomes the blank style.
    void Ctor(float minWidthValue, float maxWidthValue, float minHeightValue, float maxHeightValue, GUIStyle* style);
    // A null style raises.
    void Ctor(float minWidthValue, float maxWidthValue, float minHeightValue, float maxHeightValue, GUIStyle* style,
              GUILayoutHints* hints);

    GUIStyle* get_style() { return m_Style; }
    void set_style(GUIStyle* value);

    virtual RectOffset* get_margin();
    virtual void MeasureWidth() {}
    virtual void MeasureHeight() {}
    virtual void PlaceHorizontally(float x, float width);
    virtual void PlaceVertically(float y, float height);
    virtual void TakeStyleSettings(GUIStyle* style);
    virtual void ApplyHints(GUILayoutHints* hints);

    System::String* ToString() override;

    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    GUIStyle* m_Style;

    static int32_t indentLevel;

protected:
    void BaseCtor();
};

class GUIWrappedTextElement final : public GUILayoutElement
{
    ZELKOR_CLASS(GUIWrappedTextElement, GUILayoutElement)

    void Ctor(GUIStyle* style, GUIContent* content, GUILayoutHints* hints);

    void MeasureWidth() override;
    void MeasureHeight() override;

    GUIContent* content;
    float forcedMinHeight;
    float forcedMaxHeight;
};

class GUILayoutContainer : public GUILayoutElement
{
    ZELKOR_CLASS(GUILayoutContainer, GUILayoutElement)

    void Ctor();

    RectOffset* get_margin() override { return ownMargin; }
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontally(float x, float width) override;
    void PlaceVertically(float y, float height) override;
    void TakeStyleSettings(GUIStyle* style) override;
    void ApplyHints(GUILayoutHints* hints) override;

    void Add(GUILayoutElement* element);
    // The next child handed out during a non-layout event; past the last
    // one, an argument failure.
    GUILayoutElement* NextElement();
    void ResetCursor() { cursor = 0; }

    System::String* ToString() override;

    System::Collections::Generic::List<GUILayoutElement*>* children;
    bool isVertical;
    float spacing;
    int32_t windowId;
    int32_t cursor;
    int32_t stretchCountX;
    int32_t stretchCountY;
    bool forcePaddingX;
    bool forcePaddingY;
    float childMinWidth;
    float childMaxWidth;
    float childMinHeight;
    float childMaxHeight;
    RectOffset* ownMargin;

protected:
    GUILayoutElement* Child(int32_t index);

private:
    bool IsSpacer(GUILayoutElement* child);
    bool HasBlankStyle();
};

class GUIScrollContainer final : public GUILayoutContainer
{
    ZELKOR_CLASS(GUIScrollContainer, GUILayoutContainer)

    void Ctor();

    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontally(float x, float width) override;
    void PlaceVertically(float y, float height) override;

    float measuredMinWidth;
    float measuredMaxWidth;
    float measuredMinHeight;
    float measuredMaxHeight;
    float viewWidth;
    float viewHeight;
    bool scrollsHorizontally;
    bool scrollsVertically;
    bool showsHorizontalBar;
    bool showsVerticalBar;
    GUIStyle* horizontalBarStyle;
    GUIStyle* verticalBarStyle;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::GUILayoutHintKind);
