/*
 * Builds the list of perks from a digest-checked document and answers lookups over it. Load
 * fetches the text, and LoadFromText creates the class each element names, lets the new perk read
 * its own fields and puts the finished list in place as its last step. The lookups walk that
 * shared list in document order, so the first match wins, and they find nothing until a load has
 * succeeded.
 */
#include "Game/Content/Tables/PerkRegistry.h"

#include "Game/Content/Tables/TableDocument.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PerkRegistry, "", "PerkRegistry", "Game")
{
    using Quenmoor::PerkRegistry;
    b.Sealed();
    ZELKOR_STATIC_FIELD(perks, Public);
    ZELKOR_METHOD(Load);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

PerkRegistry::PerkList* PerkRegistry::perks = nullptr;

namespace
{

template <class T> Perk* NewIfNamed(String* name, const char* className)
{
    // The comparison is exact, upper and lower case included, and an object is created only on a
    // match.
    return name->ToUtf8() == className ? static_cast<Perk*>(zelkor::New<T>()) : nullptr;
}

template <class T> Perk* NewIfType(System::Type* type)
{
    return type == System::Type::Of<T>() ? static_cast<Perk*>(zelkor::New<T>()) : nullptr;
}

} // namespace

bool PerkRegistry::Load()
{
    String* text = TableDocument::ResourceText(ResourcePath());
    return text && LoadFromText(text);
}

bool PerkRegistry::LoadFromText(String* text)
{
    // Read into a fresh list: the live one changes only once the document
    // verified, so a bad reload keeps the perks the game runs with.
    JsonObject* document = TableDocument::ReadVerified(text, LogTag());
    if (!document)
        return false;
    auto* elements = zelkor::As<JsonList>(document->Get(ZSTR("data")));
    if (!elements)
    {
        DravikLog::LogError(LogTag(), ZSTR("The perk document holds no list"));
        return false;
    }
    PerkList* loaded = PerkList::New();
    for (int32_t i = 0; i < elements->get_Count(); ++i)
    {
        auto* element = zelkor::As<JsonObject>(elements->get_Item(i));
        if (!element)
        {
            DravikLog::LogError(LogTag(), ZSTR("Perk element {0} is not an object; skipped"), i);
            continue;
        }
        System::Object* type = nullptr;
        // An element with no class name, or a null one, is passed over without a log line.
        if (!element->TryGetValue(TypeKey(), type) || !type)
            continue;
        auto* name = zelkor::As<String>(type);
        if (!name)
        {
            DravikLog::LogError(LogTag(), ZSTR("Perk element {0} names its class with no text; skipped"), i);
            continue;
        }
        // A name that CreateByName does not know leaves the element out, so list positions can
        // differ from document positions: if element 1 of 0, 1 and 2 is unknown, element 2 lands
        // at index 1.
        if (Perk* perk = CreateByName(name))
        {
            perk->LoadFromDictionary(element);
            loaded->Add(perk);
        }
    }
    // An empty data list gets here too and leaves the game with no perks, which counts as success.
    // Perk pointers taken before a reload still refer to objects of the old list.
    perks = loaded;
    return true;
}

Perk* PerkRegistry::CreateByName(String* className)
{
    if (!className)
        return nullptr;
    // Each || stops at the first match, so at most one perk is created. A new effect class needs
    // an entry both here and in CreateByType, or it cannot be created by name or by type.
    Perk* perk = nullptr;
    (perk = NewIfNamed<PerkEffect10>(className, "PerkEffect10")) ||
        (perk = NewIfNamed<PerkEffect6>(className, "PerkEffect6")) ||
        (perk = NewIfNamed<PerkEffect5>(className, "PerkEffect5")) ||
        (perk = NewIfNamed<PerkEffect4>(className, "PerkEffect4")) ||
        (perk = NewIfNamed<PerkEffect3>(className, "PerkEffect3")) ||
        (perk = NewIfNamed<PerkEffect7>(className, "PerkEffect7")) ||
        (perk = NewIfNamed<PerkEffect8>(className, "PerkEffect8"));
    return perk;
}

Perk* PerkRegistry::CreateByType(System::Type* type)
{
    if (!type)
        return nullptr;
    Perk* perk = nullptr;
    (perk = NewIfType<PerkEffect10>(type)) || (perk = NewIfType<PerkEffect6>(type)) ||
        (perk = NewIfType<PerkEffect5>(type)) || (perk = NewIfType<PerkEffect4>(type)) ||
        (perk = NewIfType<PerkEffect3>(type)) || (perk = NewIfType<PerkEffect7>(type)) ||
        (perk = NewIfType<PerkEffect8>(type));
    return perk;
}

Perk* PerkRegistry::FindById(int32_t id)
{
    if (!perks)
        return nullptr;
    for (Perk* perk : *perks)
        if (perk && perk->id == id)
            return perk;
    return nullptr;
}

int32_t PerkRegistry::GetDefaultPerkId()
{
    // GetCount() gives 0 while no list is loaded, which keeps the loop from touching a null list.
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        Perk* perk = perks->get_Item(i);
        if (perk && perk->kind == kDefaultKind)
            return perk->id;
    }
    return -1;
}

} // namespace Quenmoor
