/*
 * Turns stored size and format settings into device surfaces on demand, and tracks which textures
 * are the current render targets. The size and format setters work only while no surfaces exist;
 * Create() checks the settings against the device's capabilities, builds the surfaces and adds
 * their size to a shared total, which DestroySurfaces() takes off again. Binding runs from
 * SetActive() through SetActiveMRT() to ApplyRenderTargets(), which resolves outgoing multisampled
 * targets, switches the device and then updates the shared table of active textures. Loaded
 * textures also sit in one linked list, so that ReleaseAll() can reach them.
 */
#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/GLTextureSettingsTransfer.h"
#include "Runtime/Textures/ScreenManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

namespace
{
constexpr int kDimension2D = 2;
constexpr int kDimension3D = 3;
constexpr int kDimensionCube = 4;
constexpr int kMaxActive = 8;

// Flags of the binding calls. SetActive() hands them on unchanged: SetActiveMRT() reads the two
// discard bits for the load actions, and ApplyRenderTargets() reads the viewport bit and the depth
// bit.
constexpr uint32_t kFlagKeepViewport = 0x1;
constexpr uint32_t kFlagDiscardColor = 0x4;
constexpr uint32_t kFlagDiscardDepth = 0x8;
constexpr uint8_t kLoadActionDontCare = 2;

// Flags for creating surfaces. kNoTexture goes to the colour call as well as the depth call, so
// the two groups must not reuse its bit.
constexpr uint32_t kColorMipmaps = 0x2;
constexpr uint32_t kColorSRGB = 0x4;
constexpr uint32_t kDepthShadowMap = 0x8;
constexpr uint32_t kDepthRequestFlag = 0x20;
constexpr uint32_t kNoTexture = 0x40;
constexpr uint32_t kColorGenerateMips = 0x80;
constexpr uint32_t kResolveSurface = 0x200;

// Bytes per pixel, indexed by colour format. The order must follow the format numbers, and an
// index has to be range-checked first because formats can come from stored data.
constexpr int kColorBytes[kRenderTextureFormatCount] = {4,  4, 8, 4, 2, 2, 2,  4, 4, 8, 8,
                                                        16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
constexpr int kDepthBytes[kRenderTextureDepthFormatCount] = {0, 2, 4};

RenderTexture::SurfaceReleaseHook g_SurfaceReleaseHook = nullptr;
RenderTexture::BackBufferViewportSource g_BackBufferViewport = nullptr;
// Entry 0 is RenderTexture.active; null is the back buffer.
RenderTexture* g_Active[kMaxActive] = {};
// An intrusive list through m_Prev and m_Next, in the order the textures were linked. The count
// changes only where a texture is linked or unlinked.
RenderTexture* g_ListHead = nullptr;
RenderTexture* g_ListTail = nullptr;
int g_ListCount = 0;
// The sum of m_MemorySize over the textures that have surfaces: Create() adds to it and
// DestroySurfaces() subtracts the same amount.
int64_t g_TotalMemory = 0;

bool IsPowerOfTwo(int value)
{
    // Taking 1 away flips the lowest set bit and those below it, so the AND is zero only for a
    // single set bit: 8 & 7 is 0, but 12 & 11 is 8. Zero and negative values are refused first.
    return value > 0 && (value & (value - 1)) == 0;
}

bool IsDepthLikeFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

// Levels of a chain down to 1 x 1 for the larger side.
int MipCount(int width, int height)
{
    // Only the larger side counts: 256 x 64 halves 256 eight times to reach 1, which makes 9
    // levels.
    int size = std::max(width, height);
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

int DefaultRTFormat()
{
    // Can be asked before there is a device; format 0 then stands in for the device's answer.
    const GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetDefaultRTFormat() : 0;
}

int DefaultHDRRTFormat()
{
    const GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
}

RectInt BackBufferViewport()
{
    RectInt viewport{};
    // The source may decline by returning false, and the whole screen is used then, just as when
    // no source is set.
    if (g_BackBufferViewport != nullptr && g_BackBufferViewport(viewport))
        return viewport;
    const ScreenManager& screen = GetScreenManager();
    return RectInt{0, 0, screen.GetWidth(), screen.GetHeight()};
}

bool IsOpenGLRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Stored sizes come from files: a product past 64 bits stays at the top
// instead of wrapping.
uint64_t SaturatingMul(uint64_t a, uint64_t b)
{
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}
} // namespace

// Estimates the bytes from the settings alone, so it also works before creation. A 256 x 256
// texture in colour format 0 and depth format 2 with mips takes 262144 + 87381 for colour and
// 262144 for depth, 611669 in all; four samples multiply that by 4.
int64_t CalculateRenderTextureMemorySize(int width, int height, int volumeDepth, int dimension, int colorFormat,
                                         int depthFormat, int antiAliasing, bool mipMap)
{
    const RenderTextureCaps& caps = GetRenderTextureCaps();
    // Negative sizes count as 0 here, because a cast to unsigned would turn them into huge
    // numbers.
    const uint64_t pixels = SaturatingMul(uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)));
    uint64_t colorBytes = 0;
    if (colorFormat >= 0 && colorFormat < kRenderTextureFormatCount)
    {
        // Where the device has native depth or shadow textures, such a format has no colour
        // storage of its own and only the depth bytes below count.
        const bool trueDepth = (colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
                               (colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
        colorBytes = trueDepth ? 0 : SaturatingMul(uint64_t(kColorBytes[colorFormat]), pixels);
    }
    if (dimension == kDimensionCube)
        colorBytes = SaturatingMul(colorBytes, 6);
    else if (dimension == kDimension3D)
        colorBytes = SaturatingMul(colorBytes, uint64_t(std::max(volumeDepth, 1)));
    // Each mip level has a quarter of the pixels of the one above, so a full chain adds about a
    // third. Depth is added afterwards and so gets neither this third nor the factor for faces or
    // slices.
    if (caps.hasRenderTextureMipmaps && mipMap)
        colorBytes = SaturatingAdd(colorBytes, colorBytes / 3);
    const int depthBytes =
        depthFormat >= 0 && depthFormat < kRenderTextureDepthFormatCount ? kDepthBytes[depthFormat] : 0;
    const uint64_t total = SaturatingAdd(colorBytes, SaturatingMul(pixels, uint64_t(depthBytes)));
    const uint64_t samples = SaturatingMul(total, uint64_t(std::max(antiAliasing, 1)));
    // The sum is unsigned and may have saturated; capping it at INT64_MAX keeps the signed result
    // from turning negative, so size checks still see a huge value.
    return int64_t(std::min<uint64_t>(samples, uint64_t(INT64_MAX)));
}

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = 1;
    // The depth ID is reserved up front, although Create() uses it only when the depth buffer of a
    // colour texture can be sampled as well.
    if (GfxDevice* device = GetRealGfxDevice())
        m_DepthTextureID = device->CreateTextureID();
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
}

RenderTexture::~RenderTexture()
{
    // Normally done by the clean-up; a texture deleted without it must not
    // stay reachable.
    UnlinkFromList();
    for (RenderTexture*& entry : g_Active)
        if (entry == this)
            entry = nullptr;
    // The depth ID belongs to the object and not to its surfaces, so it outlives Release() and a
    // later Create() can use it again.
    if (m_DepthTextureID != 0)
        if (GfxDevice* device = GetRealGfxDevice())
            device->FreeTextureID(m_DepthTextureID);
}

void RenderTexture::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
    // Has to follow the settings' own Reset(), which would otherwise overwrite it; the constructor
    // starts with the same wrap mode.
    m_TextureSettings.m_WrapMode = 1;
}

