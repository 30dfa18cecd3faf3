#pragma once
// Stand-in for the game data manager's list of feature keys the player owns,
// which the store glue fills; content items ask it for their feature.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class OwnedFeatureKeys final : public System::Object
{
    ZELKOR_CLASS(OwnedFeatureKeys, System::Object)

    // Never null.
    static System::Collections::Generic::List<System::String*>* Get();
};

} // namespace Quenmoor
