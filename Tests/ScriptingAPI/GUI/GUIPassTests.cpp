// The pass entry points the native GUI calls by name, windows, the current
// skin and the automatically placed controls, on a 1024 x 768 screen.
#include "Tests/ScriptingAPI/GUI/GUITestSupport.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/Textures/ScreenManager.h"

namespace guitest
{
namespace
{

using K = GUILayoutHintKind;

// Gives the layout a known screen to work against: at 2 pixels per point, 1024 x 768 pixels become
// the 512 x 384 points expected below.
class FixedScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 1024; }
    int GetHeight() const override { return 768; }
};

class GUIPassTest : public GUITest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first: it replaces the default-skin record with an empty one,
        // so a skin stored before it would be lost.
        GUITest::SetUp();
        SetScreenManagerFactory([]() -> ScreenManager* { return new FixedScreen(); });
        m_Skin = NewSkin("Default");
        DefaultSkin().skin = zelkor::Handle<GUISkin>(m_Skin);
    }
    void TearDown() override
    {
        SetScreenManagerFactory(nullptr);
        GUITest::TearDown();
    }

    // One pass of owner 7 with layout, as the native GUI runs it.
    template <class F> void Pass(EventType type, F&& body)
    {
        // The type has to be in the native event before the pass begins, because beginning,
        // reserving and ending all act on it. If the body throws, neither ending call below is
        // reached, so a test that expects a throw leaves its pass open.
        SetEventType(type);
        BeginBehaviourGUI(GetIMGUIState(), &m_IDs);
        GUIUtility::BeginGUI(0, 7, 1);
        body();
        GUIUtility::EndGUI(1);
        EndBehaviourGUI(GetIMGUIState());
    }

    // Looks the container up by selecting the owner's state, so the call also changes which layout
    // state is current. Windows are kept apart from behaviours by the second argument.
    static GUILayoutContainer* TopOf(int32_t owner, bool window = false)
    {
        return GUILayoutUtility::SelectLayoutState(owner, window)->top;
    }

    GUISkin* m_Skin = nullptr;
    // Lives as long as the test rather than one pass, so a press and its release in separate
    // passes work with the same record.
    BehaviourControlIDs m_IDs;
};

TEST_F(GUIPassTest, ARepaintGetsTheRectanglesThePrecedingLayoutComputed)
{
    // Starts as true so that the first check proves the button really answered false, rather than
    // finding the variable untouched.
    bool clicked = true;
    // The same body runs for each event because rectangles are handed out by position: a repaint
    // must ask for the same controls in the same order as the layout before it.
    const auto body = [&]
    {
        GUIAutoLayout::Label(ZSTR("abc"), nullptr);
        clicked = GUIAutoLayout::Button(ZSTR("go"), Hints({GUIAutoLayout::WidthHint(80)}));
    };
    Pass(EventType::Layout, body);
    EXPECT_FALSE(clicked); // the layout event's button is never clicked
    GUILayoutContainer* top = TopOf(7);
    ASSERT_EQ(top->children->get_Count(), 2);
    const Rect label = top->children->get_Item(0)->rect;
    const Rect button = top->children->get_Item(1)->rect;
    // Both stretch (the skin's styles are new ones) across the blank top
    // container, one below the other.
    EXPECT_EQ(label.x, 0);
    EXPECT_EQ(label.y, 0);
    EXPECT_EQ(label.height, kLineHeight);
    EXPECT_EQ(button.width, 80);
    // The label takes one line of 20 points from y = 0, so the button starts at y = 20.
    EXPECT_EQ(button.y, kLineHeight);

    // The button clicks when pressed and released inside the rectangle the
    // layout gave it.
    m_NativeEvent.mousePosition = Vector2f(button.x + 5, button.y + 5);
    Pass(EventType::MouseDown, body);
    EXPECT_FALSE(clicked);
    // The press makes the button the hot control without counting as a click. The release in a
    // later pass completes the click and sets the hot control back to 0.
    EXPECT_NE(GetIMGUIState().ids.hotControl, 0);
    Pass(EventType::Layout, body);
    Pass(EventType::MouseUp, body);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(GetIMGUIState().ids.hotControl, 0);
    Pass(EventType::Layout, body);
    Pass(EventType::Repaint, body);
    EXPECT_FALSE(clicked);

    // A third control the layout did not see fails.
    Pass(EventType::Layout, body);
    // Opened by hand and left open, so the extra label runs after the body has used up both
    // entries of the last layout. The third request finds none and raises the exception.
    SetEventType(EventType::Repaint);
    GUIUtility::BeginGUI(0, 7, 1);
    body();
    EXPECT_THROW(GUIAutoLayout::Label(ZSTR("extra"), nullptr), zelkor::Thrown<System::ArgumentException>);
}

