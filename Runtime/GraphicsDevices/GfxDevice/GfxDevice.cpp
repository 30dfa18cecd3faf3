/*
 * Implements the device-independent half of the graphics device: built-in shader parameters,
 * statistics, ID counters, cleanups and helpers that derived devices share. The constructor sets
 * up the parameter block, the immediate mode and the deformed mesh table, and the destructor runs
 * the registered cleanups before taking these down. The dynamic and default vertex buffers are
 * created when first asked for and kept until released. Buffer list linking also lives here, as
 * free functions that work on any list head.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/ImmediateMode.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The first ID handed out is 11.
std::atomic<int> s_TextureIDCounter{10};
// The first ID handed out is 1.
std::atomic<int> s_ComputeBufferIDCounter{0};

// A function-local static exists as soon as it is asked for, so a cleanup can be registered during
// static initialization in any order.
std::vector<GfxDeviceCleanup>& DeviceCleanups()
{
    static std::vector<GfxDeviceCleanup> cleanups;
    return cleanups;
}

// The sheets sit below the device; they reach its built-in texture slots
// through this.
const Shading::TexEnv* CurrentBuiltinTexEnv(int index)
{
    // The device is looked up at each call, so the registered function stays usable when the
    // device is replaced or absent.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || index < 0 || index >= kBuiltinTexEnvCount)
        return nullptr;
    return &device->GetBuiltinParamValues().texEnvs[index];
}
} // namespace

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    std::memset(vectors, 0, sizeof(vectors));
    std::memset(matrices, 0, sizeof(matrices));
    // After the blanket zeroing, vectors 8 to 15 start with x at 1.
    for (int i = 8; i <= 15; ++i)
        vectors[i].x = 1.0f;
}

GfxDevice::GfxDevice()
{
    static std::atomic<uint32_t> s_NextSerial{1};
    // Serials start at 1 and count up across devices, which tells a new device from an earlier one
    // even at the same address.
    m_Serial = s_NextSerial.fetch_add(1, std::memory_order_relaxed);
    m_BuiltinParams = ORVEX_NEW(kMemGfxDevice, BuiltinShaderParamValues);
    Shading::SetBuiltinTexEnvSource(&CurrentBuiltinTexEnv);
    m_Stats.ResetFrameStats();
    m_SavedStats.ResetFrameStats();
    m_ImmediateMode = ORVEX_NEW(kMemGfxDevice, ImmediateMode, *this);
    CreateDeformedMeshTable();
}

// Cleanups run first, while the parameters and immediate mode they may use through the device
// still exist. A cleanup that needs a derived device's overrides must be run from that class's
// destructor, since its part is gone by now; this call then does nothing.
GfxDevice::~GfxDevice()
{
    RunDeviceCleanups();
    DestroyDeformedMeshTable();
    ReleaseDynamicVBO();
    ORVEX_DELETE(kMemGfxDevice, m_ImmediateMode);
    ORVEX_DELETE(kMemGfxDevice, m_BuiltinParams);
}

void RegisterGfxDeviceCleanup(GfxDeviceCleanup cleanup)
{
    std::vector<GfxDeviceCleanup>& cleanups = DeviceCleanups();
    // Null and already registered functions are ignored, so registering repeatedly still gives one
    // call per device.
    if (cleanup != nullptr && std::find(cleanups.begin(), cleanups.end(), cleanup) == cleanups.end())
        cleanups.push_back(cleanup);
}

void GfxDevice::RunDeviceCleanups()
{
    if (m_CleanupsRun)
        return;
    // Set before the loop, so a cleanup that leads back here does not start the run again.
    m_CleanupsRun = true;
    for (GfxDeviceCleanup cleanup : DeviceCleanups())
        cleanup(*this);
}

void GfxDevice::InvalidateState()
{
    m_InvertCulling = false;
    m_ForceCullMode = -1;
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->Reset();
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // Needed because the change below is a sign flip: applying it twice for the same setting would
    // undo it.
    if (enable == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = enable;
    m_BuiltinParams->vectors[kBuiltinVectorProjectionParams].x = enable ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParams->matrices[kBuiltinMatrixProjection];
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // Bit 2 of the type marks an odd negative scale: 4 sets it, 3 does not.
    SetOddNegativeScale(((transformType >> 2) & 1) != 0);
}

// Converts the matrix in place, so it must be applied just once to a given matrix. With apiNative
// set, the matrix is left as it is, even if invertY is set.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool apiNative, bool invertY) const
{
    if (apiNative)
        return;
    if (invertY)
    {
        // Elements 1, 5, 9 and 13 are the row that yields y, as the matrix is stored by columns.
        m[1] = -m[1];
        m[5] = -m[5];
        m[9] = -m[9];
        m[13] = -m[13];
    }
    // Maps clip depth from the range -w to w onto 0 to w by replacing z with half of z plus w: z =
    // -w gives 0 and z = w gives w.
    for (int c = 0; c < 4; ++c)
        m[c * 4 + 2] = 0.5f * m[c * 4 + 2] + 0.5f * m[c * 4 + 3];
}

void GfxDevice::SetLODFade(float value)
{
    // Stores the fade and a copy rounded down to sixteenths. 0.53 gives 8 and thus 0.5; 1.0 gives
    // 16, which is capped at 15/16.
    const float q = std::floor(value * 16.0f);
    Vector4f& fade = m_BuiltinParams->vectors[kBuiltinVectorLODFade];
    fade.x = value;
    fade.y = q > 15.0f ? 0.9375f : q * 0.0625f;
    fade.z = 0.0f;
    fade.w = 0.0f;
}

GpuProgram* GfxDevice::CreateGpuProgram(const char* source, void* outputRecord)
{
    // The record arrives untyped and must really be a CreateGpuProgramOutput, as the cast is
    // unchecked.
    return CreateGpuProgramFromSource(source, static_cast<CreateGpuProgramOutput*>(outputRecord), m_Renderer,
                                      GetApiLevel());
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::AddBatchingStats(int triangles, int vertices, int objects)
{
    // Each call counts as one batch, whatever it holds.
    m_Stats.m_Device.staticBatches += 1;
    m_Stats.m_Device.staticBatchedObjects += objects;
    m_Stats.m_Device.staticBatchedTriangles += triangles;
    m_Stats.m_Device.staticBatchedVertices += vertices;
}

void GfxDevice::AddDynamicBatchingStats(int triangles, int vertices, int objects)
{
    m_Stats.m_Device.dynamicBatches += 1;
    m_Stats.m_Device.dynamicBatchedObjects += objects;
    m_Stats.m_Device.dynamicBatchedTriangles += triangles;
    m_Stats.m_Device.dynamicBatchedVertices += vertices;
}

int GfxDevice::GetCurrentTargetWidth() const
{
    // With no active color surface the size is reported as 0.
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::IsRenderTextureSizeSupported(int width, int height) const
{
    const int maximum = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maximum && height <= maximum;
}

int GfxDevice::CreateTextureID()
{
    // fetch_add returns the value before the add, so adding 1 gives the caller its own new ID even
    // when threads race.
    return s_TextureIDCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
}

int GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
}

void GfxDevice::RegisterNativeTexture(int textureID, intptr_t nativeTexture, int /*dimension*/)
{
    TextureIdMap::Insert(textureID, reinterpret_cast<void*>(nativeTexture));
}

