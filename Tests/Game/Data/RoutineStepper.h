#pragma once
// Coroutines of behaviours over the game's stand-in scene: StartCoroutine
// runs the body to its first yield, as the engine does, and Step runs one
// frame of every started routine with the frame time given (seconds waits
// count down, a null yield resumes next frame); StopAllCoroutines stops the
// behaviour's own. The frame time is also what
// Time.unscaledDeltaTime answers. A test's streaming-assets folder is set
// here too.
#include <cstdint>
#include <string>

namespace routinestepper
{

// Installs the calls once; Reset drops every routine.
void Reset();
void Step(float deltaTime);
int32_t Running();
// What Application.streamingAssetsPath answers.
void SetStreamingAssetsPath(const std::string& path);

} // namespace routinestepper
