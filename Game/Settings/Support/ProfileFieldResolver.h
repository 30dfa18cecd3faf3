#pragma once
// ProfileFieldResolver: the game's player-field provider. It registers the
// game's fifteen fields once and answers each from the local profile, its
// statistics and the catalogues, as text (integers in invariant decimals).
// The screens reach the one instance through Instance().
#include "Game/Services/Core/PlayerFieldRegistry.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

namespace Quenmoor
{

class ContentCatalog;
class PlayerProfile;

class ProfileFieldResolver final : public Dravik::PlayerFieldRegistry
{
    ZELKOR_CLASS(ProfileFieldResolver, Dravik::PlayerFieldRegistry)

    static constexpr int32_t kFieldCount = 15;

    void Ctor();

    // The installed provider when it is one of these; otherwise a new one,
    // with the fields registered, installed in its place.
    static ProfileFieldResolver* Instance();
    // Only into an empty field list: a second call adds nothing.
    static void RegisterFields();
    // Null for a null, empty or unregistered name. No local profile, no
    // statistics or no content catalogue raise NullReferenceException.
    System::String* ResolveField(System::String* name) override;
    System::String* JoinCatalogIds(ContentCatalog* catalogue);
    System::String* JoinOwnedItemIds(PlayerProfile* profile);

    static System::String* FieldName(int32_t position);
    static System::String* FieldDescription(int32_t position);
    static System::String* Separator() { return ZSTR(","); }
    static System::String* Placeholder() { return ZSTR("none"); }

    static void ResetForTests() { lookup = nullptr; }

    System::Text::StringBuilder* textBuilder;
    static System::Collections::Generic::Dictionary<System::String*, int32_t>* lookup;

private:
    template <class Ids> System::String* Join(const Ids& ids);
};

} // namespace Quenmoor
