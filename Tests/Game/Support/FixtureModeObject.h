#pragma once
// A mode object for tests (the game ships none): its current entry, special
// mode and texts as the test gives them, and the entries it was asked to
// start.
#include "Game/Data/Modes/GameModeObject.h"
#include "Game/Settings/Session/GameRegistry.h"

namespace gameworld
{

class FixtureModeObject final : public Quenmoor::GameModeObject
{
    ZELKOR_CLASS(FixtureModeObject, Quenmoor::GameModeObject)

    Quenmoor::GameModeEntry* GetCurrentEntry() override { return entry; }
    void StartEntry(Quenmoor::GameModeEntry* started) override
    {
        lastStarted = started;
        ++starts;
    }
    bool IsSpecialMode() override { return special; }
    TextList* GetModeTexts() override { return texts; }

    // Puts a mode object with the entry (may be null) in the registry's slot.
    static FixtureModeObject* Install(Quenmoor::GameModeEntry* current)
    {
        auto* mode = zelkor::New<FixtureModeObject>();
        mode->entry = current;
        Quenmoor::GameRegistry::modeObject = mode;
        return mode;
    }

    Quenmoor::GameModeEntry* entry = nullptr;
    Quenmoor::GameModeEntry* lastStarted = nullptr;
    int32_t starts = 0;
    bool special = false;
    TextList* texts = nullptr;
};

} // namespace gameworld
