#pragma once
// The game's perks, read once at start-up from the text resource
// "PerkRegistry" (a digest envelope whose data is a list of perk elements,
// each naming its perk class under "type"), then looked up by id or kind.
#include "Game/Content/Tables/Perks.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Type.h"

namespace Quenmoor
{

class PerkRegistry final : public System::Object
{
    ZELKOR_CLASS(PerkRegistry, System::Object)

    using PerkList = System::Collections::Generic::List<Perk*>;

    static System::String* ResourcePath() { return ZSTR("PerkRegistry"); }
    static System::String* LogTag() { return ZSTR("PerkRegistry"); }
    static System::String* TypeKey() { return ZSTR("type"); }
    // The kind every profile owns from the start.
    static constexpr int32_t kDefaultKind = 4;

    // Reads the resource; false when there is none, it is no text asset, or
    // its document is refused. A refused document leaves the perks as they
    // were; a bad element is skipped with one log line.
    static bool Load();
    // The same over a document's text.
    static bool LoadFromText(System::String* text);
    // A new perk of the class with exactly that name, else null.
    static Perk* CreateByName(System::String* className);
    static Perk* CreateByType(System::Type* type);
    // The first perk with the id; null when none (or nothing loaded).
    static Perk* FindById(int32_t id);
    // The id of the first perk of the default kind; -1 when none.
    static int32_t GetDefaultPerkId();
    static int32_t GetCount() { return perks ? perks->get_Count() : 0; }
    static void ResetForTests() { perks = nullptr; }

    // All perks in document order (null before the first load).
    static PerkList* perks;
};

} // namespace Quenmoor
