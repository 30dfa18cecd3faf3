/*
 * Get creates the generator only while the shared pointer is null, so one assigned earlier is
 * kept.
 */
#include "Game/Data/Random/TrackRandom.h"

#include "Game/Data/Random/RandomUtil.h"

namespace Quenmoor
{

RandomUtil* TrackRandom::generator = nullptr;

RandomUtil* TrackRandom::Get()
{
    if (!generator)
        generator = zelkor::New<RandomUtil>(0);
    return generator;
}

} // namespace Quenmoor