// The order of the calls is the stored layout, so a field that is moved or added changes what
// existing data reads as. Dimension and volume depth are not stored.
template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // Pads after the run of flags so that the texture settings start on an aligned offset.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}
ORVEX_IMPLEMENT_TRANSFER(RenderTexture)

void RenderTexture::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // Loaded values index the capability and byte tables: refuse them as
    // the setters do.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRenderTextureFormatCount)
    {
        LogError("Invalid RenderTextureFormat!", this);
        m_ColorFormat = 0;
    }
    if (m_DepthFormat < 0 || m_DepthFormat >= kRenderTextureDepthFormatCount)
    {
        LogError("Invalid DepthBufferFormat!", this);
        m_DepthFormat = 2;
    }
    // Sizes below 1 are raised because the texel size is one divided by them, and
    // UpdateTexelSizeAndMipCount() at the end relies on that.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    // Has to come before the mip count is worked out below, or a depth texture would report levels
    // it does not have.
    if (IsDepthLikeFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kDimensionCube)
        m_Height = m_Width;
    // Wrap mode 0 is kept only when both sides are powers of two. The test comes after the cube
    // rule above, so it sees the final height.
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthLikeFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    LinkIntoList();
    UpdateTexelSizeAndMipCount(m_MipMap);
}

// Surfaces go first, while the object is still whole. Release() clears the active table only when
// this texture is entry 0, so the loop also covers a texture bound at entries 1 to 7.
void RenderTexture::MainThreadCleanup()
{
    Release();
    for (RenderTexture*& entry : g_Active)
        if (entry == this)
            entry = nullptr;
    UnlinkFromList();
    UnregisterTextureID(m_DepthTextureID, this);
    Super::MainThreadCleanup();
}

