/*
 * Ties each sampler script to a movie record and a camera record, held in a file-local map under
 * the script's address. Start creates the pair, Update advances both and copies their frame counts
 * into the script's fields, and OnDestroy destroys them and drops the entry.
 */
#include "Tools/SampleData/Scripts/VideoTextureScripts.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Textures/VideoTextures.h"

#include <map>
#include <string>

ZELKOR_REGISTER_CLASS(OrvexSample::VideoTextureSampler, "OrvexSample", "VideoTextureSampler", "OrvexSampleScripts")
{
    ZELKOR_FIELD(videoFrames, Public).NotSerialized();
    ZELKOR_FIELD(cameraFrames, Public).NotSerialized();
}

namespace OrvexSample
{
namespace
{
// The engine records of each sampler; script objects hold script fields only.
struct Records
{
    MovieTextureRecord* movie = nullptr;
    CameraTextureRecord* camera = nullptr;
};
std::map<const VideoTextureSampler*, Records>& RecordsOf()
{
    static std::map<const VideoTextureSampler*, Records> records;
    return records;
}
} // namespace

void VideoTextureSampler::Start()
{
    // The engine's current folder is the player's Data folder.
    Records& records = RecordsOf()[this];
    records.movie = CreateMovieTexture(GetCurrentDirectory() + "/" + kSampleMovieFile);
    records.camera = CreateCameraTexture(kSampleCameraWidth, kSampleCameraHeight, kSampleCameraFramesPerSecond);
}

void VideoTextureSampler::Update()
{
    // Looks the entry up without operator[], which would add an empty one for a script that has
    // not started.
    const auto found = RecordsOf().find(this);
    if (found == RecordsOf().end())
        return;
    UpdateMovieTexture(found->second.movie);
    UpdateCameraTextureRecord(found->second.camera);
    // A null record counts as zero frames.
    videoFrames = found->second.movie != nullptr ? int32_t(found->second.movie->frames) : 0;
    cameraFrames = found->second.camera != nullptr ? int32_t(found->second.camera->frames) : 0;
}

void VideoTextureSampler::OnDestroy()
{
    const auto found = RecordsOf().find(this);
    if (found == RecordsOf().end())
        return;
    DestroyMovieTexture(found->second.movie);
    DestroyCameraTexture(found->second.camera);
    // An entry left behind would hand destroyed records to a later script that got the same
    // address.
    RecordsOf().erase(found);
}
} // namespace OrvexSample
