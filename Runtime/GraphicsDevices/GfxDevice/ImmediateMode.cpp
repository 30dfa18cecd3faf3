/*
 * Turns per-vertex calls into draws: Begin picks the bindings and opens memory, Vertex copies the
 * current attributes into it, and End or a full buffer closes that memory and draws it. A non-null
 * m_Write marks an open primitive; Vertex, End and Reset do nothing without it. The memory is a
 * chunk of the device's dynamic vertex buffer or a buffer created here, and m_InChunk remembers
 * which, so that it is closed the same way. Attributes have to be set after Begin, because a
 * successful Begin resets them.
 */
#include "Runtime/GraphicsDevices/GfxDevice/ImmediateMode.h"

#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <cstring>

namespace
{
// Counts whole primitives and drops a remainder, so 10 triangle vertices give 3. A strip that is
// too short gives zero or less (1 - 2 = -1), which is why Draw tests for more than zero.
int PrimitiveCount(int topology, int count)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return count / 3;
    case kPrimitiveTriangleStrip:
        return count - 2;
    case kPrimitiveQuads:
        return count / 4;
    case kPrimitiveLines:
        return count / 2;
    case kPrimitiveLineStrip:
        return count - 1;
    case kPrimitivePoints:
        return count;
    default:
        return 0;
    }
}

// One bit per mesh channel that an enabled slot reads; two slots on the same channel share a bit.
// The default bindings give 0x7F, channels 0 to 6.
uint32_t SourceChannels(const ShaderInputMap& bindings)
{
    uint32_t channels = 0;
    for (int slot = 0; slot < ShaderInputMap::kSlotCount; ++slot)
        if ((bindings.mask >> slot) & 1u)
        {
            const int channel = bindings.channels[slot];
            if (channel >= 0 && channel < 8)
                channels |= 1u << channel;
        }
    return channels;
}
} // namespace

ImmediateMode::ImmediateMode(GfxDevice& device) : m_Device(device)
{
    std::memset(&m_Current, 0, sizeof(m_Current));
    std::memset(&m_Saved, 0, sizeof(m_Saved));
    m_Bindings = DefaultBindings(false);
}

ImmediateMode::~ImmediateMode()
{
    ReleaseBuffers();
}

ShaderInputMap ImmediateMode::DefaultBindings(bool alternateInputs)
{
    static const int kInputs[7] = {0, 2, 1, 4, 5, 6, 7};
    static const int kAlternate[7] = {12, 13, 14, 15, 16, 17, 18};
    ShaderInputMap map;
    for (int8_t& channel : map.channels)
        channel = -1;
    // Channels 1 and 2 swap places on the normal inputs, and input 3 stays unfed, so the loop sets
    // mask bits 0xF7; the alternate inputs set 0x7F000.
    for (int channel = 0; channel < 7; ++channel)
    {
        const int input = alternateInputs ? kAlternate[channel] : kInputs[channel];
        map.channels[input] = int8_t(channel);
        map.mask |= 1u << input;
    }
    return map;
}

ChannelInfoLayout ImmediateMode::VertexLayout(uint32_t channels)
{
    // These offsets mirror ImmediateVertex: 3 floats take 12 bytes, the 4-float colour moves the
    // next offset from 24 to 40, and the last coordinate set ends at 76 + 12 = 88. They have to
    // change together with the struct.
    static const uint8_t kOffsets[7] = {0, 12, 24, 40, 52, 64, 76};
    ChannelInfoLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    for (int channel = 0; channel < 7; ++channel)
        if ((channels >> channel) & 1u)
            layout.channels[channel] = ChannelInfo{0, kOffsets[channel], 0, uint8_t(channel == 2 ? 4 : 3)};
    return layout;
}

void ImmediateMode::Begin(int topology, const ShaderInputMap* bindings)
{
    if (m_Write != nullptr)
        return;
    m_Bindings = bindings != nullptr ? *bindings : DefaultBindings(GetGraphicsCaps().immediateAlternateInputs != 0);
    m_Topology = topology;
    if (!Open())
        return;
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& c : m_Current.color)
        c = 1.0f;
}

// Also runs in the middle of a primitive, when Vertex has filled a buffer, so it leaves the
// attributes alone. After a failure m_Write is null and the remaining Vertex and End calls of the
// primitive are ignored.
bool ImmediateMode::Open()
{
    m_Count = 0;
    m_InChunk = GetGraphicsCaps().immediateUsesDynamicVBO != 0;
    if (m_InChunk)
    {
        // A handle of an earlier frame names a chunk that is gone.
        m_Chunk = DynamicVBOChunkHandle{};
        if (!m_Device.GetDynamicVBO().GetChunk(kVertexSize, kMaxVertices, 0, m_Topology, m_Chunk))
            return false;
        m_Write = static_cast<uint8_t*>(m_Chunk.vertexPointer);
        return m_Write != nullptr;
    }
    if (m_Buffer == nullptr)
    {
        m_Buffer = m_Device.CreateVertexBuffer();
        if (m_Buffer == nullptr)
            return false;
        m_Device.UpdateVertexBuffer(m_Buffer, 1, 1, kBufferBytes, nullptr, 0);
    }
    m_Write = static_cast<uint8_t*>(m_Device.BeginVertexBufferWrite(m_Buffer, 0, kBufferBytes));
    return m_Write != nullptr;
}

void ImmediateMode::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateMode::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateMode::TexCoordAll(float s, float t, float r)
{
    for (float* coords : m_Current.texCoords)
    {
        coords[0] = s;
        coords[1] = t;
        coords[2] = r;
    }
}