void RenderTexture::LinkIntoList()
{
    // A texture can be woken more than once; unlinking first moves it to the tail instead of
    // entering it twice and counting it double.
    UnlinkFromList();
    m_Prev = g_ListTail;
    m_Next = nullptr;
    if (g_ListTail != nullptr)
        g_ListTail->m_Next = this;
    else
        g_ListHead = this;
    g_ListTail = this;
    ++g_ListCount;
}

void RenderTexture::UnlinkFromList()
{
    // With no predecessor and not being the head, the texture is not in the list. This makes
    // repeated calls harmless, as when both the clean-up and the destructor come here.
    if (g_ListHead != this && m_Prev == nullptr)
        return;
    if (m_Prev != nullptr)
        m_Prev->m_Next = m_Next;
    else
        g_ListHead = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Prev = m_Prev;
    else
        g_ListTail = m_Prev;
    m_Prev = m_Next = nullptr;
    --g_ListCount;
}

int RenderTexture::GetRenderTextureCount()
{
    return g_ListCount;
}

int64_t RenderTexture::GetTotalMemorySize()
{
    return g_TotalMemory;
}

int64_t RenderTexture::GetRuntimeMemorySize() const
{
    return CalculateRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_Dimension, m_ColorFormat, m_DepthFormat,
                                            m_AntiAliasing, m_MipMap);
}

// True only when the device can sample the format as real depth. Without that support a depth or
// shadow format is treated as a colour target, which Create() and the memory estimate both rely
// on.
bool RenderTexture::IsDepthTexture() const
{
    const RenderTextureCaps& caps = GetRenderTextureCaps();
    return (m_ColorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap) ||
           (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture);
}

