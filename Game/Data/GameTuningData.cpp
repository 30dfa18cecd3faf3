/*
 * Holds the tuning statics at their starting values and can put them back.
 */
#include "Game/Data/GameTuningData.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameTuningData, "", "GameTuningData", "Game") {}

namespace Quenmoor
{

int32_t GameTuningData::maxVideoResurrections = 1;
int32_t GameTuningData::interstitialRunInterval = 3;
int32_t GameTuningData::pauseInterstitialInterval = 3;

// Repeats the initialisers' numbers, so a default changed there must change here too.
void GameTuningData::ResetForTests()
{
    maxVideoResurrections = 1;
    interstitialRunInterval = 3;
    pauseInterstitialInterval = 3;
}

} // namespace Quenmoor
