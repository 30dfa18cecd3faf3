#pragma once
// UILineList: a growing list of text paragraphs (a log or a chat) shown in
// one label. It keeps at most paragraphLimit paragraphs, oldest first,
// wraps each to the label's width and shows the window of lines a scroll
// value in [0, 1] selects, moved by a scroll bar, the wheel or dragging.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace Quenmoor
{

class UILabel;
class UIFillBar;

class UILineParagraph final : public System::Object
{
    ZELKOR_CLASS(UILineParagraph, System::Object)

    void Ctor() { Object::Ctor(); }

    System::String* text;
    System::Array<System::String*>* lines;
};

enum class LineListStyle : int32_t
{
    // The label hangs from its top-left corner and starts at the top.
    Text = 0,
    // The label stands on its bottom-left corner and starts at the bottom.
    Chat = 1,
};

class UILineList : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UILineList, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    bool get_hasLabel();
    float get_scrollValue() { return scroll; }
    void set_scrollValue(float value);
    float get_lineHeight();
    int32_t get_scrollHeight();
    // How many whole lines the label's height holds; 0 without a label or
    // with a line height of 0.
    int32_t get_visibleLines();

    void Clear();
    void Add(System::String* value);
    void OnScroll(float amount);
    void OnDrag(OrvexEngine::Vector2 delta);
    void OnScrollBar();
    void Rebuild();
    void UpdateVisibleText();

    void Start();
    void Update();

    zelkor::EngineRef<UILabel> textLabel;
    zelkor::EngineRef<UIFillBar> scrollBar;
    LineListStyle style;
    int32_t paragraphLimit;
    System::Array<char16_t>* lineSeparator;
    UiKitList<UILineParagraph*>* paragraphs;
    float scroll;
    int32_t totalLines;
    int32_t lastWidth;
    int32_t lastHeight;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::LineListStyle);
