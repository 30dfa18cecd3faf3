/*
 * Lends render textures from a pool and takes them back for reuse. Acquire settles formats and
 * size, then hands out an exactly matching idle texture or makes a new one. Release moves a
 * texture from the lent set to the idle list with a frame stamp, and GarbageCollect destroys idle
 * ones that grow too old. The pool keeps instance IDs and looks the objects up when needed, so it
 * holds no texture pointers of its own.
 */
#include "Runtime/RenderLoops/TempRenderTextures.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/Shading/GrabPass.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr int kFlagCubeMap = 1;
constexpr int kFlagNoCreate = 2;
constexpr int kFlagExtraOption = 4;
constexpr int kFormatDefault = 7;
constexpr int kFormatDefaultHDR = 9;
constexpr int kDimension2D = 2;
constexpr int kDimensionCube = 4;
// Hidden and never saved.
constexpr int kTempHideFlags = 61;
constexpr int kColorSpaceLinear = 1;

TempRenderTextureCameraSize g_CameraSize = nullptr;

// Clearing the lowest set bit leaves nothing of a power of two: 8 & 7 is 0, while 6 & 5 is 4.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

RenderTexture* FindRenderTexture(int instanceID)
{
    return dynamic_cast<RenderTexture*>(PPtrDereference(instanceID));
}

void DestroyTexture(int instanceID)
{
    if (RenderTexture* texture = FindRenderTexture(instanceID))
        DestroyOneObject(texture);
}

// A camera dimension in whole pixels, divided by -request when the request
// is negative. Zero when the rectangle is unusable; the division is done
// wide so a request of INT_MIN cannot overflow.
int64_t CameraDerivedSize(float cameraSize, int request)
{
    // Tested before the cast, because converting a NaN or an out-of-range float to an integer is
    // undefined. On a 1920-pixel side, a request of -2 gives 960, while 0 and -1 both give 1920.
    if (!std::isfinite(cameraSize) || cameraSize < 1.0f || cameraSize >= float(std::numeric_limits<int>::max()))
        return 0;
    const int64_t pixels = int64_t(cameraSize);
    return request < 0 ? pixels / -int64_t(request) : pixels;
}
} // namespace

void SetTempRenderTextureCameraSizeSource(TempRenderTextureCameraSize source)
{
    g_CameraSize = source;
}

RenderTexture* TempRenderTexturePool::Acquire(int width, int height, int depthBuffer, int format, int flags,
                                              int readWrite, int antiAliasing)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // Looked up even when another format is requested, as the sRGB rule below compares against it.
    // The fixed numbers serve when there is no device.
    const int defaultHDR = device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
    if (format == kFormatDefaultHDR)
        format = defaultHDR;
    else if (format == kFormatDefault)
        format = device != nullptr ? device->GetDefaultRTFormat() : 0;
    // A readWrite of 2 asks for sRGB and 0 follows the project's colour space; other values mean
    // no conversion.
    bool sRGB = readWrite == 2 || (readWrite == 0 && PlayerSettings::ColorSpaceInUse() == kColorSpaceLinear);
    // A render texture keeps sRGB only in linear space and off the HDR
    // format: match on what it keeps.
    if (format == defaultHDR || PlayerSettings::ColorSpaceInUse() != kColorSpaceLinear)
        sRGB = false;

    const bool cube = (flags & kFlagCubeMap) != 0;
    int64_t wantedWidth = width;
    int64_t wantedHeight = height;
    // One non-positive side is enough to take both from the camera. A cube map has no
    // camera-derived size, so it is refused here.
    if (width <= 0 || height <= 0)
    {
        float cameraWidth = 0.0f;
        float cameraHeight = 0.0f;
        if (cube || g_CameraSize == nullptr || !g_CameraSize(cameraWidth, cameraHeight))
            return nullptr;
        wantedWidth = CameraDerivedSize(cameraWidth, width);
        wantedHeight = CameraDerivedSize(cameraHeight, height);
    }
    // A texture of no pixels, or larger than the device can render into,
    // cannot be made; zero means the device did not say.
    const int64_t maximum = GetGraphicsCaps().maxRenderTextureSize;
    if (wantedWidth <= 0 || wantedHeight <= 0 || (maximum > 0 && (wantedWidth > maximum || wantedHeight > maximum)))
        return nullptr;
    width = int(wantedWidth);
    height = int(wantedHeight);

    // Leaves 1, 2, 4 and 8 samples.
    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwo(antiAliasing))
        return nullptr;
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;
    const int dimension = cube ? kDimensionCube : kDimension2D;
    const bool extraOption = (flags & kFlagExtraOption) != 0;

    // Every property must be equal; a larger idle texture never stands in for a smaller request.
    // The settled format, sRGB flag and size are compared, not the arguments as passed.
    for (auto entry = idle.begin(); entry != idle.end(); ++entry)
    {
        RenderTexture* texture = FindRenderTexture(entry->textureInstanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthBuffer || texture->GetColorFormat() != format ||
            texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != sRGB ||
            texture->GetAntiAliasing() != antiAliasing || texture->GetDepthSurfaceFlag() != extraOption ||
            texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        // The erase invalidates the iterator, which is fine only because this branch returns
        // without stepping the loop.
        idle.erase(entry);
        handedOut.insert(texture->GetInstanceID());
        // The previous borrower may have changed the sampling settings, so they go back to their
        // defaults and are applied again.
        texture->GetSettingsForWrite().Reset();
        texture->ApplySettings();
        // Only a request with this flag discards the old contents. Nothing here clears a reused
        // texture, so a borrower must not expect blank pixels.
        if ((flags & kFlagNoCreate) != 0)
            texture->DiscardContents();
        return texture;
    }

    auto* texture =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kTempHideFlags);
    ++createdCount;
    // The running number tells temporaries of equal size apart by name.
    texture->SetName(Format("TempBuffer %d %ix%i", createdCount, width, height).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depthBuffer);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceFlag(extraOption);
    // Comes after the setters, so the texture wakes with its size, formats and dimension in place.
    texture->WakeAfterLoad(kAwakeMadeInCode);
    if ((flags & kFlagNoCreate) == 0)
        texture->Create();
    handedOut.insert(texture->GetInstanceID());
    return texture;
}