void GfxDevice::UnregisterTexture(int textureID)
{
    TextureIdMap::Erase(textureID);
}

void GfxDevice::ResetDynamicVBOFrame()
{
    // Creates the dynamic buffer if there is none yet.
    GetDynamicVBO().NewFrame();
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::IssuePluginEvent(int /*eventID*/)
{
    // The plug-in event dispatcher arrives with the player.
}

void GfxDevice::IssuePluginCallback(void (*function)(void*), void* data)
{
    // The begin and end calls stay paired even when the function is null.
    BeginNativeCallback();
    if (function != nullptr)
        function(data);
    EndNativeCallback();
}

// Creates the buffer on first use and again after ReleaseDynamicVBO. There is no lock, so first
// use must not race.
DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxDevice::ReleaseDynamicVBO()
{
    delete m_DynamicVBO;
    // Nulled so that a second release is harmless and the next GetDynamicVBO makes a new one.
    m_DynamicVBO = nullptr;
}

// Measures the rectangle from the opposite edge: in a target 100 high, y 10 and height 20 become y
// 70 and height 20. Taking the smaller and larger edge copes with negative heights. Parts below 0
// are cut off: y 90 and height 20 give y 0 and height 10.
RectInt GfxDevice::FlipRectVertically(const RectInt& rect, int targetHeight)
{
    const int a = targetHeight - rect.y;
    const int b = targetHeight - rect.y - rect.height;
    RectInt result = rect;
    result.y = std::max(0, std::min(a, b));
    result.height = std::max(0, std::max(a, b) - result.y);
    return result;
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const* /*programs*/, const void* /*propertySheet*/,
                                               const void* /*passContext*/)
{
    LogMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead", 0, __FILE__,
               __LINE__, kLogModeError);
}

