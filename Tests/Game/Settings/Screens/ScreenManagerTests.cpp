// The screen manager over the stand-in scene: screens loaded by name from
// prefabs, the open stack with its current screen and the life cycle each
// screen hears, overlay screens, closing from the top, groups, the start
// screens, and the atlas and font variants chosen by the device.
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// One list for all screens, so the order of steps between different screens can be checked too. It
// stands ahead of LoggingScreen, whose methods write to it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
} // namespace

namespace ScreenTests
{

// Tells each step of its life cycle, by its screen name.
class LoggingScreen : public Quenmoor::ManagedScreen
{
    ZELKOR_CLASS(LoggingScreen, Quenmoor::ManagedScreen)

    void Note(const std::string& what) { Log().push_back((name ? name->ToUtf8() : std::string("?")) + "." + what); }
    // The two load hooks and OnBack only take a note and do not call the base class, unlike the
    // four steps below.
    void OnLoaded() override { Note("loaded"); }
    void OnUnloaded() override { Note("unloaded"); }
    // The base runs first, so the note is added once its work is done. Close, Enter and Leave keep
    // the same order.
    void Open(Dravik::JsonObject* context) override
    {
        ManagedScreen::Open(context);
        Note("open");
    }
    void Close() override
    {
        ManagedScreen::Close();
        Note("close");
    }
    void Enter(Dravik::JsonObject* context) override
    {
        ManagedScreen::Enter(context);
        Note("enter");
    }
    void Leave(bool hide) override
    {
        ManagedScreen::Leave(hide);
        // The two words let a test tell a screen that was hidden from one that stays visible under
        // an overlay.
        Note(hide ? "leave" : "leave-visible");
    }
    void OnBack() override { Note("back"); }
};

} // namespace ScreenTests

ZELKOR_REGISTER_CLASS(ScreenTests::LoggingScreen, "ScreenTests", "LoggingScreen", "Game") {}

