#pragma once
// Queues the results of the region manager's next integer draws. The queued
// generator wraps the one in place, so unqueued draws keep its sequence;
// every integer draw is journaled "Next n r" in DrawJournal(). A queued
// result outside [0, n) is clamped into it.
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace Quenmoor::Testing
{

// The integer draws of the queued generator; a new queue starts it empty.
SeamJournal& DrawJournal();

class QueuedGenerator final : public SubtractiveGenerator
{
    ZELKOR_CLASS(QueuedGenerator, SubtractiveGenerator)

    void Ctor(SubtractiveGenerator* wrapped)
    {
        SubtractiveGenerator::Ctor(0);
        inner = wrapped;
        queued = zelkor::New<System::Collections::Generic::List<int32_t>>();
    }
    double Sample() override { return inner->Sample(); }
    int32_t Next(int32_t n) override
    {
        int32_t result = 0;
        if (queued->get_Count() > 0)
        {
            result = n > 0 ? std::clamp(queued->get_Item(0), 0, n - 1) : 0;
            queued->RemoveAt(0);
        }
        else
            result = inner->Next(n);
        DrawJournal().Record("Next " + std::to_string(n) + " " + std::to_string(result));
        return result;
    }

    SubtractiveGenerator* inner;
    System::Collections::Generic::List<int32_t>* queued;
};

void QueueDraws(std::initializer_list<int32_t> draws);

} // namespace Quenmoor::Testing
