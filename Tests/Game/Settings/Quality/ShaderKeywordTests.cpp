// The shader keywords over the stand-in scene: the five-keyword set of the
// rendering modes with the first keyword's own state, the mode components
// found once by type, the global values by enumeration name; the scene's
// shader warm-up; the quality material switcher's choice of the normal,
// alternative and low materials and its panel materials with their tints.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Quality/GlobalFog.h"
#include "Game/Settings/Quality/ImageEffectMode.h"
#include "Game/Settings/Quality/QualityMaterialSwitcher.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Quality/ShaderWarmup.h"
#include "Game/Settings/Screens/PanelClippedRenderer.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::Color;
using OrvexEngine::Material;
using OrvexEngine::Renderer;
using Quenmoor::ImageEffectMode;
using Quenmoor::QualityMaterialSwitcher;
using Quenmoor::RendererMaterialEntry;
using Quenmoor::ShaderKeywordController;
using Keywords = std::vector<std::string>;

// On and Off build entries in the form of the fake's call log, from the controller's own keyword
// text, so the expected lists hold no spelled-out names.
std::string On(System::String* keyword)
{
    return "+" + keyword->ToUtf8();
}

std::string Off(System::String* keyword)
{
    return "-" + keyword->ToUtf8();
}

// An engine object the engine references see alive.
template <class T> T* MakeAsset()
{
    // The object is allocated through the runtime by its class and no C++ constructor runs, so the
    // fields the tests rely on are filled in by hand below.
    auto* object = reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
    static int32_t s_NextID = -5000;
    // The counter is a static of each template instance: IDs count down from -5000 and are unique
    // within one asset type, not across types.
    object->m_InstanceID = s_NextID--;
    // A non-null native pointer is what makes the object count as alive. The warm-up test sets it
    // back to null to get a destroyed one.
    object->m_CachedPtr = object;
    return object;
}

class ShaderKeywordTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        trackworld::TrackTest::SetUp();
        runnerworld::Install();
    }
    qualityfake::State& Engine() { return qualityfake::Get(); }
    // Returns the calls made since the last take and empties the log, so each expectation sees
    // only its own step. The set of enabled keywords is left alone.
    Keywords TakeKeywordCalls()
    {
        Keywords calls = Engine().keywordCalls;
        Engine().keywordCalls.clear();
        return calls;
    }
};

TEST_F(ShaderKeywordTest, ModeFiveSwitchesItsSetInOrderAndKeepsTheFirstKeywordAsRequested)
{
    // The request comes before the mode, so the plus on the first keyword in the next list is the
    // caller's choice carried through, not something mode five decides.
    ShaderKeywordController::SetKeyword1(true);
    EXPECT_EQ(TakeKeywordCalls(), Keywords{On(ShaderKeywordController::Keyword1())});

    ShaderKeywordController::SetMode(5);
    // Order counts: the first keyword as requested, then 2 and 5 on, then 3 and 4 off. Keywords
    // that already have the right state are still sent, as the repeated first one shows.
    EXPECT_EQ(TakeKeywordCalls(),
              (Keywords{On(ShaderKeywordController::Keyword1()), On(ShaderKeywordController::Keyword2()),
                        On(ShaderKeywordController::Keyword5()), Off(ShaderKeywordController::Keyword3()),
                        Off(ShaderKeywordController::Keyword4())}));
    EXPECT_EQ(ShaderKeywordController::GetMode(), 5);
    EXPECT_TRUE(Engine().keywords.count(ShaderKeywordController::Keyword1()->ToUtf8()));

    ShaderKeywordController::SetKeyword1(false);
    // Drops the call made by SetKeyword1 itself, so that the next list holds mode zero's five
    // calls alone.
    TakeKeywordCalls();
    ShaderKeywordController::SetMode(0);
    // Mode zero has an order of its own, 1, 2, 3, 5, 4, where mode five uses 1, 2, 5, 3, 4. The
    // first keyword is off here because that was the last request.
    EXPECT_EQ(TakeKeywordCalls(),
              (Keywords{Off(ShaderKeywordController::Keyword1()), Off(ShaderKeywordController::Keyword2()),
                        Off(ShaderKeywordController::Keyword3()), Off(ShaderKeywordController::Keyword5()),
                        Off(ShaderKeywordController::Keyword4())}));
    EXPECT_TRUE(Engine().keywords.empty());
    EXPECT_EQ(ShaderKeywordController::GetMode(), 0);

    // Any other mode changes nothing and keeps the last.
    ShaderKeywordController::SetMode(5);
    TakeKeywordCalls();
    // Unsupported modes are ignored rather than treated as 0: no keyword call is made and GetMode
    // still answers 5. The -5 shows that the sign is not dropped.
    for (int32_t mode : {3, 1, 6, 13, -5})
    {
        ShaderKeywordController::SetMode(mode);
        EXPECT_TRUE(TakeKeywordCalls().empty()) << mode;
        EXPECT_EQ(ShaderKeywordController::GetMode(), 5) << mode;
    }
    // The direct forms apply a set without storing the mode.
    EXPECT_TRUE(ShaderKeywordController::ApplyModeZero());
    // After a direct form the stored mode and the live keywords can disagree: mode zero's set is
    // in force while GetMode says 5. Code that needs the real state cannot rely on GetMode alone.
    EXPECT_EQ(ShaderKeywordController::GetMode(), 5);
    EXPECT_FALSE(Engine().keywords.count(ShaderKeywordController::Keyword2()->ToUtf8()));
    EXPECT_TRUE(ShaderKeywordController::ApplyModeFive());
    EXPECT_TRUE(Engine().keywords.count(ShaderKeywordController::Keyword2()->ToUtf8()));
}

