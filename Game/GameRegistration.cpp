/*
 * Connects two interfaces to the game's data at static initialisation and, on request, puts
 * class-wide values back to their start. The two adapter objects hold no data and look up their
 * answers at call time, so they keep working after a reset. ResetGameStatics goes through the
 * owners one by one, calling their reset functions, clearing journals or assigning a static
 * directly. It also calls ClearSeamJournals, which can be used alone when only the journals listed
 * there should be emptied.
 */
#include "Game/GameRegistration.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Diagnostics/DiagnosticComponents.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Lines/LineTable.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Run/RunTuning.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/Content/Track/TrackObject.h"
#include "Game/Data/Analytics/SamplingHolder.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/GameModeFlags.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Scene/TextTable.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Data/Stats/RunRecordExtras.h"
#include "Game/Flow/InterstitialPlacementSource.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/TutorialSupport.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/Screens/Characters/CharacterStoreNeeds.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Menus/SetPreviewNeeds.h"
#include "Game/Screens/Menus/StatsScreenNeeds.h"
#include "Game/Screens/Pause/PauseModes.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Reports/RestoreReport.h"
#include "Game/Services/SocialScore/SocialScoreChallenges.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Behaviours/AssetSetLoader.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Quality/ImageEffectMode.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Screens/PanelClippedRenderer.h"
#include "Game/Settings/Session/GameControllerRef.h"
#include "Game/Data/GameTuningData.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/LocalNotifications.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/ApplicationRoot.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Settings/Support/EventReportLog.h"
#include "Game/Settings/Support/FlowBases.h"
#include "Game/Settings/Support/PendingFolderUploader.h"
#include "Game/Settings/Support/ProfileFieldResolver.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Game/Store/StoreController.h"
#include "Game/Track/PacingLog.h"
#include "Game/Track/Pickup.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionLightMode.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackUtil.h"
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Internal/EffectsVolumeSource.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/TextFileReader.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/UIDebugOverlay.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UIRootScaler.h"

