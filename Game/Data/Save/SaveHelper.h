#pragma once
// Stand-in for the save-preparation object of the registry's save slot:
// its current record (a 64-bit number) and whether it is ready, as values
// tests set (no record until one is given), and the preparation before
// each serialisation of the save, counted.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

class SaveData;

class SaveHelperRecord final : public System::Object
{
    ZELKOR_CLASS(SaveHelperRecord, System::Object)

    int64_t number;
};

class SaveHelper final : public System::Object
{
    ZELKOR_CLASS(SaveHelper, System::Object)

    static SaveHelperRecord* GetCurrentRecord() { return currentRecord; }
    static bool IsReady() { return ready; }
    static void PrepareSave(SaveData*) { ++preparedSaves; }
    // The save data handed over at the data manager's initialisation.
    static void Attach(SaveData* save) { attachedSave = save; }
    static inline SaveData* attachedSave = nullptr;

    static SaveHelperRecord* currentRecord;
    static bool ready;
    static int32_t preparedSaves;
    static void ResetForTests()
    {
        currentRecord = nullptr;
        ready = false;
        preparedSaves = 0;
        attachedSave = nullptr;
    }
};

} // namespace Quenmoor
