// The shipped interface's screen list: every screen the game flow opens by
// name is listed, no name twice, and each listed prefab is in the tree with
// a screen behaviour on its root (a prefab without one opens nothing); its
// HUD sets every part the HUD cannot run without, its countdown digit a sprite a digit;
// the UI manager is given every popup it fills.
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Debug/DebugPages.h"
#include "Game/Screens/Menus/ChallengesScreen.h"
#include "Game/Screens/Menus/MainMenuScreen.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Menus/ProfileScreen.h"
#include "Game/Screens/Menus/SelectedItemScreen.h"
#include "Game/Screens/Pause/PauseScreen.h"
#include "Game/Screens/Run/ResurrectionOfferScreen.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Screens/ShippedContent.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Dravik::JsonObject;
using System::String;

using shippedcontent::ReadContent;
using shippedcontent::Text;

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
    ZelkorClass* menuClass = zelkor::ClassOf<Quenmoor::MenuScreenBase>();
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
        bool isScreen = false, isMenu = false, isPanel = false;
        for (System::Object* part : *zelkor::As<Dravik::JsonList>(prefab->Get(ZSTR("components"))))
        {
            auto* component = zelkor::As<JsonObject>(part);
            if (!component->ContainsKey(ZSTR("script")))
                continue;
            ZelkorClass* klass = zelkor::FindClassByName(zelkor::As<String>(component->Get(ZSTR("script"))));
            isScreen = isScreen || (klass && zelkor_class_is_subclass_of(klass, screenClass, false));
            isMenu = isMenu || (klass && zelkor_class_is_subclass_of(klass, menuClass, false));
            isPanel = isPanel || Text(component->Get(ZSTR("script"))) == "UIPanel";
        }
        EXPECT_TRUE(isScreen) << name << ": the root of " << path << " carries no screen";
        // The shared header is stretched over the screen's own panel; on a
        // root without one it lies in the middle, its back button out of reach.
        EXPECT_TRUE(!isMenu || isPanel) << name << ": the root of the menu screen " << path << " is no panel";
    }
    for (String* opened :
         {Quenmoor::MainMenuScreen::ScreenName(), Quenmoor::PauseScreen::ScreenName(),
          Quenmoor::QMGameRunner::ResurrectionOfferName(), Quenmoor::QMGameRunner::ResultsScreenName(),
          Quenmoor::ResurrectionOfferScreen::LeaveViewName(), Quenmoor::ResurrectionOfferScreen::ResumeScreenName(),
          Quenmoor::MainMenuScreen::StoreScreenName(), Quenmoor::CardSequenceScreen::StoreScreenName(),
          Quenmoor::CardSequenceScreen::ItemScreenName(), Quenmoor::SelectedItemScreen::LoggedShortcutScreen(),
          Quenmoor::SelectedItemScreen::ShortcutScreen(), Quenmoor::ProfileScreen::ScreenName(),
          Quenmoor::ChallengesScreen::ScreenName(), Quenmoor::MenuScreenBase::SecondTabScreenName(),
          Quenmoor::CardSequenceScreen::OfferScreenName(), Quenmoor::EventRules::EventScreenName(),
          Quenmoor::OfferRules::OfferScreenName(), Quenmoor::TimedOfferPopupItem::screenName()})
        EXPECT_EQ(names.count(opened->ToUtf8()), 1u) << opened->ToUtf8() << " is opened by name but not listed";
}