namespace
{

using Log_t = std::vector<std::string>;
using OrvexEngine::GameObject;
using Quenmoor::ManagedScreen;
using Quenmoor::ScreenManagerBase;
using ScreenTests::LoggingScreen;

// What each prefab's clone carries, by the prefab's instance ID.
enum class Carries
{
    Screen,
    Atlas,
    Font,
    Nothing
};
// Holds only prefabs marked Screen or Nothing. Atlas and font prefabs get their component in
// Define and have no entry here.
std::map<int32_t, Carries>& PrefabKinds()
{
    static std::map<int32_t, Carries> s_Kinds;
    return s_Kinds;
}

// Runs as the clone hook and puts the screen component on the new clone. Clones of objects that
// have no entry, or are marked Nothing, are left as they are.
void AddCarried(GameObject* original, GameObject* clone)
{
    auto found = PrefabKinds().find(original->m_InstanceID);
    if (found == PrefabKinds().end())
        return;
    if (found->second == Carries::Screen)
        clone->AddComponent<LoggingScreen>();
}

// The device: system memory (MB) and screen size.
using gameworld::Device;
using gameworld::TheDevice;

System::String* Str(const char* text)
{
    return System::String::New(text);
}

class ScreenManagerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The device is shared between tests, and the variant tests change it, so each test starts
        // from the defaults.
        TheDevice() = Device{};
        Log().clear();
        PrefabKinds().clear();
        // The hook must be in place before the manager loads its first screen, or the clone would
        // carry no screen component.
        fakehierarchy::SetCloneHook(&AddCarried);
        root = fakehierarchy::Make("root");
        manager = fakehierarchy::Make("manager")->AddComponent<ScreenManagerBase>();
        manager->uiRoot = root;
        definitions.clear();
        for (const char* screen : {"Menu", "Shop", "Pause", "Results"})
            Define(screen, Carries::Screen);
    }
    void TearDown() override
    {
        // The hook is global, so it is taken out before the next test's world is set up.
        fakehierarchy::SetCloneHook(nullptr);
        GameTest::TearDown();
    }
    // A definition of the screen name over a prefab at "Screens/<prefab>".
    void Define(const char* screenName, Carries carries, const char* prefabName = nullptr)
    {
        std::string path = std::string("Screens/") + (prefabName ? prefabName : screenName);
        // A path that is already known keeps its first prefab, and the kind passed in is then
        // ignored.
        if (!prefabs.count(path))
        {
            // The object is named by its full path, so a clone's name tells which prefab it came
            // from.
            GameObject* prefab = fakehierarchy::Make(path.c_str());
            // Screens come with the clone; atlases and fonts are read off the
            // prefab itself.
            if (carries == Carries::Atlas)
                prefab->AddComponent<Quenmoor::UIAtlas>();
            else if (carries == Carries::Font)
                prefab->AddComponent<Quenmoor::UIFont>();
            else
                PrefabKinds()[prefab->m_InstanceID] = carries;
            fakehierarchy::AddResource(path.c_str(), prefab);
            prefabs[path] = prefab;
        }
        // A definition is added even when its prefab already exists, so calling Define twice with
        // one name gives two definitions.
        auto* definition = zelkor::New<Quenmoor::ScreenDefinition>();
        definition->name = Str(screenName);
        definition->prefabPath = Str(path.c_str());
        definitions.emplace_back(definition);
        // The array has a fixed length, so it is built again from all definitions so far. An entry
        // put straight into the vector reaches the manager with the next Define.
        auto* array = System::Array<Quenmoor::ScreenDefinition*>::New(static_cast<int32_t>(definitions.size()));
        for (size_t i = 0; i < definitions.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = definitions[i].Get();
        manager->screenDefinitions = array;
    }
    static System::Array<System::String*>* Names(std::initializer_list<const char*> names)
    {
        auto* array = System::Array<System::String*>::New(static_cast<int32_t>(names.size()));
        int32_t i = 0;
        for (const char* name : names)
            (*array)[i++] = Str(name);
        return array;
    }
    // Without a context the manager gets null, which is not the same as an empty object: null
    // keeps a screen's overlay flag, an empty object clears it.
    ManagedScreen* Open(const char* screenName, Dravik::JsonObject* context = nullptr)
    {
        return manager->OpenScreen(Str(screenName), context);
    }
    static bool Visible(ManagedScreen* screen) { return fakehierarchy::NodeOf(screen->get_gameObject()).activeSelf; }
    // Holds just the manager's overlay key with a boxed true.
    static Dravik::JsonObject* OverlayContext()
    {
        auto* context = zelkor::New<Dravik::JsonObject>();
        context->Set(ScreenManagerBase::OverlayKey(), zelkor::Box(true));
        return context;
    }
    // The log since the last call.
    static Log_t Heard()
    {
        // Copies the log before clearing it. Tests also call this without using the result, to
        // drop the steps of their setup.
        Log_t heard = Log();
        Log().clear();
        return heard;
    }
    std::string Current() const
    {
        ManagedScreen* current = manager->GetCurrent();
        return current ? current->name->ToUtf8() : std::string("none");
    }

    GameObject* root = nullptr;
    ScreenManagerBase* manager = nullptr;
    // Rooted: the definitions wait here between the manager's lists.
    std::vector<zelkor::Handle<Quenmoor::ScreenDefinition>> definitions;
    // By resource path, so Define can tell which prefabs it already made.
    std::map<std::string, GameObject*> prefabs;
};

TEST_F(ScreenManagerTest, AScreenOpenedByNameLoadsUnderTheRootOpensAndEntersAndTheOneBeforeLeaves)
{
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Heard(), (Log_t{"Menu.loaded", "Menu.open", "Menu.enter"}));
    EXPECT_EQ(fakehierarchy::NodeOf(menu->get_gameObject()).parent, root->m_InstanceID);
    ManagedScreen* shop = Open("Shop");
    // The new screen is loaded and opened before the old one leaves, and enters last.
    EXPECT_EQ(Heard(), (Log_t{"Shop.loaded", "Shop.open", "Menu.leave", "Shop.enter"}));
    EXPECT_FALSE(Visible(menu));
    EXPECT_TRUE(Visible(shop));
    EXPECT_FALSE(menu->entered);
    EXPECT_TRUE(shop->entered);
    // Menu is hidden but stays loaded.
    EXPECT_EQ(manager->loadedScreens->Count(), 2);
    EXPECT_EQ(Current(), "Shop");
}

