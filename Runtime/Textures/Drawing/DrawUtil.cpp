/*
 * Draws meshes and vertex-less geometry at once on the global device. Mesh draws normally ask the
 * mesh for buffers that match the channels of the bindings and issue a single-range DrawBuffers
 * call; on renderers 0 and 18 DrawMeshRaw converts the vertices into a dynamic chunk instead.
 * Vertex-less draws check the device's capabilities first and then add to the frame counters
 * themselves. The one piece of state kept here is the camera view callback, which
 * DrawMeshWithMatrix asks before it replaces the device matrices.
 */
#include "Runtime/Textures/Drawing/DrawUtil.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/VertexFormat.h"

#include <cstdint>
#include <cstring>

namespace
{
// Null until a source is installed; DrawMeshWithMatrix then keeps the view matrix the device
// already has.
CurrentCameraViewSource s_CurrentCameraView = nullptr;

// Renderers that take no mesh buffers: the draw goes through the dynamic
// vertex buffer instead.
bool DrawsThroughDynamicBuffer(const GfxDevice& device)
{
    return device.GetRenderer() == 0 || device.GetRenderer() == 18;
}

void AddVertexlessDrawStats(GfxDevice& device, int64_t count)
{
    GfxDeviceStats::DeviceCounters& counters = device.GetFrameStats().m_Device;
    // The count comes in as 64 bits and is clamped to the 32-bit counters: 100000 vertices times
    // 50000 instances is 5000000000 and counts as 2147483647, a negative product as 0.
    const int32_t added = count > INT32_MAX ? INT32_MAX : count < 0 ? 0 : int32_t(count);
    counters.drawCalls += 1;
    counters.drawRanges += 1;
    counters.primitives += added;
    counters.primitives2 += added;
    counters.vertices += added;
}

// The submesh index must already be in range, as DrawMeshRaw makes it. Missing data or a refused
// chunk ends the call without a draw or a message.
void DrawMeshThroughDynamicBuffer(GfxDevice& device, const VertexChannelBindings& channels, const Mesh& mesh,
                                  size_t subMesh)
{
    const VertexData& data = mesh.GetVertexData();
    // Channels the bindings want but the mesh lacks are left out, so the conversion reads just
    // what exists.
    const uint32_t wanted = channels.ChannelMask() & data.GetChannelMask();
    const SubMesh& sub = mesh.GetSubMesh(subMesh);
    const uint16_t* indices = mesh.GetSubMeshIndexPointer(subMesh);
    // The vertices of the whole mesh are copied, not just those of the submesh, so its indices can
    // be copied unchanged.
    const uint32_t vertexCount = data.GetVertexCount();
    if (wanted == 0 || vertexCount == 0 || indices == nullptr || data.GetDataPtr() == nullptr)
        return;
    ChannelInfoLayout layout;
    const int stride = BuildDefaultChannelLayout(wanted, kDefaultVertexChannelFormats, layout);
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (stride <= 0 || !vbo.GetChunk(uint32_t(stride), vertexCount, sub.indexCount, sub.topology, chunk))
        return;
    StreamInfoArray streams = {};
    // The chunk has one interleaved stream: stream 0 carries every wanted channel.
    streams[0].channelMask = wanted;
    streams[0].stride = uint8_t(stride);
    ConvertVertexData(vertexCount, wanted, data.GetStreams(), data.GetChannels(), data.GetDataPtr(), streams, layout,
                      static_cast<uint8_t*>(chunk.vertexPointer));
    if (chunk.indexPointer != nullptr)
        std::memcpy(chunk.indexPointer, indices, size_t(sub.indexCount) * sizeof(uint16_t));
    // All writes through the chunk's pointers must be done by now; the chunk is released with its
    // final counts and then drawn.
    vbo.ReleaseChunk(chunk, vertexCount, sub.indexCount);
    VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(wanted);
    vbo.DrawChunk(chunk, channels.ToInputMap(), format != nullptr ? format->GetVertexDeclaration(wanted) : nullptr);
}
} // namespace

void DrawUtil::DrawMeshBuffers(const MeshBuffers& buffers, const Mesh& mesh, const VertexChannelBindings& channels,
                               int subMesh)
{
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    // A negative index draws submesh 0 and one past the end the last: of 3 submeshes, -1 gives 0
    // and 7 gives 2. The empty mesh has to return earlier, since count - 1 would wrap.
    const size_t index = subMesh < 0 ? 0 : size_t(subMesh) < count ? size_t(subMesh) : count - 1;
    const DrawBuffersRange range = mesh.GetSubMeshDrawRange(index, false);
    GetGfxDevice().DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1, buffers.vertexDecl,
                               channels.ToInputMap());
}

void DrawUtil::DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, int subMesh)
{
    MeshBuffers buffers;
    // Draws nothing when the mesh cannot supply buffers for these channels.
    if (mesh.GetMeshBuffers(buffers, channels.ChannelMask()))
        DrawMeshBuffers(buffers, mesh, channels, subMesh);
}

void DrawUtil::DrawMeshRaw(const VertexChannelBindings& channels, Mesh& mesh, int subMesh)
{
    GfxDevice& device = GetGfxDevice();
    if (!DrawsThroughDynamicBuffer(device))
    {
        DrawMeshSubset(channels, mesh, subMesh);
        return;
    }
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    // The same clamping as in DrawMeshBuffers, repeated because this path does not pass through
    // it.
    DrawMeshThroughDynamicBuffer(device, channels, mesh,
                                 subMesh < 0               ? 0
                                 : size_t(subMesh) < count ? size_t(subMesh)
                                                           : count - 1);
}

void DrawUtil::DrawMeshWithMatrix(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix,
                                  int subMesh, int transformType)
{
    GfxDevice& device = GetGfxDevice();
    // Copies, taken before either matrix is replaced, so that both can be put back after the
    // draws.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    Matrix4x4f cameraView;
    if (s_CurrentCameraView != nullptr && s_CurrentCameraView(cameraView))
        device.SetViewMatrix(cameraView);
    SetupWorldMatrix(matrix, transformType);
    // The loop is needed here because DrawMeshBuffers would turn -1 into submesh 0.
    if (subMesh == -1)
    {
        for (size_t i = 0, count = mesh.GetSubMeshCount(); i < count; ++i)
            DrawMeshSubset(channels, mesh, int(i));
    }
    else
        DrawMeshSubset(channels, mesh, subMesh);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawUtil::DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    // Counts of 0 and 1 need no instancing and pass on every device.
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        LogError("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    // Both factors are widened before the product, so it cannot overflow before the clamp.
    AddVertexlessDrawStats(device, int64_t(vertexCount) * int64_t(instanceCount));
}

void DrawUtil::DrawProceduralIndirect(int topology, int argumentBuffer, uint32_t argumentOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        LogError("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentBuffer == 0)
    {
        LogError("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, argumentBuffer, argumentOffset);
    // The counts live on the device: one of each.
    AddVertexlessDrawStats(device, 1);
}

void SetCurrentCameraViewSource(CurrentCameraViewSource source)
{
    s_CurrentCameraView = source;
}

void SetupWorldMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}