namespace Quenmoor
{

namespace
{

// The widget kit's interface sound plays at the effects volume of the
// loaded save.
class SavedEffectsVolume final : public EffectsVolumeSource
{
public:
    // Looks the save up on each call, so a save loaded or replaced later is picked up without
    // installing the source again. With no save it returns false and leaves volume untouched, so
    // the caller must test the result before using the value. The stored volume is passed on as it
    // is, with no clamping here.
    bool GetSavedEffectsVolume(float& volume) const override
    {
        SaveData* save = GameDataManager::GetSaveData();
        if (!save)
            return false;
        volume = save->effectsVolume;
        return true;
    }
};

// The kit is handed the address of this object, so it has to be a static object and not a local
// one. It has no members, so sharing one instance carries nothing from one caller to the next.
const SavedEffectsVolume savedEffectsVolume;

// The run loads the after-run interstitial under the placement the card
// sequence shows it under, and reports its absence with the card's event.
class CardSequencePlacement final : public InterstitialPlacementSource
{
public:
    System::String* GetInterstitialPlacement() const override
    {
        return CardSequenceScreen::GetInterstitialPlacement();
    }
    // Both methods forward to the card screen's static functions, so the placement name and the
    // event have one source. A change made there reaches the run without an edit here.
    void LogAdEvent(System::String* result) const override { CardSequenceScreen::LogAdEvent(result); }
};

const CardSequencePlacement cardSequencePlacement;

// The interfaces the kit and the run declare, filled when the game's
// classes register (the library is linked whole), before any scene runs; a
// test's reset of the statics leaves them.
[[maybe_unused]] const bool kitInterfacesInstalled = (SetEffectsVolumeSource(&savedEffectsVolume), true);
// The comma operator runs the call for its effect and then yields true. The bool is only there to
// make the call part of static initialisation; nothing reads its value. ResetGameStatics must not
// clear the installed pointers, because this initialiser runs once per process and would not set
// them again.
[[maybe_unused]] const bool runInterfacesInstalled =
    (SetInterstitialPlacementSource(&cardSequencePlacement), true);

} // namespace

// The list is kept by hand. A class that gains a static value is covered only if a line here, or a
// function called from here, resets it; otherwise the value leaks from one test into the next.
void ResetGameStatics()
{
    GameRegistry::ResetForTests();
    GameTuningData::ResetForTests();
    ErrorPopup::ResetForTests();
    AssetSetLoader::ResetForTests();
    GameDataManager::ResetForTests();
    // Only the static pointer is dropped; the line itself calls nothing on the manager it pointed
    // to. RemoteTuning and RequiredContent are handled the same way below.
    GameSoundManager::instance = nullptr;
    RemoteConfig::ResetForTests();
    ResetRemoteConfigNeighbours();
    RegionManager::ResetForTests();
    PiecePropSpawner::ResetForTests();
    CoinPropSpawner::ResetForTests();
    PickupPropSpawner::ResetForTests();
    TrackObject::ResetForTests();
    Pickup::ResetForTests();
    PooledTrackObject::ResetForTests();
    MemoryDebugMenu::ResetForTests();
    TrackPiece::ResetForTests();
    ApplicationRoot::ResetForTests();
    QMGameRunner::ResetForTests();
    RunnerController::ResetForTests();
    GameDataTables::ResetForTests();
    ContentCatalog::ResetForTests();
    ChallengeLadderNeeds::ResetForTests();
    RandomizedSpriteFlipbook::ResetForTests();
    RewardManager::ResetForTests();
    DeviceSettings::ResetForTests();
    RemoteTuning::instance = nullptr;
    Dravik::SocialScoreService::ResetForTests();
    Dravik::SocialScoreBinding::ResetForTests();
    Dravik::SocialScoreChallenges::ResetForTests();
    LocalNotifications::ResetForTests();
    StoreController::ResetForTests();
    CatalogueObject::ResetForTests();
    CharacterStoreNeeds::ResetForTests();
    // This journal is not among those ClearSeamJournals empties, so it is cleared by itself. The
    // same holds for the pooled objects, track helpers, quality neighbours and config journals
    // below.
    CharacterNeedsJournal().Clear();
    Dravik::RestoreReport::ResetForTests();
    // Runs partway down the list, so whatever a reset above may have written to these journals is
    // wiped, while an entry written by a reset below would stay. Keep that in mind when moving a
    // reset that records to one of them.
    ClearSeamJournals();
    GameBalance::ResetForTests();
    Dravik::AdMediationManager::ResetForTests();
    PooledObjectsJournal().Clear();
    TrackHelpersJournal().Clear();
    RunTuning::ResetForTests();
    UpgradeTable::ResetForTests();
    PerkRegistry::ResetForTests();
    RunRecordExtras::ResetForTests();
    MissionDefinitions::ResetForTests();
    GameModeFlags::ResetForTests();
    OfferSchedule::ResetForTests();
    GameSettings::ResetForTests();
    QualityPresets::ResetForTests();
    ShaderKeywordController::ResetForTests();
    QualityNeighboursJournal().Clear();
    PanelClippedRenderer::ResetForTests();
    UIDrawCall::ResetForTests();
    UIRootScaler::ResetForTests();
    ResetInteractionStatics();
    TextFileReader::ResetForTests();
    Localization::ResetForTests();
    UIText::ResetForTests();
    SessionController::ResetForTests();
    // The pointer is a static member of the base class, so there is one for all the classes
    // derived from it and a single assignment clears it.
    GameBehaviourBase::baseInstance = nullptr;

    Dravik::AdMediationManager::ResetForTests();
    ContentPackCatalog::ResetForTests();
    ChallengeCatalog::ResetForTests();
    EventReportLog::ResetForTests();
    PendingFolderUploader::ResetForTests();
    Dravik::PlayerFieldRegistry::ResetForTests();
    ProfileFieldResolver::ResetForTests();
    RegionLightMode::ResetForTests();
    TrackUtil::ResetForTests();
    PacingLog::ResetForTests();
    CharacterRecord::ResetForTests();
    Chaser::ResetForTests();
    ServicesConfig::ResetForTests();
    SamplingHolder::ResetForTests();
    SetPlacementTable::ResetForTests();
    PrefabSetManager::ResetForTests();
    ConfigScriptRunner::ResetForTests();
    SupportTools::ResetForTests();
    ChallengeSchedule::ResetForTests();
    // The start value here is -1, so setting it to 0 like a cleared counter would not restore the
    // starting state.
    EventRules::shownClaimId = -1;
    ConfigJournal().Clear();
    TextTable::ResetForTests();
    RequiredContent::Instance = nullptr;
    LineTable::ResetForTests();
    UICamera::ResetForTests();
    UITools::ResetSoundForTests();
    UIDebugOverlay::ResetForTests();
    UIInput::ResetForTests();
    StatsScreenNeeds::ResetForTests();
    SetPreviewNeeds::ResetForTests();
}

// Empties the journals a test reads between its steps.
void ClearSeamJournals()
{
    // The accessors return references, which a braced list cannot hold, so their addresses are
    // listed. Clear empties a journal but leaves the object in place, so a reference a test took
    // earlier stays usable. A journal left out of this list keeps its entries when a test calls
    // this function alone: CharacterNeedsJournal, for one, is emptied only by the full reset.
    for (SeamJournal* journal : {&GameDataJournal(), &SettingsJournal(), &DataManagerJournal(), &SoundJournal(),
                                 &ScreensOneJournal(), &TutorialJournal(), &TargetingJournal(), &FlowJournal(),
                                 &RunnerPropsJournal(), &PauseNeedsJournal()})
        journal->Clear();
}

} // namespace Quenmoor