TEST_F(GUIPassTest, ABehavioursPassIsPlacedInTheScreenOrItsOwnMaximum)
{
    // At 2 pixels per point the screen is 1024 / 2 = 512 points wide: a label needing 2000 is cut
    // to 512, while one needing 300 keeps its 300.
    for (const auto& [needed, placed] : {std::pair{2000.0f, 512.0f}, {300.0f, 300.0f}})
    {
        GetIMGUIState().pixelsPerPoint = 2;
        Pass(EventType::Layout, [&] { GUIAutoLayout::Label(ZSTR("x"), Hints({GUIAutoLayout::WidthHint(needed)})); });
        EXPECT_EQ(TopOf(7)->rect.width, placed) << needed;
        EXPECT_EQ(TopOf(7)->rect.height, kLineHeight);
    }
    // The full-screen form fills the screen whatever the content needs.
    SetEventType(EventType::Layout);
    // Layout type 2 is the full-screen form. The scale of 2 from the loop still holds, so the
    // result is 512 x 384 although the label asks for 300.
    GUIUtility::BeginGUI(0, 7, 2);
    GUIAutoLayout::Label(ZSTR("x"), Hints({GUIAutoLayout::WidthHint(300)}));
    GUIUtility::EndGUI(2);
    EXPECT_EQ(TopOf(7)->rect.width, 512);
    EXPECT_EQ(TopOf(7)->rect.height, 384);
}

