#include "Tools/SampleData/Demo/DemoScene.h"

#include "Tools/SampleData/Demo/SampleAssets.h"

namespace SampleDemo
{
// The slide's keys as the Animator's form of the clip: the root's position
// sampled at the keys (every half second).
animrt::ClipMuscleConstant* MakeSlideMuscleClip(animrt::Allocator& allocator)
{
    return BuildRootMuscleClip(allocator, {{0, 0, 0}, {1.5f, 0, 0}, {kSlideEndX, 0, 0}}, kSlideLength);
}
} // namespace SampleDemo