// Without its prefab the manager makes no popup, and every call that fills
// it does nothing at all.
TEST_F(ShippedScreenListTest, TheManagerIsGivenEveryPopupItFills)
{
    JsonObject* interface = ReadContent(shippedcontent::Root() / "resources" / "Services" / "Interface.json");
    ASSERT_NE(interface, nullptr);
    JsonObject* manager = nullptr;
    for (System::Object* each : *zelkor::As<Dravik::JsonList>(interface->Get(ZSTR("components"))))
        if (auto* component = zelkor::As<JsonObject>(each); Text(component->Get(ZSTR("script"))) == "GameUIManager")
            manager = component;
    ASSERT_NE(manager, nullptr);
    int32_t screensDepth = -1;
    for (System::Object* child : *zelkor::As<Dravik::JsonList>(interface->Get(ZSTR("children"))))
        if (auto* object = zelkor::As<JsonObject>(child); Text(object->Get(ZSTR("name"))) == "Popups")
            for (System::Object* part : *zelkor::As<Dravik::JsonList>(object->Get(ZSTR("components"))))
                if (auto* component = zelkor::As<JsonObject>(part); component->ContainsKey(ZSTR("script")) &&
                                                                    Text(component->Get(ZSTR("script"))) == "UIPanel")
                    screensDepth = Dravik::JsonDict::GetInt(component, ZSTR("depth"), 0);
    ASSERT_GE(screensDepth, 0) << "the interface has no panel for its screens";
    // Each with its root class and whether it shows over the screens.
    const struct
    {
        const char* field;
        const char* rootClass;
        bool over;
    } popups[] = {{"messagePopupPrefab", "MessagePopup", true},
                  {"secondMessagePopupPrefab", "MessagePopup", true},
                  {"picturePopupPrefab", "ImageMessagePopup", true},
                  {"textInputPopupPrefab", "TextInputPopup", true},
                  {"downloadProgressPanelPrefab", "ProgressIndicator", true},
                  {"modalOverlayPrefab", "", true},
                  {"rewardRevealScreenPrefab", "RewardRevealScreen", false},
                  {"rewardListRevealScreenPrefab", "RewardListRevealScreen", false}};
    for (const auto& popup : popups)
    {
        const std::string path =
            manager->ContainsKey(String::New(popup.field)) ? Text(manager->Get(String::New(popup.field))) : "";
        const std::filesystem::path file = shippedcontent::PrefabNamed(path);
        if (file.empty())
        {
            ADD_FAILURE() << popup.field << " names no prefab (" << path << ")";
            continue;
        }
        JsonObject* prefab = ReadContent(file);
        ASSERT_NE(prefab, nullptr) << file;
        bool found = false;
        int32_t depth = -1;
        for (System::Object* part : *zelkor::As<Dravik::JsonList>(prefab->Get(ZSTR("components"))))
        {
            auto* component = zelkor::As<JsonObject>(part);
            const std::string script =
                component->ContainsKey(ZSTR("script")) ? Text(component->Get(ZSTR("script"))) : "";
            found = found || script == popup.rootClass;
            if (script == "UIPanel")
                depth = Dravik::JsonDict::GetInt(component, ZSTR("depth"), 0);
        }
        EXPECT_TRUE(found || !*popup.rootClass)
            << popup.field << ": the root of " << path << " carries no " << popup.rootClass;
        if (!popup.over)
            continue;
        // The screens share the popup layer's panel: a popup's own panel at
        // that depth or below lets a screen's buttons draw over it.
        EXPECT_GT(depth, screensDepth) << popup.field << ": the panel of " << path
                                       << " does not lie above the screens'";
    }
}

