/*
 * Holds a record's dictionary between a read and a write: FromDictionary keeps the object it is
 * given and ToDictionary hands the same one back without copying, so a change made through either
 * side shows in both.
 */
#include "Game/Seams/SaveRecordSeams.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::KeptRecord, "", "KeptRecord", "Game")
{
    using Quenmoor::KeptRecord;
    ZELKOR_FIELD(dictionary, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TallyStats, "", "TallyStats", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& SaveRecordJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void KeptRecord::Ctor()
{
    Object::Ctor();
    // Gives a new record an empty dictionary, so ToDictionary has one to return before any read.
    dictionary = Dravik::JsonObject::New();
}

void KeptRecord::FromDictionary(Dravik::JsonObject* read)
{
    SaveRecordJournal().Record(std::string(RecordName()) + ".FromDictionary");
    dictionary = read ? read : Dravik::JsonObject::New();
}

Dravik::JsonObject* KeptRecord::ToDictionary()
{
    SaveRecordJournal().Record(std::string(RecordName()) + ".ToDictionary");
    return dictionary;
}

} // namespace Quenmoor
