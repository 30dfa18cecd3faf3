/*
 * Writes the ride prop's calls as text into one shared journal. Show and Hide also set a flag, and
 * Follow returns the steering value unchanged as the tilt. Entries pass through Record, which
 * drops them unless recording is on.
 */
#include "Game/Runner/RideProp.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::RideProp, "", "RideProp", "Game")
{
    using Quenmoor::RideProp;
    ZELKOR_FIELD(hasAnimations, Public);
    ZELKOR_FIELD(variant, Public);
    ZELKOR_FIELD(shown, Public).NotSerialized();
}

namespace Quenmoor
{

namespace
{

void Record(const std::string& entry)
{
    if (!SeamJournal::IsRecording())
        return;
    RunnerPropsJournal().Record(entry);
}

std::string Play(const char* what, int32_t slot, bool queued, bool crossFade, float fadeTime)
{
    std::string entry = std::string(what) + " " + std::to_string(slot);
    if (queued)
        entry += " queued";
    if (crossFade)
        entry += " fade " + JournalNumber(fadeTime);
    return entry;
}

} // namespace

SeamJournal& RunnerPropsJournal()
{
    // Built on the first call, so callers share one journal whatever order the files are
    // initialised in.
    static SeamJournal s_Journal;
    return s_Journal;
}

void RideProp::Show()
{
    shown = true;
    Record("RideProp.Show");
}

void RideProp::Hide()
{
    shown = false;
    Record("RideProp.Hide");
}

void RideProp::RigOnto(OrvexEngine::Transform*)
{
    Record("RideProp.RigOnto");
}

void RideProp::Follow(OrvexEngine::Transform*, float steering, float& appliedTilt)
{
    appliedTilt = steering;
    Record("RideProp.Follow " + JournalNumber(steering));
}

void RideProp::PlayClip(int32_t index, bool queued, float fadeTime)
{
    // The queued flag also serves as the cross-fade flag, so a fade time is journaled only for
    // queued clips: index 2 unqueued gives "RideProp.PlayClip 2".
    Record(Play("RideProp.PlayClip", index, queued, queued, fadeTime));
}

void RideProp::PlayClipNamed(System::String* name)
{
    // A null name leaves the entry ending in the space.
    Record("RideProp.PlayClipNamed " + (name ? name->ToUtf8() : std::string()));
}

} // namespace Quenmoor