// Builds the surfaces from the current settings and returns true at once if they exist. The checks
// come first and each logs its own reason; a failure leaves no surfaces behind, so the call can be
// repeated after the settings are changed.
bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    if (IsCreated())
        return true;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    const RenderTextureCaps caps = GetRenderTextureCaps();

    if (m_Width < 1 || m_Height < 1)
    {
        LogError("RenderTexture.Create failed: width & height must be larger than 0", this);
        return false;
    }
    if (m_Dimension == kDimensionCube && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        LogError("RenderTexture.Create failed: cube maps must be power of two and width must match height", this);
        return false;
    }
    if (!device->IsRenderTextureSizeSupported(m_Width, m_Height))
    {
        // Only power-of-two sizes are shrunk, since halving keeps them powers of two; other sizes
        // that are too large fail.
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            LogError("RenderTexture.Create failed: requested size is too large.", this);
            return false;
        }
        if (caps.maxRenderTextureSize <= 3)
        {
            LogError("RenderTexture.Create failed: maxRenderTextureSize is too small", this);
            return false;
        }
        // Halved until the device takes it; a device that refuses even
        // 4 x 4 would otherwise keep this going for ever.
        while (!device->IsRenderTextureSizeSupported(m_Width, m_Height))
        {
            if (m_Width <= 4 && m_Height <= 4)
            {
                LogError("RenderTexture.Create failed: requested size is too large.", this);
                return false;
            }
            // The stored size itself changes. With a limit of 2048, 8192 x 2048 becomes 4096 x
            // 1024 and then 2048 x 512. A cube map stays square because both sides take the same
            // steps.
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    if (m_ColorFormat < 0 || m_ColorFormat >= kRenderTextureFormatCount ||
        !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        LogError("RenderTexture.Create failed: format unsupported.", this);
        return false;
    }
    // Worked out after the shrinking above, so it describes the size that will really be created.
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!powerOfTwo && caps.npotRenderTextureSupport == 0)
    {
        LogError("RenderTexture.Create failed: non-power-of-two sizes not supported.", this);
        return false;
    }
    if (m_Dimension == kDimensionCube && (!caps.hasCubeRenderTextures || IsDepthLikeFormat(m_ColorFormat)))
    {
        LogError("RenderTexture.Create failed: cubemap not supported.", this);
        return false;
    }
    if (m_Dimension == kDimension3D && (!caps.has3DTextures || !caps.hasVolumeRenderTextures))
    {
        LogError("RenderTexture.Create failed: volume texture not supported.", this);
        return false;
    }
    if (m_DepthFormat < 0 || m_DepthFormat >= kRenderTextureDepthFormatCount)
    {
        LogError("Invalid DepthBufferFormat!", this);
        return false;
    }

    const bool depthTexture = IsDepthTexture();
    // A depth texture keeps its contents in the depth buffer, so it needs a depth format. The
    // change is stored and also enters the memory size below.
    if (depthTexture && m_DepthFormat == 0)
    {
        LogWarning("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing "
                   "to a 16 bit depth buffer.",
                   this);
        m_DepthFormat = 1;
    }

    // A request for mips that the device cannot meet is dropped without an error; m_MipMap keeps
    // the request, and the mip count set at the end tells what was made.
    bool mipsAllowed = m_MipMap && caps.hasRenderTextureMipmaps && powerOfTwo;
    if (m_Dimension == kDimensionCube && caps.noCubeRenderTextureMipmaps)
        mipsAllowed = false;
    if (m_Dimension == kDimension3D && caps.noVolumeRenderTextureMipmaps)
        mipsAllowed = false;

    // The default formats are resolved into a local, so m_ColorFormat keeps the request and a
    // later Create() asks the device again. The result also indexes the sample tables, hence the
    // range check.
    int resolvedFormat = m_ColorFormat;
    if (resolvedFormat == kRTFormatDefaultHDR)
        resolvedFormat = device->GetDefaultHDRRTFormat();
    else if (resolvedFormat == kRTFormatDefault)
        resolvedFormat = device->GetDefaultRTFormat();
    if (resolvedFormat < 0 || resolvedFormat >= kRenderTextureFormatCount)
        resolvedFormat = 0;

    int samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!caps.hasRenderTextureMSAA)
        samples = 1;
    else
    {
        // A sample count must be supported by the colour format and the depth format together. The
        // colour masks differ between sRGB and linear use.
        const int32_t colorMask =
            m_SRGB ? caps.srgbColorSampleCountMask[resolvedFormat] : caps.colorSampleCountMask[resolvedFormat];
        const int32_t mask = colorMask & caps.depthSampleCountMask[m_DepthFormat];
        // The bit number is the sample count itself. With bits 2 and 4 set, a request for 8 finds
        // bit 8 clear, halves to 4 and stops there.
        while (samples >= 2 && (mask & (1 << samples)) == 0)
            samples /= 2;
        samples = std::max(samples, 1);
    }
    if (m_Dimension != kDimension2D)
        samples = 1;
    // Decided after the sample count has settled: a texture that still has two or more samples
    // gets no mips, while one that fell back to a single sample keeps them.
    const bool useMips = mipsAllowed && samples < 2;

    // The device's memory counters are 32-bit per texture.
    const int64_t memory = GetRuntimeMemorySize();
    if (memory > std::numeric_limits<int32_t>::max())
    {
        LogError("RenderTexture.Create failed: requested size is too large.", this);
        return false;
    }

    // A device that resolves by itself needs no second surface. Otherwise drawing goes to the
    // multisampled surface and sampling reads the resolved one.
    const bool separateResolve = samples > 1 && !caps.hasMSAAAutoResolve;
    int colorTextureID = 0;
    int resolveTextureID = 0;
    int depthTextureID = 0;
    if (depthTexture)
    {
        // The texture's own ID names the surface that shaders will sample. For a depth texture
        // that is the depth surface, but only with a single sample.
        depthTextureID = samples <= 1 ? m_TextureID : 0;
        m_HasDepthTexture = false;
    }
    else
    {
        // With a separate resolve the ID goes to the resolve surface and the multisampled colour
        // surface gets 0, since it is drawn to and not sampled.
        if (separateResolve)
            resolveTextureID = m_TextureID;
        else
            colorTextureID = m_TextureID;
        // Whether the depth buffer of a colour texture can be sampled under the second ID. This
        // takes a single-sampled 2D texture with a depth format, and a device that allows it.
        m_HasDepthTexture = m_Dimension == kDimension2D && samples < 2 && m_DepthFormat != 0 &&
                            caps.hasDepthTextureOfColorTargets && !caps.noDepthTextureOfColorTargets;
        if (m_HasDepthTexture)
            depthTextureID = m_DepthTextureID;
    }

    uint32_t colorFlags = 0;
    if (useMips)
        colorFlags |= kColorMipmaps;
    if (m_GenerateMips)
        colorFlags |= kColorGenerateMips;
    if (m_SRGB)
        colorFlags |= kColorSRGB;
    // A depth texture still gets a colour surface, because binding needs one, but with no texture
    // behind it.
    if (depthTexture)
        colorFlags |= kNoTexture;
    m_ColorSurface = device->CreateRenderColorSurface(colorTextureID, m_Width, m_Height, samples, m_VolumeDepth,
                                                      m_Dimension, resolvedFormat, colorFlags);
    // The resolve surface has the same size, format and flags as the colour surface but one
    // sample, so a resolve can copy into it directly.
    if (separateResolve)
        m_ResolveSurface = device->CreateRenderColorSurface(resolveTextureID, m_Width, m_Height, 1, m_VolumeDepth,
                                                            m_Dimension, resolvedFormat, colorFlags | kResolveSurface);

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kDepthShadowMap;
    if (m_DepthSurfaceFlag)
        depthFlags |= kDepthRequestFlag;
    // A depth surface is created even for depth format 0; the flag then says there is no texture
    // behind it. A null depth surface therefore means that creation failed.
    if (depthTextureID == 0 && m_DepthFormat == 0)
        depthFlags |= kNoTexture;
    m_DepthSurface = device->CreateRenderDepthSurface(depthTextureID, m_Width, m_Height, samples, m_Dimension,
                                                      m_DepthFormat, depthFlags);

    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr || (separateResolve && m_ResolveSurface == nullptr))
    {
        LogError("RenderTexture.Create failed", this);
        // Some of the surfaces may exist at this point; the call destroys those and skips the null
        // ones. This attempt's size has not been added to the total yet.
        DestroySurfaces();
        m_HasDepthTexture = false;
        return false;
    }

    // Keeps the exact amount added, so DestroySurfaces() takes off the same number even if
    // settings change the estimate in between.
    m_MemorySize = int(memory);
    g_TotalMemory += m_MemorySize;
    RegisterTextureID(m_TextureID, this);
    if (m_HasDepthTexture)
        RegisterTextureID(m_DepthTextureID, this);
    if (m_CreatedFromScript)
    {
        device->SetRenderSurfaceOptions(m_ColorSurface, 2, -4);
        device->SetRenderSurfaceOptions(m_DepthSurface, 2, -4);
    }
    device->SetRenderSurfaceName(m_ColorSurface, GetName());
    device->SetRenderSurfaceName(m_DepthSurface, GetName());
    SetStoredColorSpaceNoDirty(m_SRGB ? 1 : 0);
    // Recomputed from what was really created: the size may have been halved and the mips dropped
    // since the setters last ran.
    UpdateTexelSizeAndMipCount(useMips);
    // Comes last because it does nothing until the texture is created, and it reads
    // m_HasDepthTexture, which was settled above.
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    // Zeroing the size right after the subtraction lets this run again, or on a texture that was
    // never created, without taking anything off twice.
    g_TotalMemory -= m_MemorySize;
    m_MemorySize = 0;
    GfxDevice* device = GetUncheckedGfxDevice();
    for (RenderSurfaceBase** surface : {&m_ColorSurface, &m_ResolveSurface, &m_DepthSurface})
    {
        if (*surface == nullptr)
            continue;
        // The hook runs before the surface is destroyed, so it can still look at the surface and
        // drop what it holds on it.
        if (g_SurfaceReleaseHook != nullptr)
            g_SurfaceReleaseHook(*surface);
        if (device != nullptr)
            device->DestroyRenderSurface(*surface);
        *surface = nullptr;
    }
}

