#pragma once
// TrackRandom: the track's one random generator, shared by the track's
// pieces, spawners and pacing, the run tuning and the content packs' draws.
// The region manager makes a new one whenever it sets up a track (scripts
// reach it as the region manager's); before that the first call makes one
// seeded with 0, so a lone track works.

namespace Quenmoor
{

class RandomUtil;

class TrackRandom
{
public:
    static RandomUtil* Get();

    static RandomUtil* generator;
};

} // namespace Quenmoor