// Two popups up at once on panels of one depth were drawn in one order and
// touched in the other: at start-up an error report lay under the inbox's
// item and took every touch, so the menu answered none. Each popup lies
// over the one the back key takes after it, the second popup (never taken
// by it) under them all, and the start-up's content popup under that, so a
// message shown while the region loads is read over its bar.
TEST_F(ShippedScreenListTest, ThePopupsLieInTheOrderTheBackKeyTakesThemOverTheStartUpsContentPopup)
{
    JsonObject* interface = ReadContent(shippedcontent::Root() / "resources" / "Services" / "Interface.json");
    ASSERT_NE(interface, nullptr);
    std::map<std::string, std::string> fields;
    for (System::Object* each : *zelkor::As<Dravik::JsonList>(interface->Get(ZSTR("components"))))
    {
        auto* component = zelkor::As<JsonObject>(each);
        const std::string script =
            component->ContainsKey(ZSTR("script")) ? Text(component->Get(ZSTR("script"))) : "";
        for (const char* key : {"messagePopupPrefab", "picturePopupPrefab", "textInputPopupPrefab",
                                "secondMessagePopupPrefab", "popupPathA"})
            if ((script == "GameUIManager" || script == "ContentProgressController") &&
                component->ContainsKey(String::New(key)))
                fields[key] = Text(component->Get(String::New(key)));
    }
    auto depthOf = [&](const char* field)
    {
        const std::filesystem::path file = shippedcontent::PrefabNamed(fields[field]);
        JsonObject* prefab = file.empty() ? nullptr : ReadContent(file);
        if (!prefab)
            return -1000;
        for (System::Object* part : *zelkor::As<Dravik::JsonList>(prefab->Get(ZSTR("components"))))
            if (auto* component = zelkor::As<JsonObject>(part);
                component->ContainsKey(ZSTR("script")) && Text(component->Get(ZSTR("script"))) == "UIPanel")
                return Dravik::JsonDict::GetInt(component, ZSTR("depth"), 0);
        return -1000;
    };
    const char* topFirst[] = {"messagePopupPrefab", "picturePopupPrefab", "textInputPopupPrefab",
                              "secondMessagePopupPrefab", "popupPathA"};
    for (size_t i = 0; i + 1 < std::size(topFirst); ++i)
        EXPECT_GT(depthOf(topFirst[i]), depthOf(topFirst[i + 1]))
            << fields[topFirst[i]] << " does not lie over " << fields[topFirst[i + 1]];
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

    // The resume countdown's 3, 2 and 1 each name a sprite of an atlas of the
    // interface; the digit shows by its sprite alone, so its object is active.
    std::set<std::string> sprites;
    objects = {interface};
    while (!objects.empty())
    {
        auto* object = zelkor::As<JsonObject>(objects.back());
        objects.pop_back();
        if (Text(object->Get(ZSTR("name"))) == "Countdown")
        {
            EXPECT_TRUE(Dravik::JsonDict::GetBool(object, ZSTR("m_IsActive"), false))
                << "the countdown digit's object is inactive";
        }
        for (System::Object* part : *zelkor::As<Dravik::JsonList>(object->Get(ZSTR("components"))))
            if (auto* component = zelkor::As<JsonObject>(part); component->ContainsKey(ZSTR("sprites")))
                for (System::Object* sprite : *zelkor::As<Dravik::JsonList>(component->Get(ZSTR("sprites"))))
                    sprites.insert(Text(zelkor::As<JsonObject>(sprite)->Get(ZSTR("name"))));
        if (object->ContainsKey(ZSTR("children")))
            for (System::Object* child : *zelkor::As<Dravik::JsonList>(object->Get(ZSTR("children"))))
                objects.push_back(child);
    }
    auto* digits = hud->ContainsKey(ZSTR("countdownSpriteNames"))
                       ? zelkor::As<Dravik::JsonList>(hud->Get(ZSTR("countdownSpriteNames")))
                       : nullptr;
    ASSERT_NE(digits, nullptr) << "the countdown digit has no sprites";
    EXPECT_EQ(digits->get_Count(), 3);
    for (System::Object* digit : *digits)
        EXPECT_EQ(sprites.count(Text(digit)), 1u) << Text(digit) << " is in no atlas of the interface";
    // The atlases the UI manager swaps in for the HUD's have them too.
    for (const char* variant : {"InterfaceAtlas.json", "InterfaceAtlasHD.json"})
    {
        JsonObject* atlas = ReadContent(resources / "UI" / "Atlases" / variant);
        ASSERT_NE(atlas, nullptr) << variant;
        std::set<std::string> cells;
        for (System::Object* part : *zelkor::As<Dravik::JsonList>(atlas->Get(ZSTR("components"))))
            if (auto* component = zelkor::As<JsonObject>(part); component->ContainsKey(ZSTR("sprites")))
                for (System::Object* sprite : *zelkor::As<Dravik::JsonList>(component->Get(ZSTR("sprites"))))
                    cells.insert(Text(zelkor::As<JsonObject>(sprite)->Get(ZSTR("name"))));
        for (System::Object* digit : *digits)
            EXPECT_EQ(cells.count(Text(digit)), 1u) << Text(digit) << " is not in " << variant;
    }
}

// Every JSON object below a content file, depth first.
void EachObject(System::Object* node, const std::function<void(JsonObject*)>& visit)
{
    if (auto* object = zelkor::As<JsonObject>(node))
    {
        visit(object);
        for (const JsonObject::Member& member : *object)
            EachObject(member.Value, visit);
    }
    else if (auto* list = zelkor::As<Dravik::JsonList>(node))
        for (System::Object* each : *list)
            EachObject(each, visit);
}

// A member's text, empty when the object has none.
std::string Field(JsonObject* object, const char* key)
{
    String* name = String::New(key);
    return object->ContainsKey(name) ? Text(object->Get(name)) : std::string();
}

