#pragma once
// Stand-ins for what the set preview test screen reads that the game has
// no home for so far: the texts the registry's game mode object lists, and a set
// entry's five material fields, which the set entries do not carry. Tests
// set them.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace OrvexEngine
{
class Material;
}

namespace Quenmoor
{

class SetEntry;

class SetPreviewNeeds final : public System::Object
{
    ZELKOR_CLASS(SetPreviewNeeds, System::Object)

    using TextList = System::Collections::Generic::List<System::String*>;
    using Materials = System::Array<OrvexEngine::Material*>;
    static constexpr int32_t kMaterialCount = 5;

    // The game mode object's list of texts (null: none).
    static TextList* GetModeTexts() { return modeTexts; }
    // The entry's five material fields in field order; null for an entry without them.
    static Materials* GetEntryMaterials(SetEntry* entry);
    static void SetEntryMaterials(SetEntry* entry, Materials* materials);

    static TextList* modeTexts;
    static System::Collections::Generic::List<SetEntry*>* materialEntries;
    static System::Collections::Generic::List<Materials*>* materialSets;
    static void ResetForTests();
};

} // namespace Quenmoor
