#pragma once
// Stand-ins for the records a profile keeps whose own forms later work
// builds: the tally statistics of the game data. Each keeps the dictionary
// it was read from and writes it back, so a save round-trips them; reads and
// writes are journaled in SaveRecordJournal()
// ("TallyStats.FromDictionary").
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

SeamJournal& SaveRecordJournal();

// The dictionary a record was read from (an empty one when new).
class KeptRecord : public System::Object
{
    ZELKOR_CLASS(KeptRecord, System::Object)

    void Ctor();
    virtual const char* RecordName() { return "KeptRecord"; }
    // Null reads as an empty record.
    void FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    int32_t Count() { return dictionary ? dictionary->Count() : 0; }

    Dravik::JsonObject* dictionary;
};

class TallyStats final : public KeptRecord
{
    ZELKOR_CLASS(TallyStats, KeptRecord)
    void Ctor() { KeptRecord::Ctor(); }
    const char* RecordName() override { return "TallyStats"; }
};

} // namespace Quenmoor
