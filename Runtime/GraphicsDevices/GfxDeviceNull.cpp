/*
 * Stands in for a drawing device by recording what it is told and executing none of it. Buffer and
 * declaration calls split on m_AsMetal: in that mode buffers are byte vectors linked into the
 * device's lists, otherwise creation returns null and update, write and delete do nothing. Render
 * states are shared descriptors, surfaces are plain records without pixels, and uploads only note
 * their texture ID. Draws gather in m_Draws; PresentFrame copies them out and leaves the clearing
 * to whatever opens the next frame.
 */
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"

#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Textures/ScreenManager.h"

#include <cstring>

GfxDeviceNull::GfxDeviceNull(bool asMetal) : m_AsMetal(asMetal), m_KeepsDrawList(asMetal)
{
    m_Renderer = kGfxRendererNull;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    m_BackColor.isColor = 1;
    m_BackColor.isBackBuffer = 1;
    m_BackColor.samples = 1;
    m_BackDepth.isBackBuffer = 1;
    m_BackDepth.samples = 1;
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    // The device starts with its own back buffer records bound. They are members of the device,
    // not memory from AllocRenderSurface.
    m_Active.color[0] = &m_BackColor;
    m_Active.depth = &m_BackDepth;
    m_Active.colorCount = 1;
    m_Active.cubemapFace = -1;
    if (m_AsMetal)
        SetMetalCapabilities(GetGraphicsCaps());
}

GfxDeviceNull::~GfxDeviceNull()
{
    RunDeviceCleanups();
    // The dynamic buffer hands its buffers back to this device, not the base.
    ReleaseDynamicVBO();
    // Each pass deletes the head and relies on the delete call to unlink it, which is what ends
    // the loop. Outside Metal mode DeleteIndexBuffer returns without unlinking, but the lists are
    // then still null because only the Metal paths link into them.
    while (m_IndexBuffers != nullptr)
        DeleteIndexBuffer(static_cast<IndexBuffer*>(m_IndexBuffers));
    while (m_VertexBuffers != nullptr)
        DeleteVertexBuffer(static_cast<VertexBuffer*>(m_VertexBuffers));
}

namespace
{
class GpuProgramNull final : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters*, const uint8_t*) override {}
};
} // namespace

// The tag found in the text is the only thing that decides; the empty program never looks at the
// source again and outputRecord is left untouched. Null text, a tag not listed here or the plain
// null mode falls through to the base class.
GpuProgram* GfxDeviceNull::CreateGpuProgram(const char* source, void* outputRecord)
{
    if (m_AsMetal && source != nullptr)
        switch (FindGpuProgramTag(source, nullptr))
        {
        case kGpuProgramTagGLES31AEP:
        case kGpuProgramTagGLES31:
        case kGpuProgramTagGLES3:
        case kGpuProgramTagGLES:
        case kGpuProgramTagMetal:
            return new GpuProgramNull();
        default:
            break;
        }
    return GfxThreadableDevice::CreateGpuProgram(source, outputRecord);
}

DynamicVBO* GfxDeviceNull::CreateDynamicVBO()
{
    if (m_AsMetal)
        return new GenericDynamicVBO(*this, 2, 4194304, 65536);
    return new GenericDynamicVBO(*this, 1, 0, 0);
}

// Resizing keeps the old bytes up to the new size and fills growth with zeros, so null data sizes
// the buffer without clearing it: going from 16 to 64 bytes keeps 16 and adds 48 zeros. Growth may
// move the storage, which ends pointers handed out earlier by BeginMemoryBufferWrite. Callers turn
// negative sizes away before the cast to size_t.
template <class B> void GfxDeviceNull::UpdateMemoryBuffer(B* buffer, int usage, int mode, int size, const void* data)
{
    auto* memory = static_cast<MemoryBuffer<B>*>(buffer);
    memory->bytes.resize(size_t(size));
    if (data != nullptr && size > 0)
        std::memcpy(memory->bytes.data(), data, size_t(size));
    buffer->m_Usage = uint32_t(usage);
    buffer->m_Mode = mode;
    buffer->m_Size = size;
}

// The size is compared with what is left after the offset, because offset + size could wrap
// around. With 100 bytes, offset 60 admits sizes up to 40, and offset 100 admits only size 0.
template <class B> void* GfxDeviceNull::BeginMemoryBufferWrite(B* buffer, size_t offset, size_t size)
{
    auto* memory = static_cast<MemoryBuffer<B>*>(buffer);
    // A write must lie inside the buffer it goes to.
    if (offset > memory->bytes.size() || size > memory->bytes.size() - offset)
        return nullptr;
    return memory->bytes.data() + offset;
}

// The new buffer has no bytes until its first update. The device keeps it in m_IndexBuffers, so
// one that is never deleted by the caller is freed by the destructor.
IndexBuffer* GfxDeviceNull::CreateIndexBuffer()
{
    if (!m_AsMetal)
        return nullptr;
    auto* buffer = new MemoryBuffer<IndexBuffer>();
    LinkGfxBuffer(m_IndexBuffers, buffer);
    return buffer;
}

