// The image message popup: the three kinds of picture, the body frame's
// edges following the texts or the picture, the download's progress, load
// and failure (answers for an earlier picture ignored), and closing, which
// always hides, clears the picture and reads the callback as it stands.
#include "Game/Screens/Popups/ImageMessagePopup.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::ImageMessagePopup;
using Quenmoor::UIAtlas;

// Assembles the popup with all three kinds of picture holder, sprite, texture and prefab slot, and
// wakes it. The tests start with no picture requested and no buttons filled.
class ImageMessagePopupTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        GameObject* object = fakehierarchy::Make("PicturePopup");
        popup = object->AddComponent<ImageMessagePopup>();
        popup->titleLabel = MakeLabel("Title", object);
        popup->bodyFrame = MakeLabel("Body", object);
        popup->upperTextLabel = MakeLabel("Upper", object);
        popup->lowerTextLabel = MakeLabel("Lower", object);
        sprite = fakehierarchy::Make("Sprite", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        initialAtlas = fakehierarchy::Make("InitialAtlas")->AddComponent<UIAtlas>();
        // The sprite must carry its atlas before Wake, since that is the one the popup goes back
        // to when a picture names none.
        sprite->set_atlas(initialAtlas);
        popup->imageSprite = sprite;
        GameObject* barObject = fakehierarchy::Make("Bar", object);
        bar = barObject->AddComponent<Quenmoor::UIFillBar>();
        GameObject* fadeObject = fakehierarchy::Make("Fade", barObject);
        // The sprite gives the alpha tween on the same object something to act on.
        fadeObject->AddComponent<Quenmoor::UIAtlasSprite>();
        fade = fadeObject->AddComponent<Quenmoor::TweenAlpha>();
        popup->downloadProgressBar = bar;
        texture = fakehierarchy::Make("Texture", object)->AddComponent<Quenmoor::UITextureWidget>();
        popup->imageTexture = texture;
        popup->contentFrame = fakehierarchy::Make("Frame", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        popup->singleButton = MakeButton("Single", object);
        popup->leftButton = MakeButton("Left", object);
        popup->rightButton = MakeButton("Right", object);
        // Anchors are only re-targeted here: placing them needs the engine's
        // transforms (the engine tests place them).
        popup->bodyFrame->anchorRefresh = Quenmoor::AnchorRefreshMode::AtStartOnly;
        popup->contentFrame->anchorRefresh = Quenmoor::AnchorRefreshMode::AtStartOnly;
        // Last, when the parts are assigned and the anchors are set not to refresh beyond the
        // start.
        popup->Wake();
    }
    void TearDown() override
    {
        // The image cache is a single shared instance. Destroying it keeps a request of one test
        // from answering in the next, and it goes before the base takes the scene down.
        Dravik::RemoteImageCache::DestroyInstance();
        PopupTest::TearDown();
    }
    GameObject* MakePrefab() { return fakehierarchy::Make("Preview"); }
    // The edge's target tells what the body frame is fastened to, so the tests can compare
    // transforms without any layout being done.
    OrvexEngine::Transform* Top() { return popup->bodyFrame->topEdge->targetTransform.Get(); }
    OrvexEngine::Transform* Bottom() { return popup->bodyFrame->bottomEdge->targetTransform.Get(); }
    OrvexEngine::Transform* FrameTransform() { return popup->contentFrame->get_transform(); }

    ImageMessagePopup* popup = nullptr;
    Quenmoor::UIAtlasSprite* sprite = nullptr;
    UIAtlas* initialAtlas = nullptr;
    Quenmoor::UIFillBar* bar = nullptr;
    Quenmoor::TweenAlpha* fade = nullptr;
    Quenmoor::UITextureWidget* texture = nullptr;
};

TEST_F(ImageMessagePopupTest, ANullAtlasShowsTheSpriteFromTheInitialAtlas)
{
    UIAtlas* other = fakehierarchy::Make("OtherAtlas")->AddComponent<UIAtlas>();
    // Moves the sprite off its first atlas. Without this step the null case would pass even if the
    // popup did nothing with the atlas.
    popup->ShowSprite(other, ZSTR("coin"), false);
    EXPECT_EQ(sprite->get_atlas(), other);
    popup->ShowSprite(nullptr, ZSTR("gem"), false);
    EXPECT_EQ(sprite->get_atlas(), initialAtlas);
    EXPECT_TRUE(Shown(sprite));
    EXPECT_FALSE(Shown(texture));
    EXPECT_FALSE(Shown(bar));
    // Without snapping the sprite keeps the default size.
    EXPECT_EQ(sprite->get_width(), 128);
    EXPECT_EQ(sprite->get_height(), 128);
}

TEST_F(ImageMessagePopupTest, TwoPrefabPicturesLeaveOnePreview)
{
    GameObject* prefab = MakePrefab();
    popup->ShowPrefab(prefab);
    GameObject* first = popup->contentInstance.Get();
    ASSERT_TRUE(OrvexEngine::Object::op_Implicit(first));
    EXPECT_EQ(first->get_layer(), ImageMessagePopup::kPreviewLayer);
    popup->ShowPrefab(prefab);
    // The raw pointer stays non-null after the destruction, so a plain null check would say
    // nothing; op_Implicit asks whether the engine object is still alive.
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(first));
    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(popup->contentInstance.Get()));
    EXPECT_FALSE(Shown(sprite));
    // A sprite after it only hides the preview.
    GameObject* second = popup->contentInstance.Get();
    popup->ShowSprite(nullptr, ZSTR("coin"), false);
    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(second));
    EXPECT_FALSE(second->get_activeSelf());
}