void ImmediateMode::TexCoord(int unit, float s, float t, float r)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = s;
    m_Current.texCoords[unit][1] = t;
    m_Current.texCoords[unit][2] = r;
}

// Checks neither pointer nor room: Vertex tests m_Write first, and draws as soon as the last place
// is taken.
void ImmediateMode::Put(const ImmediateVertex& vertex)
{
    std::memcpy(m_Write, &vertex, kVertexSize);
    m_Write += kVertexSize;
    m_Count += 1;
}

void ImmediateMode::Vertex(float x, float y, float z)
{
    if (m_Write == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    Put(m_Current);
    // The next Vertex call overwrites m_Current, so a strip's second-last vertex is set aside here
    // for the restart.
    if (m_Count == kMaxVertices - 1 && m_Topology == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    if (m_Count < kMaxVertices)
        return;
    // Full: draw, then go on in a fresh buffer with the same attributes; a
    // strip repeats its last two vertices so it continues seamlessly. 768 is
    // a multiple of 2, 3 and 4, so no other primitive is split.
    Draw();
    if (!Open())
        return;
    // 768 is even, so the continued strip keeps the winding of the triangle that would have come
    // next. Counting resumes at 2, and an End right after this draws nothing, since 2 - 2 = 0.
    if (m_Topology == kPrimitiveTriangleStrip)
    {
        Put(m_Saved);
        Put(m_Current);
    }
}

void ImmediateMode::End()
{
    if (m_Write != nullptr)
        Draw();
}

// Looks the declaration up by channel set and asks the device only the first time. The 0x7F mask
// keeps the index inside the 128 entries and limits it to channels the vertex has.
VertexDeclaration* ImmediateMode::GetDeclaration()
{
    const uint32_t channels = SourceChannels(m_Bindings) & 0x7Fu;
    VertexDeclaration*& declaration = m_Declarations[channels];
    if (declaration == nullptr)
        declaration = m_Device.GetVertexDeclaration(VertexLayout(channels));
    return declaration;
}

void ImmediateMode::Draw()
{
    const int count = m_Count;
    const int primitives = PrimitiveCount(m_Topology, count);
    VertexDeclaration* declaration = GetDeclaration();
    // The primitive counts as closed from here on, whichever path returns; count was copied first
    // because m_Count is cleared as well.
    m_Write = nullptr;
    m_Count = 0;
    if (m_InChunk)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        // The chunk is released with the vertices really written, even when there are too few to
        // draw.
        vbo.ReleaseChunk(m_Chunk, uint32_t(count), 0);
        if (primitives > 0)
            vbo.DrawChunk(m_Chunk, m_Bindings, declaration);
        return;
    }
    m_Device.EndVertexBufferWrite(m_Buffer, size_t(count) * kVertexSize);
    if (primitives <= 0)
        return;
    const VertexStreamSource stream{m_Buffer, kVertexSize};
    if (m_Topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        // Built once for the largest batch and kept: 768 / 4 = 192 quads of 6 indices make 1152.
        // Quad 0 becomes 1, 2, 0 and 2, 3, 0; quad 1 adds 4 to each. The highest index, 767, fits
        // 16 bits.
        if (m_QuadIndices == nullptr)
        {
            m_QuadIndices = m_Device.CreateIndexBuffer();
            if (m_QuadIndices == nullptr)
                return;
            uint16_t indices[kQuadIndexCount];
            for (int k = 0; k < kQuadIndexCount / 6; ++k)
            {
                const uint16_t i = uint16_t(4 * k);
                const uint16_t quad[6] = {uint16_t(i + 1), uint16_t(i + 2), i, uint16_t(i + 2), uint16_t(i + 3), i};
                std::memcpy(&indices[6 * k], quad, sizeof(quad));
            }
            m_Device.UpdateIndexBuffer(m_QuadIndices, 0, 0, int(sizeof(indices)), indices, 0);
        }
        // Dividing before multiplying drops an incomplete quad: 10 vertices give 10 / 4 * 6 = 12
        // indices.
        const DrawBuffersRange range{kPrimitiveTriangles, 0, count / 4 * 6, 0, 0, count, 0};
        m_Device.DrawBuffers(m_QuadIndices, &stream, 1, &range, 1, declaration, m_Bindings);
        return;
    }
    const DrawBuffersRange range{m_Topology, 0, 0, 0, 0, count, 0};
    m_Device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, m_Bindings);
}

void ImmediateMode::Reset()
{
    if (m_Write == nullptr)
        return;
    m_Write = nullptr;
    m_Count = 0;
    if (m_InChunk)
    {
        // Peeks and tests for null, since the dynamic buffer may no longer be there to take the
        // chunk back.
        if (DynamicVBO* vbo = m_Device.PeekDynamicVBO())
            vbo->ReleaseChunk(m_Chunk, 0, 0);
    }
    else
        m_Device.EndVertexBufferWrite(m_Buffer, 0);
}

// Closes an open write before deleting the buffer it points into. The destructor comes through
// here too, so the device has to outlive this object.
void ImmediateMode::ReleaseBuffers()
{
    Reset();
    if (m_Buffer != nullptr)
        m_Device.DeleteVertexBuffer(m_Buffer);
    if (m_QuadIndices != nullptr)
        m_Device.DeleteIndexBuffer(m_QuadIndices);
    m_Buffer = nullptr;
    m_QuadIndices = nullptr;
    // Declarations are only forgotten, not deleted; GetDeclaration asks the device for them again.
    for (VertexDeclaration*& declaration : m_Declarations)
        declaration = nullptr;
}