TEST_F(ScreenManagerTest, OpeningTheCurrentScreenReturnsItWithoutLeavingOrEnteringAgain)
{
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    Heard();
    EXPECT_EQ(Open("Menu"), menu);
    EXPECT_EQ(Heard(), Log_t{});
    EXPECT_EQ(manager->openStack->Count(), 1);
}

TEST_F(ScreenManagerTest, OpeningAScreenLowerInTheStackMakesItCurrentWithoutMovingOrReopeningIt)
{
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    Open("Shop");
    Heard();
    EXPECT_EQ(Open("Menu"), menu);
    // No open or close here: only leave and enter pass between the two.
    EXPECT_EQ(Heard(), (Log_t{"Shop.leave", "Menu.enter"}));
    ASSERT_EQ(manager->openStack->Count(), 2);
    // Menu stays at the bottom with Shop above it, so the current screen is not necessarily the
    // top of the stack.
    EXPECT_EQ((*manager->openStack)[0], menu);
    EXPECT_EQ(Current(), "Menu");
}

TEST_F(ScreenManagerTest, AnOverlayScreenLeavesThePreviousScreenVisible)
{
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    Heard();
    ManagedScreen* pause = Open("Pause", OverlayContext());
    EXPECT_TRUE(pause->overlay);
    EXPECT_EQ(Heard(), (Log_t{"Pause.loaded", "Pause.open", "Menu.leave-visible", "Pause.enter"}));
    EXPECT_TRUE(Visible(menu));
    // Visible and entered are separate: Menu can still be seen but no longer counts as entered.
    EXPECT_FALSE(menu->entered);
    // A context without the key clears the flag again; none keeps it.
    manager->CloseTopScreen(nullptr);
    Open("Pause");
    // Closing did not unload Pause, so the same object is opened again with its flag still set.
    EXPECT_TRUE(pause->overlay);
    manager->CloseTopScreen(nullptr);
    Open("Pause", zelkor::New<Dravik::JsonObject>());
    EXPECT_FALSE(pause->overlay);
}

TEST_F(ScreenManagerTest, ClosingAScreenBelowTheCurrentOneStillLeavesTheCurrentOne)
{
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    ManagedScreen* shop = Open("Shop");
    Heard();
    manager->CloseScreen(menu, false);
    // Shop leaves although Menu is the one closed, and no enter follows. Shop remains the current
    // screen all the same.
    EXPECT_EQ(Heard(), (Log_t{"Shop.leave", "Menu.close"}));
    EXPECT_EQ(manager->GetCurrent(), shop);
    // Not on the stack: nothing at all.
    manager->CloseScreen(menu, false);
    EXPECT_EQ(Heard(), Log_t{});
}

TEST_F(ScreenManagerTest, ClosingTheTopSwitchesToTheOneBelowAndTheLastLeavesNoCurrentScreen)
{
    manager->Initialize();
    Open("Menu");
    Open("Shop");
    Heard();
    manager->CloseTopScreen(nullptr);
    // The closed screen leaves and closes first; only then does the one below enter.
    EXPECT_EQ(Heard(), (Log_t{"Shop.leave", "Shop.close", "Menu.enter"}));
    EXPECT_EQ(Current(), "Menu");
    manager->CloseTopScreen(nullptr);
    EXPECT_EQ(Heard(), (Log_t{"Menu.leave", "Menu.close"}));
    EXPECT_EQ(manager->GetCurrent(), nullptr);
    EXPECT_EQ(manager->openStack->Count(), 0);
    manager->CloseTopScreen(nullptr); // empty: nothing
    EXPECT_EQ(Heard(), Log_t{});
}

