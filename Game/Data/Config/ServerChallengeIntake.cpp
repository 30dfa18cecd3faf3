/*
 * Applies a JSON list of server challenges to the challenge schedule. Receive parses the text, has
 * ReadList turn the elements into plain Listed values, and touches the schedule only once the
 * whole list has passed. It then compares the ids already in the external slots with the listed
 * ones, removes the slots that dropped out, and adds or updates the rest. Finally it decides
 * whether a notice goes into the item store. The ids must be collected before the schedule
 * changes, or new challenges could not be told from old ones.
 */
#include "Game/Data/Config/ServerChallengeIntake.h"

#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/HashtableJson.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::ServerChallengeIntake, "", "ServerChallengeIntake", "Game")
{
    using Quenmoor::ServerChallengeIntake;
    b.Sealed();
    ZELKOR_METHOD(Receive);
}

namespace Quenmoor
{

namespace
{

using System::String;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

// The notice that new server challenges arrived: kind 4 with its four texts.
QueuedPopupItem* NewNotice()
{
    auto* notice = zelkor::New<QueuedPopupItem>();
    notice->kind = static_cast<PopupItemKind>(ServerChallengeIntake::kNoticeKind);
    notice->title = ZSTR("New challenges");
    notice->message = ZSTR("The server has sent new challenges.");
    notice->acceptLabel = ZSTR("Show");
    notice->declineLabel = ZSTR("challenges");
    return notice;
}

// The schedule's outside-driven slots, in schedule order.
ChallengeSchedule::SlotList* ServerSlots()
{
    // A new list for each call, so Receive can remove slots from the schedule while it walks this
    // one.
    auto* slots = ChallengeSchedule::SlotList::New();
    ChallengeSchedule::CollectByType(slots, ChallengeSlotType::External);
    return slots;
}

// One list element as plain values, held back until the whole list has been checked. A missing
// goalAmount or hash leaves 0, while text stays unset, so a missing text differs from an empty
// one.
struct Listed
{
    int32_t target = 0;
    uint64_t id = 0;
    std::optional<std::string> text;
};

// Only writes the error line; callers still have to return false themselves.
void Fail(const char* what)
{
    Dravik::DravikLog::LogError(ZSTR("RemoteConfig"), ZSTR("The server challenge list was not applied: {0}"),
                                String::New(what));
}

// A decimal number with surrounding white space and one leading sign.
template <class T> bool ParseDecimal(const std::string& text, T& value)
{
    // Reads " +42 " as 42. An empty text, "12x" and a number too large for T fail, and so does a
    // minus sign when T is unsigned.
    size_t begin = 0;
    size_t end = text.size();
    // isspace is undefined for negative char values, which UTF-8 bytes above 127 can be, hence the
    // cast.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over by hand.
    if (begin < end && text[begin] == '+')
        ++begin;
    // Refuses a second sign after the skipped plus: "++5" and "+-5" both fail. Without the look
    // back at the previous character, "+-5" would be read as -5.
    if (begin == end || text[begin] == '+' || (text[begin] == '-' && begin > 0 && text[begin - 1] == '+'))
        return false;
    const char* last = text.data() + end;
    auto [ptr, error] = std::from_chars(text.data() + begin, last, value);
    // The second test demands that the number reaches the end of the trimmed text, so trailing
    // characters are an error.
    return error == std::errc() && ptr == last;
}

// An absent key gives null, which the callers treat like a value of another type.
System::Object* Field(Hashtable* table, const char* key)
{
    String* name = String::New(key);
    return table->ContainsKey(name) ? table->get_Item(name) : nullptr;
}

// Every element read and checked; false at the first that is not a challenge.
bool ReadList(Hashtable* document, std::vector<Listed>& listed)
{
    String* key = String::New("serverChallenges");
    // A document without the key passes as an empty list, and Receive then removes the external
    // slots that hold a challenge.
    if (!document->ContainsKey(key))
        return true;
    auto* list = zelkor::As<ArrayList>(document->get_Item(key));
    if (!list)
    {
        Fail("serverChallenges is not a list");
        return false;
    }
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* element = zelkor::As<Hashtable>(list->get_Item(i));
        if (!element)
        {
            Fail("a challenge is not an object");
            return false;
        }
        Listed entry;
        if (auto* goal = zelkor::As<String>(Field(element, "goalAmount")))
        {
            int64_t amount = 0;
            if (!ParseDecimal(goal->ToUtf8(), amount))
            {
                Fail("a goalAmount is not a number");
                return false;
            }
            // Beyond 32 bits the goal is clamped rather than wrapped.
            amount =
                std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            // The clamp keeps this cast within range: a goal of 3000000000 is stored as
            // 2147483647.
            entry.target = static_cast<int32_t>(amount);
        }
        if (auto* hash = zelkor::As<String>(Field(element, "hash")))
            if (!ParseDecimal(hash->ToUtf8(), entry.id))
            {
                Fail("a hash is not a number");
                return false;
            }
        if (auto* text = zelkor::As<String>(Field(element, "text")))
            entry.text = text->ToUtf8();
        listed.push_back(std::move(entry));
    }
    return true;
}

} // namespace

bool ServerChallengeIntake::Receive(String* json)
{
    SaveData* saveData = GameDataManager::GetSaveData();
    if (!saveData)
    {
        Fail("no game data");
        return false;
    }
    Hashtable* document = nullptr;
    try
    {
        document = Dravik::HashtableJsonExtensions::ParseJsonTable(json);
    }
    catch (const zelkor::ScriptException&)
    {
        // Text that does not parse joins the path of a text that holds no table, so both end at
        // the same error line.
        document = nullptr;
    }
    if (!document)
    {
        Fail("the text is not a JSON object");
        return false;
    }
    std::vector<Listed> listed;
    if (!ReadList(document, listed))
        return false;

    CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get();
    const auto noticeKind = static_cast<PopupItemKind>(kNoticeKind);
    // New ids call for a notice when piece hints are on, when there is no store, or when no notice
    // of this kind is waiting in it. The null test must stand before FindItemOfKind.
    const bool tracking = saveData->pieceHintsEnabled || !store || !store->FindItemOfKind(noticeKind);
    std::unordered_set<uint64_t> known;
    std::unordered_set<uint64_t> kept;
    for (ChallengeSlot* slot : *ServerSlots())
        if (slot && slot->challenge)
            known.insert(slot->challenge->number3);
    // With known ids 7 and 9 and a list of 9 and 12, slot 7 is removed, 9 is updated in place, and
    // 12 is added and counts as arrived.
    for (const Listed& entry : listed)
        kept.insert(entry.id);

    // Challenges the list still names keep their progress.
    for (ChallengeSlot* slot : *ServerSlots())
        if (slot && slot->challenge && !kept.contains(slot->challenge->number3))
            ChallengeSchedule::RemoveSlot(slot);
    bool arrived = false;
    for (const Listed& entry : listed)
    {
        if (tracking && !known.contains(entry.id))
            arrived = true;
        ChallengeSchedule::AddOrUpdateExternalSlot(entry.target, entry.id,
                                                   entry.text ? String::New(*entry.text) : nullptr);
    }
    // The mere presence of "announce" is enough; its value is not looked at, and it posts a notice
    // even when one is already waiting.
    if ((tracking && arrived) || document->ContainsKey(String::New("announce")))
    {
        if (store)
            store->AddItem(NewNotice());
        else
            Fail("no item store for the notice");
    }
    return true;
}

} // namespace Quenmoor
