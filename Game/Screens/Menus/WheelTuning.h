#pragma once
// Stands in for what the prize wheel asks of the tuning data, which the
// tree does not have: its prize list and spin-again cost. Tests set them.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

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

} // namespace Quenmoor