TEST_F(ScreenManagerTest, CloseAllAndOpenTakesTheDefaultScreenForANameThatIsNoStartScreen)
{
    manager->Initialize();
    manager->defaultScreen = Str("Menu");
    // Results is open and has a definition but is not in this list, so asking for it below gives
    // Menu instead.
    manager->startScreens = Names({"Shop"});
    Open("Pause");
    Open("Results");
    Heard();
    manager->CloseAllAndOpen(Str("Results"));
    // The stack is closed from the top one screen at a time, so Pause is entered for a moment when
    // Results goes, and then leaves and closes in turn.
    EXPECT_EQ(Heard(), (Log_t{"Results.leave", "Results.close", "Pause.enter", "Pause.leave", "Pause.close",
                              "Menu.loaded", "Menu.open", "Menu.enter"}));
    EXPECT_EQ(manager->openStack->Count(), 1);
    // Shop is a start screen, so it opens itself and not the default.
    manager->CloseAllAndOpen(Str("Shop"));
    EXPECT_EQ(Current(), "Shop");
    // A null name takes the default screen as well.
    manager->CloseAllAndOpen(nullptr);
    EXPECT_EQ(Current(), "Menu");
    // No start screens at all: every name is refused.
    manager->startScreens = Names({});
    manager->CloseAllAndOpen(Str("Shop"));
    EXPECT_EQ(Current(), "Menu");
}

TEST_F(ScreenManagerTest, CloseAllAndOpenDropsStackEntriesWhoseScreenWasDestroyed)
{
    manager->Initialize();
    manager->defaultScreen = Str("Menu");
    Open("Shop");
    ManagedScreen* pause = Open("Pause");
    // Pause is the current screen and the top of the stack when its object goes, so closing
    // everything has to get past a dead entry to reach Shop.
    fakescene::Destroy(pause->get_gameObject());
    manager->CloseAllAndOpen(nullptr);
    // Only the newly opened Menu is left: both the dead entry and Shop are gone.
    EXPECT_EQ(manager->openStack->Count(), 1);
    EXPECT_EQ(Current(), "Menu");
}

TEST_F(ScreenManagerTest, OfTwoDefinitionsWithOneNameTheFirstWins)
{
    // A second definition called Menu over another prefab. Both could be loaded, so the clone's
    // name below shows which one was used.
    Define("Menu", Carries::Screen, "OtherMenu");
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(fakehierarchy::NameOf(menu->get_gameObject()), "Screens/Menu(Clone)");
}

TEST_F(ScreenManagerTest, UnknownNamesMissingPrefabsAndPrefabsWithoutAScreenGiveNullAndChangeNothing)
{
    // This prefab can be cloned, but its clone carries no screen.
    Define("Plain", Carries::Nothing);
    auto* missing = zelkor::New<Quenmoor::ScreenDefinition>();
    missing->name = Str("Missing");
    // No resource is registered at this path, so the load itself fails.
    missing->prefabPath = Str("Screens/Nowhere");
    definitions.emplace_back(missing);
    // This adds a second Menu definition, which does not matter because the first of a name wins.
    Define("Menu", Carries::Screen); // the array again, with the missing entry
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    Heard();
    for (const char* screenName : {"Unknown", "Plain", "Missing", ""})
    {
        EXPECT_EQ(Open(screenName), nullptr) << screenName;
        EXPECT_EQ(manager->PushScreen(Str(screenName), nullptr), nullptr) << screenName;
    }
    EXPECT_EQ(Heard(), Log_t{});
    EXPECT_EQ(manager->GetCurrent(), menu);
    EXPECT_EQ(manager->openStack->Count(), 1);
    // Failed loads leave no entry behind in the loaded list.
    EXPECT_EQ(manager->loadedScreens->Count(), 1);
}

