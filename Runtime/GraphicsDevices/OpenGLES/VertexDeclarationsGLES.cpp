/*
 * Keeps one vertex declaration per distinct channel layout, and turns a declaration, a program's
 * input map and the bound streams into GL attribute pointers for a draw. The cache owns its
 * declarations, so a pointer it hands out lasts until Clear. The set-up walks the slots the
 * program reads, finds the channel and stream behind each, and passes buffer name, format and byte
 * offset to the call layer.
 */
#include "Runtime/GraphicsDevices/OpenGLES/VertexDeclarationsGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <bit>

VertexDeclaration* VertexDeclarationCacheGLES::GetVertexDeclaration(const ChannelInfoLayout& layout)
{
    auto found = m_Declarations.find(layout);
    if (found != m_Declarations.end())
        return found->second;
    VertexDeclarationGLES* declaration = new VertexDeclarationGLES(layout);
    m_Declarations.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCacheGLES::Clear()
{
    for (auto& entry : m_Declarations)
        delete entry.second;
    m_Declarations.clear();
}

void SetupVertexAttributes(GfxDeviceGLES& device, const ShaderInputMap& inputs,
                           const VertexDeclarationGLES& declaration, const VertexStreamSource* streams, int firstVertex,
                           int streamCount, int defaultVertexCount)
{
    GLApiGLES& api = device.GetApi();
    // The call layer holds the device caps' GLES part once they are known.
    const int maxAttributes = (api.caps != nullptr ? *api.caps : GetGraphicsCaps().gles).maxAttributes;
    uint32_t used = 0;
    // Only the slots the program reads, in ascending order.
    constexpr uint32_t kSlotBits = (1u << ShaderInputMap::kSlotCount) - 1u;
    for (uint32_t pending = inputs.mask & kSlotBits; pending != 0; pending &= pending - 1u)
    {
        const int slot = std::countr_zero(pending);
        const int channel = inputs.channels[slot];
        if (channel < 0 || channel >= 8)
            continue;
        const ChannelInfo& info = declaration.GetLayout().channels[channel];
        // With streamCount 2, streams 0 and 1 come from the caller, 2 stands for the device's
        // default stream and 3 is skipped.
        if (info.dimension == 0 || info.stream > streamCount)
            continue;
        VertexStreamSource stream{nullptr, 0};
        if (info.stream == streamCount)
        {
            if (defaultVertexCount == 0)
                continue;
            stream = device.GetDefaultVertexStream(channel == 1 || channel == 7 ? 1 : 0, defaultVertexCount);
        }
        else
            stream = streams[info.stream];
        if (stream.buffer == nullptr)
            continue;
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(stream.buffer)->GetDataBuffer();
        if (data == nullptr)
            continue;
        int location = 0;
        int kind = 0; // 0 float, 1 normalized, 2 integer
        if (slot == 3)
        {
            PrintConsole("Warning: unspecified texcoord bound\n");
            continue;
        }
        // Slots 0 to 2 keep their number, 4 to 11 move down by one to locations 3 to 10, and 12
        // upwards start again at 0 with normalized values.
        if (slot <= 2)
        {
            location = slot;
            kind = slot == 1 ? 1 : 0;
        }
        else if (slot <= 11)
            location = slot - 1;
        else
        {
            location = slot - 12;
            kind = 1;
        }
        if (info.format == 4)
            kind = 2;
        const int components = info.format == 2 ? 4 : info.dimension;
        if (location >= maxAttributes)
        {
            PrintConsole("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        // The last argument is a byte offset into the buffer: channel offset 12, stride 32 and
        // firstVertex 10 give 332.
        api.SetGLVertexAttribute(location, data->GetName(), kind, components, info.format, int(stream.stride),
                                 uint32_t(info.offset) + stream.stride * uint32_t(firstVertex));
        used |= 1u << location;
    }
    // Runs after the loop because it needs the full mask; an array left enabled by an earlier draw
    // would otherwise still be fetched.
    api.DisableGLVertexAttributesExcept(used, maxAttributes);
}
