/*
 * Keeps piece ids under group ids and turns the record into a JSON dictionary and back.
 * SeenPieceSet holds a list of SeenPieceGroup objects; a lookup walks that list to the group and
 * then searches the group's ids, so both steps are linear. Add refuses negative ids, which leaves
 * -1 as the mark of a group without an id. Reading keeps what it can and tells through its bool
 * result whether the rest failed.
 */
#include "Game/Data/Save/SeenPieceSet.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SeenPieceGroup, "", "SeenPieceGroup", "Game")
{
    using Quenmoor::SeenPieceGroup;
    b.Sealed();
    ZELKOR_FIELD(groupId, Public);
    ZELKOR_FIELD(pieceIds, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SeenPieceSet, "", "SeenPieceSet", "Game")
{
    using Quenmoor::SeenPieceSet;
    b.Sealed();
    ZELKOR_FIELD(groups, Public);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
template <class T> using List = System::Collections::Generic::List<T>;

void SeenPieceGroup::Ctor()
{
    Object::Ctor();
    groupId = -1;
    pieceIds = List<int32_t>::New();
}

void SeenPieceGroup::Ctor(int32_t id)
{
    // Runs first because it creates pieceIds; setting only the id would leave Add without a list.
    Ctor();
    groupId = id;
}

void SeenPieceGroup::Ctor(JsonObject* dictionary, bool& read)
{
    // The defaults have to be in place before the read, since FromDictionary leaves a field alone
    // when its key is absent.
    Ctor();
    read = FromDictionary(dictionary);
}

bool SeenPieceGroup::Add(int32_t pieceId)
{
    // True means the id is held afterwards, not that it is new: adding 7 twice answers true both
    // times and stores it once.
    if (pieceId < 0)
        return false;
    if (!pieceIds->Contains(pieceId))
        pieceIds->Add(pieceId);
    return true;
}

bool SeenPieceGroup::Remove(int32_t pieceId)
{
    return pieceIds->Remove(pieceId);
}

bool SeenPieceGroup::Contains(int32_t pieceId)
{
    return pieceId >= 0 && pieceIds->Contains(pieceId);
}

JsonObject* SeenPieceGroup::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("groupId"), zelkor::Box(groupId));
    if (pieceIds)
    {
        JsonList* ids = JsonList::New();
        for (int32_t id : *pieceIds)
            ids->Add(zelkor::Box(id));
        dictionary->Set(ZSTR("pieceIds"), ids);
    }
    return dictionary;
}

bool SeenPieceGroup::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    bool clean = true;
    // An absent key is not a failure: the field keeps its present value and clean stays true. Only
    // a key that is there but does not read makes the result false.
    if (dictionary->ContainsKey(ZSTR("groupId")))
    {
        bool found = false;
        groupId = JsonDict::TryGetInt(dictionary, ZSTR("groupId"), found, -1);
        clean = clean && found;
    }
    if (dictionary->ContainsKey(ZSTR("pieceIds")))
    {
        List<int32_t>* list = nullptr;
        const bool found = JsonDict::TryGetIntList(dictionary, ZSTR("pieceIds"), list);
        // A list that does not read leaves the ids empty, never null.
        pieceIds = list ? list : List<int32_t>::New();
        clean = clean && found;
    }
    return clean;
}

void SeenPieceSet::Ctor()
{
    Object::Ctor();
    groups = List<SeenPieceGroup*>::New();
}

SeenPieceGroup* SeenPieceSet::Find(int32_t groupId)
{
    for (SeenPieceGroup* group : *groups)
        if (group && group->groupId == groupId)
            return group;
    return nullptr;
}

bool SeenPieceSet::Add(int32_t groupId, int32_t pieceId)
{
    if (groupId < 0 || pieceId < 0)
        return false;
    SeenPieceGroup* group = Find(groupId);
    if (!group)
    {
        // Created only after both ids passed the check, so a refused call leaves no empty group
        // behind.
        group = zelkor::New<SeenPieceGroup>(groupId);
        groups->Add(group);
    }
    return group->Add(pieceId);
}

bool SeenPieceSet::Remove(int32_t groupId, int32_t pieceId)
{
    SeenPieceGroup* group = Find(groupId);
    return group && group->Remove(pieceId);
}

bool SeenPieceSet::Contains(int32_t groupId, int32_t pieceId)
{
    if (groupId < 0 || pieceId < 0)
        return false;
    SeenPieceGroup* group = Find(groupId);
    return group && group->Contains(pieceId);
}

void SeenPieceSet::Clear()
{
    groups->Clear();
}

int32_t SeenPieceSet::Count()
{
    int32_t count = 0;
    for (SeenPieceGroup* group : *groups)
        if (group && group->pieceIds)
            count += group->pieceIds->Count();
    return count;
}

JsonObject* SeenPieceSet::ToDictionary()
{
    JsonList* list = JsonList::New();
    for (SeenPieceGroup* group : *groups)
        if (group)
            list->Add(group->ToDictionary());
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("pieceGroups"), list);
    return dictionary;
}

bool SeenPieceSet::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    // Cleared only after the null check, so a null dictionary leaves the set as it was. A
    // dictionary without a readable pieceGroups list gives an empty set and still answers true.
    groups->Clear();
    bool clean = true;
    JsonList* list = nullptr;
    if (JsonDict::TryGetList(dictionary, ZSTR("pieceGroups"), list) && list)
        for (System::Object* element : *list)
        {
            auto* group = zelkor::New<SeenPieceGroup>();
            const bool read = group->FromDictionary(zelkor::As<JsonObject>(element));
            // The group goes in even when its read failed, with whatever could be read; only the
            // result records the failure.
            groups->Add(group);
            clean = clean && read;
        }
    return clean;
}

} // namespace Quenmoor