TEST_F(ShaderKeywordTest, TheModeComponentsAreFoundOnceBesideTheirTypesAndEndDisabledAtLevelZero)
{
    // Each mode component sits on the same game object as the type that is searched for. The
    // search finds the effect or the camera, and the mode is then taken from beside it.
    OrvexEngine::GameObject* camera = fakehierarchy::Make("Camera");
    auto* effect = camera->AddComponent<Quenmoor::ScreenEffectBase>();
    auto* modeA = camera->AddComponent<ImageEffectMode>();
    modeA->mode = 4;
    OrvexEngine::GameObject* uiCamera = fakehierarchy::Make("UICamera");
    auto* eventCamera = uiCamera->AddComponent<Quenmoor::UICamera>();
    auto* modeB = uiCamera->AddComponent<ImageEffectMode>();
    // Written to the field directly, because SetMode would turn 9 into 0 and the later check for 0
    // would prove nothing.
    modeB->mode = 9;
    // The answers are keyed by the script type's full name, which has no namespace here although
    // the C++ classes do.
    Engine().found["ScreenEffectBase"] = {effect};
    Engine().found["UICamera"] = {eventCamera};

    ShaderKeywordController::SetMode(5);
    EXPECT_EQ(ShaderKeywordController::componentA.Get(), modeA);
    EXPECT_EQ(ShaderKeywordController::componentB.Get(), modeB);
    // Even mode five leaves both components disabled with mode 0; their starting 4 and 9 are
    // overwritten.
    for (ImageEffectMode* mode : {modeA, modeB})
    {
        EXPECT_FALSE(fakescene::IsEnabled(mode));
        EXPECT_EQ(mode->mode, 0);
    }
    // Kept while alive: a second set-up does not search again.
    Engine().found.clear();
    // Enabled again so that the second set-up has something to undo. It must still act on the kept
    // component even though the search now finds nothing.
    modeA->set_enabled(true);
    ShaderKeywordController::SetMode(0);
    EXPECT_EQ(ShaderKeywordController::componentA.Get(), modeA);
    EXPECT_FALSE(fakescene::IsEnabled(modeA));
    // The component stores 9 as 0.
    modeB->SetMode(9);
    EXPECT_EQ(modeB->mode, 0);
    // 9 is a special case and not an upper limit that resets all it meets: 7 is stored as given.
    modeB->SetMode(7);
    EXPECT_EQ(modeB->mode, 7);
}

