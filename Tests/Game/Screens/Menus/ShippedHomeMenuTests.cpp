// The shipped main menu's home entries and helpers: each entry class is on
// an entry of the menu with a button a tap reaches (a collider, and the
// press the class binds, or a link to its screen), its badge parts are
// the entry's own, the menu hands its countdown and info button to the
// screen, and all of them are reachable from the shipped scene.
#include "Tests/Game/Screens/ShippedContent.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using Dravik::JsonList;
using Dravik::JsonObject;
using shippedcontent::Text;

// Reads the shipped menu as a JSON tree for each test and builds no scene. Find walks to an object
// by names, Component picks a component on it, and TextOf and ListOf read its fields. The lookups
// accept a null object and pass null on, so they can be nested, and a test needs to check only the
// result it uses.
class ShippedHomeMenuTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        gameworld::GameTest::SetUp();
        menu = shippedcontent::ReadContent(shippedcontent::Root() / "resources" / "UI" / "Menus" / "MainMenu.json");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the menu
        // without a check of their own.
        ASSERT_NE(menu, nullptr);
    }

    // A missing key reads as null.
    static System::Object* Value(JsonObject* object, const char* key)
    {
        System::String* name = System::String::New(key);
        // Asks for the key before reading it. A key stored with a null value can't be told from a
        // missing one, and a null object gives null too.
        return object && object->ContainsKey(name) ? object->Get(name) : nullptr;
    }
    static std::string TextOf(JsonObject* object, const char* key) { return Text(Value(object, key)); }
    // A value of another type also gives null, so callers test the list before looping over it.
    static JsonList* ListOf(JsonObject* object, const char* key) { return zelkor::As<JsonList>(Value(object, key)); }
    // The object at a path of names below the menu ("Slide/Events").
    JsonObject* Find(const std::string& path) const
    {
        // For "Slide/Events" the first turn takes "Slide" (the slash is at 5) and goes on from 6;
        // the second finds no slash, takes "Events" and sets from to 12, the path's length, which
        // ends the loop. A name that isn't found makes the result null, and an empty path gives
        // the menu itself.
        JsonObject* at = menu;
        size_t from = 0;
        while (at && from < path.size())
        {
            const size_t end = path.find('/', from);
            const std::string name = path.substr(from, end == std::string::npos ? std::string::npos : end - from);
            JsonObject* next = nullptr;
            // The search does not stop at a match, so of two children with the same name the later
            // one is taken.
            if (JsonList* children = ListOf(at, "children"))
                for (System::Object* each : *children)
                    if (auto* child = zelkor::As<JsonObject>(each); child && TextOf(child, "name") == name)
                        next = child;
            at = next;
            from = end == std::string::npos ? path.size() : end + 1;
        }
        return at;
    }
    static JsonObject* Component(JsonObject* object, const std::string& kind)
    {
        // A component is known by its script or by its class, so one lookup serves game scripts
        // and engine parts such as BoxCollider. The first match is returned.
        if (JsonList* components = ListOf(object, "components"))
            for (System::Object* each : *components)
                if (auto* component = zelkor::As<JsonObject>(each))
                    if (TextOf(component, "script") == kind || TextOf(component, "class") == kind)
                        return component;
        return nullptr;
    }
    // A "#MainMenu/..." reference: the component it names exists.
    bool Resolves(const std::string& reference) const
    {
        const std::string prefix = "#MainMenu/";
        // compare gives 0 on a match, so any other result means that the reference does not begin
        // with the menu's prefix.
        if (reference.compare(0, prefix.size(), prefix))
            return false;
        const std::string path = reference.substr(prefix.size());
        // The last slash parts the object's path from the component:
        // "Slide/Objectives/Countdown/DailyCountdownLabel" gives the object
        // "Slide/Objectives/Countdown" and the kind "DailyCountdownLabel".
        const size_t last = path.rfind('/');
        // With no slash left there is no object path, so a reference to a component on the menu's
        // root counts as unresolved.
        if (last == std::string::npos)
            return false;
        return Component(Find(path.substr(0, last)), path.substr(last + 1)) != nullptr;
    }

    JsonObject* menu = nullptr;
};