// An icon on the shared atlas page that lies on its white cell draws a
// white box in place of its mark.
TEST_F(ShippedScreenListTest, TheIconsOfTheSharedAtlasPageShowAMarkNotItsWhiteCell)
{
    // The sprites drawn as marks: icons, currency badges, the objectives',
    // daily days' and run challenge's marks, the reveals' coins and gems and
    // the locks.
    const std::vector<std::string> marks = {"icon",       "badge_",         "objective_",    "daily_",
                                            "challenge_", "reward_coins",   "reward_premium", "lock"};
    auto isMark = [&](const std::string& name)
    {
        for (const std::string& prefix : marks)
            if (name.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    const std::filesystem::path ui = shippedcontent::Root() / "resources" / "UI";
    int32_t icons = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ui))
    {
        if (entry.path().extension() != ".json")
            continue;
        JsonObject* content = ReadContent(entry.path());
        if (!content)
            continue;
        const std::string file = entry.path().filename().string();
        EachObject(content, [&](JsonObject* component) {
            if (Field(component, "script") != "UIAtlas" ||
                Field(component, "atlasMaterial") != "@UI/AtlasMaterial" ||
                !component->ContainsKey(ZSTR("sprites")))
                return;
            for (System::Object* each : *zelkor::As<Dravik::JsonList>(component->Get(ZSTR("sprites"))))
            {
                auto* sprite = zelkor::As<JsonObject>(each);
                const std::string name = Field(sprite, "name");
                if (!isMark(name))
                    continue;
                ++icons;
                const bool onWhite = Dravik::JsonDict::GetInt(sprite, ZSTR("x"), 0) < 16 &&
                                     Dravik::JsonDict::GetInt(sprite, ZSTR("y"), 0) < 16;
                EXPECT_FALSE(onWhite) << file << ": " << name << " is the page's white cell";
            }
        });
    }
    EXPECT_GT(icons, 0);
}

// A screen that sets an empty sprite name (a score service with no icon, an
// objective naming none) shows its atlas's first sprite, so that one must be a
// mark, not the white cell.
TEST_F(ShippedScreenListTest, TheAtlasesWhoseIconsMayGoUnnamedStartWithAMark)
{
    const std::filesystem::path ui = shippedcontent::Root() / "resources" / "UI";
    for (const char* file : {"Settings/SettingsScreen.json", "Objectives/ObjectiveCell.json"})
    {
        JsonObject* content = ReadContent(ui / file);
        ASSERT_NE(content, nullptr) << file;
        std::string first;
        EachObject(content, [&](JsonObject* component) {
            if (Field(component, "script") != "UIAtlas" || !component->ContainsKey(ZSTR("sprites")))
                return;
            auto* sprites = zelkor::As<Dravik::JsonList>(component->Get(ZSTR("sprites")));
            auto* sprite = sprites->get_Count() ? zelkor::As<JsonObject>((*sprites)[0]) : nullptr;
            if (sprite && Dravik::JsonDict::GetInt(sprite, ZSTR("x"), 0) < 16 &&
                Dravik::JsonDict::GetInt(sprite, ZSTR("y"), 0) < 16)
                first = Field(sprite, "name");
        });
        EXPECT_EQ(first, "") << file << ": its atlas starts with the white cell \"" << first << "\"";
    }
}

