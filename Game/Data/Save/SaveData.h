#pragma once
// The whole persistent state of the game: the player profiles and the
// device-level settings, one-time flags and stored server state, and the
// save dictionary they are written to and read back from.
#include "Game/Data/Save/SeenPieceSet.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{
class RemoteDataTable;
}

namespace Quenmoor
{

class PlayerProfile;
class PriceInfo;
class CatalogueObject;
class ContentItem;

class SaveData final : public System::Object
{
    ZELKOR_CLASS(SaveData, System::Object)

    // The save format version written into every save; a save must carry it to load.
    static constexpr int32_t currentVersion = 7;

    void Ctor();

    // The seen-piece record: (zone, piece) pairs.
    void ClearSeenPieces();
    void AddSeenPiece(int32_t zone, int32_t piece);
    bool HasSeenPiece(int32_t zone, int32_t piece);

    // The tutorials the player has finished, by (region, zone), and whether
    // the level being played still has one to play (not saved: the level's
    // set-up works it out again).
    bool IsTutorialFinished(int32_t regionId, int32_t zoneId);
    void MarkTutorialFinished(int32_t regionId, int32_t zoneId);

    int32_t GetQualityLevel() { return qualityLevel; }
    void SetQualityLevel(int32_t level) { qualityLevel = level; }

    // The save dictionary of this save.
    Dravik::JsonObject* ToDictionary();
    // The version gate, then FromDictionary. The dictionary is read into a
    // fresh save that replaces target's contents only when the read
    // completed: on any failure target is untouched and message says why
    // (a read that raises still reaches the caller). path is not read.
    static bool Load(SaveData* target, Dravik::JsonObject* dictionary, System::String* path, System::String*& message);
    // Fills target; false when a step did not read cleanly (message: the last
    // failure). A strict-type failure raises.
    static bool FromDictionary(SaveData* target, Dravik::JsonObject* dictionary, System::String*& message);
    // Moves every field of other into this save.
    void TakeContentsOf(SaveData* other);
    // Merges other into local: profiles paired by position, the one-time
    // flags of either copy kept. True when every pair merged.
    static bool Merge(SaveData* local, SaveData* other);
    // The first price record of a catalogue object from its content item and
    // its offer row (CataloguePriceSetUp.cpp).
    static void ConfigureCataloguePrice(CatalogueObject* object, ContentItem* item);
    // -1 when a's version is lower than b's, 0 when they are equal, 1
    // otherwise (also when either has no version to compare).
    static int32_t CompareByVersion(Dravik::RemoteDataTable* a, Dravik::RemoteDataTable* b);

    static System::String* missingVersionMessage();
    static System::String* versionMismatchPrefix();
    static System::String* missingProfilesMessage();
    static System::String* profilesNotListMessage();
    static System::String* seenPiecesErrorMessage();
    static System::String* noLocalProfileMessage();
    static System::String* nullDictionaryMessage();
    static System::String* noManagerMessage();
    static System::String* saveLogTag();

    // Every player profile of the save; the local player's has profileId 1.
    System::Collections::Generic::List<PlayerProfile*>* profiles;
    bool pieceHintsEnabled;
    bool legacyHintFlag1;
    bool legacyHintFlag3;
    SeenPieceSet* seenPieces;
    SeenPieceSet* finishedTutorials;
    bool tutorialPending;
    bool storedFlagA;
    bool storedFlagB;
    float effectsVolume;
    float musicVolume;
    bool eventFlagA;
    bool eventFlagB;
    int32_t lastOfferSequence;
    System::String* configTextA;
    System::String* configTextB;
    System::String* configTextC;
    bool configFlag;
    bool promptFlagA;
    bool promptFlagB;
    bool promptFlagC;
    bool promptFlagD;
    bool promptFlagE;
    // Never saved.
    bool promptPending;
    bool promptFlagF;
    bool promptFlagG;
    bool promptFlagH;
    bool promptFlagI;
    System::Collections::Generic::List<int32_t>* valuePoolA;
    System::Collections::Generic::List<int32_t>* valuePoolB;
    // -1: none chosen yet.
    int32_t qualityLevel;
    bool gameCenterFlag;
    System::String* eventWindowStamp;
    // The owned-items list of an old layout, for the profile load's migration.
    System::Collections::Generic::List<System::Object*>* legacyOwnedItems;
    // The content items (never saved).
    System::Collections::Generic::List<System::Object*>* keyedEntries;
    // Saved price lists per catalogue object id.
    System::Collections::Generic::Dictionary<int32_t, System::Collections::Generic::List<PriceInfo*>*>* priceLists;
    Dravik::JsonObject* storeStateA;
    Dravik::JsonObject* storeStateB;
    int32_t stateMarker;
    // The days the game was started, oldest first (local midnights); saved
    // under "playDates".
    System::Collections::Generic::List<System::DateTime>* launchDates;

    // Members the earlier stand-in had that call sites still use.
    int32_t HighestAppliedRowId;
    int32_t saveCounter;
    int32_t seenPiecesCleared;
    // The one-time offers taken: the first flag for the second offer, the
    // second for the first.
    bool offerFlag1;
    bool offerFlag2;

    // ---- The save written straight as text ----
    // The compact JSON text of ToDictionary(), written from the records
    // without building the dictionary.
    System::String* ToJsonText();
    // The members in order, into a dictionary or a text sink.
    template <class Sink> void WriteMembers(Sink& out);
};

} // namespace Quenmoor
