/*
 * Journals what is asked of the runner's helpers: animation, model, voice, effects, shadows,
 * power-ups, pick-ups, chaser and notices. Those calls go through the local Record, which appends
 * to one shared journal while recording is on, so entries of different classes stay in call order.
 * A few classes also keep real state that callers can query, such as the power-up flags, the
 * effect count and the animation table. That state changes whether or not recording is on.
 */
#include "Game/Seams/RunnerSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::GameBehaviour, "", "GameBehaviour", "Game")
{
    using Quenmoor::GameBehaviour;
    ZELKOR_FIELD(reference, Public);
    ZELKOR_FIELD(weight, Public);
    ZELKOR_METHOD(GetReference);
    ZELKOR_METHOD(SetReference);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RideProp, "", "RideProp", "Game")
{
    using Quenmoor::RideProp;
    ZELKOR_FIELD(hasAnimations, Public);
    ZELKOR_FIELD(variant, Public);
    // Run-time state that Show and Hide set, so it is kept out of the serialized data, unlike the
    // two fields above.
    ZELKOR_FIELD(shown, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationEntry, "", "AnimationEntry", "Game")
{
    using Quenmoor::AnimationEntry;
    b.Sealed();
    ZELKOR_FIELD(clipName, Public);
    ZELKOR_FIELD(itemClipName, Public);
    ZELKOR_FIELD(slot, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationTable, "", "AnimationTable", "Game")
{
    using Quenmoor::AnimationTable;
    ZELKOR_FIELD(entries, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterAnimationController, "", "CharacterAnimationController", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerAnimationRequests, "", "RunnerAnimationRequests", "Game")
{
    using Quenmoor::RunnerAnimationRequests;
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerModelSetup, "", "RunnerModelSetup", "Game")
{
    using Quenmoor::RunnerModelSetup;
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerVoice, "", "RunnerVoice", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerEffectAttachments, "", "RunnerEffectAttachments", "Game")
{
    using Quenmoor::RunnerEffectAttachments;
    // Starts at 0 in Ctor and follows the Attach and Remove calls, so a stored value would be of
    // no use.
    ZELKOR_FIELD(attachedCount, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerShadowRig, "", "RunnerShadowRig", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerPowerupState, "", "RunnerPowerupState", "Game")
{
    using Quenmoor::RunnerPowerupState;
    ZELKOR_FIELD(invulnerableA, Public).NotSerialized();
    ZELKOR_FIELD(invulnerableB, Public).NotSerialized();
    ZELKOR_FIELD(shieldUp, Public).NotSerialized();
    ZELKOR_FIELD(speedBoostA, Public).NotSerialized();
    ZELKOR_FIELD(speedBoostB, Public).NotSerialized();
    ZELKOR_FIELD(boostPhase, Public).NotSerialized();
    ZELKOR_FIELD(boostSpeedChange, Public).NotSerialized();
    ZELKOR_FIELD(protectionTime, Public).NotSerialized();
    ZELKOR_FIELD(selectedPowerActive, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerPickups, "", "RunnerPickups", "Game")
{
    using Quenmoor::RunnerPickups;
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::Chaser, "", "Chaser", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::SpeedDisplay, "", "SpeedDisplay", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerNotices, "", "RunnerNotices", "Game")
{
    using Quenmoor::RunnerNotices;
    b.Sealed();
}

namespace Quenmoor
{

namespace
{

// The caller has built the string by the time recording is checked, so only the append is saved
// when recording is off.
void Record(const std::string& entry)
{
    if (!SeamJournal::IsRecording())
        return;
    RunnerSeamJournal().Record(entry);
}

// Returns std::string rather than a char pointer so that a caller can join it to a literal with +;
// two plain literals cannot be added.
std::string Flag(bool value, const char* on, const char* off)
{
    return value ? on : off;
}

// Builds the entry shared by the clip and slot requests. Slot 7, queued without a cross-fade,
// gives the name followed by " 7 queued"; fadeTime appears only when crossFade is true, so a fade
// time passed without it leaves no trace.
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

// Built on first use and shared by the classes in this file.
SeamJournal& RunnerSeamJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void GameBehaviour::Ctor()
{
    ZelkorBehaviour::Ctor();
    reference = nullptr;
    // Weight starts at 1, so an untouched behaviour does not have weight 0.
    weight = 1.0f;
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

// The steering value comes back unchanged as the tilt: 0.3 in gives 0.3 out. The model is not
// read.
void RideProp::Follow(OrvexEngine::Transform*, float steering, float& appliedTilt)
{
    appliedTilt = steering;
    Record("RideProp.Follow " + JournalNumber(steering));
}

void RideProp::PlayClip(int32_t index, bool queued, float fadeTime)
{
    // queued is passed for crossFade as well, so a queued clip 2 is journaled as "2 queued fade"
    // plus the time, and an unqueued one as just "2".
    Record(Play("RideProp.PlayClip", index, queued, queued, fadeTime));
}

// A null name is journaled like an empty one.
void RideProp::PlayClipNamed(System::String* name)
{
    Record("RideProp.PlayClipNamed " + (name ? name->ToUtf8() : std::string()));
}

void AnimationTable::Ctor()
{
    Object::Ctor();
    // A new table starts with an empty list, so entries can be added at once.
    entries = System::Collections::Generic::List<AnimationEntry*>::New();
}

// Searches the list from the front, so with two entries for one slot the first wins. A null list
// and null entries are tolerated.
AnimationEntry* AnimationTable::GetEntry(int32_t slot)
{
    if (!entries)
        return nullptr;
    for (AnimationEntry* entry : *entries)
        if (entry && entry->slot == slot)
            return entry;
    return nullptr;
}

// Asks the virtual GetEntry, so a subclass that changes the lookup changes this answer too. An
// entry whose clipName is null or empty counts as no clip; itemClipName is not looked at.
bool AnimationTable::HasClip(int32_t slot)
{
    AnimationEntry* entry = GetEntry(slot);
    return entry && entry->clipName && entry->clipName->get_Length() > 0;
}

void CharacterAnimationController::StopBlend()
{
    Record("CharacterAnimationController.StopBlend");
}

// Slot 4 with blendBack set ends in "4 blendBack"; without it the entry stops after the number.
void CharacterAnimationController::PlayOneShot(int32_t slot, bool blendBack)
{
    Record("CharacterAnimationController.PlayOneShot " + std::to_string(slot) + Flag(blendBack, " blendBack", ""));
}

// The two slots are written in argument order, first before second.
void CharacterAnimationController::PlaySequence(int32_t first, int32_t second)
{
    Record("CharacterAnimationController.PlaySequence " + std::to_string(first) + " " + std::to_string(second));
}

void CharacterAnimationController::CancelOneShot(int32_t slot)
{
    Record("CharacterAnimationController.CancelOneShot " + std::to_string(slot));
}

void CharacterAnimationController::StartRunBlend()
{
    Record("CharacterAnimationController.StartRunBlend");
}

void CharacterAnimationController::PlayStartClip()
{
    Record("CharacterAnimationController.PlayStartClip");
}

void CharacterAnimationController::EndRideClip()
{
    Record("CharacterAnimationController.EndRideClip");
}

void CharacterAnimationController::SetLean(float value)
{
    Record("CharacterAnimationController.SetLean " + JournalNumber(value));
}

// This method and the next two differ only in the name they journal, which is how a test tells the
// runner's table, the default and the item request apart. The runner is not recorded.
void RunnerAnimationRequests::PlaySlot(RunnerController*, int32_t slot, bool queued, bool crossFade, float fadeTime)
{
    Record(Play("RunnerAnimation.PlaySlot", slot, queued, crossFade, fadeTime));
}

void RunnerAnimationRequests::PlayDefaultSlot(RunnerController*, int32_t slot, bool queued, bool crossFade,
                                              float fadeTime)
{
    Record(Play("RunnerAnimation.PlayDefaultSlot", slot, queued, crossFade, fadeTime));
}

void RunnerAnimationRequests::PlayItemSlot(RunnerController*, int32_t slot, bool queued, bool crossFade, float fadeTime)
{
    Record(Play("RunnerAnimation.PlayItemSlot", slot, queued, crossFade, fadeTime));
}

void RunnerAnimationRequests::SyncAnimationSpeed(RunnerController*)
{
    Record("RunnerAnimation.SyncAnimationSpeed");
}

void RunnerAnimationRequests::TintFadeStep(RunnerController*)
{
    Record("RunnerAnimation.TintFadeStep");
}

void RunnerAnimationRequests::UpdateTimers(RunnerController*)
{
    Record("RunnerAnimation.UpdateTimers");
}

void RunnerAnimationRequests::StopAllAnimations(RunnerController*)
{
    Record("RunnerAnimation.StopAllAnimations");
}

void RunnerAnimationRequests::ResetTintNow(RunnerController*)
{
    Record("RunnerAnimation.ResetTintNow");
}

void RunnerAnimationRequests::SetShadowTint(RunnerController*, bool on, bool immediate)
{
    // The std::string wrapper is needed because a literal and the char pointer from the
    // conditional cannot be added. Both states are written out, "on" or "off", while "immediate"
    // shows only when set.
    Record(std::string("RunnerAnimation.SetShadowTint ") + (on ? "on" : "off") + Flag(immediate, " immediate", ""));
}

void RunnerAnimationRequests::Flash(RunnerController*, float strength)
{
    Record("RunnerAnimation.Flash " + JournalNumber(strength));
}

void RunnerAnimationRequests::CrossFadeCheer(RunnerController*)
{
    Record("RunnerAnimation.CrossFadeCheer");
}

void RunnerModelSetup::FindAnimationTable(RunnerController*)
{
    Record("RunnerModelSetup.FindAnimationTable");
}

void RunnerModelSetup::SetUpModel(RunnerController*)
{
    Record("RunnerModelSetup.SetUpModel");
}

void RunnerModelSetup::ApplyMaterials(RunnerController*, bool alternate)
{
    // Flag brings its own leading space, so the entry has no trailing space when alternate is
    // false.
    Record("RunnerModelSetup.ApplyMaterials" + Flag(alternate, " alternate", ""));
}

void RunnerModelSetup::DestroyRideProps(RunnerController*)
{
    Record("RunnerModelSetup.DestroyRideProps");
}

void RunnerVoice::PlayVoice(int32_t soundId, float volume)
{
    Record("RunnerVoice.PlayVoice " + std::to_string(soundId) + " " + JournalNumber(volume));
}

void RunnerEffectAttachments::Ctor()
{
    ZelkorBehaviour::Ctor();
    // HasAny reads this count, so a new component must start with none.
    attachedCount = 0;
}

// Counts calls, not kinds: attaching kind 0 twice gives 2, and replace does not change the
// counting.
void RunnerEffectAttachments::Attach(int32_t kind, float weight, bool replace)
{
    ++attachedCount;
    Record("RunnerEffectAttachments.Attach " + std::to_string(kind) + " " + JournalNumber(weight) +
           Flag(replace, " replace", ""));
}

void RunnerEffectAttachments::Remove(int32_t kind)
{
    // Stops at 0. A negative count would make the next Attach reach only 0, and HasAny would deny
    // an effect that had just been attached.
    if (attachedCount > 0)
        --attachedCount;
    Record("RunnerEffectAttachments.Remove " + std::to_string(kind));
}

// Sets the count to 0 in one step, however many Attach calls came before.
void RunnerEffectAttachments::RemoveAll()
{
    attachedCount = 0;
    Record("RunnerEffectAttachments.RemoveAll");
}

void RunnerEffectAttachments::SetPowerupOffset(OrvexEngine::Vector3 offset)
{
    // The parts are written in the order x, y, z, separated by single spaces.
    Record("RunnerEffectAttachments.SetPowerupOffset " + JournalNumber(offset.x) + " " + JournalNumber(offset.y) + " " +
           JournalNumber(offset.z));
}

void RunnerEffectAttachments::SetLateralOffset(float offset)
{
    Record("RunnerEffectAttachments.SetLateralOffset " + JournalNumber(offset));
}

void RunnerShadowRig::ReparentToBody()
{
    Record("RunnerShadowRig.ReparentToBody");
}

void RunnerShadowRig::SetShadowsOn(bool on)
{
    Record(std::string("RunnerShadowRig.SetShadowsOn ") + (on ? "on" : "off"));
}

// The setting is not read, so the entry shows that it was applied but not which one.
void RunnerShadowRig::ApplyRegionSetting(System::Object*)
{
    Record("RunnerShadowRig.ApplyRegionSetting");
}

// Leaves selectedPowerActive alone; StopSelectedPower clears that flag, so ending everything takes
// both calls.
void RunnerPowerupState::EndAll()
{
    invulnerableA = false;
    invulnerableB = false;
    shieldUp = false;
    speedBoostA = false;
    speedBoostB = false;
    boostPhase = 0;
    protectionTime = 0.0f;
    Record("RunnerPowerupState.EndAll");
}

void RunnerPowerupState::RecheckSelectedPower()
{
    Record("RunnerPowerupState.RecheckSelectedPower");
}

// Lowers the shield only; invulnerability and protection time stay as they are.
void RunnerPowerupState::SpendShield()
{
    shieldUp = false;
    Record("RunnerPowerupState.SpendShield");
}

void RunnerPowerupState::Tick(float stepEnergy)
{
    // Record makes the same check, but only after its argument is built. Checking here first
    // spares the number formatting and string work of a step when nothing is recorded.
    if (SeamJournal::IsRecording())
        Record("RunnerPowerupState.Tick " + JournalNumber(stepEnergy));
}

void RunnerPowerupState::StopSelectedPower()
{
    selectedPowerActive = false;
    Record("RunnerPowerupState.StopSelectedPower");
}

// Extends protection but never shortens it: with 5 seconds left, Protect(2) keeps 5 and Protect(8)
// gives 8. Both flags go on whatever the length.
void RunnerPowerupState::Protect(float seconds)
{
    invulnerableA = true;
    invulnerableB = true;
    if (protectionTime < seconds)
        protectionTime = seconds;
    // Journals the seconds asked for, which can be less than the protectionTime now held.
    Record("RunnerPowerupState.Protect " + JournalNumber(seconds));
}

// Touches no meter itself; the entry is the only result, as in ClearMeterDisplay.
void RunnerPickups::ResetMeterOnStumble(RunnerController*)
{
    Record("RunnerPickups.ResetMeterOnStumble");
}

void RunnerPickups::ClearMeterDisplay(RunnerController*)
{
    Record("RunnerPickups.ClearMeterDisplay");
}

void Chaser::ReleaseRunner()
{
    Record("Chaser.ReleaseRunner");
}

void Chaser::OnRunnerResurrected()
{
    Record("Chaser.OnRunnerResurrected");
}

// The value is only journaled, so the last one shown can be read from the journal but not from the
// object.
void SpeedDisplay::ShowValue(float value)
{
    Record("SpeedDisplay.ShowValue " + JournalNumber(value));
}

// The three notices carry no controller in their entries, so runs with several controllers share
// one sequence.
void RunnerNotices::Jumped(QMGameRunner*)
{
    Record("RunnerNotices.Jumped");
}

void RunnerNotices::Stumbled(QMGameRunner*)
{
    Record("RunnerNotices.Stumbled");
}

void RunnerNotices::Resurrected(QMGameRunner*)
{
    Record("RunnerNotices.Resurrected");
}

} // namespace Quenmoor
