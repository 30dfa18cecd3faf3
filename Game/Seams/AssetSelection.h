#pragma once
// Stands in for what the asset set loader needs of the game data manager
// until it is built: the player's current selection of three asset names
// (one per selection kind) and the refresh the manager asks for when the
// selection changes. Tests set the names.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class AssetSelection final : public System::Object
{
    ZELKOR_CLASS(AssetSelection, System::Object)

    // The three names in kind order 0, 1, 2 (null ones are empty).
    static System::String* GetSelectedName(int32_t kind);
    static void SetSelectedName(int32_t kind, System::String* name);
    static void ResetForTests() { names = nullptr; }

    static System::Array<System::String*>* names;
};

} // namespace Quenmoor
