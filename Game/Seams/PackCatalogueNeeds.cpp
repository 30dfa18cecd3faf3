/*
 * Writes a store item request to the shared sound journal as one line of text and adds nothing to
 * a store.
 */
#include "Game/Seams/PackCatalogueNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PackCatalogueNeeds, "", "PackCatalogueNeeds", "Game") {}

namespace Quenmoor
{

namespace
{

// Null becomes an empty string, so both bars stay in place: amount 5, category 2, no title, icon
// "gem" and id 9 end the line with "5 2||gem 9".
std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string();
}

} // namespace

void PackCatalogueNeeds::AddStoreItem(int32_t amount, int32_t category, System::String* title, System::String* icon,
                                      int32_t itemId)
{
    SoundJournal().Record("CategorizedItemStore.AddItem " + std::to_string(amount) + " " + std::to_string(category) +
                          "|" + Text(title) + "|" + Text(icon) + " " + std::to_string(itemId));
}

} // namespace Quenmoor