TEST_F(GUIPassTest, AWindowIsPlacedAtItsForcedSizeOrElseAtNone)
{
    GUIStyle* windowStyle = FixedStyle("window");
    GUILayoutElement* placed = nullptr;
    // The callback stores the element before it has been placed. Its rectangle is meaningful after
    // CallWindowDelegate returns, which is why the test reads it later.
    GUIWindowCallback* callback = GUIWindowCallback::Create(
        [&](int32_t id)
        {
            EXPECT_EQ(id, 5);
            GUILayoutUtility::ReserveRect(GUIContent::ScratchText(ZSTR("abc")), FixedStyle(), nullptr);
            placed = GUILayoutUtility::get_current()->top->children->get_Item(0);
        });
    GUISkin* windowSkin = NewSkin("Window");
    Pass(EventType::Layout,
         [&]
         {
             // The 1 after the skin forces the given size of 200 x 100. The window is laid out
             // before the call returns, so its rectangle can be checked within the same pass.
             GUI::CallWindowDelegate(callback, 5, windowSkin, 1, 200, 100, windowStyle);
             // The window's skin was current only while its callback ran.
             EXPECT_EQ(GUI::get_skin(), m_Skin);
             GUILayoutContainer* window = GUILayoutUtility::get_current()->top;
             EXPECT_EQ(window->windowId, 5);
             EXPECT_EQ(window->rect.width, 200);
             EXPECT_EQ(window->rect.height, 100);
         });
    EXPECT_EQ(TopOf(5, true)->rect.width, 200); // the pass's own layout keeps it
    // EndGUI selected the behaviour's state again.
    EXPECT_EQ(GUILayoutUtility::get_current()->top, TopOf(7));

    // Without a forced size the window has no size hints: placed at 0 x 0,
    // its non-stretching child at its minimum.
    Pass(EventType::Layout,
         [&]
         {
             GUI::CallWindowDelegate(callback, 5, windowSkin, 0, 200, 100, windowStyle);
             GUILayoutContainer* window = GUILayoutUtility::get_current()->top;
             EXPECT_EQ(window->rect.width, 0);
             EXPECT_EQ(window->rect.height, 0);
         });
    ASSERT_NE(placed, nullptr);
    // Three characters at 10 points each give a minimum width of 30, which the child keeps even
    // though its window is 0 wide.
    EXPECT_EQ(placed->rect.width, 30);

    EXPECT_THROW(
        Pass(EventType::Layout, [&] { GUI::CallWindowDelegate(nullptr, 6, windowSkin, 0, 0, 0, windowStyle); }),
        zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GUIPassTest, AUsedEventGetsTheDummyRectangleAndMovesNoCursor)
{
    Pass(EventType::Layout, [] { GUIAutoLayout::Label(ZSTR("abc"), nullptr); });
    SetEventType(EventType::Used);
    GUIUtility::BeginGUI(0, 7, 1);
    // The label's entry from the layout is still there, but a used event doesn't take it: the
    // caller gets 0, 0, 1, 1 and the cursor stays at the first entry.
    const Rect rect = GUILayoutUtility::ReserveRect(GUIContent::get_none(), FixedStyle(), nullptr);
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.width, rect.height}), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(TopOf(7)->cursor, 0);
    // A null style fails on a layout event.
    SetEventType(EventType::Layout);
    EXPECT_THROW(GUILayoutUtility::ReserveRect(GUIContent::get_none(), nullptr, nullptr),
                 zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GUIPassTest, EndingAPassLaysOutOnlyOnLayoutEventsAndAlwaysExits)
{
    Pass(EventType::Layout, [] { GUIAutoLayout::Label(ZSTR("abc"), nullptr); });
    GUILayoutContainer* top = TopOf(7);
    const float width = top->rect.width;

    // A repaint ending with layout type 1 lays out nothing, reselects the
    // owner after a window, clears the scratch contents and exits.
    SetEventType(EventType::Repaint);
    GUIUtility::BeginGUI(0, 7, 1);
    // Overwrites the computed width with a marker: if the repaint's ending ran the layout again,
    // the 1 would be replaced.
    top->rect.width = 1;
    // Makes a window's state current, so the check after EndGUI shows that the ending itself goes
    // back to owner 7.
    GUILayoutUtility::SelectLayoutState(5, true);
    GUIContent::ScratchText(ZSTR("left over"));
    const int32_t exits = ExitCalls();
    GUIUtility::EndGUI(1);
    EXPECT_EQ(top->rect.width, 1);
    EXPECT_EQ(GUILayoutUtility::get_current()->top, top);
    EXPECT_EQ(GUIContent::s_Text->get_text(), nullptr);
    EXPECT_EQ(ExitCalls(), exits + 1);

    // Layout type 5 on a layout event: no layout either.
    SetEventType(EventType::Layout);
    GUIUtility::BeginGUI(0, 7, 1);
    GUIAutoLayout::Label(ZSTR("abc"), nullptr);
    GUIUtility::EndGUI(5);
    // Beginning on a layout event discards the earlier result, marker included, and type 5
    // computes no new one, so the width is 0. The next check shows that a real layout gives
    // another value.
    EXPECT_EQ(TopOf(7)->rect.width, 0);
    EXPECT_NE(width, 0);

    // A failure in the ending still exits, then goes on.
    GUIUtility::BeginGUI(0, 7, 1);
    // Without a current event the ending fails, yet the exit native must still be called. The
    // count of three covers the type 1, type 5 and failing endings.
    Event::s_Current = nullptr;
    EXPECT_THROW(GUIUtility::EndGUI(1), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ(ExitCalls(), exits + 3);
}

TEST_F(GUIPassTest, OnlyAnExitFailureEndsAPassQuietly)
{
    using System::Exception;
    Exception* exit = zelkor::New<GUIExitException>();
    // Carries the exit exception as its inner one, which must be recognised just like the bare
    // exception.
    Exception* wrapped = zelkor::New<System::Exception>(ZSTR("wrapper"), exit);
    Exception* other = zelkor::New<System::ArgumentException>(ZSTR("no"));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(nullptr));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(other));
    EXPECT_EQ(ExitCalls(), 0);
    EXPECT_TRUE(GUIUtility::EndGUIFromException(exit));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(wrapped));
    // One exit call for each accepted exception. The null and the unrelated one returned false and
    // left the count at 0, so their caller still has to deal with them.
    EXPECT_EQ(ExitCalls(), 2);
}

