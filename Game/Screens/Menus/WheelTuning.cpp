/*
 * Holds the wheel's prize list and spin-again cost as static state that its callers share, and
 * registers both classes with the runtime. The list is built on the first GetPrizes call that
 * finds none.
 */
#include "Game/Screens/Menus/WheelTuning.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(Quenmoor::WheelPrize, "", "WheelPrize", "Game")
{
    using Quenmoor::WheelPrize;
    b.Sealed();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(displayName, Public);
    ZELKOR_FIELD(amount, Public);
    ZELKOR_FIELD(weight, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::WheelTuning, "", "WheelTuning", "Game")
{
    using Quenmoor::WheelTuning;
    b.Sealed();
    ZELKOR_STATIC_FIELD(prizes, Public);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

List<WheelPrize*>* WheelTuning::prizes = nullptr;
int32_t WheelTuning::spinAgainCost = 1;

WheelPrize* WheelPrize::Make(int32_t kind, String* displayName, float amount, int32_t weight)
{
    WheelPrize* prize = zelkor::New<WheelPrize>();
    prize->kind = kind;
    prize->displayName = displayName;
    prize->amount = amount;
    prize->weight = weight;
    return prize;
}

// Until tuning data arrives the wheel draws from the shipped list, in the
// order of the reel's rows (UI/Menus/WheelReel).
List<WheelPrize*>* WheelTuning::GetPrizes()
{
    // Only a null list is filled. An empty one, as ResetForTests leaves it, is returned as it is.
    if (!prizes)
    {
        prizes = List<WheelPrize*>::New();
        // The weights add up to 100 (30 + 10 + 15 + 15 + 15 + 15). Kind 0 occurs twice, with 250
        // and 500, so a kind does not identify a prize.
        prizes->Add(WheelPrize::Make(0, ZSTR("Coins"), 250.0f, 30));
        prizes->Add(WheelPrize::Make(1, ZSTR("Gems"), 2.0f, 10));
        prizes->Add(WheelPrize::Make(2, ZSTR("Keys"), 1.0f, 15));
        prizes->Add(WheelPrize::Make(3, ZSTR("Head start"), 1.0f, 15));
        prizes->Add(WheelPrize::Make(0, ZSTR("Coins"), 500.0f, 15));
        prizes->Add(WheelPrize::Make(4, ZSTR("Power"), 5.0f, 15));
    }
    return prizes;
}

int32_t WheelTuning::GetSpinAgainCost()
{
    // Zero is kept: 0 stays 0, while -5 becomes 1.
    return spinAgainCost < 0 ? 1 : spinAgainCost;
}

} // namespace Quenmoor
