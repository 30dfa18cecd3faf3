#pragma once
// What the runner's tests add to the track's stand-in scene: world rotations
// (a transform's world rotation is its local one, as its position is), the
// trigger sphere's centre, renderers' enabled flags and shared materials,
// material colours and a legacy animation's clips by name; routines run
// through the routine stepper. A fixture makes a runner with its helper
// components, woken and started on a plain piece, and a chaser with its
// clips (Tests/Game/Runner/AnimationWorld.h) in the game controller.
#include "Game/Runner/RunnerController.h"
#include "ScriptingAPI/Math/Color.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <string>
#include <vector>

namespace OrvexEngine
{
class Animation;
class AnimationClip;
class Renderer;
} // namespace OrvexEngine

namespace Quenmoor
{
class Chaser;
} // namespace Quenmoor

namespace runnerworld
{

void Install();

// A clip asset of the name.
OrvexEngine::AnimationClip* MakeClip(const char* name);
// The names of the animation's clips, in the order they were added.
std::vector<std::string> ClipNames(OrvexEngine::Animation* animation);
OrvexEngine::AnimationClip* ClipOf(OrvexEngine::Animation* animation, const std::string& name);
bool IsEnabled(OrvexEngine::Renderer* renderer);
OrvexEngine::Material* SharedMaterialOf(OrvexEngine::Renderer* renderer);
// Every colour set on the material, in order.
std::vector<OrvexEngine::Color> ColoursSetOn(OrvexEngine::Material* material);

class RunnerTest : public trackworld::TrackTest
{
protected:
    void SetUp() override;
    // The journal lines of the runner's stand-ins that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix);

    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::TrackPiece* piece = nullptr;
    Quenmoor::RunnerController* runner = nullptr;
    Quenmoor::RunnerPowerupState* powerups = nullptr;
    Quenmoor::RunnerEffectAttachments* effects = nullptr;
    Quenmoor::Chaser* chaser = nullptr;
};

} // namespace runnerworld