TEST_F(GUIPassTest, AMissingOrDestroyedSkinMakesTheDefaultCurrent)
{
    SetEventType(EventType::Repaint);
    GUIUtility::BeginGUI(3, 7, 0);
    EXPECT_EQ(GUI::get_skin(), m_Skin);
    EXPECT_EQ(GUISkin::get_currentSkin(), m_Skin);
    GUISkin* other = NewSkin("Other");
    GUI::set_skin(other);
    EXPECT_EQ(GUISkin::get_currentSkin(), other);
    // The script object stays reachable while its engine object is gone, so a plain null check on
    // the pointer would still accept this skin.
    other->m_CachedPtr = nullptr; // destroyed
    GUI::set_skin(other);
    EXPECT_EQ(GUI::get_skin(), m_Skin);
    EXPECT_EQ(GUISkin::get_currentSkin(), m_Skin);
    // The mode is BeginGUI's first argument and is kept for later requests. The default is fetched
    // twice in all, so setting a live skin and reading the skin again cause no further fetch.
    EXPECT_EQ(DefaultSkin().modes, (std::vector<int32_t>{3, 3}));
}

TEST_F(GUIPassTest, APassWithoutLayoutKeepsTheCurrentState)
{
    Pass(EventType::Layout, [] {});
    // Selecting the window here makes its state current. Layout type 0 must then leave it so,
    // although the pass below belongs to owner 9.
    GUILayoutContainer* window = TopOf(5, true);
    SetEventType(EventType::Layout);
    GUIUtility::BeginGUI(0, 9, 0);
    EXPECT_EQ(GUILayoutUtility::get_current()->top, window);
}

TEST_F(GUIPassTest, OutsideAPassTheGUIRefuses)
{
    GetIMGUIState().depth = 0;
    // Compares the message as well as the type, since other argument errors share that type. A
    // call that raises nothing gives false, and an exception of another type escapes and fails the
    // test.
    const auto refused = [](auto&& call)
    {
        try
        {
            call();
        }
        catch (const zelkor::Thrown<System::ArgumentException>& raised)
        {
            return Utf8(raised.Exception()->get_Message()) == GUIUtility::kOutsidePassMessage;
        }
        return false;
    };
    EXPECT_TRUE(refused([] { GUI::get_skin(); }));
    EXPECT_TRUE(refused([] { GUIUtility::BeginGUI(0, 1, 1); }));
    EXPECT_TRUE(refused([] { GUI::Label(Rect(), GUIContent::get_none(), GUIStyle::get_blank()); }));
    EXPECT_TRUE(refused([] { GUILayoutUtility::ReserveRect(GUIContent::get_none(), GUIStyle::get_blank(), nullptr); }));
    // With the pass open again the depth check lets the call through, so the null style is what
    // fails.
    GetIMGUIState().depth = 1;
    EXPECT_THROW(GUI::Button(Rect(), GUIContent::get_none(), nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GUIPassTest, ContentsCopyAndScratchContentsAreShared)
{
    GUIContent* source = zelkor::New<GUIContent>(ZSTR("text"));
    source->set_tooltip(ZSTR("tip"));
    GUIContent* copy = zelkor::New<GUIContent>(source);
    EXPECT_EQ(Utf8(copy->get_text()), "text");
    EXPECT_EQ(Utf8(copy->get_tooltip()), "tip");
    EXPECT_EQ(Utf8(zelkor::New<GUIContent>()->get_tooltip()), "");
    EXPECT_THROW(zelkor::New<GUIContent>(static_cast<GUIContent*>(nullptr)),
                 zelkor::Thrown<System::NullReferenceException>);
    // One shared object serves successive calls: the second replaces "a" with "b" in the content
    // already handed out, so a caller must be done with it before the next call.
    GUIContent* scratch = GUIContent::ScratchText(ZSTR("a"));
    EXPECT_EQ(GUIContent::ScratchText(ZSTR("b")), scratch);
    EXPECT_EQ(Utf8(scratch->get_text()), "b");
    EXPECT_EQ(Utf8(GUIContent::get_none()->get_text()), "");
}

} // namespace
} // namespace guitest
