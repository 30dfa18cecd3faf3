// Index and vertex buffers with their rotating copies, vertex declarations
// and the vertex descriptors made from them.
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"

#include <algorithm>

namespace
{
gpu::Ref<gpu::Buffer> NewMetalBuffer(gpu::Device& device, const void* data, size_t length)
{
    return data != nullptr ? device.NewBuffer(data, length) : device.NewBuffer(length);
}

// A new buffer when there is none, when forced or when the length
// changes; else the data goes into the existing one.
gpu::Ref<gpu::Buffer> UpdateMetalBuffer(gpu::Device& device, gpu::Ref<gpu::Buffer> buffer, bool force,
                                        const void* data, size_t length)
{
    if (buffer == nullptr || force || buffer->Length() != length)
        return NewMetalBuffer(device, data, length);
    // With null data an existing buffer of the right length keeps its contents.
    if (data != nullptr && length != 0)
        std::memcpy(buffer->Contents(), data, length);
    return buffer;
}
} // namespace

// Puts a new buffer of m_Size bytes in place of the current copy without carrying its contents
// over; the other copies stay as they are. A negative size is taken as 0, and nothing happens when
// there is no current Metal device.
template <class Base> void BufferMetalImpl<Base>::Unused()
{
    GfxDeviceMetal* device = GetCurrentMetalDevice();
    if (device == nullptr)
        return;
    m_Copies.copies[m_Copies.current] = device->GetLayerDevice().NewBuffer(size_t(std::max(this->m_Size, 0)));
}
// The member's definition is visible only in this source, so both kinds are instantiated here for
// other sources to link against.
template class BufferMetalImpl<IndexBuffer>;
template class BufferMetalImpl<VertexBuffer>;

// A pair with no matching format gives Invalid, which callers have to expect: kind 1 with
// dimension 3 is Half3, but with dimension 1 it is Invalid. Only kind 0 has a one-component form.
gpu::VertexFormat GetVertexFormatMetal(int kind, int dimension)
{
    switch (kind)
    {
    case 0:
        switch (dimension)
        {
        case 1:
            return gpu::VertexFormat::Float;
        case 2:
            return gpu::VertexFormat::Float2;
        case 3:
            return gpu::VertexFormat::Float3;
        case 4:
            return gpu::VertexFormat::Float4;
        default:
            return gpu::VertexFormat::Invalid;
        }
    case 1:
        return dimension == 2   ? gpu::VertexFormat::Half2
               : dimension == 3 ? gpu::VertexFormat::Half3
               : dimension == 4 ? gpu::VertexFormat::Half4
                                : gpu::VertexFormat::Invalid;
    case 2:
        // This kind ignores the dimension and always reads four normalised bytes.
        return gpu::VertexFormat::UChar4Normalized;
    case 3:
        return dimension == 2   ? gpu::VertexFormat::UChar2
               : dimension == 3 ? gpu::VertexFormat::UChar3
               : dimension == 4 ? gpu::VertexFormat::UChar4
                                : gpu::VertexFormat::Invalid;
    default:
        return gpu::VertexFormat::Invalid;
    }
}

IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    auto* buffer = new IndexBufferMetal();
    LinkGfxBuffer(m_IndexBuffers, buffer);
    return buffer;
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    auto* buffer = new VertexBufferMetal();
    LinkGfxBuffer(m_VertexBuffers, buffer);
    return buffer;
}

