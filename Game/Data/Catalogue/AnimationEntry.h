#pragma once
// AnimationEntry: one slot of a character's animation names: the clip on the
// character's own animation and the clip on its items' animations. Content
// carries lists of them (a character's record, the runner's table source,
// the zones' ride clips); the run's AnimationTable orders them by slot.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class AnimationEntry final : public System::Object
{
    ZELKOR_CLASS(AnimationEntry, System::Object)

    using List = System::Collections::Generic::List<AnimationEntry*>;

    static AnimationEntry* New(int32_t slot, System::String* clipName, System::String* itemClipName);
    // Whether the named clip is set (an empty name plays nothing).
    static bool HasName(System::String* name) { return name && name->get_Length() > 0; }

    System::String* clipName;
    System::String* itemClipName;
    int32_t slot;
};

} // namespace Quenmoor