TEST_F(ShaderKeywordTest, GlobalValuesAndKeywordsGoByTheirEnumerationNames)
{
    // The enumerator's name is the shader property's name, so renaming one in code changes which
    // global the shaders receive.
    ShaderKeywordController::SetGlobalFloat(Quenmoor::ShaderGlobalName::LightningFlash, 0.75f);
    ShaderKeywordController::SetGlobalVector(Quenmoor::ShaderGlobalName::ProjectedShadowColor,
                                             OrvexEngine::Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(qualityfake::GlobalFloat("LightningFlash"), 0.75f);
    // The vector is read back as a colour, x to red through w to alpha. Four different numbers
    // make a swapped channel show up.
    EXPECT_EQ(qualityfake::GlobalColor("ProjectedShadowColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    ShaderKeywordController::SetKeyword(Quenmoor::ShaderKeywordName::QM_LIGHTNING_ON, true);
    EXPECT_EQ(TakeKeywordCalls(), Keywords{"+QM_LIGHTNING_ON"});
    ShaderKeywordController::SetKeyword(Quenmoor::ShaderKeywordName::QM_LIGHTNING_ON, false);
    EXPECT_EQ(TakeKeywordCalls(), Keywords{"-QM_LIGHTNING_ON"});
    EXPECT_TRUE(ShaderKeywordController::IsAvailable());
}

TEST_F(ShaderKeywordTest, TheWarmUpCompilesEachLiveColdCollectionOnceInListOrder)
{
    auto* first = MakeAsset<OrvexEngine::ShaderVariantCollection>();
    auto* warm = MakeAsset<OrvexEngine::ShaderVariantCollection>();
    auto* second = MakeAsset<OrvexEngine::ShaderVariantCollection>();
    auto* gone = MakeAsset<OrvexEngine::ShaderVariantCollection>();
    // The reference stays non-null while the engine side is gone, so a plain null test would let
    // this one through. The null entry in the list below covers the other case.
    gone->m_CachedPtr = nullptr;
    // Marks it as already compiled before the start, so warming it again would appear in the log.
    Engine().warm.insert(warm->m_InstanceID);

    auto* warmup = fakehierarchy::Make("Warmup")->AddComponent<Quenmoor::ShaderWarmup>();
    EXPECT_TRUE(warmup->warmUpOnStart);
    // The null needs its cast because the braced list must have a single pointer type. Skipped
    // entries stand between the two cold ones, so stopping at the first bad entry would lose the
    // last.
    for (auto* collection : {first, warm, static_cast<OrvexEngine::ShaderVariantCollection*>(nullptr), gone, second})
        warmup->collections->Add(collection);
    warmup->Start();
    EXPECT_EQ(Engine().warmUps, (std::vector<int32_t>{first->m_InstanceID, second->m_InstanceID}));
    // The collections are still listed, yet a second start compiles nothing more and the count
    // stays at 2.
    warmup->Start();
    EXPECT_EQ(Engine().warmUps.size(), 2u);

    auto* off = fakehierarchy::Make("Off")->AddComponent<Quenmoor::ShaderWarmup>();
    off->warmUpOnStart = false;
    // Live and cold, so nothing but the switch can keep it from being warmed.
    off->collections->Add(MakeAsset<OrvexEngine::ShaderVariantCollection>());
    off->Start();
    EXPECT_EQ(Engine().warmUps.size(), 2u);
}

class MaterialSwitcherTest : public ShaderKeywordTest
{
protected:
    void SetUp() override
    {
        ShaderKeywordTest::SetUp();
        // The clipped renderers read their renderer's material: the fake of
        // it must not depend on which test ran before.
        animationworld::Install();
        // The switcher refuses to work without a game controller, so each test gets one; the test
        // of refusals takes it away again.
        Quenmoor::GameRegistry::gameController = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        switcher = fakehierarchy::Make("Switcher")->AddComponent<QualityMaterialSwitcher>();
    }
    // Null is allowed for each material and means the entry lacks that variant. Entries add up in
    // the switcher's list, so a later apply also handles those made earlier in the test.
    RendererMaterialEntry* Entry(Material* normal, Material* alternative, Material* low)
    {
        auto* entry = zelkor::New<RendererMaterialEntry>();
        entry->renderer = fakehierarchy::Make("r", switcher->get_gameObject())->AddComponent<Renderer>();
        entry->normalMaterial = normal;
        entry->alternativeMaterial = alternative;
        entry->lowMaterial = low;
        switcher->entries->Add(entry);
        return entry;
    }
    // The material last set on the entry's renderer (0: none).
    int32_t LastSet(RendererMaterialEntry* entry)
    {
        // Looking up a renderer that was never touched inserts an empty list, which is then
        // reported as 0.
        const std::vector<int32_t>& set = Engine().materialsSet[entry->renderer->m_InstanceID];
        return set.empty() ? 0 : set.back();
    }

    QualityMaterialSwitcher* switcher = nullptr;
};

TEST_F(MaterialSwitcherTest, EachEntryTakesItsMaterialByDetailAndAlternative)
{
    Material* normal = trackworld::MakeMaterial({});
    Material* alternative = trackworld::MakeMaterial({});
    Material* low = trackworld::MakeMaterial({});
    RendererMaterialEntry* full = Entry(normal, alternative, low);
    RendererMaterialEntry* noLow = Entry(normal, nullptr, nullptr);
    RendererMaterialEntry* lowOnly = Entry(nullptr, nullptr, low);
    RendererMaterialEntry* noNormal = Entry(nullptr, alternative, nullptr);
    // The alternative wins over low detail, but only where a normal material exists: noNormal
    // stays at 0 even when the alternative is asked for. Next comes the low material when detail
    // is low, then the normal one. At high detail the low material is no fallback, so lowOnly gets
    // nothing.
    const struct
    {
        bool useAlternative;
        bool highDetail;
        int32_t full, noLow, lowOnly, noNormal;
    } cases[] = {
        {false, true, normal->m_InstanceID, normal->m_InstanceID, 0, 0},
        {true, true, alternative->m_InstanceID, normal->m_InstanceID, 0, 0},
        {false, false, low->m_InstanceID, normal->m_InstanceID, low->m_InstanceID, 0},
        {true, false, alternative->m_InstanceID, normal->m_InstanceID, low->m_InstanceID, 0},
    };
    for (const auto& c : cases)
    {
        // Without this, an entry that is skipped in one case would still report the material from
        // the case before.
        Engine().materialsSet.clear();
        EXPECT_TRUE(switcher->ApplyMaterials(c.useAlternative, c.highDetail));
        EXPECT_EQ(LastSet(full), c.full) << c.useAlternative << c.highDetail;
        EXPECT_EQ(LastSet(noLow), c.noLow) << c.useAlternative << c.highDetail;
        EXPECT_EQ(LastSet(lowOnly), c.lowOnly) << c.useAlternative << c.highDetail;
        EXPECT_EQ(LastSet(noNormal), c.noNormal) << c.useAlternative << c.highDetail;
    }
    // The quality's effect detail decides the detail.
    Quenmoor::DeviceSettings::ApplyLevel(0);
    EXPECT_TRUE(switcher->ApplyQualityTo(false));
    EXPECT_EQ(LastSet(full), low->m_InstanceID);
    Quenmoor::DeviceSettings::ApplyLevel(2);
    EXPECT_TRUE(switcher->ApplyQualityTo(true));
    EXPECT_EQ(LastSet(full), alternative->m_InstanceID);
    // The same call leaves an entry without an alternative on its normal material.
    EXPECT_EQ(LastSet(noLow), normal->m_InstanceID);
}

TEST_F(MaterialSwitcherTest, NothingIsSetWithoutAGameControllerOrALiveRendererWithAMaterial)
{
    RendererMaterialEntry* entry = Entry(nullptr, nullptr, nullptr);
    // A null entry must be stepped over. It stays in the list for the rest of the test, ahead of
    // the good entry added later.
    switcher->entries->Add(nullptr);
    EXPECT_FALSE(switcher->ApplyMaterials(false, true));
    // Supplied first, so that the destroyed renderer is the only reason left for the next false.
    entry->normalMaterial = trackworld::MakeMaterial({});
    fakescene::Destroy(entry->renderer->get_gameObject());
    EXPECT_FALSE(switcher->ApplyMaterials(false, true));
    Entry(trackworld::MakeMaterial({}), nullptr, nullptr);
    // One usable entry behind a null and a dead one is enough for true, so bad entries do not end
    // the loop.
    EXPECT_TRUE(switcher->ApplyMaterials(false, true));
    Quenmoor::GameRegistry::gameController = nullptr;
    // Emptied so the final check proves that neither refusal touched the live renderer, which the
    // apply above had just served.
    Engine().materialsSet.clear();
    EXPECT_FALSE(switcher->ApplyMaterials(false, true));
    EXPECT_FALSE(switcher->ApplyPanelMaterials(false, Color(), Color(), 0, 0, 0, 0));
    EXPECT_TRUE(Engine().materialsSet.empty());
}

TEST_F(MaterialSwitcherTest, PanelMaterialsTakeTheTintOfTheCurrentMaterialsKindAndClipTheAlternative)
{
    Material* normal = trackworld::MakeMaterial({});
    Material* panel = trackworld::MakeMaterial({});
    Material* panelAlternative = trackworld::MakeMaterial({});
    Material* marked = trackworld::MakeMaterial({});
    // The tag text ends in the alternative kind's text but is not equal to it, so the kind stands
    // inside a longer value.
    Engine().materialTags[marked->m_InstanceID][QualityMaterialSwitcher::PanelKindTag()->ToUtf8()] =
        "Glow" + QualityMaterialSwitcher::AlternativeKindText()->ToUtf8();
    RendererMaterialEntry* plain = Entry(normal, nullptr, nullptr);
    // The material currently on the renderer decides whether an entry takes part: bare below has a
    // normal material too, but none in place, and is passed over.
    plain->renderer->set_sharedMaterial(normal);
    RendererMaterialEntry* tagged = Entry(normal, nullptr, nullptr);
    tagged->panelMaterial = panel;
    tagged->panelAlternativeMaterial = panelAlternative;
    tagged->renderer->set_sharedMaterial(marked);
    RendererMaterialEntry* bare = Entry(normal, nullptr, nullptr); // no current material: skipped

    const Color normalTint(1, 0, 0, 1);
    const Color alternativeTint(0, 0, 1, 1);
    EXPECT_TRUE(switcher->ApplyPanelMaterials(false, normalTint, alternativeTint, 1, 2, 3, 4));
    // An entry without panel materials falls back to its normal one, both here and when the
    // alternative is asked for.
    EXPECT_EQ(LastSet(plain), normal->m_InstanceID);
    EXPECT_EQ(LastSet(tagged), panel->m_InstanceID);
    EXPECT_EQ(LastSet(bare), 0);
    // The plain panel material brings no clipping component; only the alternative adds one.
    EXPECT_EQ(tagged->renderer->GetComponent<Quenmoor::PanelClippedRenderer>(), nullptr);

    // The alternative clips by panel: added the first time, set up again
    // after.
    EXPECT_TRUE(switcher->ApplyPanelMaterials(true, normalTint, alternativeTint, 0, 0, 0, 0));
    EXPECT_EQ(LastSet(tagged), panelAlternative->m_InstanceID);
    EXPECT_EQ(LastSet(plain), normal->m_InstanceID);
    auto* clipped = tagged->renderer->GetComponent<Quenmoor::PanelClippedRenderer>();
    ASSERT_NE(clipped, nullptr);
    // Already set up by the call that added it, so the flag seen after the second call can only
    // come from that call.
    EXPECT_FALSE(clipped->needsSetup);
    EXPECT_TRUE(switcher->ApplyPanelMaterials(true, normalTint, alternativeTint, 0, 0, 0, 0));
    // Read through the pointer fetched before the second call: the existing component is reused
    // and marked for another set-up.
    EXPECT_TRUE(clipped->needsSetup);
}

} // namespace