// Usage 0 keeps a single copy and other usages keep three. All three receive the same data, so
// whichever copy BeginBufferWrite rotates to next exists and starts from the last update.
template <class B> void GfxDeviceMetal::UpdateBuffer(B* buffer, int usage, int mode, int size, const void* data)
{
    MetalBufferCopies& c = buffer->m_Copies;
    const bool dynamic = usage != 0;
    const int count = dynamic ? 3 : 1;
    // Usages 1 and 2 write into the existing copies while usage and length stay the same. Usage 0
    // gets a new buffer at each update, so the bytes of the old one are not overwritten.
    const bool force = uint32_t(usage) != buffer->m_Usage || (usage != 1 && usage != 2);
    size_t length = size_t(size);
    for (int i = 0; i < count; ++i)
    {
        c.copies[i] = UpdateMetalBuffer(m_Device, std::move(c.copies[i]), force, data, length);
        length = c.copies[i]->Length();
    }
    // A buffer that turns from dynamic to static gives up its two spare copies.
    for (int i = count; i < 3; ++i)
        c.copies[i].reset();
    c.dynamic = dynamic ? 1 : 0;
    // A static buffer has only copy 0. If current were still 2 from its dynamic time, it would
    // point at a copy just released. A dynamic buffer keeps its place in the rotation.
    if (!dynamic)
        c.current = 0;
    buffer->m_Usage = uint32_t(usage);
    buffer->m_Mode = mode;
    buffer->m_Size = int(length);
}

template <class B> void* GfxDeviceMetal::BeginBufferWrite(B* buffer, size_t offset)
{
    MetalBufferCopies& c = buffer->m_Copies;
    const int32_t frame = GetMetalContext().frameCounter.load(std::memory_order_acquire);
    // Only the first write of a frame moves on, so later writes in that frame land in the same
    // copy while the GPU may still read earlier ones. With current 2 and the last rotation in
    // frame 7, a write in frame 8 moves to copy 0 and a second one stays there. The new copy holds
    // what was last put into it, not the previous frame's bytes, so the caller must rewrite
    // whatever it needs.
    if (c.dynamic && c.lastRotationFrame != frame)
    {
        c.lastRotationFrame = frame;
        c.current = (c.current + 1) % 3;
    }
    gpu::Buffer* current = c.copies[c.current].get();
    // A write must start inside the copy it goes to.
    if (current == nullptr || offset > current->Length())
        return nullptr;
    return static_cast<uint8_t*>(current->Contents()) + offset;
}

void GfxDeviceMetal::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t)
{
    if (buffer == nullptr || size < 0)
        return;
    UpdateBuffer(static_cast<IndexBufferMetal*>(buffer), usage, mode, size, data);
    // An update that only sizes the buffer is not counted. One with data counts once, even when it
    // fills three copies.
    if (data != nullptr)
    {
        m_Stats.m_Device.indexBufferUploads += 1;
        m_Stats.m_Device.indexBufferUploadBytes += size;
    }
}

void GfxDeviceMetal::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data,
                                        uint32_t)
{
    if (buffer == nullptr || size < 0)
        return;
    UpdateBuffer(static_cast<VertexBufferMetal*>(buffer), usage, mode, size, data);
    if (data != nullptr)
    {
        m_Stats.m_Device.vertexBufferUploads += 1;
        m_Stats.m_Device.vertexBufferUploadBytes += size;
    }
}

void* GfxDeviceMetal::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t)
{
    if (buffer == nullptr)
        return nullptr;
    // The size of the write is not used, so the statistics take the whole buffer for each write.
    m_Stats.m_Device.indexBufferUploads += 1;
    m_Stats.m_Device.indexBufferUploadBytes += buffer->m_Size;
    return BeginBufferWrite(static_cast<IndexBufferMetal*>(buffer), offset);
}

void* GfxDeviceMetal::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t)
{
    if (buffer == nullptr)
        return nullptr;
    m_Stats.m_Device.vertexBufferUploads += 1;
    m_Stats.m_Device.vertexBufferUploadBytes += buffer->m_Size;
    return BeginBufferWrite(static_cast<VertexBufferMetal*>(buffer), offset);
}

void GfxDeviceMetal::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkGfxBuffer(buffer);
    delete static_cast<IndexBufferMetal*>(buffer);
}