void RenderTexture::Release()
{
    // Only entry 0 is tested, but the whole table is cleared, since the other entries were bound
    // in the same set of targets. The surfaces are destroyed in either case.
    if (g_Active[0] == this)
    {
        LogError("Releasing render texture that is set to be RenderTexture.active!", this);
        std::fill(std::begin(g_Active), std::end(g_Active), nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool useMips)
{
    m_MipCount = 1;
    // A zero side would divide by zero; the old texel size is kept and the mip count stays at 1.
    if (m_Width == 0 || m_Height == 0)
        return;
    // Writes positive values, so a vertical flip made by CorrectVerticalTexelSize() is lost and
    // has to be applied again.
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    if (useMips)
        m_MipCount = MipCount(m_Width, m_Height);
}

void RenderTexture::ApplySettings()
{
    // Before creation the device has nothing under the IDs to set.
    if (!IsCreated())
        return;
    const GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const RenderTextureCaps& caps = GetRenderTextureCaps();
    // A copy is adjusted, so the limits of the current device do not leak into the stored
    // settings.
    GLTextureSettings settings = m_TextureSettings;
    // On the OpenGL renderers, half and full float formats may not be filterable; the filter mode
    // then drops to 0. Each group has its own capability, so one can be filtered while the other
    // is not.
    if (IsOpenGLRenderer(device->GetRenderer()))
    {
        const int f = m_ColorFormat;
        const bool halfGroup = f == 1 || f == 2 || f == 3 || f == 13 || f == 15;
        const bool floatGroup = f == 11 || f == 12 || f == 14;
        if ((halfGroup && !caps.halfFormatsFilterable) || (floatGroup && !caps.floatFormatsFilterable))
            settings.m_FilterMode = 0;
    }
    // Depth contents get no anisotropic filtering. This includes a colour texture with a sampled
    // depth buffer, because both IDs below receive the same settings.
    if (IsDepthLikeFormat(m_ColorFormat) || m_HasDepthTexture)
        settings.m_Aniso = 0;
    const int colorSpace = GetDeviceColorSpace();
    settings.Apply(m_TextureID, m_Dimension, HasMipMap(), colorSpace);
    if (m_HasDepthTexture)
        settings.Apply(m_DepthTextureID, m_Dimension, HasMipMap(), colorSpace);
}

void RenderTexture::SetWidth(int width)
{
    // The surfaces keep the size they were created with, so a change now would make the stored
    // size disagree with them. Release() has to come first; the same holds for the setters that
    // follow.
    if (IsCreated())
    {
        LogError("Setting width of already created render texture is not supported!", this);
        return;
    }
    m_Width = width;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        LogError("Setting height of already created render texture is not supported!", this);
        return;
    }
    m_Height = height;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetAntiAliasing(int samples)
{
    // The value is checked before the created state, so a bad count is reported as such even on a
    // created texture.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        LogError("Invalid antiAliasing value (must be 1, 2, 4 or 8)", this);
        return;
    }
    if (IsCreated())
    {
        LogError("Setting anti-aliasing of already created render texture is not supported!", this);
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (format < 0 || format >= kRenderTextureDepthFormatCount)
    {
        LogError("Invalid DepthBufferFormat!");
        return;
    }
    if (IsCreated())
    {
        LogError("Setting depth format of already created render texture is not supported!", this);
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    // Stores the device's present default in place of the placeholder, and does so before the
    // range check so that the answer is checked too. The HDR placeholder is not replaced here;
    // Create() resolves that one.
    if (format == kRTFormatDefault)
        format = DefaultRTFormat();
    if (format < 0 || format >= kRenderTextureFormatCount)
    {
        LogError("Invalid RenderTextureFormat!");
        return;
    }
    if (IsCreated())
    {
        LogError("Setting color format of already created render texture is not supported!", this);
        return;
    }
    m_ColorFormat = format;
    if (IsDepthLikeFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    if (IsCreated())
    {
        LogError("Setting dimension of already created render texture is not supported!", this);
        return;
    }
    m_Dimension = dimension;
}

// Unlike the other setters, this one ignores the call without a message once the texture is
// created.
void RenderTexture::SetVolumeDepth(int depth)
{
    if (!IsCreated())
        m_VolumeDepth = std::max(depth, 1);
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (IsCreated())
    {
        LogError("Setting mipmap mode of already created render texture is not supported!", this);
        return;
    }
    const RenderTextureCaps& caps = GetRenderTextureCaps();
    // Uses the dimension set so far, so SetDimension() should come before this. Create() repeats
    // the checks, which covers a dimension changed afterwards.
    m_MipMap = mipMap && caps.hasRenderTextureMipmaps &&
               !(m_Dimension == kDimensionCube && caps.noCubeRenderTextureMipmaps) &&
               !(m_Dimension == kDimension3D && caps.noVolumeRenderTextureMipmaps);
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    // Turning generation off is refused while the texture has both mips and a depth buffer: the
    // call warns and stores true. The outcome depends on the mip and depth settings at this
    // moment, so they have to be set first.
    if (!generate && m_MipMap && m_DepthFormat != 0)
    {
        LogWarning("Mipmapped RenderTextures with manual mip generation can't have depth buffer");
        generate = true;
    }
    if (IsCreated())
    {
        LogError("Setting mipmap generation of already created render texture is not supported!", this);
        return;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        LogError("Setting sRGB mode of already created render texture is not supported!", this);
        return;
    }
    // A request for sRGB holds only if the project's colour space is 1 and the format is not the
    // default HDR one. The format is read now, so it has to be set before this.
    m_SRGB = sRGB && PlayerSettings::ColorSpaceInUse() == 1 && m_ColorFormat != DefaultHDRRTFormat();
}

void RenderTexture::DiscardContents()
{
    if (IsCreated())
        DiscardContents(this, true, true);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (IsCreated())
        DiscardContents(this, color, depth);
}

// Tells the device that the contents need not be kept. A null texture means the back buffer, whose
// surfaces come from the device. Discarding colour covers the resolve surface too, since it holds
// a second copy of the same image.
void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    RenderSurfaceBase* colorSurface =
        texture != nullptr ? texture->m_ColorSurface : device->GetBackBufferColorSurface();
    RenderSurfaceBase* resolveSurface = texture != nullptr ? texture->m_ResolveSurface : nullptr;
    RenderSurfaceBase* depthSurface =
        texture != nullptr ? texture->m_DepthSurface : device->GetBackBufferDepthSurface();
    if (color)
    {
        if (colorSurface != nullptr)
            device->DiscardContents(colorSurface);
        if (resolveSurface != nullptr)
            device->DiscardContents(resolveSurface);
    }
    if (depth && depthSurface != nullptr)
        device->DiscardContents(depthSurface);
}

// Copies the multisampled colour into the surface that shaders sample. Does nothing for textures
// without a resolve surface: those with one sample and those the device resolves itself.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ColorSurface == nullptr || m_ResolveSurface == nullptr)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->ResolveColorSurface(m_ColorSurface, m_ResolveSurface);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    GfxDevice* device = GetUncheckedGfxDevice();
    // A multisampled texture is read through its resolve surface; one the
    // device resolves itself (or that got a single sample) has none.
    RenderSurfaceBase* destination =
        m_AntiAliasing > 1 && m_ResolveSurface != nullptr ? m_ResolveSurface : m_ColorSurface;
    if (device == nullptr || destination == nullptr)
        return;
    // The part left of or below the origin is cut off the size before the origin moves to 0: x =
    // -10 with width 100 becomes x = 0 with width 90. Clamping x first would lose the amount to
    // cut.
    if (y < 0)
        height += y;
    if (x < 0)
        width += x;
    height = std::min(height, m_Height);
    width = std::min(width, m_Width);
    x = std::max(x, 0);
    y = std::max(y, 0);
    device->GrabIntoRenderTexture(destination, m_DepthSurface, x, y, width, height);
    device->GetFrameStats().m_Device.renderTargetChanges += 1;
}

void RenderTexture::CorrectVerticalTexelSize(bool upright)
{
    if (RenderTexturesNeedNoFlip())
        return;
    // Flips the sign only when it disagrees with the wanted direction, so repeated calls with the
    // same argument change nothing.
    if ((upright && m_TexelSizeY < 0.0f) || (!upright && m_TexelSizeY > 0.0f))
        m_TexelSizeY = -m_TexelSizeY;
}

bool RenderTexture::IsEnabled()
{
    return RenderTextureIsEnabled();
}

// Returns a texture only if it has surfaces by the end; null, disabled render textures and a
// failed Create() all give null, which SetActive() treats as the back buffer.
RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (texture == nullptr || !IsEnabled())
        return nullptr;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

// Binds one texture as a set of one. If it cannot be created the back buffer is bound instead, so
// a result of true does not prove that the texture itself is active.
bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    RenderTexture* usable = EnsureCreated(texture);
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (usable != nullptr)
    {
        color = usable->m_ColorSurface;
        depth = usable->m_DepthSurface;
        if (!usable->HasMipMap())
            mipLevel = 0;
    }
    else
        mipLevel = 0;
    return SetActiveMRT(1, &color, depth, &usable, mipLevel, cubeFace, flags);
}

bool RenderTexture::SetActiveMRT(int count, RenderSurfaceBase* const* colorSurfaces, RenderSurfaceBase* depthSurface,
                                 RenderTexture* const* textures, int mipLevel, int cubeFace, uint32_t flags)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    RenderSurfaceBase* backColor = device->GetBackBufferColorSurface();
    RenderSurfaceBase* backDepth = device->GetBackBufferDepthSurface();

    const bool enabled = IsEnabled();
    // At least one colour target and at most as many as the table holds. With render textures
    // disabled the set shrinks to one, and the loop fills it with the back buffer.
    count = enabled ? std::clamp(count, 1, kMaxActive) : 1;
    GfxRenderTargetSetup setup;
    setup.colorCount = count;
    // One load and store action for the colours (the first's) and one for
    // depth; the surfaces forget their pending ones once bound.
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* color = enabled && colorSurfaces != nullptr ? colorSurfaces[i] : nullptr;
        // A null entry in the list stands for the back buffer.
        if (color == nullptr)
            color = backColor;
        setup.color[i] = color;
        if (color == nullptr)
            continue;
        if (i == 0)
        {
            setup.colorLoadAction = (flags & kFlagDiscardColor) != 0 ? kLoadActionDontCare : color->loadAction;
            setup.colorStoreAction = color->discardOnUnbind;
        }
        // Pending actions serve for one bind only. They are cleared on each colour surface, also
        // on those after the first, whose actions are not used.
        color->loadAction = 0;
        color->discardOnUnbind = 0;
    }
    RenderSurfaceBase* depth = enabled && depthSurface != nullptr ? depthSurface : backDepth;
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = (flags & kFlagDiscardDepth) != 0 ? kLoadActionDontCare : depth->loadAction;
        setup.depthStoreAction = depth->discardOnUnbind;
        depth->loadAction = 0;
        depth->discardOnUnbind = 0;
    }

    const RenderSurfaceBase* first = setup.color[0];
    // Limits the level to those the first surface can have: 256 x 256 has 9, so a request for 20
    // becomes 8. The back buffer has only level 0.
    if (mipLevel < 0 || first == nullptr || first->isBackBuffer)
        mipLevel = 0;
    else
        mipLevel = std::min(mipLevel, MipCount(first->width, first->height) - 1);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;

    // Without render textures only the back buffer's entry is meaningful.
    RenderTexture* bound[kMaxActive] = {};
    // An entry that ended up on the back buffer is recorded as null, even if the caller passed a
    // texture for it, so the table matches what is bound.
    if (enabled && textures != nullptr)
        for (int i = 0; i < count; ++i)
            bound[i] = setup.color[i] != nullptr && !setup.color[i]->isBackBuffer ? textures[i] : nullptr;
    return ApplyRenderTargets(setup, bound, flags);
}

