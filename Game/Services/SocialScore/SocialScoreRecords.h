#pragma once
// The score service's records as the plug-in writes them (one JSON object
// each; a nested record travels as its JSON text in a string) and the list
// envelope ("Count", then prefix + index entries holding record texts).
// Every record reads itself from and writes itself to a dictionary.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Dravik
{

template <class T> using SocialScoreList = System::Collections::Generic::List<T>;

class SocialScorePlayerInfo final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(SocialScorePlayerInfo, System::Object)

    void Ctor() { Object::Ctor(); }
    // A text that does not parse raises the reader's error.
    void Ctor(System::String* text);
    void Ctor(JsonObject* dictionary);
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    System::String* PlayerID;
    bool IsFriend;
    System::String* DisplayName;
    System::String* Alias;
};

class SocialScoreLeaderboardInfo final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(SocialScoreLeaderboardInfo, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(System::String* text);
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    System::String* LeaderboardID;
    System::String* LeaderboardTitle;
};

class SocialScoreScoreInfo final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(SocialScoreScoreInfo, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(System::String* text);
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    uint64_t Context;
    System::DateTime Date;
    System::String* FormattedValue;
    System::String* PlayerID;
    SocialScorePlayerInfo* Player;
    int32_t Rank;
    int64_t Value;
};

class SocialScoreAchievementInfo final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(SocialScoreAchievementInfo, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(System::String* text);
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    System::String* Identifier;
    float PercentComplete;
    bool Completed;
    System::DateTime LastReportedDate;
};

class SocialScoreAchievementDescriptionInfo final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(SocialScoreAchievementDescriptionInfo, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(System::String* text);
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    System::String* Identifier;
    System::String* Title;
    System::String* UnachievedDescription;
    System::String* AchievedDescription;
    int32_t MaximumPoints;
    bool Hidden;
    bool Replayable;
    System::String* GroupIdentifier;
};

class SocialScoreChallengeInfo final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(SocialScoreChallengeInfo, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(System::String* text);
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    System::DateTime IssueDate;
    System::String* IssuingPlayerID;
    System::String* ReceivingPlayerID;
    SocialScorePlayerInfo* IssuingPlayer;
    SocialScorePlayerInfo* ReceivingPlayer;
    System::String* Message;
    int32_t State;
    System::DateTime CompletionDate;
    SocialScoreScoreInfo* Score;
    SocialScoreAchievementInfo* Achievement;
};

class SocialScoreRecordList final
{
public:
    // The records of an envelope in index order; entries missing below
    // "Count" are skipped. Null when the text is no JSON object; the
    // reader's error, or a record's, raises.
    template <class T> static SocialScoreList<T*>* Read(System::String* text, System::String* prefix);

    // The texts of the entries prefix + i for 0 <= i < "Count", in index
    // order, found by walking the envelope's members (so a huge "Count"
    // costs nothing). Null when the text is no JSON object.
    static SocialScoreList<System::String*>* EntryTexts(System::String* text, System::String* prefix);
};

template <class T> SocialScoreList<T*>* SocialScoreRecordList::Read(System::String* text, System::String* prefix)
{
    SocialScoreList<System::String*>* texts = EntryTexts(text, prefix);
    if (!texts)
        return nullptr;
    auto* records = SocialScoreList<T*>::New();
    for (System::String* entry : *texts)
        records->Add(zelkor::New<T>(entry));
    return records;
}

} // namespace Dravik
