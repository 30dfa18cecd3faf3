/*
 * Checks how a GUI style is measured, which of its states is picked and drawn, and how a button
 * turns a press and a release into a click. Expected sizes are worked out by hand from the
 * fixture's text source plus image and padding. Choosing a state and drawing both depend on the
 * shared GUI state, so the tests set its enabled flag and clip fields before the calls that read
 * them. Many steps build on the style left by the step before, so their order matters.
 */
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"

#include <cmath>
#include <limits>

namespace imguitest
{
namespace
{

using Styles = IMGUITest;

// Turns each char into one UTF-16 unit, so the text must be plain ASCII and must not be null. One
// char is then one character to the text source.
GUIContent Content(const char* text, Texture* image = nullptr)
{
    GUIContent content;
    for (const char* c = text; *c; ++c)
        content.text.push_back(char16_t(*c));
    content.image = image;
    return content;
}

TEST_F(Styles, CalcSizeCombinesImageAndTextByImagePosition)
{
    Texture2D* image = MakeTexture(16, 16);
    GUIStyle style;
    style.padding = RectOffset{2, 2, 1, 1};
    const struct
    {
        int position;
        float w, h;
    } cases[] = {{kImageLeft, 60, 18}, {kImageAbove, 44, 30}, {kImageOnly, 20, 18}, {kTextOnly, 44, 14}};
    // The text "abcd" measures 40 by 12, the image 16 by 16, and the padding adds 4 and 2. Image
    // left gives 40 + 16 + 4 = 60 by 16 + 2 = 18, and image above gives 40 + 4 = 44 by 16 + 12 + 2
    // = 30.
    for (const auto& c : cases)
    {
        style.imagePosition = c.position;
        const Vector2f size = CalcSize(style, Content("abcd", image));
        EXPECT_EQ(size.x, c.w) << c.position;
        EXPECT_EQ(size.y, c.h) << c.position;
    }
    style.imagePosition = kImageLeft;
    // A fixed width replaces the whole measured width, padding included, and leaves the height as
    // measured until that is fixed too.
    style.fixedWidth = 100;
    EXPECT_EQ(CalcSize(style, Content("abcd", image)).x, 100);
    EXPECT_EQ(CalcSize(style, Content("abcd", image)).y, 18);
    style.fixedHeight = 7;
    EXPECT_EQ(CalcSize(style, Content("abcd", image)).y, 7);
}

TEST_F(Styles, WordWrapBoundsTheMinimumWidthAndHeightFollowsTheWidth)
{
    GUIStyle style;
    style.imagePosition = kTextOnly;
    style.wordWrap = true;
    float minWidth = 0, maxWidth = 0;
    CalcMinMaxWidth(style, Content("a rather long line of text"), minWidth, maxWidth);
    // The text has 26 characters, hence 260 unwrapped. The wrapped minimum of 32 is below even the
    // 60 that its longest word, "rather", would take.
    EXPECT_EQ(minWidth, 32);
    EXPECT_EQ(maxWidth, 260);
    style.wordWrap = false;
    CalcMinMaxWidth(style, Content("a rather long line of text"), minWidth, maxWidth);
    EXPECT_EQ(minWidth, 260);

    style.wordWrap = true;
    style.padding = RectOffset{0, 0, 3, 3};
    // Ten characters are 100 wide, so at width 50 they take two lines of 12, and the top and
    // bottom padding add 6.
    EXPECT_EQ(CalcHeight(style, Content("abcdefghij"), 50), 24 + 6);
    style.fixedHeight = 9;
    EXPECT_EQ(CalcHeight(style, Content("abcdefghij"), 50), 9);
}

TEST_F(Styles, StateChoiceFallsBackToNormalWithoutBackgroundsAndWhenDisabled)
{
    Texture2D* texture = MakeTexture(4, 4);
    IMGUIState& gui = GetIMGUIState();
    GUIStyle style;
    // normal 0, hover 1, active 2, focused 3, on normal 4, on hover 5.
    style.states[0].background.instanceID = texture->GetInstanceID();
    // Hover is asked for, but state 1 has no background yet, so the choice drops back to normal.
    EXPECT_EQ(&GetStyleState(style, gui, true, false, false, false), &style.states[0]);
    style.states[1].background.instanceID = texture->GetInstanceID();
    EXPECT_EQ(&GetStyleState(style, gui, true, false, false, false), &style.states[1]);
    // Active without a background falls back to hover here, not straight to normal, because hover
    // has one by now.
    EXPECT_EQ(&GetStyleState(style, gui, true, true, false, false), &style.states[1]);
    style.states[2].background.instanceID = texture->GetInstanceID();
    EXPECT_EQ(&GetStyleState(style, gui, true, true, false, false), &style.states[2]);
    // Active counts only together with hover: pressed but not hovered gives normal, although state
    // 2 now has a background.
    EXPECT_EQ(&GetStyleState(style, gui, false, true, false, false), &style.states[0]);
    // On: on-normal when it has a background, else normal.
    EXPECT_EQ(&GetStyleState(style, gui, false, false, true, false), &style.states[0]);
    style.states[4].background.instanceID = texture->GetInstanceID();
    EXPECT_EQ(&GetStyleState(style, gui, false, false, true, false), &style.states[4]);
    gui.enabled = false;
    EXPECT_EQ(&GetStyleState(style, gui, true, true, false, false), &style.states[0]);
    // Disabling drops hover and active but keeps the on side, so a control that is on still shows
    // state 4.
    EXPECT_EQ(&GetStyleState(style, gui, true, true, true, false), &style.states[4]);
    gui.enabled = true;
}

TEST_F(Styles, DrawingADisabledGUIHalvesAlphaAndDrawsNormal)
{
    Texture2D* texture = MakeTexture(4, 4);
    IMGUIState& gui = GetIMGUIState();
    // No clip is begun in this test, so the visible rectangle that drawing is tested against has
    // to be set by hand.
    gui.clip.visibleRect = Rectf(0, 0, 500, 500);
    GUIStyle style;
    style.states[0].background.instanceID = texture->GetInstanceID();
    style.states[1].background.instanceID = texture->GetInstanceID();
    DrawStyle(style, Rectf(10, 10, 50, 20), Content("x"), true, false, false, false);
    EXPECT_EQ(GetGUIDrawRecord().stateIndex, 1);
    EXPECT_EQ(GetGUIDrawRecord().backgroundColor.a, 1);
    gui.enabled = false;
    DrawStyle(style, Rectf(10, 10, 50, 20), Content("x"), true, false, false, false);
    EXPECT_EQ(GetGUIDrawRecord().stateIndex, 0);
    EXPECT_EQ(GetGUIDrawRecord().backgroundColor.a, 0.5f);
    EXPECT_EQ(GetGUIDrawRecord().backgroundCount, 2);
    // Out of the visible rows: nothing drawn.
    DrawStyle(style, Rectf(10, 900, 50, 20), Content("x"), true, false, false, false);
    EXPECT_EQ(GetGUIDrawRecord().backgroundCount, 2);
}

TEST_F(Styles, AButtonPressedInsideAndReleasedOutsideIsNotClicked)
{
    IMGUIState& gui = GetIMGUIState();
    GUIStyle style;
    const Rectf rect(0, 0, 100, 30);
    // One call is a whole pass for a single event. The ID list is static so that the release pass
    // finds the same control ID that the press pass made hot.
    auto run = [&](int type, float x, float y)
    {
        SetGUIEvent(gui, MakeEvent(type, x, y));
        static BehaviourControlIDs s_IDs;
        BeginBehaviourGUI(gui, &s_IDs);
        const bool clicked = DoButton(rect, Content("OK"), style);
        EndBehaviourGUI(gui);
        return clicked;
    };
    // Without this the event filter would turn the mouse events into ignored ones before a press
    // could make the button hot.
    gui.clip.mouseInside = true;
    EXPECT_FALSE(run(kGUIMouseDown, 10, 10));
    EXPECT_NE(gui.ids.hotControl, 0);
    EXPECT_EQ(gui.currentEvent->type, kGUIUsed);
    EXPECT_FALSE(run(kGUIMouseUp, 500, 10));
    // A release outside still gives up the hot control; otherwise the button would go on holding
    // the mouse after a failed click.
    EXPECT_EQ(gui.ids.hotControl, 0);

    EXPECT_FALSE(run(kGUIMouseDown, 10, 10));
    EXPECT_TRUE(run(kGUIMouseUp, 20, 20));
    EXPECT_TRUE(gui.changed);
    EXPECT_EQ(gui.ids.hotControl, 0);
    // A release without a press is not a click.
    EXPECT_FALSE(run(kGUIMouseUp, 20, 20));
}

TEST_F(Styles, MissingFontLogsOnceAndDrawsNoText)
{
    SetGUITextSource(nullptr);
    ResetGUIStyleLookups();
    GetIMGUIState().clip.visibleRect = Rectf(0, 0, 500, 500);
    GUIStyle style;
    EXPECT_EQ(GetStyleFont(style), nullptr);
    DrawStyle(style, Rectf(0, 0, 100, 20), Content("text"), false, false, false, false);
    EXPECT_EQ(CalcSize(style, Content("text")).x, 0);
    // Finding the font, drawing and measuring all need the missing font, yet together they leave
    // one message.
    EXPECT_EQ(CountLogged("Couldn't load default font or font material!"), 1);
    EXPECT_EQ(GetGUIDrawRecord().textCount, 0);
}

TEST_F(Styles, HostileValuesAreClampedBeforeMeasuring)
{
    GUIStyle style;
    style.fixedWidth = -50;
    style.fixedHeight = std::numeric_limits<float>::quiet_NaN();
    style.fontSize = 1 << 30;
    style.imagePosition = 77;
    style.alignment = -3;
    style.padding = RectOffset{INT32_MAX, INT32_MAX, INT32_MIN, 5};
    style.contentOffset.x = std::numeric_limits<float>::infinity();
    const GUIStyle clean = SanitizedStyle(style);
    // Zero stands for "not fixed", so a negative or NaN size falls back to the measured one.
    EXPECT_EQ(clean.fixedWidth, 0);
    EXPECT_EQ(clean.fixedHeight, 0);
    EXPECT_EQ(clean.fontSize, 500);
    // An unknown image position becomes text only, while an unknown alignment becomes 0.
    EXPECT_EQ(clean.imagePosition, kTextOnly);
    EXPECT_EQ(clean.alignment, 0);
    EXPECT_EQ(clean.contentOffset.x, 0);
    // The raw style is passed here, not the cleaned copy, so measuring has to clean it by itself.
    // Left and right are both INT32_MAX, whose sum would not fit in 32 bits.
    const Vector2f size = CalcSize(style, Content("abc"));
    EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
    EXPECT_TRUE(std::isfinite(CalcHeight(style, Content("abc"), std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
} // namespace imguitest
