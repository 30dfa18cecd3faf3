#pragma once
// The sample's movie and camera textures: a script that plays the Data
// folder's test movie into a texture and starts the virtual camera, and
// counts the frames each made a texture. Nothing of it is drawn.
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexSample
{
// The movie the sample writer puts into the Data folder: 16 x 16, a few
// lossless frames.
inline constexpr const char* kSampleMovieFile = "SampleMovie.mov";
inline constexpr int kSampleMovieSide = 16;
inline constexpr int kSampleMovieFrames = 6;
inline constexpr int kSampleMovieFramesPerSecond = 4;
// What the script asks of the camera.
inline constexpr int kSampleCameraWidth = 320;
inline constexpr int kSampleCameraHeight = 240;
inline constexpr float kSampleCameraFramesPerSecond = 30.0f;

class VideoTextureSampler : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(VideoTextureSampler, OrvexEngine::ZelkorBehaviour)
    void Start();
    void Update();
    void OnDestroy();

    int32_t videoFrames;
    int32_t cameraFrames;
};
} // namespace OrvexSample