void GfxDeviceNull::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t)
{
    if (m_AsMetal && buffer != nullptr && size >= 0)
        UpdateMemoryBuffer(buffer, usage, mode, size, data);
}

void* GfxDeviceNull::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size)
{
    return m_AsMetal && buffer != nullptr ? BeginMemoryBufferWrite(buffer, offset, size) : nullptr;
}

void GfxDeviceNull::DeleteIndexBuffer(IndexBuffer* buffer)
{
    // Only buffers of the Metal stand-in are this device's own: a device
    // built on this one may hand out buffers of its own.
    if (!m_AsMetal || buffer == nullptr)
        return;
    // The list has to let go of the buffer before its memory goes, or the destructor's loop would
    // reach a freed entry.
    UnlinkGfxBuffer(buffer);
    delete static_cast<MemoryBuffer<IndexBuffer>*>(buffer);
}

VertexBuffer* GfxDeviceNull::CreateVertexBuffer()
{
    if (!m_AsMetal)
        return nullptr;
    auto* buffer = new MemoryBuffer<VertexBuffer>();
    LinkGfxBuffer(m_VertexBuffers, buffer);
    return buffer;
}

void GfxDeviceNull::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t)
{
    if (m_AsMetal && buffer != nullptr && size >= 0)
        UpdateMemoryBuffer(buffer, usage, mode, size, data);
}

void* GfxDeviceNull::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size)
{
    return m_AsMetal && buffer != nullptr ? BeginMemoryBufferWrite(buffer, offset, size) : nullptr;
}

void GfxDeviceNull::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (!m_AsMetal || buffer == nullptr)
        return;
    // As with index buffers, unlinking comes before the delete so that the list never holds a
    // freed entry.
    UnlinkGfxBuffer(buffer);
    delete static_cast<MemoryBuffer<VertexBuffer>*>(buffer);
}

VertexDeclaration* GfxDeviceNull::GetVertexDeclaration(const ChannelInfoLayout& layout)
{
    if (!m_AsMetal)
        return nullptr;
    // Indexing the map makes an empty slot for a new layout, which is then filled once. Equal
    // layouts therefore share one declaration, owned by the map for the life of the device.
    std::unique_ptr<VertexDeclaration>& declaration = m_Declarations[layout];
    if (declaration == nullptr)
        declaration = std::make_unique<VertexDeclaration>();
    return declaration.get();
}

// The sets hand out stable element addresses, so equal descriptors give one
// pointer.
const DeviceBlendState* GfxDeviceNull::CreateBlendState(const BlendStateDesc& desc)
{
    // The result is the address of the set's own copy of the descriptor, passed off as an opaque
    // state pointer. Nothing is ever removed from these sets, so it stays valid as long as the
    // device. The setters ignore it, so it is not read as a DeviceBlendState here.
    return reinterpret_cast<const DeviceBlendState*>(&*m_Blend.insert(desc).first);
}
const DeviceDepthState* GfxDeviceNull::CreateDepthState(const DepthStateDesc& desc)
{
    return reinterpret_cast<const DeviceDepthState*>(&*m_Depth.insert(desc).first);
}
const DeviceStencilState* GfxDeviceNull::CreateStencilState(const StencilStateDesc& desc)
{
    return reinterpret_cast<const DeviceStencilState*>(&*m_Stencil.insert(desc).first);
}
const DeviceRasterState* GfxDeviceNull::CreateRasterState(const RasterStateDesc& desc)
{
    return reinterpret_cast<const DeviceRasterState*>(&*m_Raster.insert(desc).first);
}

void GfxDeviceNull::BeginFrame()
{
    m_InsideFrame = true;
    // Clears then see the whole target, as on a device with a display.
    if (const ScreenManager* screen = m_AsMetal ? GetScreenManagerPtr() : nullptr)
    {
        // Taken anew each frame so that the records follow a change of screen size. Without a
        // screen manager they keep their last size, which is 0 at first.
        m_BackColor.width = m_BackDepth.width = screen->GetWidth();
        m_BackColor.height = m_BackDepth.height = screen->GetHeight();
    }
    // Clearing waits until here so that GetDrawList still shows the finished frame after its
    // present. A begin with no present before it keeps the earlier draws and adds to them.
    if (m_FramePresented)
    {
        m_Draws.clear();
        m_FramePresented = false;
    }
}

void GfxDeviceNull::PresentFrame()
{
    // This is a copy, so both lists hold the presented frame for now. A second present with no
    // draw or begin in between yields the same list again.
    m_LastFrameDraws = m_Draws;
    m_FramePresented = true;
}

