#pragma once
// ChallengeInfo: a challenge definition and, in the profile's copy, the
// player's progress. ChallengeCatalog: the shipped definitions, loaded once
// from the game's text resource, and the progress events that advance the
// local profile's challenges (some kinds read the stat totals).
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

class PlayerProfile;

// What a challenge measures; written in JSON by member name.
enum class ChallengeKind : int32_t
{
    Kind0 = 0,
    Kind1 = 1,
    Kind2 = 2,
    Kind3 = 3,
    Kind4 = 4,
    Kind5 = 5,
    Kind6 = 6,
    Kind7 = 7,
    Kind8 = 8,
    Kind9 = 9,
    Kind10 = 10,
    Kind11 = 11,
    Kind12 = 12,
    Kind13 = 13,
    Kind14 = 14,
    Kind15 = 15,
    Kind16 = 16,
    Kind17 = 17,
    Kind18 = 18,
    Kind19 = 19,
    Kind20 = 20,
    Kind21 = 21,
    Kind22 = 22,
    Kind23 = 23,
    Kind24 = 24,
    Kind25 = 25,
    Kind26 = 26,
    Kind27 = 27,
    Kind28 = 28,
    Kind29 = 29,
    Kind30 = 30,
    Kind31 = 31,
    Kind32 = 32,
    Kind33 = 33,
    Kind34 = 34,
    Kind35 = 35,
    Kind36 = 36,
    Kind37 = 37,
    Kind38 = 38,
    Kind39 = 39,
    Kind40 = 40,
    Kind41 = 41,
    Kind42 = 42,
    Kind43 = 43,
    Kind44 = 44,
    Kind45 = 45,
    Kind46 = 46,
    Kind47 = 47,
    Kind48 = 48,
    Kind49 = 49,
    Kind50 = 50,
    Kind51 = 51,
    Kind52 = 52,
};

enum class ChallengeMode : int32_t
{
    BestOfRun = 0,
    Accumulate = 1,
    FromStats = 2,
};

// The run's challenge events (the game controller reports one of these
// with every stat): a challenge counts only the reports of its own.
enum class ChallengeSubject : int32_t
{
    Any = 0,
    NoCoin = 1,
    NoPickup = 2,
    NoStumble = 3,
    NoResurrection = 4,
};

enum class ChallengeRewardType : int32_t
{
    Type0 = 0,
    // The premium reward: event rewards of this kind are capped at 10.
    Type1 = 1,
    ProfileBonus = 8,
};

class ChallengeInfo final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ChallengeInfo, System::Object)

    void Ctor(System::String* challengeId);
    void Ctor(Dravik::JsonObject* dictionary);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    static int32_t Compare(ChallengeInfo* a, ChallengeInfo* b);
    System::String* GetTextIfReferencing(int32_t value);

    static System::String* DefaultId() { return ZSTR("challenge"); }

    System::String* id;
    System::String* text1;
    System::String* text2;
    System::String* text3;
    System::String* text4;
    System::String* text5;
    System::String* text6;
    System::String* text7;
    int32_t number1;
    bool flag1;
    bool flag2;
    int32_t sortOrder;
    int32_t key;
    uint32_t number2;
    uint64_t number3;
    int32_t entryFilter;
    int32_t counterFilter;
    int32_t itemFilter;
    ChallengeKind kind;
    ChallengeMode mode;
    ChallengeSubject subject;
    int32_t target;
    int32_t progress;
    int32_t shownProgress;
    bool active;
    int32_t progressAtRunStart;
    bool enabled;
    ChallengeRewardType rewardType;
    int32_t rewardAmount;
    bool loaded;

private:
    void SetDefaults();
};

using ChallengeList = System::Collections::Generic::List<ChallengeInfo*>;

class ChallengeCatalog final : public System::Object
{
    ZELKOR_CLASS(ChallengeCatalog, System::Object)

    static bool LoadCatalog();
    // Parses the definitions text (and the daily objective set in it);
    // false (and nothing loaded) on any fault.
    static bool LoadFromText(System::String* text);
    static bool HasDefinitions() { return definitions && definitions->get_Count() > 0; }
    static ChallengeInfo* FindById(int32_t key);
    static bool IsEnabled(int32_t key);
    static void RefreshDefinition(ChallengeInfo* challenge);
    static void UpdateProgress(ChallengeKind kind, ChallengeMode mode, ChallengeSubject subject, int32_t amount,
                               int32_t entryId, int32_t counterId, bool provisional);
    // A challenge of the local profile at its target goes into the profile's
    // completed ids (once).
    static void RecordIfCompleted(ChallengeInfo* challenge);
    static int32_t GetStatProgress(ChallengeInfo* challenge);
    static bool GetProgressFraction(ChallengeInfo* challenge, bool useShown, float& fraction);
    static void SnapshotProgress();
    static void ResetProgressOfKind(ChallengeKind kind);
    static bool HasChallengeOfKind(ChallengeKind kind);
    // 10 plus the reward of each completed challenge of reward type 8: the
    // base of the profile's stat-5 bonus.
    static int32_t SumCompletedBonus(PlayerProfile* profile);
    // The profile gains a copy of each definition it has no record of and
    // its records take their definitions' current fields; records whose
    // definition is gone stay as saved.
    static void RefreshProfileChallenges(PlayerProfile* profile);
    static void ResetForTests() { definitions = nullptr; }

    static System::String* LogTag() { return ZSTR("Challenges"); }
    static System::String* ResourcePath() { return ZSTR("challenges"); }
    static System::String* ListKey() { return ZSTR("challenges"); }

    static ChallengeList* definitions;

private:
    // The local profile's records; an empty list without a profile.
    static ChallengeList* ProfileChallenges();
    // The run record's per-run counter at the index (0 to 9), 0 without a run.
    static int32_t RunCounter(int32_t index);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ChallengeKind);
ZELKOR_ENUM(Quenmoor::ChallengeMode);
ZELKOR_ENUM(Quenmoor::ChallengeSubject);
ZELKOR_ENUM(Quenmoor::ChallengeRewardType);