TEST_F(ImageMessagePopupTest, AnEmptyTextGivesItsEdgeOfTheBodyToThePictureFrame)
{
    const struct
    {
        const char* upper;
        const char* lower;
    } cases[] = {{"Up", "Down"}, {"", "Down"}, {"Up", ""}, {nullptr, nullptr}};
    for (const auto& each : cases)
    {
        // The rows run on one popup, so edges have to move back as well as away: the second row
        // gives the top to the picture frame, and the third returns it to the upper text while the
        // bottom goes to the frame.
        popup->SetBodyTexts(each.upper ? System::String::New(each.upper) : nullptr,
                            each.lower ? System::String::New(each.lower) : nullptr);
        // Null is tested before the first character is read. Both null and "" count as empty, as
        // the last row and the two middle ones require.
        const bool upperEmpty = !each.upper || !*each.upper;
        const bool lowerEmpty = !each.lower || !*each.lower;
        EXPECT_EQ(Top(), upperEmpty ? FrameTransform() : popup->upperTextLabel->get_transform()) << each.upper;
        EXPECT_EQ(Bottom(), lowerEmpty ? FrameTransform() : popup->lowerTextLabel->get_transform()) << each.lower;
    }
}

TEST_F(ImageMessagePopupTest, ProgressKeepsTheBarAboveItsLeastAndShowsTheFadeOnceAboveZero)
{
    popup->ShowRemoteImage(ZSTR("offer.png"), false, true);
    EXPECT_FLOAT_EQ(bar->get_value(), ImageMessagePopup::kLeastProgress);
    EXPECT_TRUE(Shown(bar));
    // A marker value. Progress of 0 must leave it alone while the bar is held at 0.01; progress of
    // 0.5 moves the bar to 0.5 and brings the fade to full.
    fade->set_value(0.25f);
    popup->OnImageProgress(ZSTR("offer.png"), 0.0f);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.01f);
    EXPECT_FLOAT_EQ(fade->get_value(), 0.25f);
    popup->OnImageProgress(ZSTR("offer.png"), 0.5f);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);
    EXPECT_FLOAT_EQ(fade->get_value(), 1.0f);
}

TEST_F(ImageMessagePopupTest, AnswersForAnEarlierPictureChangeNothing)
{
    popup->ShowRemoteImage(ZSTR("old.png"), false, true);
    // The second request replaces the first, so only answers named "new.png" count from here. Had
    // the old ones been taken, 0.7 would have moved the bar and the failure would have hidden bar
    // and texture.
    popup->ShowRemoteImage(ZSTR("new.png"), false, true);
    popup->OnImageProgress(ZSTR("old.png"), 0.7f);
    popup->OnImageFailed(ZSTR("old.png"), ZSTR("gone"));
    EXPECT_FLOAT_EQ(bar->get_value(), 0.01f);
    EXPECT_TRUE(Shown(bar));
    EXPECT_TRUE(Shown(texture));

    // Closed while it loads: the request is forgotten, its answers ignored.
    popup->ResetContent();
    popup->OnImageLoaded(ZSTR("new.png"));
    // The name matches the last request, yet the reset has dropped it. The bar still showing is
    // the sign that the load was not acted on.
    EXPECT_TRUE(Shown(bar));
}

TEST_F(ImageMessagePopupTest, APictureTheCacheRefusesEndsFailedWithThePopupUsable)
{
    popup->get_gameObject()->SetActive(true);
    popup->ShowRemoteImage(ZSTR("../not-an-image"), false, true);
    popup->FillOneButton(ZSTR("T"), ZSTR("A"), ZSTR("B"), ZSTR("OK"), Record("single"), 2);
    // No frame is stepped between the request and this check, so the refusal must already have
    // been handled, and filling in the texts must not bring the picture or the bar back.
    EXPECT_FALSE(Shown(texture));
    EXPECT_FALSE(Shown(bar));
    Tap(popup->singleButton.Get());
    // The callback runs when the closing resumes a frame after the tap, so without this step the
    // calls would still be empty.
    NextFrame();
    EXPECT_EQ(calls, Calls{"single"});
}

TEST_F(ImageMessagePopupTest, ClosingHidesAlwaysAndRunsTheCallbackAsItStandsThen)
{
    popup->get_gameObject()->SetActive(true);
    popup->ShowPrefab(MakePrefab());
    popup->FillTwoButtons(ZSTR("T"), ZSTR("A"), ZSTR("B"), ZSTR("No"), Record("left"), ZSTR("Yes"), Record("right"), 2);
    Tap(popup->rightButton.Get());
    // Read when the closing resumes, not at the press.
    popup->rightCallback = Record("replaced");
    // A second tap while the popup is already closing. The single entry in calls shows that it
    // starts no second closing.
    Tap(popup->rightButton.Get());
    NextFrame();
    EXPECT_EQ(calls, Calls{"replaced"});
    EXPECT_FALSE(Shown(popup));
    // Closing destroys the prefab preview, where switching to a sprite merely hides it.
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(popup->contentInstance.Get()));

    // The back key by the cancel index: 2 is the single button, none here.
    calls.clear();
    // The first closing switched the popup off, so it has to be active again before the next
    // round.
    popup->get_gameObject()->SetActive(true);
    popup->FillTwoButtons(ZSTR("T"), ZSTR("A"), ZSTR("B"), ZSTR("No"), Record("left"), ZSTR("Yes"), Record("right"), 0);
    // With a cancel index of 0 the back key takes the left button's way out, callback included,
    // again one frame later.
    popup->Cancel();
    NextFrame();
    EXPECT_EQ(calls, Calls{"left"});
}

} // namespace
