#pragma once
// Stand-ins for what the catalogue object asks of the game data manager (its
// content records by key and its image-request flag) and for the set entries
// that come with an object, until the catalogue downloads and the set entries
// are built.
#include "Game/Content/Catalogue/ContentItem.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CatalogueContentLookup final : public System::Object
{
    ZELKOR_CLASS(CatalogueContentLookup, System::Object)

    // The first record whose contentId is key; null when none.
    static ContentItem* FindEntryByKey(int32_t key);
    static System::Collections::Generic::List<ContentItem*>* entries;
    static bool imageRequestFlag;
    static void ResetForTests();
};

// A set entry of a catalogue object: a component with its placement set id.
class CatalogueSetEntry : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CatalogueSetEntry, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    int32_t placementSetId;
};

class CatalogueSetPlacement : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CatalogueSetPlacement, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    int32_t placementSetId;
};

} // namespace Quenmoor
