#pragma once
// RewardDefinition: one reward (its kind, amount, texts, image, replacement
// candidates) with its JSON form, and the default icons of currency rewards;
// RewardBundle: an ordered list of them.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

// What a reward grants; -2 marks a definition read without a kind.
enum class RewardKind : int32_t
{
    Unset = -2,
    Coins = 0,
    Premium = 1,
    PackPart = 2,
    CatalogueEntry = 3,
    CatalogueItem = 4,
    ItemUnlock = 5,
    RollTable = 6,
    PackPartForEntry = 7,
    Nothing8 = 8,
    Nothing9 = 9,
    PackPartOfPack = 10,
};

class RewardDefinition final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RewardDefinition, System::Object)

    // The premium icon ladder, largest first.
    static constexpr int32_t kPremiumThresholds[4] = {300, 200, 100, 20};

    void Ctor();
    void Ctor(RewardKind rewardKind, int32_t rewardAmount);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static System::String* GetCoinIcon(int32_t amount);
    static System::String* GetPremiumIcon(int32_t amount);

    static System::String* KindKey() { return ZSTR("kind"); }
    static System::String* AmountKey() { return ZSTR("amount"); }
    static System::String* CandidatesKey() { return ZSTR("candidates"); }
    static System::String* ImageKey() { return ZSTR("image"); }
    static System::String* Text1Key() { return ZSTR("text1"); }
    static System::String* Text2Key() { return ZSTR("text2"); }
    static System::String* Text3Key() { return ZSTR("text3"); }
    static System::String* Text4Key() { return ZSTR("text4"); }
    static System::String* Flag4Key() { return ZSTR("flag4"); }

    RewardKind kind;
    System::String* text1;
    System::String* text2;
    System::String* text3;
    int32_t amount;
    System::String* imageName;
    // Set by the granting in memory only.
    System::String* descriptionOverride;
    System::String* secondImageOverride;
    System::String* labelOverride;
    bool suppressReplacement;
    System::Collections::Generic::List<int32_t>* candidateIds;
    System::String* text4;
    bool flag4;
};

class RewardBundle final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RewardBundle, System::Object)

    void Ctor();
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    System::Collections::Generic::List<RewardDefinition*>* GetRewards() { return rewards; }

    static System::String* RewardsKey() { return ZSTR("rewards"); }

    System::Collections::Generic::List<RewardDefinition*>* rewards;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::RewardKind);
