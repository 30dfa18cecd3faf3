// Warm-up: one invisible three-vertex draw per listed variant, on a full
// screen orthographic projection, with the global keywords and the device's
// matrices put back afterwards.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr int kVertexCount = 3;
// The tangent starts at byte 44 and has four 4-byte components, so a vertex ends at 44 + 16 = 60.
// This must change together with the offsets in the table below.
constexpr int kVertexSize = 60;
constexpr int kMaxPassType = 11;

// The default mesh vertex format: position, normal, colour, two uv sets and
// the tangent, interleaved in one 60-byte vertex; only bound channels.
ChannelInfoLayout DefaultMeshLayout(uint32_t channelMask)
{
    static constexpr ChannelInfo kDefault[8] = {{0, 0, 0, 3},  {0, 12, 0, 3}, {0, 24, 2, 4}, {0, 28, 0, 2},
                                                {0, 36, 0, 2}, {0, 0, 0, 0},  {0, 0, 0, 0},  {0, 44, 0, 4}};
    ChannelInfoLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    // Bit n of the mask stands for channel n. A mask of 0x9 has bits 0 and 3 set, so only the
    // entries at offsets 0 and 28 are copied and the rest stay zero.
    for (int channel = 0; channel < 8; ++channel)
        if ((channelMask & (1u << channel)) != 0)
            layout.channels[channel] = kDefault[channel];
    return layout;
}

// The zeroed vertices every draw of one warm-up shares.
class DummyChunk
{
public:
    // With the null renderer, or when no buffer can be created, the chunk stays without a buffer.
    // Exists() then returns false, and Draw must not be called.
    explicit DummyChunk(GfxDevice& device) : m_Device(device)
    {
        if (device.GetRenderer() == kGfxRendererNull)
            return;
        m_Buffer = device.CreateVertexBuffer();
        if (m_Buffer == nullptr)
            return;
        // Three equal vertices make a triangle without area, which is why the draw leaves nothing
        // to see.
        uint8_t zeros[kVertexCount * kVertexSize] = {};
        device.UpdateVertexBuffer(m_Buffer, 0, 0, int(sizeof(zeros)), zeros, 0);
    }
    ~DummyChunk()
    {
        if (m_Buffer != nullptr)
            m_Device.DeleteVertexBuffer(m_Buffer);
    }
    // The chunk owns its buffer, and a copy would delete the same buffer a second time.
    DummyChunk(const DummyChunk&) = delete;
    DummyChunk& operator=(const DummyChunk&) = delete;

    bool Exists() const { return m_Buffer != nullptr; }
    void Draw(const VertexChannelBindings& bindings)
    {
        // The declaration is built from the channels this pass binds, so it can differ from one
        // draw to the next although the buffer is the same.
        const ChannelInfoLayout layout = DefaultMeshLayout(bindings.ChannelMask());
        VertexDeclaration* declaration = m_Device.GetVertexDeclaration(layout);
        const VertexStreamSource stream{m_Buffer, kVertexSize};
        const DrawBuffersRange range{kPrimitiveTriangleStrip, 0, 0, 0, 0, kVertexCount, 1};
        m_Device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, bindings.ToInputMap());
    }

private:
    GfxDevice& m_Device;
    VertexBuffer* m_Buffer = nullptr;
};

// The first pass of that light mode in the first usable subshader.
Shading::Pass* FindPassForType(const Shading::RuntimeShader& runtime, int passType)
{
    const int maximumLOD = Shader::GetGlobalMaximumLOD();
    for (const auto& subShader : runtime.GetSubShaders())
    {
        // A subshader over the LOD limit is passed over. One within the limit but without a
        // matching pass does not end the search: with a limit of 200 and LODs 300, 200 and 100,
        // the second is searched and then the third.
        if (subShader->GetLOD() > maximumLOD)
            continue;
        for (Shading::Pass* pass : subShader->GetPasses())
            if (pass->GetLightMode() == passType)
                return pass;
    }
    return nullptr;
}
} // namespace

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // The flag is set before the early returns, so a call on an empty collection or without a
    // device also counts as the one warm-up.
    m_WarmedUp = true;
    m_WarmUpDraws = 0;
    if (m_Shaders.empty())
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    ShaderPassContext* context = GetShaderPassContext();
    if (device == nullptr || context == nullptr)
        return;
    // Drawing needs an open frame. One that is already open belongs to the caller and is left
    // open; only a frame begun here is ended here.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
    {
        device->BeginFrame();
        // The device can turn out invalid once the frame has begun. The frame is still closed, and
        // the draw count stays 0.
        if (!device->IsDeviceValid())
        {
            device->EndFrame();
            return;
        }
    }
    {
        // The inner block makes the chunk's destructor delete the vertex buffer before the frame
        // is ended.
        DummyChunk chunk(*device);
        if (chunk.Exists())
        {
            const Matrix4x4f world = device->GetWorldMatrix();
            const Matrix4x4f view = device->GetViewMatrix();
            const Matrix4x4f projection = device->GetProjectionMatrix();
            const ShaderKeywordSet savedKeywords = context->keywords;
            Matrix4x4f ortho;
            // The zeroed vertices sit at the origin, which this volume includes: x and y run from
            // 0 to 1, and depth 0 lies between -1 and 100.
            ortho.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
            Matrix4x4f identity;
            identity.SetIdentity();
            device->SetWorldMatrix(identity);
            device->SetViewMatrix(identity);
            device->SetProjectionMatrix(ortho);
            for (const auto& [reference, info] : m_Shaders)
            {
                Shader* shader = reference.Dereference();
                // A reference that leads to no shader, or to one without a runtime shader, is
                // skipped and the rest still warm up.
                if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
                    continue;
                const Shading::RuntimeShader& runtime = *shader->GetRuntimeShader();
                for (const VariantInfo& variant : info.variants)
                {
                    // Pass types come from stored data, so values outside 0 to 11 are dropped
                    // before the search.
                    if (variant.passType < 0 || variant.passType > kMaxPassType)
                        continue;
                    Shading::Pass* pass = FindPassForType(runtime, variant.passType);
                    if (pass == nullptr || pass->GetKind() != Shading::kPassNormal)
                        continue;
                    // ApplyPass receives this context, so the variant's keywords have to be in it
                    // before the call. They replace the whole set, so nothing carries over from
                    // the previous variant.
                    context->keywords = variant.keywords;
                    const VertexChannelBindings* bindings =
                        pass->ApplyPass(0, runtime.GetDefaultProperties(), context, shader);
                    // A pass that returns no bindings is neither drawn nor counted.
                    if (bindings != nullptr)
                    {
                        chunk.Draw(*bindings);
                        ++m_WarmUpDraws;
                    }
                }
            }
            context->keywords = savedKeywords;
            device->SetWorldMatrix(world);
            device->SetViewMatrix(view);
            device->SetProjectionMatrix(projection);
        }
    }
    if (beganFrame)
        device->EndFrame();
}