// The currency page names each kind's icon sprite and shows the same name,
// framed, as its caption: its atlas has both sprites and its caption's font
// draws both sequences as those sprites.
TEST_F(ShippedScreenListTest, TheCurrencyPagesIconsAndCaptionsAreDrawnFromItsAtlas)
{
    JsonObject* page = ReadContent(shippedcontent::Root() / "resources" / "UI" / "Debug" / "CurrencyDebugPage.json");
    ASSERT_NE(page, nullptr);
    std::set<std::string> sprites, symbols;
    std::string captionFont;
    EachObject(page, [&](JsonObject* object) {
        if (Field(object, "script") == "UIAtlas" && object->ContainsKey(ZSTR("sprites")))
            for (System::Object* each : *zelkor::As<Dravik::JsonList>(object->Get(ZSTR("sprites"))))
                sprites.insert(Field(zelkor::As<JsonObject>(each), "name"));
        if (Field(object, "script") == "UIFont" && object->ContainsKey(ZSTR("symbolList")))
            for (System::Object* each : *zelkor::As<Dravik::JsonList>(object->Get(ZSTR("symbolList"))))
            {
                auto* symbol = zelkor::As<JsonObject>(each);
                symbols.insert(Field(symbol, "sequence") + "=" + Field(symbol, "spriteName"));
            }
        if (Field(object, "name") == "Caption")
            EachObject(object, [&](JsonObject* part) {
                if (Field(part, "script") == "UILabel")
                    captionFont = Field(part, "bitmapFont");
            });
    });
    EXPECT_EQ(captionFont, "#CurrencyDebugPage/SymbolFont/UIFont");
    for (int32_t kind : {0, 1})
    {
        const auto value = static_cast<Quenmoor::CurrencyKind>(kind);
        const std::string icon = Quenmoor::CurrencyDebugPage::KindIcon(value)->ToUtf8();
        const std::string caption =
            String::Concat(Quenmoor::CurrencyDebugPage::CaptionPrefix(), Quenmoor::CurrencyDebugPage::KindCaption(value),
                           Quenmoor::CurrencyDebugPage::CaptionSuffix())
                ->ToUtf8();
        EXPECT_EQ(sprites.count(icon), 1u) << icon << " is not in the page's atlas";
        EXPECT_EQ(symbols.count(caption + "=" + icon), 1u) << caption << " is no symbol of the caption's font";
    }
}

// The character store's row centres the selected card; the two cards on
// each side of it must lie whole inside the 640-unit view (the row scrolls
// to the rest), and each card shows its character's own name from the
// catalogue.
TEST_F(ShippedScreenListTest, TheCharacterCardsStayInTheViewAndEachShowsItsCharactersName)
{
    const std::filesystem::path root = shippedcontent::Root();
    int32_t characters = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "bundles"))
    {
        const std::string file = entry.path().filename().string();
        if (file.rfind("character", 0) != 0 || entry.path().extension() != ".json")
            continue;
        ++characters;
        JsonObject* bundle = ReadContent(entry.path());
        ASSERT_NE(bundle, nullptr) << file;
        std::string shown;
        EachObject(bundle, [&](JsonObject* object) {
            if (Field(object, "script") == "CatalogueObject")
                shown = Field(object, "displayName");
        });
        EXPECT_FALSE(shown.empty()) << file;
        EXPECT_EQ(shown.rfind("Character ", 0), std::string::npos) << file << " is shown as " << shown;
    }
    ASSERT_GE(characters, 2);

    int32_t cell = 0, card = 0;
    EachObject(ReadContent(root / "resources" / "UI" / "CharacterStore.json"), [&](JsonObject* object) {
        if (Field(object, "script") == "UIGridLayout")
            cell = Dravik::JsonDict::GetInt(object, ZSTR("cellSizeX"), 0);
    });
    EachObject(ReadContent(root / "resources" / "UI" / "CharacterCard.json"), [&](JsonObject* object) {
        if (Field(object, "name") == "Frame")
            EachObject(object, [&](JsonObject* part) {
                if (Field(part, "script") == "UIAtlasSprite")
                    card = Dravik::JsonDict::GetInt(part, ZSTR("width"), 0);
            });
    });
    ASSERT_GT(cell, 0);
    ASSERT_GT(card, 0);
    EXPECT_LE(2 * cell + card / 2, 320) << "the second card beside the centred one runs off the edge";
}

// A widget of a shipped prefab as it is laid out: where, how large, its text.
struct PlacedWidget
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    std::string text;
};

// Each named object's first widget (its own, not a child's), by name.
std::map<std::string, PlacedWidget> PlacedWidgets(JsonObject* prefab)
{
    std::map<std::string, PlacedWidget> placed;
    EachObject(prefab, [&](JsonObject* object) {
        const std::string name = Field(object, "name");
        auto* components = Dravik::JsonDict::GetList(object, ZSTR("components"));
        if (name.empty() || !components || placed.count(name))
            return;
        PlacedWidget widget;
        bool sized = false;
        for (System::Object* each : *components)
        {
            auto* component = zelkor::As<JsonObject>(each);
            if (!component)
                continue;
            if (auto* at = Dravik::JsonDict::GetList(component, ZSTR("m_LocalPosition")); at && at->get_Count() >= 2)
            {
                widget.x = Dravik::JsonDict::ToDouble((*at)[0]);
                widget.y = Dravik::JsonDict::ToDouble((*at)[1]);
            }
            if (!sized && component->ContainsKey(ZSTR("width")))
            {
                sized = true;
                widget.width = Dravik::JsonDict::GetDouble(component, ZSTR("width"));
                widget.height = Dravik::JsonDict::GetDouble(component, ZSTR("height"));
                widget.text = Field(component, "text");
            }
        }
        if (sized)
            placed[name] = widget;
    });
    return placed;
}

