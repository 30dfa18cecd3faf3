#pragma once
// ServerMessageItem: a queued popup described by the game's server as one
// JSON object: texts, one or two buttons, an optional picture, an optional
// link or in-game action, currency and item rewards, a display window, a
// version rule and audience conditions. It reads and writes that object, so
// the store can keep it in the save data until it expires or is obsolete.
// Answering raises the save's last-seen message number, so a message that
// is downloaded again never grants twice.
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Dravik
{
class VersionNumber;
}

namespace Quenmoor
{

class ServerMessageItem final : public QueuedPopupItem, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ServerMessageItem, QueuedPopupItem)

    using Strings = System::Collections::Generic::List<System::String*>;

    enum Rule : int32_t
    {
        kNoRule = 0,
        kSameVersion = 1,
        kOtherVersion = 2,
        kAtMostVersion = 3,
        kAtLeastVersion = 4,
    };
    static constexpr int32_t kTextStyle = 0;
    static constexpr int32_t kPictureStyle = 1;
    static constexpr int32_t kRewardSound = 6;
    static constexpr int64_t kMaxCurrencyReward = 1000000;

    void Ctor();
    void Ctor(System::String* text);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    System::String* ToJsonText();

    bool IsEligible();
    bool MatchesConditions();
    bool VersionRuleHolds();
    bool CanShow() override;
    bool IsExpired() override;
    bool IsObsolete() override;
    void Show() override;
    System::String* DisplayText() override { return messageText; }
    void OnAccept() override;
    void OnDecline() override;
    System::String* BuildMessageLink();
    void PerformAction();

    // The times as the device's local clock reads them.
    System::DateTime StartTime();
    System::DateTime EndTime();

    // Literals of the conditions and the actions.
    static System::String* attributeKey();
    static System::String* operatorKey();
    static System::String* valuesKey();
    static System::String* ownedItemKey();
    static System::String* specialItemKey();
    static System::String* selectedItemAttribute();
    static System::String* contentAttribute();
    static System::String* includeOperator();
    static System::String* excludeOperator();
    static System::String* hookAction();
    static System::String* hookWithControlsAction();
    static System::String* openLinkAction();
    static System::String* rewardSource();

    bool active;
    Dravik::JsonObject* audience;
    System::String* messageText;
    System::String* acceptText;
    System::String* declineText;
    System::String* linkBase;
    Strings* linkParameters;
    int32_t rewardCurrency0;
    int32_t rewardCurrency1;
    System::String* versionText;
    Dravik::VersionNumber* version;
    int32_t versionRule;
    System::String* action;
    Dravik::JsonObject* actionParameters;
    bool useSystemAlert;
    System::String* secondText;
    int32_t popupStyle;
    System::String* imageName;
    bool imageFlagA;
    bool imageFlagB;
    bool datesAsLocalClock;
    // Seconds since the epoch as the server sent them; an absent end is unset.
    int64_t startSeconds;
    int64_t endSeconds;
    bool hasStart;
    bool hasEnd;
    bool checkObsolete;
    Dravik::JsonObject* conditions;
    Dravik::JsonList* rewardItems;
    System::String* rewardTitle;

private:
    System::DateTime ToLocal(int64_t seconds);
    void ShowSystemAlert();
    void OnAlertButton(int32_t index, System::String* buttonTitle);
    void OnAlertOther(System::String* buttonTitle);
    void Unsubscribe();
    void MarkAnswered();
    void GrantCurrencies();

    System::Delegate<void(int32_t, System::String*)>* alertChosen;
    System::Delegate<void(System::String*)>* alertOther;
};

} // namespace Quenmoor