TEST_F(ScreenManagerTest, ResidentScreensLoadHiddenAtStartAndGroupsCloseAndUnloadTogether)
{
    manager->residentScreens = Names({"Pause"});
    manager->groupAScreens = Names({"Menu", "Shop"});
    manager->Initialize();
    // A resident screen is only loaded at the start; it neither opens nor enters.
    EXPECT_EQ(Heard(), (Log_t{"Pause.loaded"}));
    ASSERT_EQ(manager->loadedScreens->Count(), 1);
    EXPECT_FALSE(Visible((*manager->loadedScreens)[0].Get()));
    EXPECT_TRUE(manager->IsResident(Str("Pause")));
    manager->preloadGroupA = true;
    manager->startScreens = Names({"Shop"});
    manager->EnterGroupA(Str("Shop"));
    // With preloading on, the whole group is loaded in list order before the start screen opens.
    // That is why Menu is loaded although only Shop was asked for.
    EXPECT_EQ(Heard(), (Log_t{"Menu.loaded", "Shop.loaded", "Shop.open", "Shop.enter"}));
    Open("Menu");
    Open("Pause");
    EXPECT_TRUE(manager->IsAnyOpenInGroupA());
    Heard();
    manager->CloseGroupA();
    // The current screen leaves once: it is no longer entered after that.
    EXPECT_EQ(Heard(), (Log_t{"Pause.leave", "Menu.close", "Shop.close", "Shop.unloaded", "Menu.unloaded"}));
    EXPECT_FALSE(manager->IsAnyOpenInGroupA());
    // The one left is Pause.
    EXPECT_EQ(manager->loadedScreens->Count(), 1);
}

TEST_F(ScreenManagerTest, BackReachesOnlyAnActiveCurrentScreen)
{
    manager->Initialize();
    // No screen is open yet, so there is nobody to pass the call to.
    manager->HandleBack();
    ManagedScreen* menu = Open("Menu");
    Heard();
    manager->HandleBack();
    EXPECT_EQ(Heard(), (Log_t{"Menu.back"}));
    // Hide turns the object off without closing the screen, so Menu is still current but not
    // active.
    menu->Hide();
    manager->HandleBack();
    EXPECT_EQ(Heard(), Log_t{});
}

TEST_F(ScreenManagerTest, LeaveWithoutHidingKeepsTheScreenVisibleButClearsEntered)
{
    manager->Initialize();
    ManagedScreen* menu = Open("Menu");
    menu->Leave(false);
    EXPECT_TRUE(Visible(menu));
    EXPECT_FALSE(menu->entered);
    // Entered is already false here, and the call still hides the screen.
    menu->Leave(true);
    EXPECT_FALSE(Visible(menu));
}

// ---- variants ----------------------------------------------------------------------------

class ScreenVariantTest : public ScreenManagerTest
{
protected:
    // Adds the limits for high resolution, with both size checks on, and one atlas variant whose
    // two prefabs can be loaded.
    void SetUp() override
    {
        ScreenManagerTest::SetUp();
        Quenmoor::DisplayRequirement* requirement = manager->atlasRequirement;
        requirement->checkHeight = true;
        requirement->checkWidth = true;
        requirement->minHeight = 640;
        requirement->minWidth = 960;
        requirement->minMemory = 512;
        atlas = fakehierarchy::Make("atlas")->AddComponent<Quenmoor::UIAtlas>();
        variant = zelkor::New<Quenmoor::AtlasVariant>();
        // The variant is referenced by nothing but this test until it is added to the manager, so
        // the handle keeps it alive.
        keepVariant = zelkor::Handle<Quenmoor::AtlasVariant>(variant);
        variant->atlas = atlas;
        variant->standardPath = Str("Screens/AtlasSD");
        variant->highResolutionPath = Str("Screens/AtlasHD");
        // Used here to register the prefab under "Screens/AtlasSD". The screen definition that
        // comes with it is not opened.
        Define("AtlasSD", Carries::Atlas);
        Define("AtlasHD", Carries::Atlas);
    }
    // Names the object that carries the replacement atlas. There is no "(Clone)" in the expected
    // names, because the prefab's own atlas is used.
    std::string Replacement() const
    {
        Quenmoor::UIAtlas* replacement = atlas->get_replacement();
        return replacement ? fakehierarchy::NameOf(replacement->get_gameObject()) : std::string("none");
    }

    Quenmoor::UIAtlas* atlas = nullptr;
    Quenmoor::AtlasVariant* variant = nullptr;
    zelkor::Handle<Quenmoor::AtlasVariant> keepVariant;
};

