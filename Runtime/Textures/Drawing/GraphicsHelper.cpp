/*
 * Clears the current target, draws quads over it and binds render targets, each at once on a
 * device. A clear goes to the device itself or, where that would reach past the viewport, to a
 * quad drawn with the clear shader's pass for the given flags. That quad brings its own matrices
 * through a scope object and puts the old ones back, while the textured quad sets none and uses
 * those the device has. Binding targets hands over the pending load actions of the surfaces and
 * resets them to 0.
 */
#include "Runtime/Textures/Drawing/GraphicsHelper.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"

namespace
{
// The clear shader's passes: one per combination of the three clear flags.
constexpr int kClearPassCount = 8;

// Saves the device matrices and draws in [0, 1] x [0, 1] until it goes.
class FullScreenOrthoScope
{
public:
    // The initialisers copy the three matrices before the body replaces them; the destructor
    // writes those copies back.
    explicit FullScreenOrthoScope(GfxDevice& device)
        : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
          m_Projection(device.GetProjectionMatrix())
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        Matrix4x4f ortho;
        // x and y run from 0 to 1, so a unit quad covers the viewport whatever its size in pixels.
        ortho.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetWorldMatrix(identity);
        device.SetViewMatrix(identity);
        device.SetProjectionMatrix(ortho);
    }
    ~FullScreenOrthoScope()
    {
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    // A copy would restore the matrices a second time when it went, perhaps over newer ones.
    FullScreenOrthoScope(const FullScreenOrthoScope&) = delete;
    FullScreenOrthoScope& operator=(const FullScreenOrthoScope&) = delete;

private:
    // Held by reference, so the device must outlive the scope.
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};
} // namespace

void GraphicsHelper::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil,
                           const Shading::PropertySheet* properties)
{
    GfxDevice& device = GetGfxDevice();
    // Asked just when the device's clear ignores the viewport. On a 1920 x 1080 target a viewport
    // of 960 x 1080 at the origin fails the test, and the quad is drawn.
    const auto viewportIsWholeTarget = [&device]
    {
        const RectInt viewport = device.GetViewport();
        return viewport.x == 0 && viewport.y == 0 && viewport.width == device.GetCurrentTargetWidth() &&
               viewport.height == device.GetCurrentTargetHeight();
    };
    if (GetGraphicsCaps().deviceClearRespectsViewport || viewportIsWholeTarget())
        device.Clear(clearFlags, color, depth, stencil);
    else
        DrawClearQuad(clearFlags, color, properties);
}

void DrawClearQuad(uint32_t clearFlags, const float color[4], const Shading::PropertySheet* properties)
{
    Shader* shader = Shader::GetClearShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    const Shading::RuntimeShader& runtime = *shader->GetRuntimeShader();
    const int subShader = runtime.GetActiveSubShaderIndex();
    // The exact pass count is what makes the lookup below valid: clearFlags & 7 gives 0 to 7, and
    // all eight passes exist.
    if (subShader < 0 || subShader >= runtime.GetSubShaderCount() ||
        runtime.GetSubShader(subShader).GetPassCount() != kClearPassCount)
        return;
    // The flag bits are the pass index: flags 5 take pass 5, and higher bits are dropped, so 13
    // takes pass 5 too.
    Shading::Pass* pass = runtime.GetSubShader(subShader).GetPass(int(clearFlags & 7));
    // Without a sheet of the caller's, the shader's own defaults.
    pass->ApplyPass(0, properties != nullptr ? properties : runtime.GetDefaultProperties(), GetShaderPassContext(),
                    shader);

    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe the quad would leave its inside uncleared; the caller's setting returns after
    // the draw.
    device.SetWireframe(false);
    {
        // The block ends the scope right after the quad, so the matrices are back before the
        // function goes on.
        FullScreenOrthoScope ortho(device);
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateColor(color[0], color[1], color[2], color[3]);
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawFullscreenTexturedQuad(GfxDevice& device, const VertexChannelBindings* channels, bool flipV, float u, float v)
{
    // a is the vertical coordinate at the quad's y 0 and b the one at y 1. With v = 1 they are 0
    // and 1, or 1 and 0 when flipped.
    const float a = flipV ? v : 0.0f;
    const float b = flipV ? 0.0f : v;
    // The pass's own channel bindings when it has them, else the defaults.
    ShaderInputMap inputs;
    if (channels != nullptr)
        inputs = channels->ToInputMap();
    device.ImmediateBegin(kPrimitiveQuads, channels != nullptr ? &inputs : nullptr);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, a, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, b, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, b, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, a, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void SetRenderTargetsWithActions(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors,
                                 RenderSurfaceBase* depth, int mipLevel, int cubeFace)
{
    GfxRenderTargetSetup setup;
    // Clamped to the eight slots: -1 binds no colour surface and 12 binds the first eight.
    const int count = colorCount < 0 ? 0 : colorCount > 8 ? 8 : colorCount;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        setup.color[i] = colors[i];
        if (colors[i] != nullptr)
        {
            // The record holds one load action for the colours: the first's.
            if (i == 0)
                setup.colorLoadAction = colors[i]->loadAction;
            // The action is used up by this bind: binding the surface again passes 0 unless
            // someone sets a new one.
            colors[i]->loadAction = 0;
        }
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        // Without a depth surface the setup keeps its default depth load action.
        setup.depthLoadAction = depth->loadAction;
        depth->loadAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    device.SetRenderTargets(setup);
}