// A texture released twice is no longer in the lent set the second time, so it is logged and
// ignored. Listing it as idle twice would let two borrowers receive the same texture.
void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int instanceID = texture->GetInstanceID();
    auto found = handedOut.find(instanceID);
    if (found == handedOut.end())
    {
        LogMessage("Attempting to release RenderTexture that were not gotten as a temp buffer", 0, "", 0, kLogModeError,
                   texture, instanceID);
        return;
    }
    handedOut.erase(found);
    idle.push_back({instanceID, frameCounter});
}

// Counts one frame per call and touches only idle textures; lent ones do not age. With a maxAge of
// 15, a texture released at frame 100 survives frame 115 and goes at 116.
void TempRenderTexturePool::GarbageCollect(int maxAge)
{
    // Wraps instead of overflowing; an entry from before the wrap has a
    // negative age and goes.
    frameCounter = int(uint32_t(frameCounter) + 1u);
    for (auto entry = idle.begin(); entry != idle.end();)
    {
        // Subtracted in 64 bits: just after the wrap, INT_MIN minus a stamp of INT_MAX would not
        // fit an int.
        const int64_t age = int64_t(frameCounter) - int64_t(entry->frameStamp);
        if (age > maxAge || age < 0)
        {
            DestroyTexture(entry->textureInstanceID);
            entry = idle.erase(entry);
        }
        else
            ++entry;
    }
}

// Destroys lent textures as well, so a borrower's pointer is invalid after this call.
void TempRenderTexturePool::ReleaseAll()
{
    for (int instanceID : handedOut)
        DestroyTexture(instanceID);
    for (const IdleEntry& entry : idle)
        DestroyTexture(entry.textureInstanceID);
    handedOut.clear();
    idle.clear();
    ClearGrabPassTextures();
}

void TempRenderTexturePoolFrameStep()
{
    // Does nothing when there is no pool.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->GarbageCollect(kTemporaryRenderTextureMaxAge);
}

void ReleaseTemporaryRenderTextures()
{
    // The textures go first, while the pool still knows their IDs.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->ReleaseAll();
    DestroyTempRenderTexturePool();
}

void RegisterRenderLoopsModule()
{
    constexpr const char* kLibrary = "orvex_renderloops";
    CreateTempRenderTexturePool();
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kTemporaryRenderTextures, &TempRenderTexturePoolFrameStep, kLibrary);
    steps.Fill(PlayerStep::kReleaseTemporaryRenderTextures, &ReleaseTemporaryRenderTextures, kLibrary);
}