TEST_F(ScreenVariantTest, ExactlyTheMinimumMemoryDoesNotQualifyAndOneMegabyteMoreDoes)
{
    // Memory must be greater than the limit of 512, not equal to it: 512 fails and 513 passes.
    TheDevice().memory = 512;
    EXPECT_FALSE(manager->QualifiesForHighResolution());
    TheDevice().memory = 513;
    EXPECT_TRUE(manager->QualifiesForHighResolution());
    TheDevice().memory = -1; // a negative reading fails
    EXPECT_FALSE(manager->QualifiesForHighResolution());
    TheDevice() = Device{};
    // The default device qualifies, so the one missing line, 639 against 640, is what fails here.
    TheDevice().height = 639;
    EXPECT_FALSE(manager->QualifiesForHighResolution());
    TheDevice().height = 640;
    // The height is back at its limit, so only the width, 959 against 960, falls short.
    TheDevice().width = 959;
    EXPECT_FALSE(manager->QualifiesForHighResolution());
}

TEST_F(ScreenVariantTest, ARequirementWithBothChecksOffNeverQualifies)
{
    manager->atlasRequirement->checkHeight = false;
    manager->atlasRequirement->checkWidth = false;
    // 1048576 MB is far above the limit, so memory cannot be the reason for the refusal.
    TheDevice().memory = 1 << 20;
    EXPECT_FALSE(manager->QualifiesForHighResolution());
}

TEST_F(ScreenVariantTest, TheAtlasFollowsTheDeviceAndAMissingStandardPrefabKeepsThePreviousReplacement)
{
    // Has to be in the list before Initialize, which applies the listed variants.
    manager->atlasVariants->Add(variant);
    manager->Initialize();
    EXPECT_EQ(Replacement(), "Screens/AtlasHD");
    // 256 is below the limit of 512, so the standard path is taken. The device is read again on
    // each call, without another Initialize.
    TheDevice().memory = 256;
    manager->ApplyAtlasVariant(variant);
    EXPECT_EQ(Replacement(), "Screens/AtlasSD");
    variant->standardPath = Str("Screens/Nowhere");
    // Nothing can be loaded from this path, so the replacement set before stays.
    manager->ApplyAtlasVariant(variant);
    EXPECT_EQ(Replacement(), "Screens/AtlasSD");
    // A prefab without an atlas leaves the reference cleared.
    Define("Bare", Carries::Nothing);
    variant->standardPath = Str("Screens/Bare");
    // Here the prefab is found but has no atlas on it, which clears the replacement, unlike a
    // prefab that is not found at all.
    manager->ApplyAtlasVariant(variant);
    EXPECT_EQ(Replacement(), "none");
}

TEST_F(ScreenVariantTest, AFontWhoseHeightCheckFailsIsNotAppliedEvenWhenItsWidthCheckPasses)
{
    Define("Font", Carries::Font);
    auto* font = fakehierarchy::Make("font")->AddComponent<Quenmoor::UIFont>();
    auto* fontVariant = zelkor::New<Quenmoor::FontVariant>();
    fontVariant->font = font;
    fontVariant->replacementPath = Str("Screens/Font");
    fontVariant->checkHeight = true;
    fontVariant->checkWidth = true;
    // The default device is lower than 769 but wide enough for 1024, so the two checks disagree.
    fontVariant->minHeight = 769;
    fontVariant->minWidth = 1024;
    ScreenManagerBase::ApplyFontVariant(fontVariant);
    EXPECT_EQ(font->get_substitute(), nullptr);
    // Both checks off: nothing either.
    fontVariant->checkHeight = false;
    fontVariant->checkWidth = false;
    ScreenManagerBase::ApplyFontVariant(fontVariant);
    EXPECT_EQ(font->get_substitute(), nullptr);
    // With the width check alone the same device passes, which shows that the height check was
    // what stopped the first call.
    fontVariant->checkWidth = true;
    ScreenManagerBase::ApplyFontVariant(fontVariant);
    ASSERT_NE(font->get_substitute(), nullptr);
    EXPECT_EQ(fakehierarchy::NameOf(font->get_substitute()->get_gameObject()), "Screens/Font");
}

} // namespace