bool RenderTexture::ApplyRenderTargets(const GfxRenderTargetSetup& setup, RenderTexture* const* textures,
                                       uint32_t flags)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    // Refused before anything is touched, so the previous targets stay bound and the table of
    // active textures still matches them.
    if (textures != nullptr && textures[0] != nullptr && textures[0]->GetDimension() == kDimension3D)
    {
        LogMessageOnce("3D RenderTexture cannot be set as active render target", kLogModeError, textures[0]);
        return false;
    }

    // A multisampled texture that stops being a target is resolved; one
    // that stays bound only when the depth contents are discarded too.
    const bool resolveStaying = (flags & kFlagDiscardDepth) != 0;
    const int boundCount = std::min(device->GetActiveRenderTargetCount(), kMaxActive);
    // This must run before the new targets are set, because both the table and the device's colour
    // surfaces still describe the old ones here.
    for (int i = 0; i < boundCount; ++i)
    {
        RenderTexture* previous = g_Active[i];
        if (previous == nullptr || previous->m_AntiAliasing < 2)
            continue;
        const RenderSurfaceBase* surface = device->GetActiveRenderColorSurface(i);
        // Compares surfaces and not slots, so a texture that only moves to another slot counts as
        // staying bound.
        const bool staysBound =
            std::find(setup.color, setup.color + setup.colorCount, surface) != setup.color + setup.colorCount;
        if (staysBound && !resolveStaying)
            continue;
        previous->ResolveAntiAliasedSurface();
    }

    device->SetRenderTargets(setup);
    // Entries past the new count are cleared as well; otherwise a texture from a larger earlier
    // set would still look active and could be resolved again.
    for (int i = 0; i < kMaxActive; ++i)
        g_Active[i] = textures != nullptr && i < setup.colorCount ? textures[i] : nullptr;

    const RenderSurfaceBase* first = setup.color[0];
    const bool onBackBuffer = first == nullptr || first->isBackBuffer;
    // Binding resets the viewport to the whole target unless the caller asks to keep it. For a
    // texture this is the size of the chosen level: 512 x 256 at level 2 gives 128 x 64.
    if ((flags & kFlagKeepViewport) == 0)
    {
        if (onBackBuffer)
            device->SetViewport(BackBufferViewport());
        else
            device->SetViewport(RectInt{0, 0, first->width >> setup.mipLevel, first->height >> setup.mipLevel});
    }
    // Only textures are drawn upside down, and only on devices that need the flip; returning to
    // the back buffer switches it off again.
    device->SetInvertProjectionMatrix(!onBackBuffer && !RenderTexturesNeedNoFlip());
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return g_Active[0];
}

