#pragma once
// Stands in for what the prize wheel asks of neighbours the tree does not
// have: the tuning data's prize list with its spin-again cost, and the game
// controller's pending rewards, currency kind 1 and stored-state restore.
// Journaled (WheelSupportJournal()); tests set the answers.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

SeamJournal& WheelSupportJournal();

// One prize of the tuning data's wheel list.
class WheelPrize final : public System::Object
{
    ZELKOR_CLASS(WheelPrize, System::Object)

    void Ctor()
    {
        kind = 0;
        displayName = nullptr;
        amount = 0.0f;
        weight = 0;
    }
    static WheelPrize* Make(int32_t kind, System::String* displayName, float amount, int32_t weight);

    int32_t kind;
    System::String* displayName;
    float amount;
    int32_t weight;
};

// The tuning data's wheel values (downloaded: read through the getters).
class WheelTuning final : public System::Object
{
    ZELKOR_CLASS(WheelTuning, System::Object)

    static System::Collections::Generic::List<WheelPrize*>* GetPrizes();
    // A negative cost counts as 1.
    static int32_t GetSpinAgainCost();

    static System::Collections::Generic::List<WheelPrize*>* prizes;
    static int32_t spinAgainCost;
    // Tests start from an empty list and add their own prizes.
    static void ResetForTests()
    {
        prizes = System::Collections::Generic::List<WheelPrize*>::New();
        spinAgainCost = 1;
    }
};

// The game controller's pending rewards, currency kind 1 and restore.
class WheelController final : public System::Object
{
    ZELKOR_CLASS(WheelController, System::Object)

    static void SetPendingReward(int32_t slot, int32_t kind, float amount);
    static int32_t GetCurrencyKind1Balance() { return balance; }
    static void SpendCurrencyKind1(int32_t amount, System::String* reason);
    static void RestoreStoredState();

    static int32_t balance;
    static void ResetForTests() { balance = 0; }
};

// The sound manager's wheel sounds: the spin and approach loops, the stop
// and the tick.
class WheelSounds final : public System::Object
{
    ZELKOR_CLASS(WheelSounds, System::Object)

    static void SetWheelSpinLoop(bool on);
    static void SetWheelApproachLoop(bool on);
    static void PlayWheelStop(float volume, float pitch);
    static void PlayWheelTick(float volume, float pitch);
};

} // namespace Quenmoor
