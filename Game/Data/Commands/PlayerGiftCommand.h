#pragma once
// The gift line of the configuration script: one named player (by user id,
// any letter case) receives currencies, a bundle with a streak value, a
// content pack, a catalogue entry, a completed challenge, a prefab set, a
// catalogue object or a streak value, exactly once. The once-only guarantee
// is the save's lastOfferSequence: the command raises it to the line's id
// before it grants anything, so the gift and the id reach the same save.
#include "Game/Data/Commands/ConfigScriptCommand.h"

namespace Quenmoor
{

class PlayerGiftCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(PlayerGiftCommand, ConfigScriptCommand)

    static constexpr int32_t kErrorCode = 1228;

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static void AddCurrency(int32_t kind, int32_t amount);

    static System::String* GiftSource() { return ZSTR("ScriptGift"); }
    static System::String* CurrencyIcon() { return ZSTR("icon_currency"); }
    static System::String* ItemIcon() { return ZSTR("icon_item"); }
    static System::String* CurrencyNoun(int32_t kind) { return kind == 1 ? ZSTR("gems") : ZSTR("coins"); }
};

} // namespace Quenmoor