// An index outside the table gives null, the same answer as for the back buffer or an unused
// entry.
RenderTexture* RenderTexture::GetActive(int index)
{
    return index >= 0 && index < kMaxActive ? g_Active[index] : nullptr;
}

void RenderTexture::ReleaseAll()
{
    // Binds the back buffer first; otherwise releasing the active texture would log an error.
    SetActive(nullptr, 0, -1, 0);
    // Release() leaves the list links alone, so the walk can go on from the texture just released.
    // The textures stay listed and can be created again.
    for (RenderTexture* texture = g_ListHead; texture != nullptr; texture = texture->m_Next)
        texture->Release();
}

void RenderTexture::SetGlobalShaderProperty(RenderTexture* texture, FastPropertyName name)
{
    ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return;
    // Null puts texture ID 0 under the name, so that shaders do not go on reading whatever was set
    // there before.
    if (texture == nullptr)
    {
        context->properties.SetTextureByID(name, 0, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    const Shading::SheetTexture sheetTexture = texture->GetSheetTexture();
    context->properties.SetTextureWithScaleOffset(name, &sheetTexture, 1.0f, 1.0f, 0.0f, 0.0f);
}

// There is one hook for all render textures, and a new one replaces the old. Null removes it,
// since it is tested before each call.
void RenderTexture::SetSurfaceReleaseHook(SurfaceReleaseHook hook)
{
    g_SurfaceReleaseHook = hook;
}

// Also a single slot. The source is asked each time the back buffer is bound without the
// keep-viewport flag, so a change takes effect at the next such bind.
void RenderTexture::SetBackBufferViewportSource(BackBufferViewportSource source)
{
    g_BackBufferViewport = source;
}

void RegisterRenderTextureClass()
{
    RegisterClassInitCallbacks(RenderTexture::kClassID, &RenderTexture::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
}
