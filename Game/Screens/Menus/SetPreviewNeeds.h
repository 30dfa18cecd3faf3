#pragma once
// Stand-in for what the set preview test screen reads that the game has no
// home for so far: a set entry's five material fields, which the set entries
// do not carry. Tests set them.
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

    using Materials = System::Array<OrvexEngine::Material*>;
    static constexpr int32_t kMaterialCount = 5;

    // The entry's five material fields in field order; null for an entry without them.
    static Materials* GetEntryMaterials(SetEntry* entry);
    static void SetEntryMaterials(SetEntry* entry, Materials* materials);

    static System::Collections::Generic::List<SetEntry*>* materialEntries;
    static System::Collections::Generic::List<Materials*>* materialSets;
    static void ResetForTests();
};

} // namespace Quenmoor
