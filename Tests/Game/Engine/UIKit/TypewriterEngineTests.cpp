// The typewriter effect over the real engine: a wide label with the
// generated bitmap font under a panel of the test's own, the frame clock
// moved by whole frames or by a late one.
#include "Game/UIKit/Interaction/TypewriterEffect.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::EventDelegate;
using Quenmoor::TypewriterEffect;
using Quenmoor::UILabel;

// Typed builds a label and its effect and leaves the label in a field that Shown reads, so after a
// second call Shown follows the newer text. The typing-done callback writes its results into the
// fixture, where done counts the calls of all effects made in a test.
class TypewriterTest : public uikitengine::Suite
{
protected:
    // A label showing the text, typed at the given speed.
    TypewriterEffect* Typed(const char* text, int32_t lettersPerSecond)
    {
        api::GameObject* panel = Make("Panel");
        panel->AddComponent<Quenmoor::UIPanel>();
        auto* font = Make("Font")->AddComponent<Quenmoor::UIFont>();
        textfont::Fill(font->get_fontData());
        // This static outlives a test, so it is cleared before the label is made and no font from
        // an earlier test remains in it.
        Quenmoor::UIText::currentBitmapFont = nullptr;
        api::GameObject* object = Make("Text", panel);
        // Kept inactive while font, text, speed and callback are set, so that the effect first
        // wakes with everything in place.
        object->SetActive(false);
        label = object->AddComponent<UILabel>();
        label->set_bitmapFont(font);
        label->SetSize(1000, 100);
        label->set_text(System::String::New(text));
        auto* effect = object->AddComponent<TypewriterEffect>();
        effect->lettersPerSecond = lettersPerSecond;
        EventDelegate::Add(effect->onTypingDone, EventDelegate::Callback::Create(
                                                     [this, effect]
                                                     {
                                                         ++done;
                                                         currentInside = TypewriterEffect::get_current() == effect;
                                                     }));
        object->SetActive(true);
        return effect;
    }
    // One frame that comes `seconds` after the last.
    void Late(double seconds)
    {
        // Frame adds the last sixtieth of a second itself, so only the rest is added here.
        s_Now += seconds - 1.0 / 60.0;
        Frame();
    }
    std::string Shown() { return label->get_text()->ToUtf8(); }

    UILabel* label = nullptr;
    int done = 0;
    bool currentInside = false;
};

TEST_F(TypewriterTest, ALateFrameRevealsEveryCharacterThatIsDue)
{
    Typed("Hello", 10);
    Frame();
    EXPECT_EQ(Shown(), "H");
    // At ten letters a second one is due every 0.1 seconds. After 0.35 seconds three more have
    // come due, at 0.1, 0.2 and 0.3, while the "o" has to wait until 0.4.
    Late(0.35);
    EXPECT_EQ(Shown(), "Hell");
}

TEST_F(TypewriterTest, ASentenceEndBeforeASpacePausesButAPointInsideANumberDoesNot)
{
    struct Case
    {
        const char* text;
        const char* shownAfterHalfASecond;
    };
    for (const Case& c : {Case{"a. b", "a."}, Case{"a? b", "a?"}, Case{"3.5", "3.5"}})
    {
        TypewriterEffect* effect = Typed(c.text, 10);
        effect->sentencePause = 1.0f;
        Frame();
        // Without a pause all four characters of "a. b" would be out after 0.3 seconds. The
        // one-second pause after the point holds back the space, while "3.5" runs through by 0.2.
        Late(0.5);
        EXPECT_EQ(Shown(), c.shownAfterHalfASecond) << c.text;
        api::Object::DestroyNow(effect->get_gameObject());
    }
}

TEST_F(TypewriterTest, AMarkupCodeAppearsWholeWithTheNextCharacterAndAKeptSizeHidesTheRest)
{
    Typed("[ff0000]ab[-]", 1);
    Frame();
    // The code takes no typing time of its own: at one letter a second it is there in the first
    // frame, together with the "a".
    EXPECT_EQ(Shown(), "[ff0000]a");

    TypewriterEffect* kept = Typed("abc", 1);
    kept->keepFullSize = true;
    Frame();
    // The untyped letters are in the text from the start behind an alpha code, so the label can
    // take its final size at once.
    EXPECT_EQ(Shown(), "a[00]bc");
}

TEST_F(TypewriterTest, TypingDoneFiresOnceOnTheFrameAfterTheLastPieceHasFadedIn)
{
    TypewriterEffect* effect = Typed("ab", 60);
    effect->fadeInSeconds = 0.05f;
    int plainFrame = -1;
    int doneFrame = -1;
    // Thirty frames are half a second, ample for two letters at 60 a second and a fade of 0.05
    // seconds.
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame();
        if (plainFrame < 0 && Shown() == "ab")
            plainFrame = frame;
        if (doneFrame < 0 && done > 0)
            doneFrame = frame;
        if (plainFrame < 0)
        {
            EXPECT_NE(Shown().find('['), std::string::npos) << "fading pieces carry their alpha code";
        }
    }
    ASSERT_GE(plainFrame, 0);
    EXPECT_EQ(doneFrame, plainFrame + 1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(currentInside);
    EXPECT_EQ(TypewriterEffect::get_current(), nullptr);
    EXPECT_FALSE(effect->get_isTyping());
}

TEST_F(TypewriterTest, FinishTypingShowsTheWholeTextAndFiresOnce)
{
    TypewriterEffect* effect = Typed("Hello", 1);
    Frame();
    EXPECT_EQ(Shown(), "H");
    effect->FinishTyping();
    EXPECT_EQ(Shown(), "Hello");
    // No frame has run since FinishTyping, so the callback is called from inside it.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(currentInside);
    effect->FinishTyping();
    // Long enough for a leftover schedule to fire a second time if one remained.
    Late(3.0);
    EXPECT_EQ(done, 1);
}

// Re-enabled, the effect typed only the part shown before, and a schedule
// left from before the pause revealed it all in the first frame.
TEST_F(TypewriterTest, ReEnablingStartsTheWholeTextAgainFromItsFirstCharacter)
{
    TypewriterEffect* effect = Typed("Hello", 10);
    Frame();
    Late(0.15);
    EXPECT_EQ(Shown(), "He");
    effect->get_gameObject()->SetActive(false);
    // Time passes while the effect is off; counted against the old schedule, these five seconds
    // would make every letter due.
    Late(5.0);
    effect->get_gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(Shown(), "H");
    Late(1.0);
    EXPECT_EQ(Shown(), "Hello");
    // Typing done comes a frame after the full text. The count of one also shows that the
    // interrupted first run never reported an end.
    Frame();
    EXPECT_EQ(done, 1);
}

} // namespace
