// The store list from its shipped prefab with the row prefabs on the OpenGL
// ES 3 device, headless: a featured deal over two offer rows, pinned as
// Tests/Golden/Game/Screens/store_list.png (ORVEX_UPDATE_GOLDEN=1 rewrites
// it).
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Store/StoreItemEvent.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Data/Store/StoreProduct.h"
#include "Game/Screens/Store/FeaturedDealCell.h"
#include "Game/Screens/Store/OfferItemCell.h"
#include "Game/Screens/Store/StoreItemListView.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
#include "Tests/Game/Engine/ScreensContent.h"
#include "Tools/ContentCompiler/ContentCompiler.h"
#include "Tests/Runtime/RenderLoops/Paths/GoldenFrame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;
using Quenmoor::PaymentKind;
using Quenmoor::StoreItemEvent;
using Quenmoor::StoreItemInfo;
using Quenmoor::StoreProduct;
using Quenmoor::StoreProductKind;

// Draws the store list once from compiled content and compares the captured frame with a stored
// image. The suite set-up compiles the content, starts the player on a graphics device, opens the
// frame capture and sets s_Started last, which the per-test SetUp asserts. SetUp then fills the
// game's statics with a new data manager, profile and store controller, Item adds wares to that
// store, and the list under test reads them from there. One engine serves the whole suite, so
// TearDown puts back the network mode and the statics and destroys what the test made.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Per channel: the rasteriser's rounding may move a value by one or two.
constexpr int kTolerance = 3;

// The game's UI content the list stands on, the rows and the list.
const char* const kGameSources[] = {
    "assets/uikit.assets.json",
    "shaders/UIKit-Tinted.shader",
    "shaders/UIKit-Tinted-1.shader",
    "shaders/UIKit-Tinted-2.shader",
    "shaders/UIKit-Tinted-3.shader",
    "shaders/UIKit-Tinted-MaskClip.shader",
    "assets/popups.assets.json",
    "shaders/UIKit-Text.shader",
    "shaders/UIKit-Text-1.shader",
    "resources/UI/AtlasTexture.json",
    "resources/UI/AtlasMaterial.json",
    "resources/UI/Font.json",
    "resources/UI/FontTexture.json",
    "resources/UI/FontMaterial.json",
    "resources/UI/Store/OfferRow.json",
    "resources/UI/Store/CatalogueRow.json",
    "resources/UI/Store/CooldownRow.json",
    "resources/UI/Store/ProductRow.json",
    "resources/UI/Store/FeaturedRow.json",
    "resources/UI/Store/StoreList.json",
};

// Asks the engine whether the object still stands, which a comparison with nullptr would not show
// for an object that was destroyed while a pointer to it remains.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// The cast may leave nothing to use, so the caller checks the result with Alive before cloning it.
api::GameObject* Prefab(const char* path)
{
    return zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
}

class StoreListFrameTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        Compile();
        // An ASSERT inside Compile returns from Compile only, so the failure has to be looked up
        // here; without this the player would start on content that was never written.
        if (::testing::Test::HasFatalFailure())
            return;
        // Set before the player starts, so that engine time comes from the suite's s_Now from the
        // first frame on and not from the wall clock.
        SetTimeSinceStartupSource([] { return s_Now; });
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        // Without multisampling the edge pixels do not depend on the device's sample pattern. The
        // settings are looked up after the player has started and may be absent, hence the check.
        if (QualitySettings* quality = GetQualitySettingsIfExists())
            quality->GetCurrentLevel().antiAliasing = 0;
        // Comes before the scene loads, so that scripts waking in it find reset statics.
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        ASSERT_TRUE(OpenFrameCapture((s_Engine.root / "frames").string()));
        Frame();
        // Stays the last step: an ASSERT above that fails returns early and leaves the flag unset,
        // and each test then stops in SetUp instead of running on a half-started engine.
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        // The device goes first, before the base suite takes down the rest of the engine.
        DestroyPlayerGraphicsDevice();
        Suite::TearDownTestSuite();
    }
    // The array is passed whole, so the template overload takes the count from its type and a new
    // entry in kGameSources needs no other change.
    static void Compile() { gameengine::CompileScreensContent(s_Engine, "test_game_store_engine", kGameSources); }

    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        // The reset precedes the assignments below, so the manager, the profile and the store
        // stand on cleared statics.
        Quenmoor::ResetGameStatics();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // The balances are fixed, so that whatever the rows derive from the profile is the same on
        // each run.
        profile->currency0 = 500;
        profile->currency1 = 50;
        Quenmoor::GameDataManager::localProfile = profile;
        // The object comes from Make, so TearDown destroys it; the registry holds a second pointer
        // to the component, which has to be cleared separately.
        store = Make("Store")->AddComponent<Quenmoor::StoreController>();
        Quenmoor::GameRegistry::storeComponent = store;
        // The list shows its rows only online.
        PlatformSetNetworkMode("lan");
    }
    void TearDown() override
    {
        PlatformSetNetworkMode(std::string());
        // Cleared before the objects are destroyed, so that the registry does not point at a
        // destroyed store during the frame below.
        Quenmoor::GameRegistry::storeComponent = nullptr;
        for (api::GameObject* made : m_Made)
            if (made && made->IsAlive())
                api::Object::DestroyNow(made);
        m_Made.clear();
        // This frame runs after the destruction but before the draw calls are released and the
        // statics reset, so the scripts that remain still find the statics in place.
        Frame();
        Quenmoor::UIDrawCall::ReleaseEverything();
        Quenmoor::ResetGameStatics();
    }
    // Each object made here is remembered in m_Made, which makes TearDown responsible for
    // destroying it.
    api::GameObject* Make(const char* name)
    {
        auto* made = zelkor::New<api::GameObject>(System::String::New(name));
        m_Made.push_back(made);
        return made;
    }
    // A store item paid in the kind at the price, with an event running
    // since five minutes ago in the slot, listed; it ends in five and a half
    // days, so its countdown reads the same whenever the frame is taken.
    StoreItemInfo* Item(const char* id, const char* title, PaymentKind kind, int32_t price, int32_t slot)
    {
        auto* product = zelkor::New<StoreProduct>();
        product->id = System::String::New(id);
        product->kind = StoreProductKind::Kind0;
        product->enabled = true;
        product->paymentKind = kind;
        product->title = System::String::New(title);
        product->detailText = ZSTR("");
        product->spriteName = ZSTR("fill");
        product->prices->Set(kind, price);
        auto* item = zelkor::New<StoreItemInfo>(product);
        item->storeFlag = true;
        auto* event = zelkor::New<StoreItemEvent>();
        // The item joins the store only at the end of this method, so the count is that of the
        // earlier items: the first event gets 1, the second 2, the third 3.
        event->eventId = static_cast<int32_t>(store->items->get_Count()) + 1;
        event->productId = item->id;
        event->productKind = product->kind;
        event->enabled = true;
        // The slot arrives as a plain number: the test passes 2 for the featured deal and 0 for
        // the offer rows.
        event->slot = static_cast<Quenmoor::StoreEventSlot>(slot);
        event->start = System::DateTime::get_Now().AddMinutes(-5);
        event->showFrom = event->start;
        event->end = System::DateTime::get_Now().AddHours(5 * 24 + 12);
        event->seen = true;
        event->flagE = true;
        event->buttonText = ZSTR("");
        item->AddEvent(event);
        store->items->Set(item->id, item);
        return item;
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Draws one more frame and captures it under the next number. The capture is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value, so the path comes
    // back even when the capture failed.
    static std::string CapturedFrame()
    {
        Frame();
        ++s_Frame;
        ConsoleCapture console;
        EXPECT_TRUE(CaptureFrame(s_Frame)) << console.Text();
        return CapturedFramePath(s_Frame);
    }

    Quenmoor::PlayerProfile* profile = nullptr;
    Quenmoor::StoreController* store = nullptr;
    std::vector<api::GameObject*> m_Made;
    // Shared by the suite, not reset per test, so that no two captures use the same frame number.
    static inline int s_Frame = 0;
};

TEST_F(StoreListFrameTest, TheStoreListWithItsFeaturedRowMatchesItsGoldenFrame)
{
    api::GameObject* prefab = Prefab("UI/Store/StoreList");
    ASSERT_TRUE(Alive(prefab));
    // The deal is put in slot 2 and, unlike the hat and the boots, is not added to productIds. It
    // therefore has to show up as the featured cell and not among the offers.
    Item("deal", "Deal", PaymentKind::CurrencyKind1, 5, 2);
    for (const char* id : {"hat", "boots"})
    {
        Item(id, id, PaymentKind::CurrencyKind0, 100, 0);
        store->productIds->Add(System::String::New(id));
    }
    api::GameObject* popups = api::GameObject::Find(ZSTR("Popups"));
    api::GameObject* made = Quenmoor::UITools::AddChild(popups, prefab);
    // The clone does not come from Make, so it is handed to TearDown by hand.
    m_Made.push_back(made);
    made->get_transform()->set_localScale(api::Vector3(0.3f, 0.3f, 0.3f));
    auto* view = made->GetComponent<Quenmoor::StoreItemListView>();
    ASSERT_TRUE(Alive(view));
    // The items and productIds are filled in before this point, since the rows checked below are
    // built from them.
    view->Init(nullptr, nullptr);
    view->Refresh();
    ASSERT_TRUE(Alive(view->featuredCell.Get()));
    EXPECT_TRUE(view->featuredCell->get_gameObject()->get_activeInHierarchy());
    // Three items are in the store but two offers are expected: the deal is not counted here.
    ASSERT_EQ(view->activeOffers->get_Count(), 2);
    EXPECT_EQ(view->featuredCell->get_transform()->get_parent(), view->listRoot->get_transform());
    // With the frame that CapturedFrame draws itself, four frames pass between Refresh and the
    // capture, which gives the new rows time to be laid out and drawn.
    Frames(3);

    const std::string frame = CapturedFrame();
    const std::string golden = std::string(ORVEX_GAME_GOLDEN) + "/Screens/store_list.png";
    goldenframe::ExpectFileMatches(frame, golden, kTolerance);
}

} // namespace