TEST_F(ShippedHomeMenuTest, EveryHomeEntryClassIsOnATappableEntryWithItsOwnBadge)
{
    // A null opens skips the link check and a false badge skips the badge checks; the button and
    // the collider are asked of each entry.
    struct Case
    {
        const char* entry;
        const char* kind;
        bool badge;        // has badge parts of its own
        const char* opens; // a link's target screen
    };
    const Case cases[] = {
        {"Profile", "PlainMenuItem", false, "Profile"},
        {"Challenges", "ChallengesMenuButton", true, nullptr},
        {"Collections", "SetProgressBadge", true, nullptr},
        {"Regions", "MenuBadgeHider", true, "Regions"},
        {"Events", "EventsMenuButton", true, nullptr},
        {"Offers", "OfferBadge", true, "Store"},
        {"Leaderboard", "LeaderboardMenuButton", true, nullptr},
        {"Help", "ServiceMenuButton", true, nullptr},
        {"Store", "StoreBadgeHider", true, nullptr},
        {"Settings", "SettingsBadgeHider", true, "Settings"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        JsonObject* entry = Find(std::string("Slide/") + c.entry);
        // A fatal check inside the loop ends the whole test, so the cases after a missing entry
        // are not looked at.
        ASSERT_NE(entry, nullptr) << "no such entry";
        JsonObject* component = Component(entry, c.kind);
        ASSERT_NE(component, nullptr) << "the entry does not carry " << c.kind;
        EXPECT_NE(Component(entry, "UIPressButton"), nullptr);
        // Both parts are looked for on the entry itself; a collider on one of its children would
        // not count.
        EXPECT_NE(Component(entry, "BoxCollider"), nullptr) << "nothing to tap";
        if (c.opens)
        {
            JsonObject* link = Component(entry, "ScreenLinkButton");
            ASSERT_NE(link, nullptr) << "the entry opens nothing";
            EXPECT_EQ(TextOf(link, "targetScreen"), c.opens);
        }
        if (!c.badge)
            continue;
        // The closing slash matters: without it, an entry whose name merely begins with this one's
        // would pass as its own.
        const std::string own = std::string("#MainMenu/Slide/") + c.entry + "/";
        for (const char* field : {"badgeLabel", "menuButton"})
        {
            const std::string reference = TextOf(component, field);
            // For the Events entry the reference has to begin with "#MainMenu/Slide/Events/". A
            // reference that still points into another entry may well resolve, so the owner is
            // checked apart from the existence.
            EXPECT_EQ(reference.compare(0, own.size(), own), 0) << field << " is not the entry's own: " << reference;
            EXPECT_TRUE(Resolves(reference)) << field << " names nothing: " << reference;
        }
        // A badge starts hidden: only a refresh with a count shows it.
        JsonObject* badge = Find(std::string("Slide/") + c.entry + "/Badge");
        ASSERT_NE(badge, nullptr);
        // The default is true, so a badge without the flag counts as active and fails.
        EXPECT_FALSE(Dravik::JsonDict::GetBool(badge, ZSTR("m_IsActive"), true));
    }
}

TEST_F(ShippedHomeMenuTest, TheMenuHandsItsDailyCountdownAndInfoButtonToTheScreen)
{
    JsonObject* screen = Component(menu, "MainMenuScreen");
    ASSERT_NE(screen, nullptr);
    const std::string countdown = TextOf(screen, "dailyCountdown");
    // The full path is fixed here, so moving the label within the menu means changing this text
    // and the lookup below.
    EXPECT_EQ(countdown, "#MainMenu/Slide/Objectives/Countdown/DailyCountdownLabel");
    EXPECT_TRUE(Resolves(countdown));
    JsonObject* label = Component(Find("Slide/Objectives/Countdown"), "DailyCountdownLabel");
    ASSERT_NE(label, nullptr);
    // The label component has a reference of its own to the text it writes, and this has to
    // resolve too.
    EXPECT_TRUE(Resolves(TextOf(label, "label"))) << "the countdown writes to no label";

    const std::string info = TextOf(screen, "infoButton");
    EXPECT_TRUE(Resolves(info)) << info;
    // The reference above is only resolved, not compared with a path; the object that takes the
    // tap is looked up separately by its name.
    JsonObject* button = Find("Slide/DailyInfo");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(Component(button, "UIPressButton"), nullptr) << "the info button's press has no button to ride on";
    EXPECT_NE(Component(button, "BoxCollider"), nullptr) << "nothing to tap";
}

TEST_F(ShippedHomeMenuTest, TheShippedSceneReachesEveryHomeMenuHelper)
{
    // The set holds the scripts that can be reached from the shipped scene, so a helper that
    // exists in the content but hangs on nothing reachable is still missing.
    const std::set<std::string> scripts = shippedcontent::ReachableScripts();
    std::vector<std::string> missing;
    for (const char* name :
         {"PlainMenuItem", "OfferBadge", "EventsMenuButton", "LeaderboardMenuButton", "ServiceMenuButton",
          "MenuBadgeHider", "StoreBadgeHider", "SettingsBadgeHider", "DailyCountdownLabel", "InfoPopupButton"})
        if (!scripts.count(name))
            missing.push_back(name);
    // The missing names are gathered first and compared with an empty list, so one failure prints
    // all of them instead of stopping at the first.
    EXPECT_EQ(missing, std::vector<std::string>{});
}

} // namespace