void GfxDeviceNull::DrawBuffers(IndexBuffer* indices, const VertexStreamSource*, int, const DrawBuffersRange* ranges,
                                int rangeCount, VertexDeclaration*, const ShaderInputMap&)
{
    if (!m_KeepsDrawList || ranges == nullptr || rangeCount <= 0)
        return;
    // A caller that draws after a present without calling BeginFrame still gets a fresh list.
    if (m_FramePresented)
    {
        m_Draws.clear();
        m_FramePresented = false;
    }
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        NullDrawRecord record;
        record.topology = range.topology;
        record.indexed = indices != nullptr;
        // The unit of start depends on the kind of draw: a byte offset into the index buffer when
        // indexed, a vertex number otherwise. An indexed range with firstIndexByte 12 and
        // indexCount 6 is recorded as start 12, count 6.
        record.count = record.indexed ? range.indexCount : range.vertexCount;
        record.start = record.indexed ? range.firstIndexByte : range.firstVertex;
        // A count of 0 is a plain draw: one instance, as a journal lists it.
        record.instances = range.instanceCount > 1 ? range.instanceCount : 1;
        record.vertexProgram = m_VertexProgram;
        m_Draws.push_back(record);
    }
}

// Setting the view also resets the world matrix, so a caller must set the view first and the world
// after it.
void GfxDeviceNull::SetViewMatrix(const Matrix4x4f& m)
{
    m_View = m;
    m_World.SetIdentity();
}

// Worked out on each call, so no setter has to keep it current. The reference is to a member that
// the next call overwrites.
const Matrix4x4f& GfxDeviceNull::GetWorldViewMatrix()
{
    m_WorldView = m_View;
    m_WorldView.MultiplyAssign(m_World);
    return m_WorldView;
}

void GfxDeviceNull::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // Binding the setup that is already active is not counted as a change.
    if (setup == m_Active)
        return;
    m_Stats.m_Device.renderTargetChanges += 1;
    m_Active = setup;
}

RenderSurfaceBase* GfxDeviceNull::CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                           int /*dimension*/, int /*format*/, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    // A request below 1 is stored as one sample, so a surface made here never reports 0.
    surface->samples = samples < 1 ? 1 : samples;
    surface->flags = flags;
    return surface;
}

RenderSurfaceBase* GfxDeviceNull::CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                           int /*dimension*/, int /*depthFormat*/, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->depth = 1;
    surface->samples = samples < 1 ? 1 : samples;
    surface->flags = flags;
    return surface;
}

void GfxDeviceNull::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    for (int i = 0; i < 8; ++i)
        if (m_Active.color[i] == surface)
            m_Active = GfxRenderTargetSetup(), m_Active.color[0] = &m_BackColor, m_Active.depth = &m_BackDepth,
            m_Active.colorCount = 1, m_Active.cubemapFace = -1;
    FreeRenderSurface(surface);
    // The pointer is taken by reference so that the caller's copy is cleared along with the freed
    // surface.
    surface = nullptr;
}

RenderSurfaceBase* GfxDeviceNull::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < 8 ? m_Active.color[index] : nullptr;
}

// The memory is raw and zeroing it takes the place of a constructor, so RenderSurfaceBase must
// remain a type for which all-zero bytes are a valid start. It must go back through
// FreeRenderSurface, which uses the same memory label and runs no destructor.
RenderSurfaceBase* GfxDeviceNull::AllocRenderSurface(bool isColor)
{
    RenderSurfaceBase* surface =
        static_cast<RenderSurfaceBase*>(ORVEX_MALLOC(kMemGfxDevice, sizeof(RenderSurfaceBase)));
    std::memset(surface, 0, sizeof(*surface));
    surface->isColor = isColor ? 1 : 0;
    return surface;
}

// Copies the whole record, so the destination also takes over the source's texture ID, flags and
// colour or depth kind.
void GfxDeviceNull::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination != nullptr && source != nullptr)
        *destination = *source;
}

void GfxDeviceNull::FreeRenderSurface(RenderSurfaceBase* surface)
{
    ORVEX_FREE(kMemGfxDevice, surface);
}

int GfxDeviceNull::UploadTexture2D(int textureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int)
{
    // ID 0 is not recorded. The set is shared by 2D, cube and 3D uploads, so an ID uploaded
    // repeatedly still counts once.
    if (textureID != 0)
        m_UploadedTextures.insert(textureID);
    return 0;
}

int GfxDeviceNull::UploadTextureCube(int textureID, const uint8_t*, int, int, int, int, int, uint32_t, int)
{
    if (textureID != 0)
        m_UploadedTextures.insert(textureID);
    return 0;
}

int GfxDeviceNull::UploadTexture3D(int textureID, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    if (textureID != 0)
        m_UploadedTextures.insert(textureID);
    return 0;
}

void GfxDeviceNull::DeleteTexture(int textureID)
{
    // Erasing an ID that was never uploaded changes nothing.
    m_UploadedTextures.erase(textureID);
}

bool GfxDeviceNull::IsTextureUploaded(int textureID) const
{
    return m_UploadedTextures.count(textureID) != 0;
}

int GfxDeviceNull::GetUploadedTextureCount() const
{
    return int(m_UploadedTextures.size());
}