// The buffer must not be in a list already, since its old links are overwritten.
void LinkGfxBuffer(GfxBuffer*& head, GfxBuffer* buffer)
{
    buffer->m_Previous = nullptr;
    buffer->m_Next = head;
    if (head != nullptr)
        head->m_Previous = buffer;
    head = buffer;
    // Keeps the address of the head variable itself, so that unlinking can update it; the variable
    // must stay in place while buffers are linked.
    buffer->m_ListHead = &head;
}

void UnlinkGfxBuffer(GfxBuffer* buffer)
{
    if (buffer->m_ListHead == nullptr)
        return;
    // A buffer without a predecessor is the first, so the head moves on to its successor.
    if (buffer->m_Previous != nullptr)
        buffer->m_Previous->m_Next = buffer->m_Next;
    else
        *buffer->m_ListHead = buffer->m_Next;
    if (buffer->m_Next != nullptr)
        buffer->m_Next->m_Previous = buffer->m_Previous;
    buffer->m_Previous = buffer->m_Next = nullptr;
    // A null list head marks the buffer as unlinked, which makes a repeated unlink return early.
    buffer->m_ListHead = nullptr;
}

void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::ReleaseSharedTextureData(ThreadSharedObject* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::ReleaseThreadSharedObject(ThreadSharedObject* object)
{
    if (object != nullptr)
        object->Release();
}

// Supplies a stream in which every vertex holds the same constant bytes, with room for at least
// vertexCount vertices. Any variant other than 1 is treated as 0.
VertexStreamSource GfxDevice::GetDefaultVertexStream(int variant, int vertexCount)
{
    variant = variant == 1 ? 1 : 0;
    int count = 1;
    // Rounds the count up to a power of two, so slowly growing requests don't refill each time:
    // 100 becomes 128, and 0 stays at 1.
    while (count < vertexCount)
        count *= 2;
    if (m_DefaultVertexStreams[variant] == nullptr)
        m_DefaultVertexStreams[variant] = CreateVertexBuffer();
    VertexBuffer* buffer = m_DefaultVertexStreams[variant];
    // Refilled only when too small; a larger buffer already holds the same pattern throughout.
    if (buffer != nullptr && m_DefaultVertexStreamCounts[variant] < count)
    {
        static const uint8_t kNormal[8] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00};
        static const uint8_t kColor[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
        const uint8_t* pattern = variant == 1 ? kNormal : kColor;
        // Eight bytes per vertex, matching both the pattern length and the stride returned below.
        std::vector<uint8_t> bytes(size_t(count) * 8);
        for (size_t i = 0; i < bytes.size(); i += 8)
            std::memcpy(&bytes[i], pattern, 8);
        UpdateVertexBuffer(buffer, 0, 0, int(bytes.size()), bytes.data(), 0);
        m_DefaultVertexStreamCounts[variant] = count;
    }
    return VertexStreamSource{buffer, 8};
}

void GfxDevice::ReleaseDefaultVertexStreams()
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->ReleaseBuffers();
    for (int i = 0; i < 2; ++i)
    {
        if (m_DefaultVertexStreams[i] != nullptr)
            DeleteVertexBuffer(m_DefaultVertexStreams[i]);
        m_DefaultVertexStreams[i] = nullptr;
        // The count must go back to 0 along with the buffer, or the next request would take the
        // new, empty buffer as already filled.
        m_DefaultVertexStreamCounts[i] = 0;
    }
}