// A cleared picture popup gives its picture widgets 128 by 128 units, the
// size a downloaded or atlas picture shows at unless told otherwise: at that
// size the picture lies inside the popup's backdrop and covers neither the
// title, the body texts nor the buttons.
TEST_F(ShippedScreenListTest, ThePicturePopupsPictureAtItsDefaultSizeCoversNoTextOrButton)
{
    constexpr double kPictureSize = 128.0;
    const auto placed = PlacedWidgets(ReadContent(shippedcontent::Root() / "resources" / "UI" / "PicturePopup.json"));
    for (const char* name : {"Backdrop", "Picture", "Remote", "Title", "Upper", "Lower", "Single", "Left", "Right"})
        ASSERT_EQ(placed.count(name), 1u) << name;
    const auto overlap = [](const PlacedWidget& a, double aw, double ah, const PlacedWidget& b) {
        return std::abs(a.x - b.x) * 2.0 < aw + b.width && std::abs(a.y - b.y) * 2.0 < ah + b.height;
    };
    const PlacedWidget& backdrop = placed.at("Backdrop");
    for (const char* picture : {"Picture", "Remote"})
    {
        const PlacedWidget& shown = placed.at(picture);
        EXPECT_LE(std::abs(shown.x - backdrop.x) * 2.0 + kPictureSize, backdrop.width) << picture;
        EXPECT_LE(std::abs(shown.y - backdrop.y) * 2.0 + kPictureSize, backdrop.height) << picture;
        for (const char* other : {"Title", "Upper", "Lower", "Single", "Left", "Right"})
            EXPECT_FALSE(overlap(shown, kPictureSize, kPictureSize, placed.at(other))) << picture << " covers " << other;
    }
}

// The menu screens' panel is 600 units wide; a tab row runs from the bar's
// place one cell per tab, each tab as wide as the shared tab button.
TEST_F(ShippedScreenListTest, TheTabRowsOfTheTabbedScreensStayInsideTheirPanel)
{
    const std::filesystem::path menus = shippedcontent::Root() / "resources" / "UI" / "Menus";
    const auto button = PlacedWidgets(ReadContent(menus / "TabButton.json"));
    ASSERT_EQ(button.count("Button"), 1u);
    const double tab = button.at("Button").width;
    for (const char* file : {"Challenges.json", "Profile.json"})
    {
        JsonObject* screen = ReadContent(menus / file);
        ASSERT_NE(screen, nullptr) << file;
        int32_t tabs = 0;
        double bar = 0.0, cell = 0.0;
        bool found = false;
        EachObject(screen, [&](JsonObject* object) {
            if (object->ContainsKey(ZSTR("tabDefinitions")))
                tabs = Dravik::JsonDict::GetList(object, ZSTR("tabDefinitions"))->get_Count();
            if (Field(object, "name") != "TabBar")
                return;
            for (System::Object* each : *Dravik::JsonDict::GetList(object, ZSTR("components")))
            {
                auto* component = zelkor::As<JsonObject>(each);
                if (auto* at = Dravik::JsonDict::GetList(component, ZSTR("m_LocalPosition")))
                    bar = Dravik::JsonDict::ToDouble((*at)[0]);
                if (Field(component, "script") == "UIGridLayout")
                    cell = Dravik::JsonDict::GetDouble(component, ZSTR("cellSizeX"));
            }
            found = true;
        });
        ASSERT_TRUE(found) << file;
        ASSERT_GT(tabs, 0) << file;
        EXPECT_LE(tab, cell) << file << ": the tabs overlap";
        EXPECT_GE(bar - tab / 2, -300.0) << file << ": the first tab runs past the panel's left edge";
        EXPECT_LE(bar + (tabs - 1) * cell + tab / 2, 300.0) << file << ": the last tab runs past the panel's right edge";
    }
}

