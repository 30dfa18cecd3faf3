// The shipped interface's screen list: every screen the game flow opens by
// name is listed, no name twice, and each listed prefab is in the tree with
// a screen behaviour on its root (a prefab without one opens nothing); its
// HUD sets every part the HUD cannot run without.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Menus/MainMenuScreen.h"
#include "Game/Screens/Pause/PauseScreen.h"
#include "Game/Screens/Run/ResurrectionOfferScreen.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Dravik::JsonObject;
using System::String;

// The content's JSON less its whole-line comments.
JsonObject* ReadContent(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream kept;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") == std::string::npos || line.compare(line.find_first_not_of(" \t"), 2, "//"))
            kept << line << '\n';
    return Dravik::Json::DeserializeDictionary(String::New(kept.str()));
}

std::string Text(System::Object* value)
{
    auto* text = zelkor::As<String>(value);
    return text ? text->ToUtf8() : std::string();
}

class ShippedScreenListTest : public gameworld::GameTest
{
};

TEST_F(ShippedScreenListTest, EveryScreenTheFlowOpensIsListedOnceWithAScreenPrefab)
{
    const std::filesystem::path resources = std::filesystem::path(ORVEX_GAME_CONTENT) / "resources";
    JsonObject* interface = ReadContent(resources / "Services" / "Interface.json");
    ASSERT_NE(interface, nullptr);
    Dravik::JsonList* definitions = nullptr;
    for (System::Object* each : *zelkor::As<Dravik::JsonList>(interface->Get(ZSTR("components"))))
        if (auto* component = zelkor::As<JsonObject>(each); Text(component->Get(ZSTR("script"))) == "GameUIManager")
            definitions = zelkor::As<Dravik::JsonList>(component->Get(ZSTR("screenDefinitions")));
    ASSERT_NE(definitions, nullptr) << "the interface's UI manager lists no screens";

    ZelkorClass* screenClass = zelkor::ClassOf<Quenmoor::ManagedScreen>();
    std::set<std::string> names;
    for (System::Object* each : *definitions)
    {
        auto* definition = zelkor::As<JsonObject>(each);
        const std::string name = Text(definition->Get(ZSTR("name")));
        const std::string path = Text(definition->Get(ZSTR("prefabPath")));
        EXPECT_TRUE(names.insert(name).second) << name << " is listed twice";
        JsonObject* prefab = ReadContent(resources / (path + ".json"));
        if (!prefab)
        {
            ADD_FAILURE() << name << ": no prefab " << path;
            continue;
        }
        bool isScreen = false;
        for (System::Object* part : *zelkor::As<Dravik::JsonList>(prefab->Get(ZSTR("components"))))
        {
            auto* component = zelkor::As<JsonObject>(part);
            if (!component->ContainsKey(ZSTR("script")))
                continue;
            ZelkorClass* klass = zelkor::FindClassByName(zelkor::As<String>(component->Get(ZSTR("script"))));
            isScreen = isScreen || (klass && zelkor_class_is_subclass_of(klass, screenClass, false));
        }
        EXPECT_TRUE(isScreen) << name << ": the root of " << path << " carries no screen";
    }
    for (String* opened :
         {Quenmoor::MainMenuScreen::ScreenName(), Quenmoor::PauseScreen::ScreenName(),
          Quenmoor::QMGameRunner::ResurrectionOfferName(), Quenmoor::QMGameRunner::ResultsScreenName(),
          Quenmoor::ResurrectionOfferScreen::LeaveViewName(), Quenmoor::ResurrectionOfferScreen::ResumeScreenName()})
        EXPECT_EQ(names.count(opened->ToUtf8()), 1u) << opened->ToUtf8() << " is opened by name but not listed";
}

TEST_F(ShippedScreenListTest, TheShippedHudSetsThePartsItNeedsWhereUsed)
{
    const std::filesystem::path resources = std::filesystem::path(ORVEX_GAME_CONTENT) / "resources";
    JsonObject* interface = ReadContent(resources / "Services" / "Interface.json");
    ASSERT_NE(interface, nullptr);
    JsonObject* hud = nullptr;
    std::vector<System::Object*> objects = {interface};
    while (!objects.empty() && !hud)
    {
        auto* object = zelkor::As<JsonObject>(objects.back());
        objects.pop_back();
        for (System::Object* part : *zelkor::As<Dravik::JsonList>(object->Get(ZSTR("components"))))
            if (auto* component = zelkor::As<JsonObject>(part);
                component->ContainsKey(ZSTR("script")) && Text(component->Get(ZSTR("script"))) == "RunHud")
                hud = component;
        if (object->ContainsKey(ZSTR("children")))
            for (System::Object* child : *zelkor::As<Dravik::JsonList>(object->Get(ZSTR("children"))))
                objects.push_back(child);
    }
    ASSERT_NE(hud, nullptr) << "the interface has no run HUD";
    // A run that passes 250 m shows a milestone; the countdown and the pause
    // and skip buttons are used at every run's start.
    for (const char* part :
         {"pauseButton", "pauseTrigger", "tutorialSkipButton", "countdownSprite", "milestoneDisplay"})
        EXPECT_FALSE(Text(hud->ContainsKey(String::New(part)) ? hud->Get(String::New(part)) : nullptr).empty())
            << "the HUD leaves " << part << " unset";
}

} // namespace
