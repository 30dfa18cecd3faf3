#pragma once
// The resources the game loads by path, with the class each must be: one
// table, which the shipped content's contract file (Content/game/contract.txt)
// repeats and the content compiler checks, so a renamed resource fails the
// compile instead of the run.
#include <array>
#include <string_view>

namespace Quenmoor
{

struct GameResourcePath
{
    std::string_view path;
    std::string_view className;
};

// The scene's application root names the first four (its persistent paths
// and its game level); the level controller loads the runner and the
// chaser; the shipped data text names the region's and its zone's prefabs;
// the session controller loads the challenge definitions and the upgrade
// and perk tables; the line table loads the characters' lines; analytics
// the event table; the start-up reads the numbered error messages; the menu
// screens load their header and its mode chooser; the unlock popup its
// preview; the character store its card; the item icon its two atlases and
// its fixed model; the reward reveal screen and the challenge tier panel
// their fallback atlas; the credits screen its text; the localisation its
// table; the session controller its configuration; the set placements their
// table; the sound manager the two music tracks (by the paths the services
// object gives) and a clip for every sound id.
inline constexpr std::array<GameResourcePath, 129> kGameResourcePaths = {{
    {"Services/Main", "GameObject"},
    {"Services/Interface", "GameObject"},
    {"Levels/Game", "GameObject"},
    {"Levels/CameraRig", "GameObject"},
    {"Characters/Runner", "GameObject"},
    {"Characters/Chaser", "GameObject"},
    {"Regions/region.default", "GameObject"},
    {"Regions/Zone0", "GameObject"},
    {"Regions/Zone1", "GameObject"},
    {"Regions/ZoneTutorial", "GameObject"},
    {"Regions/region.coast", "GameObject"},
    {"Regions/zone.coast0", "GameObject"},
    {"Regions/zone.coast1", "GameObject"},
    {"Region/DefaultPacing", "GameObject"},
    {"challenges", "TextAsset"},
    {"CharacterLineTable", "TextAsset"},
    {"UpgradeTable", "TextAsset"},
    {"PerkRegistry", "TextAsset"},
    {"analytics_events", "TextAsset"},
    {"error_messages", "TextAsset"},
    {"UI/MenuHeader", "GameObject"},
    {"UI/ModeChooser", "GameObject"},
    {"UI/UnlockPreview", "GameObject"},
    {"UI/CharacterCard", "GameObject"},
    {"UI/Atlases/IconAtlas", "GameObject"},
    {"UI/Atlases/IconAtlasExtra", "GameObject"},
    {"UI/Models/IconModel", "GameObject"},
    {"UI/RewardAtlas", "GameObject"},
    {"credits", "TextAsset"},
    {"Localization", "TextAsset"},
    {"Session/SessionConfig", "TextAsset"},
    {"PlacementTable", "TextAsset"},
    {"Music/MenuTheme", "AudioClip"},
    {"Music/RunTheme", "AudioClip"},
    {"Sounds/TickB", "AudioClip"},
    {"Sounds/Effect01", "AudioClip"},
    {"Sounds/PickupCollect", "AudioClip"},
    {"Sounds/Effect03", "AudioClip"},
    {"Sounds/Effect04", "AudioClip"},
    {"Sounds/Effect05", "AudioClip"},
    {"Sounds/Confirm", "AudioClip"},
    {"Sounds/Effect07", "AudioClip"},
    {"Sounds/Effect08", "AudioClip"},
    {"Sounds/Effect09", "AudioClip"},
    {"Sounds/Effect10", "AudioClip"},
    {"Sounds/Effect11", "AudioClip"},
    {"Sounds/Effect12", "AudioClip"},
    {"Sounds/PickupSpecial", "AudioClip"},
    {"Sounds/Effect14", "AudioClip"},
    {"Sounds/Effect15", "AudioClip"},
    {"Sounds/Effect16", "AudioClip"},
    {"Sounds/Effect17", "AudioClip"},
    {"Sounds/Effect18", "AudioClip"},
    {"Sounds/Effect19", "AudioClip"},
    {"Sounds/Effect20", "AudioClip"},
    {"Sounds/Effect21", "AudioClip"},
    {"Sounds/Effect22", "AudioClip"},
    {"Sounds/Effect23", "AudioClip"},
    {"Sounds/Effect24", "AudioClip"},
    {"Sounds/Effect25", "AudioClip"},
    {"Sounds/Effect26", "AudioClip"},
    {"Sounds/Effect27", "AudioClip"},
    {"Sounds/Effect28", "AudioClip"},
    {"Sounds/Effect29", "AudioClip"},
    {"Sounds/Effect30", "AudioClip"},
    {"Sounds/TickA", "AudioClip"},
    {"Sounds/Effect32", "AudioClip"},
    {"Sounds/VoiceA", "AudioClip"},
    {"Sounds/VoiceB", "AudioClip"},
    {"Sounds/VoiceC", "AudioClip"},
    {"Sounds/VoiceD", "AudioClip"},
    {"Sounds/VoiceLong", "AudioClip"},
    {"Sounds/VoiceF", "AudioClip"},
    {"Sounds/AltVoiceA", "AudioClip"},
    {"Sounds/AltVoiceB", "AudioClip"},
    {"Sounds/AltVoiceC", "AudioClip"},
    {"Sounds/AltVoiceD", "AudioClip"},
    {"Sounds/AltVoiceLong", "AudioClip"},
    {"Sounds/AltVoiceF", "AudioClip"},
    {"Sounds/Effect45", "AudioClip"},
    // The UI manager: the screens of the shipped interface's list.
    {"UI/Menus/MainMenu", "GameObject"},
    {"UI/Pause/PauseScreen", "GameObject"},
    {"UI/Run/ResurrectionOffer", "GameObject"},
    {"UI/Cards/CardSequenceScreen", "GameObject"},
    {"UI/CharacterStore", "GameObject"},
    {"UI/Bank/BankScreen", "GameObject"},
    {"UI/Menus/PrizeWheel", "GameObject"},
    {"UI/Collections/CollectionList", "GameObject"},
    {"UI/Collections/CollectionSet", "GameObject"},
    {"UI/Settings/SettingsScreen", "GameObject"},
    {"UI/Debug/ActionDebugPage", "GameObject"},
    {"UI/Debug/CurrencyDebugPage", "GameObject"},
    {"UI/Debug/LogLevelDebugPage", "GameObject"},
    {"UI/Debug/ChallengeInspectorPage", "GameObject"},
    {"UI/Run/ResumeCountdown", "GameObject"},
    {"UI/Settings/QualitySettingsScreen", "GameObject"},
    {"UI/Menus/Credits", "GameObject"},
    {"UI/Menus/Statistics", "GameObject"},
    // The about screen and its how-to-play card, from the settings.
    {"UI/Menus/PlainMenu", "GameObject"},
    {"UI/Menus/EmptyPanel", "GameObject"},
    // The run HUD: the tutorial run's prompt set.
    {"UI/Hud/TutorialPrompts", "GameObject"},
    // The menus the game opens by name: the store, upgrades, profile,
    // challenges, selected item and the tabbed screen.
    {"UI/Store/StoreScreen", "GameObject"},
    {"UI/Menus/Upgrades", "GameObject"},
    {"UI/Menus/Profile", "GameObject"},
    {"UI/Menus/Challenges", "GameObject"},
    {"UI/Menus/SelectedItem", "GameObject"},
    {"UI/Menus/TabbedScreen", "GameObject"},
    // The HUD atlas's standard and high-resolution variants.
    {"UI/Atlases/InterfaceAtlas", "GameObject"},
    {"UI/Atlases/InterfaceAtlasHD", "GameObject"},
    // The ad mediation's set-up records, and the configuration script's
    // shipped copy, which the start-up runs before advertising starts.
    {"AdMediationConfig", "TextAsset"},
    {"ConfigScript", "TextAsset"},
    // The gift ladder: the daily streak's rewards and the gifts for days played.
    {"Gifts", "TextAsset"},
    // The day's objectives and the parts their page builds itself from.
    {"UI/Objectives/DailyObjectives", "GameObject"},
    {"UI/Objectives/DailyObjectiveView", "GameObject"},
    {"UI/Objectives/DailyBonusPanel", "GameObject"},
    {"UI/Objectives/DailyDaySlot", "GameObject"},
    {"UI/Objectives/DailyFooter", "GameObject"},
    // The run HUD's head-start option, made twice at its start.
    {"UI/Hud/HeadStartButton", "GameObject"},
    // The developer screen and the set preview it opens, the ladder's popup
    // with the panel it loads, the challenge introduction's picture, and the
    // rows and cells the objective lists make.
    {"UI/Settings/DeveloperScreen", "GameObject"},
    {"UI/Menus/SetPreviewTest", "GameObject"},
    {"UI/Challenges/ChallengeLadderPopup", "GameObject"},
    {"UI/Challenges/ChallengeLadder", "GameObject"},
    {"UI/Challenges/IntroductionPreview", "GameObject"},
    {"UI/Objectives/ObjectiveRow", "GameObject"},
    {"UI/Objectives/ObjectiveCell", "GameObject"},
    // The asset sets the configuration script may select (the asset set
    // loader's folder with the selected name).
    {"AssetSets/RunnerCrest", "GameObject"},
    {"AssetSets/ItemGem", "GameObject"},
    {"AssetSets/ItemCoin", "GameObject"},
    {"AssetSets/ThemeBeacon", "GameObject"},
}};

} // namespace Quenmoor