void GfxDeviceMetal::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Forget it as a bound stream: a later buffer may take its address.
    for (int i = 0; i < 4; ++i)
        if (m_BoundBuffers[i] == static_cast<VertexBufferMetal*>(buffer)->Current())
        {
            // A buffer that has no copy yet gives null here; that matches slots already empty and
            // merely resets them again.
            m_BoundBuffers[i] = nullptr;
            m_BoundOffsets[i] = -1;
        }
    UnlinkGfxBuffer(buffer);
    // Deleting through the concrete type runs the destructor that lets go of the Metal copies.
    delete static_cast<VertexBufferMetal*>(buffer);
}

void GfxDeviceMetal::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    // Casting a null pointer leaves it null, so the test can follow the cast. Only the current
    // copy is labelled; the spare copies of a dynamic buffer are not, and a copy made later starts
    // without this label.
    auto* metal = static_cast<IndexBufferMetal*>(buffer);
    if (metal != nullptr && metal->Current() != nullptr && name != nullptr)
        metal->Current()->SetLabel(name);
}

void GfxDeviceMetal::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    auto* metal = static_cast<VertexBufferMetal*>(buffer);
    if (metal != nullptr && metal->Current() != nullptr && name != nullptr)
        metal->Current()->SetLabel(name);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const ChannelInfoLayout& layout)
{
    auto found = m_Declarations.find(layout);
    if (found != m_Declarations.end())
        return found->second.get();
    auto declaration = std::make_unique<VertexDeclarationMetal>(layout);
    // The raw pointer is taken before the move, which leaves the local owner empty. The map then
    // owns the declaration, and equal layouts get the same pointer.
    VertexDeclarationMetal* result = declaration.get();
    m_Declarations.emplace(layout, std::move(declaration));
    return result;
}

// Turns a pipeline key into the attributes and buffer layouts of its vertex input. A key without a
// declaration gives an empty descriptor.
gpu::VertexDescriptor GfxDeviceMetal::BuildVertexDescriptor(const PipelineKeyMetal& key) const
{
    gpu::VertexDescriptor descriptor;
    if (key.declaration == nullptr)
        return descriptor;
    const ChannelInfoLayout& layout = key.declaration->GetLayout();
    bool used[5] = {false, false, false, false, false};
    for (int i = 0; i < 16; ++i)
    {
        // The sixteen attributes sit at positions 12 to 27 of both the mask and the slot table:
        // attribute 3 is bit 15 and channelSlots[15].
        if ((key.channelMask & (1u << (12 + i))) == 0)
            continue;
        const int channel = key.channelSlots[12 + i];
        // The default channel stands in when the slot is outside 0 to 7 or the layout has no data
        // for that channel, so each attribute in the mask still gets a source.
        ChannelInfo info = m_DefaultChannel;
        if (channel >= 0 && channel < 8 && layout.channels[channel].dimension != 0)
            info = layout.channels[channel];
        gpu::VertexAttributeDescriptor& attribute = descriptor.attributes[i];
        attribute.format = GetVertexFormatMetal(info.format, info.dimension);
        attribute.offset = info.offset;
        // Stream n is read from buffer index n + 1, and the layouts below use the same shift; the
        // two must change together.
        attribute.bufferIndex = uint32_t(info.stream) + 1;
        if (info.stream < 5)
            used[info.stream] = true;
    }
    // A stream gets a layout only if an attribute reads it and the key gives it a stride.
    for (int stream = 0; stream < 4; ++stream)
        if (key.strides[stream] != 0 && used[stream])
        {
            gpu::VertexBufferLayoutDescriptor& l = descriptor.layouts[stream + 1];
            l.stride = key.strides[stream];
            l.stepFunction = gpu::StepFunction::PerVertex;
            l.stepRate = 1;
        }
    // Stream 4 does not advance: every vertex reads the same 16 bytes, so it needs no stride from
    // the key. Metal requires a step rate of 0 with the constant step function.
    if (used[4])
    {
        gpu::VertexBufferLayoutDescriptor& l = descriptor.layouts[5];
        l.stride = 16;
        l.stepFunction = gpu::StepFunction::Constant;
        l.stepRate = 0;
    }
    return descriptor;
}