// A number on the results card or the developer screen stands beside its
// caption, on its line and clear of it.
TEST_F(ShippedScreenListTest, TheResultsCardsAndTheDeveloperScreensValuesHaveCaptions)
{
    const std::filesystem::path ui = shippedcontent::Root() / "resources" / "UI";
    struct Captioned
    {
        const char* file;
        const char* value;
        const char* caption;
    };
    for (const Captioned& row : {Captioned{"Cards/FinalCard.json", "Score", "Score"},
                                 Captioned{"Cards/FinalCard.json", "Distance", "Distance"},
                                 Captioned{"Cards/FinalCard.json", "Coins", "Coins"},
                                 Captioned{"Cards/FinalCard.json", "Extra", "Gems"},
                                 Captioned{"Settings/DeveloperScreen.json", "RunnerDetail", "Runner detail"},
                                 Captioned{"Settings/DeveloperScreen.json", "EffectDetail", "Effects"}})
    {
        const auto placed = PlacedWidgets(ReadContent(ui / row.file));
        const std::string captionName = std::string(row.value) + "Caption";
        ASSERT_EQ(placed.count(row.value), 1u) << row.file << " " << row.value;
        ASSERT_EQ(placed.count(captionName), 1u) << row.file << ": " << row.value << " has no caption";
        const PlacedWidget& value = placed.at(row.value);
        const PlacedWidget& caption = placed.at(captionName);
        EXPECT_EQ(caption.text, row.caption) << row.file;
        EXPECT_EQ(caption.y, value.y) << row.file << " " << row.value;
        EXPECT_GE(std::abs(caption.x - value.x), (caption.width + value.width) / 2) << row.file << " " << row.value;
    }
}

// A tap sends its click message to every behaviour of the object it hits: a
// behaviour with a click handler of its own that also takes the press button
// beside it (to bind that handler to it) runs the handler twice per tap (two
// set screens opened by one tap on a cell). A behaviour whose click handler is
// all it does beside a press button (a message sender) is the kit's pattern.
TEST_F(ShippedScreenListTest, NoBehaviourBindsItsOwnClickHandlerToThePressButtonBesideIt)
{
    using namespace System::Reflection;
    const auto field = [](JsonObject* object, const char* key) -> System::Object* {
        String* name = String::New(key);
        return object->ContainsKey(name) ? object->Get(name) : nullptr;
    };
    std::function<void(JsonObject*, const std::string&, const std::string&)> visit =
        [&](JsonObject* object, const std::string& file, const std::string& path) {
            if (!object)
                return;
            const std::string here = path + "/" + Text(field(object, "name"));
            // The reference a prefab writes for the press button on this object.
            const std::string ownButton = "#" + here.substr(1) + "/UIPressButton";
            std::vector<JsonObject*> components;
            bool pressButton = false;
            if (auto* list = zelkor::As<Dravik::JsonList>(field(object, "components")))
                for (System::Object* part : *list)
                    if (auto* component = zelkor::As<JsonObject>(part))
                    {
                        components.push_back(component);
                        pressButton = pressButton || Text(field(component, "script")) == "UIPressButton";
                    }
            for (JsonObject* component : components)
            {
                const std::string script = Text(field(component, "script"));
                if (!pressButton || script.empty() || script == "UIPressButton")
                    continue;
                ZelkorClass* klass = zelkor::FindClassByName(String::New(script));
                if (!klass || !zelkor::FindDeclaredMethod(klass, "OnClicked", Instance | Public | NonPublic, nullptr, 0))
                    continue;
                for (const JsonObject::Member& member : *component)
                    if (Text(member.Value) == ownButton)
                        ADD_FAILURE() << file << ": " << script << " on " << here.substr(1)
                                      << " takes the press button beside its own click handler";
            }
            if (auto* children = zelkor::As<Dravik::JsonList>(field(object, "children")))
                for (System::Object* child : *children)
                    visit(zelkor::As<JsonObject>(child), file, here);
        };
    const std::filesystem::path ui = shippedcontent::Root() / "resources" / "UI";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ui))
        if (entry.path().extension() == ".json")
            visit(ReadContent(entry.path()), std::filesystem::relative(entry.path(), ui).string(), "");
}

} // namespace
