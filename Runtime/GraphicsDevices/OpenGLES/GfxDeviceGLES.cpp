/*
 * Drives rendering through OpenGL ES or desktop GL by comparing each requested state with a cached
 * copy and sending GL the differences. Init makes the GL context, reads the capabilities, then
 * builds the default state objects that the caches start from. State descriptions are interned, so
 * the setters compare states by pointer. Before a draw, vertex attributes, matrices, constant
 * buffers and queued barriers are brought up to date, in that order. Framebuffer and vertex array
 * are kept per GL context, and switching context resets the caches, because they describe what the
 * current context holds.
 */
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/DrawFaultReportGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GpuProgramsGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/PixelFormatGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/SkinningGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

namespace
{
// Written by Init and read by GetApiLevel. It is one value for the process, so the last device to
// run Init decides it.
int s_CurrentGLLevel = 0;

// The blend operations are not parameters and stay at the value-initialised default. Factors are
// engine values here; CreateBlendState turns them into GL ones.
BlendStateDesc MakeBlendDesc(uint32_t mask, int src, int dst, int srcA, int dstA)
{
    BlendStateDesc d{};
    d.writeMask = mask;
    d.srcBlend = uint8_t(src);
    d.dstBlend = uint8_t(dst);
    d.srcBlendAlpha = uint8_t(srcA);
    d.dstBlendAlpha = uint8_t(dstA);
    return d;
}

// Tests the translated GL factors: source times one plus destination times zero is just the
// source, so GL blending can be switched off. ApplyBlendState relies on this for both the old and
// the new state.
bool IsOpaque(const DeviceBlendState* s)
{
    return s->srcBlend == GL_ONE && s->dstBlend == GL_ZERO && s->srcBlendAlpha == GL_ONE && s->dstBlendAlpha == GL_ZERO;
}
} // namespace

// Returns null when Init fails, after deleting the device; otherwise the caller owns the result.
GfxDevice* CreateGLESGfxDevice(int levelRequest)
{
    const int api = GetSelectedRenderingAPI();
    GfxDeviceGLES* device = ORVEX_NEW(kMemGfxDevice, GfxDeviceGLES);
    int level = levelRequest;
    // A request for level 4 is settled by the selected API: values 2 to 5 map to levels 1 to 4, so
    // API 3 gives level 2. Other API values keep level 4, and requests other than 4 pass through
    // unchanged.
    if (levelRequest == 4)
        level = (api >= 2 && api <= 5) ? api - 1 : 4;
    if (device->Init(level) == 1)
        return device;
    // If Init stopped before setting m_Initialized, the destructor runs just the device cleanups
    // and returns, so it does not touch GL objects that were not made.
    ORVEX_DELETE(kMemGfxDevice, device);
    return nullptr;
}

namespace
{
// Set by Init once the basic entry points are known to exist, and cleared by the destructor of the
// device it points to.
GfxDeviceGLES* s_CurrentGLESDevice = nullptr;
}

GfxDeviceGLES* GetCurrentGLESDevice()
{
    return s_CurrentGLESDevice;
}

// The renderer value stands in for a type check, so the cast holds only while these three values
// are reported by GfxDeviceGLES objects alone. Null and other renderers give null.
GfxDeviceGLES* AsGLESDevice(GfxDevice* device)
{
    if (device == nullptr)
        return nullptr;
    const int renderer = device->GetRenderer();
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return nullptr;
    return static_cast<GfxDeviceGLES*>(device);
}

GfxDeviceGLES::GfxDeviceGLES()
{
    for (TextureUnitRecord& unit : m_Units)
        unit = TextureUnitRecord{-1, 4, 2};
}

// Teardown runs from users to the things they use: blitters and streams first, then the buffer
// lists, then the buffer manager, and the context records last. GL calls are still made on the
// way, so the GL context must be usable here.
GfxDeviceGLES::~GfxDeviceGLES()
{
    RunDeviceCleanups();
    if (!m_Initialized)
        return;
    ReleaseBlitProgram();
    // The blitters and framebuffers go with their context records.
    if (m_Contexts != nullptr)
    {
        for (auto& entry : m_Contexts->records)
        {
            GLESContextRecord& record = *entry.second;
            record.framebuffer->GetBlitter().Destroy(*this);
            record.framebuffer->Forget();
            m_Api.DeleteGLVertexArray(record.vertexArray);
        }
    }
    for (GLuint& sampler : m_Samplers)
        if (sampler != 0)
            m_Api.DeleteGLSampler(sampler);
    // Takes the first entry until the map is empty, so DestroyComputeBuffer has to remove the
    // entry it is given or this would not end.
    while (!m_ComputeBuffers.empty())
        DestroyComputeBuffer(m_ComputeBuffers.begin()->first);
    for (DataBufferGLES*& counters : m_CounterBuffers)
        if (counters != nullptr)
            BufferManagerGLES::Get().Release(counters), counters = nullptr;
    // Mapped deformed-mesh writes end while their buffers still exist.
    DeleteAllDeformedMeshBuffers();
    ReleaseDynamicVBO();
    ReleaseTransformFeedbackPrograms();
    ReleaseDefaultVertexStreams();
    m_Declarations.reset();
    // DeleteIndexBuffer unlinks the buffer from this list, which moves the head on. Buffers that
    // callers did not delete are freed here.
    while (m_IndexBuffers != nullptr)
        DeleteIndexBuffer(static_cast<IndexBuffer*>(m_IndexBuffers));
    while (m_VertexBuffers != nullptr)
        DeleteVertexBuffer(static_cast<VertexBuffer*>(m_VertexBuffers));
    // Comes after the counter buffers and the vertex and index buffers, because the counters are
    // handed back through this manager.
    BufferManagerGLES::Shutdown();
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->Clear();
    // Another device may have become current since, and its registration must survive this one's
    // end.
    if (s_CurrentGLESDevice == this)
        s_CurrentGLESDevice = nullptr;
    if (GetGLApi() == &m_Api)
        SetGLApi(nullptr);
    m_Contexts.reset();
}

// Returns 1 on success and 0 on failure. The steps depend on each other: entry points need a
// context, capabilities need entry points, and context records and state objects need the
// capabilities.
int GfxDeviceGLES::Init(int level)
{
    // Without a context of this level nothing below can work: the device is
    // not made.
    if (!CreateMasterGraphicsContext(level == 1 ? 2 : 3, level))
    {
        PrintConsole("OPENGL LOG: no OpenGL context of level %d could be created\n", level);
        return 0;
    }
    // AsGLESDevice accepts exactly these three renderer values, so a renderer added here must be
    // added there too.
    if (level == 1)
        m_Renderer = kGfxRendererOpenGLES20;
    else if (level >= 2 && level <= 4)
        m_Renderer = kGfxRendererOpenGLES3x;
    else if (level >= 6 && level <= 13)
        m_Renderer = kGfxRendererOpenGLCore;
    m_Level = level;
    m_Contexts = std::make_unique<GLESContextMap>();

    s_CurrentGLLevel = level;
    m_Api.Initialize(level);
    InstallDrawFaultReportGLES();
    // Checked before the device is published as current, so a failed start leaves neither the
    // global API pointer nor s_CurrentGLESDevice aimed at an object about to be deleted.
    if (m_Api.gl.glGetString == nullptr || m_Api.gl.glGetIntegerv == nullptr)
        return 0;
    SetGLApi(&m_Api);
    s_CurrentGLESDevice = this;
    SetGlslGpuProgramFactory(&CreateGlslGpuProgramGLES);
    m_ConstantBuffers = std::make_unique<ConstantBufferStoreGLES>(m_Api);
    m_Declarations = std::make_unique<VertexDeclarationCacheGLES>();
    // The call layer shares the matrix dirty bits by address, so m_Transforms must stay in place
    // for as long as m_Api is used.
    m_Api.m_MatrixDirty = &m_Transforms.dirty;
    GraphicsCaps& caps = GetGraphicsCaps();
    // Fills the capabilities that the next steps read: the format translation takes caps.gles, and
    // SetActiveContext asks it whether vertex array objects exist.
    InitGLESCaps(m_Api, caps, level);
    m_Api.translation->Initialize(caps.gles, level);
    InitRenderTextureFormatCaps(m_Api, caps);
    if (caps.gles.hasDebugOutput)
        InitGLDebugOutput(m_Api);

    // Key 1 stands for the main context. No record exists yet, so this call creates the first one
    // and makes it the main one.
    SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
    InsertGLDebugMessage(m_Api, "OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    PrintConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", level <= 4 ? " ES " : " ",
                 caps.gles.majorVersion, caps.gles.minorVersion);

    // Default render state.
    DepthStateDesc depth{};
    // Also takes the place of a requested depth state when the bound depth surface has no storage;
    // see SetDepthState.
    m_SubstituteDepth = CreateDepthState(depth);
    // Write mask 0 with blending off. SetBlendState uses it when a pass writes no colour channel.
    m_SubstituteBlend = CreateBlendState(MakeBlendDesc(0, kBlendOne, kBlendZero, kBlendOne, kBlendZero));
    m_DefaultBlend = CreateBlendState(MakeBlendDesc(15, kBlendOne, kBlendZero, kBlendOne, kBlendZero));
    StencilStateDesc stencil{};
    stencil.readMask = 255;
    stencil.writeMask = 255;
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncAlways;
    m_DefaultStencil = CreateStencilState(stencil);
    RasterStateDesc raster{};
    raster.cullMode = kCullBack;
    m_DefaultRaster = CreateRasterState(raster);
    // SetActiveContext above reset the caches before the default states existed. This second reset
    // loads them with the states just made.
    InvalidateState();
    m_Initialized = true;
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    // m_Initialized is already true here, so a failure in this last step still gets the full
    // teardown in the destructor.
    return InitializeMainGLESContext() ? 1 : 0;
}

int GfxDeviceGLES::GetApiLevel() const
{
    return s_CurrentGLLevel;
}

uint32_t GfxDeviceGLES::GetDefaultFramebufferInfo()
{
    return GetFrameBuffer().GetDefaultFramebufferInfo();
}

// Line smoothing is a desktop GL capability that ES lacks, so the call does nothing there.
void GfxDeviceGLES::SetLineSmooth(bool enable)
{
    if (!GetGraphicsCaps().isDesktop)
        return;
    if (enable)
        m_Api.EnableGLCapability(kGLCapLineSmooth);
    else
        m_Api.DisableGLCapability(kGLCapLineSmooth);
}

// Puts the caches back to the defaults. With resyncGL the GL state is reset as well;
// SetActiveContext passes false because it has just done that itself. Calling it with false while
// GL holds other state would make later setters skip changes that are needed.
void GfxDeviceGLES::ResetDeviceStateCaches(bool resyncGL)
{
    // The impossible values make the next bind on each unit differ from its record, so both
    // sampler and texture are sent again.
    for (TextureUnitRecord& unit : m_Units)
        unit = TextureUnitRecord{-1, -1, 2};
    // Zero units in use defeats the early return in BindTextureToUnit for each unit, whatever its
    // record says.
    m_UnitsInUse = 0;
    m_ActiveUnit = -1;
    m_CurrentDepth = m_SubstituteDepth;
    m_CurrentBlend = m_DefaultBlend;
    m_CurrentStencil = m_DefaultStencil;
    m_CurrentRaster = m_DefaultRaster;
    m_RequestedRaster = m_DefaultRaster;
    m_StencilRefCurrent = 0;
    // Only the applied flag is cleared. The requested one survives, so the next UpdateSRGBWrite
    // can switch it on again.
    m_SRGBWriteApplied = false;
    if (resyncGL)
        m_Api.ResetGLState(m_Contexts->current != nullptr ? m_Contexts->current->vertexArray : 0);
    // What ResetGLState put into GL.
    m_Api.m_AppliedStencil = m_DefaultStencil;
    m_Api.m_AppliedStencilRef = 0;
    m_ScissorEnabled = false;
}

// Used when GL state may have changed behind the caches. Culling flags and matrices are kept and
// sent again rather than lost.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    // Sets all three input bits that UpdateBuiltinMatrices tests, so each matrix the program uses
    // is uploaded at the next draw.
    m_Transforms.dirty |= 7;
    ResetDeviceStateCaches(true);
    // m_InvertCulling and m_OddNegativeScale are not reset, so the winding they ask for has to be
    // put back over GL's default.
    ApplyFrontFace();
    // There is no current context right after InitializeDeviceState has dropped it; the
    // framebuffer part is then left out.
    if (m_Contexts != nullptr && m_Contexts->current != nullptr)
        GetFrameBuffer().InvalidateState();
}

void GfxDeviceGLES::BeginNativeCallback()
{
    GetFrameBuffer().Prepare();
}

// Does nothing unless the capability is reported and the entry point was found.
void GfxDeviceGLES::BlendBarrier()
{
    if (GetGlesCaps().hasBlendBarrier && m_Api.gl.glBlendBarrier != nullptr)
        m_Api.gl.glBlendBarrier();
}

// State objects.
const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const BlendStateDesc& desc)
{
    // Equal descriptions yield the same interned pointer, which is what lets ApplyBlendState
    // detect an unchanged state with one comparison.
    DeviceBlendState state{};
    state.desc = desc;
    state.srcBlend = uint16_t(GLTables::BlendFactor(desc.srcBlend));
    state.dstBlend = uint16_t(GLTables::BlendFactor(desc.dstBlend));
    state.srcBlendAlpha = uint16_t(GLTables::BlendFactor(desc.srcBlendAlpha));
    state.dstBlendAlpha = uint16_t(GLTables::BlendFactor(desc.dstBlendAlpha));
    state.blendOp = uint16_t(GLTables::BlendOperation(desc.blendOp));
    state.blendOpAlpha = uint16_t(GLTables::BlendOperation(desc.blendOpAlpha));
    auto minMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
    auto advanced = [](int op) { return op >= 21 && op <= 35; };
    // Bit 1 marks min or max, bit 2 an advanced operation, and one of the two channels is enough
    // to set it. Operation 21 for colour with min for alpha gives 3. ApplyBlendState checks these
    // bits against the capabilities.
    state.blendKind = ((minMax(desc.blendOp) || minMax(desc.blendOpAlpha)) ? 1u : 0u) |
                      ((advanced(desc.blendOp) || advanced(desc.blendOpAlpha)) ? 2u : 0u);
    return InternDeviceState(m_BlendStates, state);
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const DepthStateDesc& desc)
{
    DeviceDepthState state{};
    state.desc = desc;
    state.depthFunc = uint16_t(GLTables::CompareFunction(desc.depthFunc));
    return InternDeviceState(m_DepthStates, state);
}

// The reference value is not part of the object; SetStencilState takes it separately, so one
// object serves different references.
const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const StencilStateDesc& desc)
{
    DeviceStencilState state{};
    state.desc = desc;
    state.funcFront = uint16_t(GLTables::CompareFunction(desc.stencilFuncFront));
    state.passFront = uint16_t(GLTables::StencilOperation(desc.stencilPassOpFront));
    state.failFront = uint16_t(GLTables::StencilOperation(desc.stencilFailOpFront));
    state.zFailFront = uint16_t(GLTables::StencilOperation(desc.stencilZFailOpFront));
    state.funcBack = uint16_t(GLTables::CompareFunction(desc.stencilFuncBack));
    state.passBack = uint16_t(GLTables::StencilOperation(desc.stencilPassOpBack));
    state.failBack = uint16_t(GLTables::StencilOperation(desc.stencilFailOpBack));
    state.zFailBack = uint16_t(GLTables::StencilOperation(desc.stencilZFailOpBack));
    return InternDeviceState(m_StencilStates, state);
}

// Holds no GL values: ApplyRasterState hands the cull mode to the call layer for translation and
// passes the bias numbers on directly.
const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const RasterStateDesc& desc)
{
    DeviceRasterState state{};
    state.desc = desc;
    return InternDeviceState(m_RasterStates, state);
}

// Adjusts the request to the bound target before applying it, so the applied state can differ from
// the one passed in. Null is ignored.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    if (state == nullptr)
        return;
    // Only the first colour target is looked at. If it has no storage, colour writes are masked
    // off while the blend factors are kept.
    const RenderSurfaceBase* color0 = GetFrameBuffer().GetActiveSetup().color[0];
    if (color0 != nullptr && HasNoStorage(color0))
    {
        if (state->desc.writeMask != 0)
        {
            BlendStateDesc masked = state->desc;
            masked.writeMask = 0;
            state = CreateBlendState(masked);
        }
    }
    else if (state->desc.writeMask == 0)
    {
        // Some drivers get a full mask with factors zero and one instead of an empty mask: source
        // times 0 plus destination times 1 leaves the target's pixels as they were.
        if (GetGlesCaps().blendForEmptyColorMask)
            state = CreateBlendState(MakeBlendDesc(15, kBlendZero, kBlendOne, kBlendZero, kBlendOne));
        else
            state = m_SubstituteBlend;
    }
    ApplyBlendState(state);
}

// Sends the differences between the last applied state and this one. A null previous state means
// nothing is known, so the mask is sent in any case.
void GfxDeviceGLES::ApplyBlendState(const DeviceBlendState* state)
{
    const DeviceBlendState* previous = m_CurrentBlend;
    if (state == previous)
        return;
    m_CurrentBlend = state;
    const GLEntryPoints& gl = m_Api.gl;
    const uint32_t mask = state->desc.writeMask;
    // The mask holds red in bit 8, green in 4, blue in 2 and alpha in 1, so 14 writes the colour
    // and leaves alpha alone.
    if (previous == nullptr || mask != previous->desc.writeMask)
        gl.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    // With no previous state GL blending is taken to be off, its initial setting, so a blended
    // state takes the full enable path below.
    const bool wasOpaque = previous == nullptr || IsOpaque(previous);
    auto equation = [&]
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Without min and max support the equation stays what it was, rather than raising a GL
        // error.
        if ((state->blendKind & 1) && !caps.hasBlendMinMax)
            return;
        // Advanced equations are accepted only by the call that sets colour and alpha together, so
        // the separate form cannot be used for them.
        if (state->blendKind & 2)
        {
            if (caps.hasBlendAdvanced)
                gl.glBlendEquation(state->blendOp);
            return;
        }
        gl.glBlendEquationSeparate(state->blendOp, state->blendOpAlpha);
    };
    // Factors and equation are left untouched in GL when blending goes off, so they may be stale
    // from here on.
    if (IsOpaque(state))
    {
        if (!wasOpaque)
            m_Api.DisableGLCapability(kGLCapBlend);
        return;
    }
    // Coming from an opaque state, the factors and equation in GL may belong to an older state.
    // They are all sent, without comparing against previous.
    if (wasOpaque)
    {
        m_Api.EnableGLCapability(kGLCapBlend);
        gl.glBlendFuncSeparate(state->srcBlend, state->dstBlend, state->srcBlendAlpha, state->dstBlendAlpha);
        equation();
        return;
    }
    // Both states blend here, and previous cannot be null because null counts as opaque above.
    // Comparing field by field is therefore enough.
    if (state->srcBlend != previous->srcBlend || state->dstBlend != previous->dstBlend ||
        state->srcBlendAlpha != previous->srcBlendAlpha || state->dstBlendAlpha != previous->dstBlendAlpha)
        gl.glBlendFuncSeparate(state->srcBlend, state->dstBlend, state->srcBlendAlpha, state->dstBlendAlpha);
    if (state->blendOp != previous->blendOp || state->blendOpAlpha != previous->blendOpAlpha)
        equation();
}

// Follows the same pattern as the blend state: substitute if the target has no storage, compare
// pointers, then send the parts that changed.
void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == nullptr)
        return;
    const RenderSurfaceBase* depth = GetFrameBuffer().GetActiveSetup().depth;
    if (depth != nullptr && HasNoStorage(depth))
        state = m_SubstituteDepth;
    const DeviceDepthState* previous = m_CurrentDepth;
    if (state == previous)
        return;
    m_CurrentDepth = state;
    const GLEntryPoints& gl = m_Api.gl;
    // Minus one marks an unknown earlier function. It differs from each real one, so the test is
    // set explicitly.
    const int oldFunc = previous != nullptr ? previous->desc.depthFunc : -1;
    const int newFunc = state->desc.depthFunc;
    if (oldFunc != newFunc)
    {
        // Switching the test off leaves GL's depth function alone, so the branch that switches it
        // on again must send the function too.
        if (newFunc == kFuncDisabled)
            m_Api.DisableGLCapability(kGLCapDepthTest);
        else if (oldFunc == kFuncDisabled || oldFunc < 0)
        {
            m_Api.EnableGLCapability(kGLCapDepthTest);
            gl.glDepthFunc(state->depthFunc);
        }
        else
            gl.glDepthFunc(state->depthFunc);
    }
    if (previous == nullptr || previous->desc.depthWrite != state->desc.depthWrite)
        gl.glDepthMask(state->desc.depthWrite ? GL_TRUE : GL_FALSE);
}

// Two records are kept: the device's own and the call layer's m_AppliedStencil. The device's is
// updated even when the call layer shows that GL already has this pair, and then nothing is sent.
void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == nullptr)
        return;
    if (state == m_CurrentStencil && stencilRef == m_StencilRefCurrent)
        return;
    m_CurrentStencil = state;
    m_StencilRefCurrent = stencilRef;
    if (m_Api.m_AppliedStencil == state && m_Api.m_AppliedStencilRef == stencilRef)
        return;
    m_Api.m_AppliedStencil = state;
    m_Api.m_AppliedStencilRef = stencilRef;
    const GLEntryPoints& gl = m_Api.gl;
    if (state->desc.stencilEnable)
        m_Api.EnableGLCapability(kGLCapStencilTest);
    else
        m_Api.DisableGLCapability(kGLCapStencilTest);
    // Functions and operations are sent even when the test is disabled, because m_AppliedStencil
    // stands for the whole state and a later match skips everything.
    const GLuint readMask = state->desc.readMask;
    if (GetGlesCaps().hasSeparateStencil)
    {
        gl.glStencilFuncSeparate(GL_FRONT, state->funcFront, stencilRef, readMask);
        gl.glStencilOpSeparate(GL_FRONT, state->failFront, state->zFailFront, state->passFront);
        gl.glStencilFuncSeparate(GL_BACK, state->funcBack, stencilRef, readMask);
        gl.glStencilOpSeparate(GL_BACK, state->failBack, state->zFailBack, state->passBack);
    }
    else
    {
        // Without the separate calls one setting covers both faces, so the front values are used
        // and the back ones have no effect.
        gl.glStencilFunc(state->funcFront, stencilRef, readMask);
        gl.glStencilOp(state->failFront, state->zFailFront, state->passFront);
    }
    // The plain call sets the write mask for front and back faces at once.
    gl.glStencilMask(state->desc.writeMask);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    if (state == nullptr)
        return;
    // Kept as the caller gave it, before bias or forced culling are mixed in. SetForceCullMode
    // starts again from this.
    m_RequestedRaster = state;
    ApplyRasterState(state);
}

// Derives the state to apply from the caller's: global bias first, then the forced cull mode. Each
// step interns a new state, so the pointer comparison below still works on the final result.
void GfxDeviceGLES::ApplyRasterState(const DeviceRasterState* state)
{
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        RasterStateDesc biased = state->desc;
        // The sum is cut to a whole number: a bias of 2 with a global bias of 1.5 gives 3.5 and is
        // stored as 3. The slope bias stays a float.
        biased.depthBias = int32_t(float(state->desc.depthBias) + m_GlobalDepthBias);
        biased.slopeScaledDepthBias = state->desc.slopeScaledDepthBias + m_GlobalSlopeDepthBias;
        state = CreateRasterState(biased);
    }
    // Minus one means no override, so the state's own cull mode stands.
    if (m_ForceCullMode != -1)
    {
        RasterStateDesc culled = state->desc;
        culled.cullMode = m_ForceCullMode;
        state = CreateRasterState(culled);
    }
    const DeviceRasterState* previous = m_CurrentRaster;
    if (state == previous)
        return;
    m_CurrentRaster = state;
    if (previous == nullptr || previous->desc.cullMode != state->desc.cullMode)
        m_Api.SetGLCullMode(state->desc.cullMode);
    // The biases are compared as floats because that is the form in which GL receives them.
    if (previous == nullptr || previous->desc.slopeScaledDepthBias != state->desc.slopeScaledDepthBias ||
        float(previous->desc.depthBias) != float(state->desc.depthBias))
    {
        m_Api.gl.glPolygonOffset(state->desc.slopeScaledDepthBias, float(state->desc.depthBias));
        // With both values zero the offset would have no effect, so the capability is turned off
        // instead.
        if (state->desc.depthBias == 0 && state->desc.slopeScaledDepthBias == 0.0f)
            m_Api.DisableGLCapability(kGLCapPolygonOffsetFill);
        else
            m_Api.EnableGLCapability(kGLCapPolygonOffsetFill);
    }
}

// Passing -1 ends the override and brings back the cull mode of the last requested state.
void GfxDeviceGLES::SetForceCullMode(int mode)
{
    if (mode == m_ForceCullMode)
        return;
    m_ForceCullMode = mode;
    // From the caller's state: the applied one already carries the global
    // bias, which would be added a second time.
    ApplyRasterState(m_RequestedRaster != nullptr ? m_RequestedRaster : m_DefaultRaster);
}

// The two flags cancel out: both false or both true gives clockwise, exactly one of them gives
// counter-clockwise. A mirrored object drawn with inverted culling is thus back at the normal
// winding.
void GfxDeviceGLES::ApplyFrontFace()
{
    m_Api.gl.glFrontFace(m_InvertCulling == m_OddNegativeScale ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetInvertCulling(bool invert)
{
    if (invert == m_InvertCulling)
        return;
    m_InvertCulling = invert;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetOddNegativeScale(bool odd)
{
    if (odd == m_OddNegativeScale)
        return;
    m_OddNegativeScale = odd;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    // The request is stored apart from what is applied, so a later change of target can be judged
    // against it.
    m_SRGBWriteRequested = enable;
    UpdateSRGBWrite();
}

void GfxDeviceGLES::SetLinearTarget(bool linear)
{
    m_LinearTarget = linear;
    UpdateSRGBWrite();
}

// Combines the request with the kind of target and touches GL only when the result changes. It is
// run again whenever either input is set.
void GfxDeviceGLES::UpdateSRGBWrite()
{
    const GlesCaps& caps = GetGlesCaps();
    if (!caps.hasSRGBTextures)
        return;
    bool effective = m_SRGBWriteRequested;
    // On hardware where the conversion depends on the target, a linear target overrides the
    // request.
    if (caps.srgbTargetDependent && m_LinearTarget)
        effective = false;
    if (effective == m_SRGBWriteApplied)
        return;
    if (caps.hasSRGBWriteControl)
    {
        if (effective)
            m_Api.EnableGLCapability(kGLCapFramebufferSRGB);
        else
            m_Api.DisableGLCapability(kGLCapFramebufferSRGB);
    }
    // Recorded even where GL offers no switch for it, so the comparison above stays meaningful.
    m_SRGBWriteApplied = effective;
}

// Reports what was requested, not what is in effect: a linear target may have it off while this
// returns true. Without the switch the answer is false.
bool GfxDeviceGLES::GetSRGBWrite()
{
    const GlesCaps& caps = GetGlesCaps();
    return caps.hasSRGBTextures && caps.hasSRGBWriteControl ? m_SRGBWriteRequested : false;
}

// Matrices, viewport and scissor.
void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_Transforms.SetWorld(matrix);
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_Transforms.SetView(matrix, m_Transforms.projection);
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Transforms.SetProjection(matrix);
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix()
{
    return m_Transforms.WorldView();
}

// The rectangle is remembered here and also given to the framebuffer, which is responsible for
// passing it on to GL.
void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    GetFrameBuffer().SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    // The test is enabled on first use only; DisableScissor and a cache reset clear the flag so
    // that the next rectangle enables it again.
    if (!m_ScissorEnabled)
    {
        m_Api.EnableGLCapability(kGLCapScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    GetFrameBuffer().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_Api.DisableGLCapability(kGLCapScissorTest);
    m_ScissorEnabled = false;
}

// Texture binding.
void GfxDeviceGLES::BindTextureToUnit(int unit, GLuint texture, int targetIndex, int samplerKind)
{
    // Units outside the table are ignored, which also keeps the m_Units access below within
    // bounds.
    if (unit < 0 || unit >= kGLMaxTextureUnits)
        return;
    // Must come before the early return for an already bound texture: callers such as
    // SetTextureParams go on to change the texture on the active unit and would otherwise hit
    // another one.
    if (unit != m_ActiveUnit)
    {
        m_Api.SetGLActiveTextureUnit(unit);
        m_ActiveUnit = unit;
    }
    TextureUnitRecord& record = m_Units[unit];
    // Kinds 0 to 3 have a shared sampler object, made on first use. Other kinds, such as 4, bind
    // sampler zero, and GL then uses the texture's own filter and wrap settings.
    if (samplerKind != record.samplerKind && GetGlesCaps().hasSamplerObject)
    {
        GLuint sampler = 0;
        if (samplerKind >= 0 && samplerKind < 4)
        {
            // Bit 0 of the kind is passed on directly and bit 1 inverted: kind 1 gives arguments 1
            // and 1, kind 2 gives 0 and 0.
            if (m_Samplers[samplerKind] == 0)
                m_Samplers[samplerKind] = m_Api.CreateGLSampler(samplerKind & 1, (samplerKind & 2) ? 0 : 1, 0);
            sampler = m_Samplers[samplerKind];
        }
        m_Api.BindGLSampler(unit, sampler);
        record.samplerKind = samplerKind;
    }
    // A record is trusted only below m_UnitsInUse, so after a reset to zero even a matching record
    // leads to a bind.
    if (unit < m_UnitsInUse && record.texture == int32_t(texture) && record.targetIndex == targetIndex)
        return;
    m_UnitsInUse = std::max(m_UnitsInUse, unit + 1);
    m_Api.BindGLTexture(texture, targetIndex);
    record.texture = int32_t(texture);
    record.targetIndex = targetIndex;
}

void GfxDeviceGLES::SetTextures(int /*stage*/, int count, const GfxTextureBinding* textures)
{
    ORVEX_ASSERT(count <= 0 || textures != nullptr);
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        if (const GLESTexture* texture = FindGLESTexture(binding.textureID))
        {
            // The barrier is only queued here. DrawBuffers and DrawNullGeometry issue the pending
            // ones just before they draw.
            AddPendingBarrier(texture->writeGeneration, 3);
            BindTextureToUnit(binding.unit, texture->name, texture->dimension, 4);
        }
        else
            BindTextureToUnit(binding.unit, 0, 2, 4);
    }
}

// Binds the texture to unit 0 to change it, so whatever that unit held before is replaced.
void GfxDeviceGLES::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, float mipBias,
                                     bool hasMipMap, int /*colorSpace*/)
{
    GLESTexture& texture = GetOrCreateGLESTexture(textureID);
    // The GL name is made on first use. From then on the recorded dimension counts, and a
    // different one passed later is not used.
    if (texture.name == 0)
    {
        texture.name = m_Api.CreateGLTexture(dimension);
        texture.dimension = dimension;
    }
    BindTextureToUnit(0, texture.name, texture.dimension, 4);
    m_Api.ApplyGLTextureSettings(texture.dimension, filter, wrap, anisoLevel, mipBias, hasMipMap);
}

// Programs.
void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                         const GpuProgramParameters* const parameters[kShaderStageCount],
                                         const uint8_t* const values[kShaderStageCount])
{
    // One linked program covers the shader stages, and it is taken from slot 1 of each array. Any
    // other program type clears the current program, so draws then upload no matrices.
    GpuProgram* program = programs != nullptr ? programs[1] : nullptr;
    if (program != nullptr && program->GetImplType() == 6)
    {
        m_CurrentProgram = program;
        m_CurrentParameters = parameters != nullptr ? parameters[1] : nullptr;
        program->ApplyGpuProgram(m_CurrentParameters, values != nullptr ? values[1] : nullptr);
    }
    else
    {
        m_CurrentProgram = nullptr;
        m_CurrentParameters = nullptr;
    }
}

// Lays a property block over the values of the current program, so it has to follow
// SetShadersThreadable. Without a program and its parameters it does nothing.
void GfxDeviceGLES::SetShaderProperties(const ShaderPropertyBlock* properties)
{
    static_assert(std::is_final_v<GlslGpuProgramGLES>);
    if (properties == nullptr || m_CurrentProgram == nullptr || m_CurrentParameters == nullptr ||
        m_CurrentProgram->GetImplType() != 6 || typeid(*m_CurrentProgram) != typeid(GlslGpuProgramGLES))
        return;
    static_cast<GlslGpuProgramGLES*>(m_CurrentProgram)->ApplyProperties(*m_CurrentParameters, *properties);
    // The block's textures replace what the pass bound to their samplers
    // (a canvas draw call's "_MainTex").
    const uint32_t* words = properties->GetWords();
    for (int i = 0; i < properties->GetEntryCount(); ++i)
    {
        // For a texture entry the first value word is the texture ID. Entries without a texture
        // dimension, or with an offset outside the word array, are passed over.
        const ShaderPropertyEntry& entry = properties->GetEntry(i);
        if (entry.textureDimension == 0 || entry.valueOffset < 0 || entry.valueOffset >= properties->GetWordCount())
            continue;
        // The match needs both name and dimension, so a texture the program does not sample is
        // skipped.
        const TextureParameter* sampler = m_CurrentParameters->FindTextureParam(entry.name, entry.textureDimension);
        if (sampler == nullptr)
            continue;
        const GfxTextureBinding binding{sampler->unit, sampler->sampler, int32_t(words[entry.valueOffset])};
        SetTextures(0, 1, &binding);
    }
}

GpuProgram* GfxDeviceGLES::CreateGpuProgram(const char* source, void* outputRecord)
{
    return GfxThreadableDevice::CreateGpuProgram(source, outputRecord);
}

void GfxDeviceGLES::RegisterConstantBuffer(int id, int size)
{
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->FindOrCreate(id, size);
}

// Buffers.
IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    // Linked into the device's list so that the destructor can free buffers their owners left
    // behind.
    IndexBufferGLES* buffer = new IndexBufferGLES();
    LinkGfxBuffer(m_IndexBuffers, buffer);
    return buffer;
}

// A null buffer or a negative size is ignored; size 0 is passed on.
void GfxDeviceGLES::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t)
{
    if (buffer != nullptr && size >= 0)
        static_cast<IndexBufferGLES*>(buffer)->Update(mode, uint32_t(usage), size, data);
}

// Returns the address to write to, or null for a null buffer. Each begin is closed by
// EndIndexBufferWrite with the number of bytes really written.
void* GfxDeviceGLES::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size)
{
    return buffer != nullptr ? static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr)
        static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking comes first, as the list would otherwise keep a pointer to freed memory and the
    // destructor would walk into it.
    UnlinkGfxBuffer(buffer);
    delete static_cast<IndexBufferGLES*>(buffer);
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    // Kept in a list of its own, apart from the index buffers, because each list is freed as its
    // own class.
    VertexBufferGLES* buffer = new VertexBufferGLES();
    LinkGfxBuffer(m_VertexBuffers, buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t)
{
    if (buffer != nullptr && size >= 0)
        static_cast<VertexBufferGLES*>(buffer)->Update(mode, uint32_t(usage), size, data);
}

void* GfxDeviceGLES::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size)
{
    return buffer != nullptr ? static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr)
        static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // As with index buffers, the buffer leaves the list before its memory goes.
    UnlinkGfxBuffer(buffer);
    delete static_cast<VertexBufferGLES*>(buffer);
}

// Null means GPU skinning is not available. The caller owns the result and gives it back through
// DeleteGPUSkinPoseBuffer, as the untyped pointer must be deleted as the class it was made as.
void* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GetGraphicsCaps().hasGPUSkinning)
        return nullptr;
    return new TransformFeedbackSkinPoseBuffer();
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(void* buffer)
{
    delete static_cast<TransformFeedbackSkinPoseBuffer*>(buffer);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(void* buffer, const Matrix4x4f* bones, int count)
{
    if (buffer != nullptr)
        UpdateSkinPoseBufferGLES(*static_cast<TransformFeedbackSkinPoseBuffer*>(buffer), bones, count);
}

void GfxDeviceGLES::SkinOnGPU(const GPUSkinRequest& request)
{
    SkinOnGPUGLES(*this, request);
}

// Gives null before Init has made the cache, and DrawBuffers ignores a null declaration.
VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const ChannelInfoLayout& layout)
{
    return m_Declarations != nullptr ? m_Declarations->GetVertexDeclaration(layout) : nullptr;
}

// Brings the framebuffer, matrices and constant buffers up to date for the next draw. Both draw
// methods call it once the vertex attributes are set.
void GfxDeviceGLES::UpdateBuiltinMatrices()
{
    GetFrameBuffer().Prepare();
    if (m_RandomWriteHighest >= 0)
        BindRandomWriteTargets();
    // Copied before WorldView() runs, so the loop tests the bits as they stood on entry. That call
    // also refreshes worldView, which is read below.
    const uint32_t dirty = m_Transforms.dirty;
    m_Transforms.WorldView();
    const GpuProgramParameters* table = m_CurrentParameters;
    if (table != nullptr && m_CurrentProgram != nullptr)
    {
        auto send = [this](int location, const Matrix4x4f& matrix)
        { m_Api.gl.glUniformMatrix4fv(location, 1, GL_FALSE, matrix.GetPtr()); };
        // Each matrix is sent when an input it is made from changed.
        static const uint32_t kInputs[kBuiltinMatrixParamCount] = {7, 3, 1, 1, 3, 3};
        for (int binding = 0; binding < kBuiltinMatrixParamCount; ++binding)
        {
            const BuiltinMatrixBinding& slot = table->builtinMatrices[binding];
            // Index -1 means the program does not use this matrix. With dirty equal to 2, the
            // masks 7, 3, 3 and 3 match and the two masks of 1 do not, so four matrices are
            // considered.
            if (slot.index == -1 || (dirty & kInputs[binding]) == 0)
                continue;
            Matrix4x4f matrix;
            ComputeBuiltinMatrix(binding, GetDeviceProjectionMatrix(), m_Transforms.world, m_Transforms.worldView,
                                 matrix);
            // Word 0 marks a plain uniform, where index is its location. Otherwise the matrix
            // belongs in a constant block and index is its position there.
            if (slot.constantBufferWord == 0)
                send(slot.index, matrix);
            else
                WriteBuiltinMatrixToBlock(*table, slot, matrix);
        }
    }
    // Comes after the loop, so matrices written into blocks above are part of this upload.
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->UploadAndBind();
}

void GfxDeviceGLES::WriteBuiltinMatrixToBlock(const GpuProgramParameters& table, const BuiltinMatrixBinding& slot,
                                              const Matrix4x4f& matrix)
{
    if (m_ConstantBuffers == nullptr)
        return;
    // The slot names its block by the low bits of the name and the size.
    for (const ConstantBufferParameters& buffer : table.constantBuffers)
    {
        // The name's low 16 bits sit below the size: name 0x10005 with size 64 gives 0x00400005. A
        // word that comes out as 0 would read as a plain uniform, so the slot stores 0x80000000
        // for it.
        const uint32_t word = uint32_t(buffer.nameID & 0xFFFF) | (uint32_t(buffer.size) << 16);
        if (word != uint32_t(slot.constantBufferWord) &&
            !(word == 0 && slot.constantBufferWord == int32_t(0x80000000u)))
            continue;
        const int index = m_ConstantBuffers->FindAndBind(buffer.nameID, -1, buffer.size);
        // A negative index means the store has no such block, and the matrix is dropped.
        if (index >= 0)
            m_ConstantBuffers->Write(index, size_t(slot.index), matrix.GetPtr(), sizeof(float) * 16);
        return;
    }
}

// Each message has its own bit, so a fault that repeats on every draw is logged once per device.
// The number must stay below 32.
void GfxDeviceGLES::LogDrawErrorOnce(int which, const char* message)
{
    if (m_DrawErrorsLogged & (1u << which))
        return;
    m_DrawErrorsLogged |= 1u << which;
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}

// Sets attributes, matrices and barriers once and then draws each range with them. A bad range is
// skipped without stopping the others.
void GfxDeviceGLES::DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                const ShaderInputMap& inputs)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    // The scope object describes this draw to the fault report until the method returns, so the
    // record and the arrays it points to must outlive it.
    const DrawInProgressGLES draw{&m_Api, indices, streams, streamCount, ranges, rangeCount};
    const DrawFaultScopeGLES faultScope(draw);
    int defaultVertexCount = 0;
    // The attributes are set up once for the whole call, so the largest vertex count among the
    // ranges is used.
    for (int i = 0; i < rangeCount; ++i)
        defaultVertexCount = std::max(defaultVertexCount, ranges[i].vertexCount);
    // The call layer holds the GLES caps once they are known.
    const bool baseVertexDraws = (m_Api.caps != nullptr ? *m_Api.caps : GetGlesCaps()).hasDrawBaseVertex != 0;
    // Where GL can add a base vertex, it is passed to the draw and the attributes start at 0.
    // Otherwise the attributes are set up from it: for base 100 they start at vertex 100 and the
    // draw gets 0.
    const int firstBaseVertex = ranges[0].baseVertex;
    SetupVertexAttributes(*this, inputs, *static_cast<VertexDeclarationGLES*>(declaration), streams,
                          baseVertexDraws ? 0 : firstBaseVertex, streamCount, defaultVertexCount);
    UpdateBuiltinMatrices();
    // Last step before drawing, so that earlier shader writes to the bound textures are visible to
    // it.
    IssuePendingBarriers();
    const int baseVertex = baseVertexDraws ? firstBaseVertex : 0;
    auto* indexBuffer = static_cast<IndexBufferGLES*>(indices);
    DataBufferGLES* indexData = indexBuffer != nullptr ? indexBuffer->GetDataBuffer() : nullptr;
    // The class is final, so a type match is what a dynamic_cast would find,
    // without its hierarchy walk on every draw.
    static_assert(std::is_final_v<GlslGpuProgramGLES>);
    const auto* glsl = m_CurrentProgram != nullptr && m_CurrentProgram->GetImplType() == 6 &&
                               typeid(*m_CurrentProgram) == typeid(GlslGpuProgramGLES)
                           ? static_cast<const GlslGpuProgramGLES*>(m_CurrentProgram)
                           : nullptr;
    bool counted = false;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // Ranges come from mesh data: quads must have been converted, and an
        // indexed range must lie inside its index buffer.
        if (range.topology == kPrimitiveQuads || range.topology < 0 || range.topology > kPrimitivePoints) [[unlikely]]
        {
            LogDrawErrorOnce(0, "DrawBuffers: skipped a range of a topology GL cannot draw");
            continue;
        }
        if (indexBuffer != nullptr)
        {
            // Indices are two bytes each: 300 of them from byte 600 end at byte 1200. The 64-bit
            // sum keeps large values from wrapping round and passing the check.
            const int64_t end = int64_t(range.firstIndexByte) + int64_t(range.indexCount) * 2;
            if (indexData == nullptr || range.firstIndexByte < 0 || range.indexCount < 0 ||
                end > int64_t(indexData->GetSize()) || end > int64_t(indexBuffer->m_Size)) [[unlikely]]
            {
                LogDrawErrorOnce(1, "DrawBuffers: skipped a range outside its index buffer");
                continue;
            }
        }
        // Only reported: the range is still drawn.
        if (glsl != nullptr && glsl->HasStage(3) && glsl->GetGeometryInputTopology() != range.topology) [[unlikely]]
            LogDrawErrorOnce(2,
                             "The given primitive topology does not match with the topology expected by the geometry "
                             "shader");
        int count = 0;
        if (indexBuffer != nullptr)
        {
            m_Api.BindGLElementArrayBuffer(indexData->GetName());
            m_Api.DrawGLElements(range.topology, uintptr_t(range.firstIndexByte), range.indexCount, baseVertex,
                                 range.instanceCount);
            count = range.indexCount;
        }
        else
        {
            m_Api.DrawGLArrays(range.topology, range.firstVertex, range.vertexCount, range.instanceCount);
            count = range.vertexCount;
        }
        // The call counts as one draw call however many ranges it has, and as none if all were
        // skipped. Triangles and vertices are counted for each range.
        if (!counted)
            m_Stats.m_Device.drawCalls += 1;
        counted = true;
        m_Stats.AddDrawRange(range.topology, count, range.vertexCount);
    }
    if (indexData != nullptr)
        indexData->MarkDrawUse();
    // A stream may have no buffer, and a buffer may have no storage yet, so both are checked
    // before the use is marked.
    for (int i = 0; i < streamCount; ++i)
        if (streams[i].buffer != nullptr)
            if (DataBufferGLES* data = static_cast<VertexBufferGLES*>(streams[i].buffer)->GetDataBuffer())
                data->MarkDrawUse();
}

// Vertex-less geometry: the program makes its positions from the vertex and
// instance IDs, so no attribute array may stay enabled (one left from an
// earlier mesh would be read past its buffer's end).
void GfxDeviceGLES::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    if (topology == kPrimitiveQuads || topology < 0 || topology > kPrimitivePoints) [[unlikely]]
    {
        LogDrawErrorOnce(3, "DrawNullGeometry: skipped a topology GL cannot draw");
        return;
    }
    // An empty draw is valid and returns quietly, unlike a bad topology, which is logged.
    if (vertexCount <= 0 || instanceCount <= 0)
        return;
    m_Api.DisableGLVertexAttribute(0);
    m_Api.DisableGLVertexAttributesExcept(0, kGLMaxVertexAttributes);
    // Same order as in DrawBuffers: the framebuffer and uniforms first, the barriers directly
    // before the draw.
    UpdateBuiltinMatrices();
    IssuePendingBarriers();
    m_Api.DrawGLArrays(topology, 0, vertexCount, instanceCount);
}

bool GfxDeviceGLES::IsShaderActive(int stage) const
{
    return m_CurrentProgram != nullptr && m_CurrentProgram->HasStage(stage);
}

void GfxDeviceGLES::DestroySubProgram(void* /*subProgram*/)
{
    // Sub-programs arrive with the shader runtime.
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // The current program must not stay set after its memory is freed, since the next draw would
    // read it.
    if (program == m_CurrentProgram)
    {
        m_CurrentProgram = nullptr;
        m_CurrentParameters = nullptr;
    }
    delete program;
}

// Render targets.
void GfxDeviceGLES::SetRenderTargets(const GfxRenderTargetSetup& request)
{
    // Built from a fresh setup so that slots past the count keep their defaults. Leftover entries
    // in the request then cannot make two equal setups look different.
    GfxRenderTargetSetup setup;
    // Limits the count to the eight colour slots; a negative one becomes 0.
    const int count = std::clamp(request.colorCount, 0, 8);
    for (int i = 0; i < count; ++i)
        setup.color[i] = request.color[i];
    setup.depth = request.depth;
    setup.colorCount = count;
    setup.mipLevel = request.mipLevel;
    setup.cubemapFace = request.cubemapFace;
    FrameBufferGLES& framebuffer = GetFrameBuffer();
    if (setup == framebuffer.GetActiveSetup())
        return;
    m_Stats.m_Device.renderTargetChanges += 1;
    framebuffer.SetActiveSetup(setup);
    // The viewport follows the new target, so the device's copy is read back from the framebuffer
    // after the switch.
    const RectInt viewport = framebuffer.GetActiveViewport();
    m_Viewport = viewport;
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                           int dimension, int format, uint32_t flags)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(true));
    surface->width = width;
    surface->height = height;
    surface->flags = flags;
    // Returns before any GL object is made. Size and flags are still recorded, and SetBlendState
    // masks colour writes to such a surface.
    if (flags & kSurfaceCreateNoStorage)
    {
        surface->samples = 1;
        return surface;
    }
    surface->depth = depth;
    surface->dimension = dimension;
    // A request for 8 samples on hardware with 4 gives 4. The inner max keeps the upper bound at 1
    // or more, which clamp needs when the capability is 0.
    surface->samples = std::clamp(samples, 1, std::max(GetGlesCaps().maxSamples, 1));
    surface->textureID = textureID;
    // Formats 7 and 9 are placeholders for the device's default and default HDR formats.
    surface->glFormat = m_Api.translation->GetRenderTextureFormat(format == 7   ? GetDefaultRTFormat()
                                                                  : format == 9 ? GetDefaultHDRRTFormat()
                                                                                : format);
    // Replaces the format chosen above, whatever was requested.
    if (flags & kSurfaceCreateSRGB)
        surface->glFormat = GLenum(GetGlesCaps().srgbColorInternalFormat);
    if (textureID != 0)
    {
        // Stores the real format rather than the placeholder. DestroyRenderSurface removes the
        // entry.
        m_RenderTextureFormats[textureID] = format == 7   ? GetDefaultRTFormat()
                                            : format == 9 ? GetDefaultHDRRTFormat()
                                                          : format;
        GLESTexture& texture = GetOrCreateGLESTexture(textureID);
        if (texture.name == 0)
        {
            texture.name = m_Api.CreateGLTexture(dimension);
            texture.dimension = dimension;
        }
        const GfxTextureBinding binding{0, 0, textureID};
        // Storage creation and the parameter calls work on the bound texture, so it has to be on
        // the active unit first.
        SetTextures(0, 1, &binding);
        CreateTextureStorage(m_Api, dimension, surface->glFormat, width, height, depth,
                             (flags & kSurfaceCreateMipmap) != 0, surface->samples);
        if (dimension == 2)
        {
            // GL's initial minification filter reads mip levels, which a target without them
            // cannot supply.
            m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    else
        surface->renderBuffer = m_Api.CreateGLRenderbuffer(surface->samples, surface->glFormat, width, height);
    return surface;
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                           int dimension, int depthFormat, uint32_t flags)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(false));
    surface->width = width;
    surface->height = height;
    surface->flags = flags;
    // Depth format 0 counts as no storage too. The flag is added so that later checks on the
    // surface see it.
    if ((flags & kSurfaceCreateNoStorage) || depthFormat == 0)
    {
        surface->flags |= kSurfaceCreateNoStorage;
        surface->samples = 1;
        return surface;
    }
    surface->depth = 1;
    surface->dimension = dimension;
    surface->samples = std::clamp(samples, 1, std::max(GetGlesCaps().maxSamples, 1));
    surface->textureID = textureID;
    // Larger format values fall back to the table's last entry, so 5 is treated as 2.
    surface->glFormat = GLenum(m_Api.translation->depthFormats[std::clamp(depthFormat, 0, 2)]);
    if (textureID != 0)
    {
        GLESTexture& texture = GetOrCreateGLESTexture(textureID);
        if (texture.name == 0)
        {
            texture.name = m_Api.CreateGLTexture(dimension);
            texture.dimension = dimension;
        }
        const GfxTextureBinding binding{0, 0, textureID};
        SetTextures(0, 1, &binding);
        CreateTextureStorage(m_Api, dimension, surface->glFormat, width, height, 1, false, surface->samples);
        m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Turns on depth comparison for shadow samplers. Level 1 is ES 2.0, whose core has no such
        // texture parameters.
        if ((flags & kSurfaceCreateShadowmap) && m_Level != 1)
        {
            m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_Api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    else
        surface->renderBuffer = m_Api.CreateGLRenderbuffer(surface->samples, surface->glFormat, width, height);
    return surface;
}

void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    // The format table is filled for colour textures only, so a depth surface sharing the ID must
    // not erase the entry.
    if (surface->isColor && surface->textureID != 0)
        m_RenderTextureFormats.erase(surface->textureID);
    GetFrameBuffer().ReleaseSurface(static_cast<RenderSurfaceGLES*>(surface), true);
    // The pointer comes in by reference and is cleared, so the caller keeps no link to the
    // released surface.
    surface = nullptr;
}

// Copies a renderbuffer into a texture, so the source needs a renderbuffer and the destination a
// GL texture. Anything else is logged and nothing is copied.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr || !source->isColor || !destination->isColor)
    {
        LogMessage("RenderTexture: Resolving non-color surfaces.", 0, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    RenderSurfaceGLES* src = static_cast<RenderSurfaceGLES*>(source);
    RenderSurfaceGLES* dst = static_cast<RenderSurfaceGLES*>(destination);
    const GLESTexture* texture = FindGLESTexture(dst->textureID);
    if (texture == nullptr || texture->name == 0 || src->renderBuffer == 0)
    {
        LogMessage("RenderTexture: Resolving NULL buffers.", 0, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    // A shader's image writes into the destination must land before the
    // framebuffer writes over them.
    CheckBarrierNow(texture->writeGeneration, kBarrierFramebuffer);
    GetFrameBuffer().Prepare();
    GetFrameBuffer().ResolveColor(dst, src);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceBase* /*color*/, RenderSurfaceBase* depth)
{
    if (depth == nullptr)
        return;
    // As in the colour resolve, earlier shader writes to the texture must land before the
    // framebuffer writes to it.
    if (const GLESTexture* texture = FindGLESTexture(depth->textureID))
        CheckBarrierNow(texture->writeGeneration, kBarrierFramebuffer);
    GetFrameBuffer().Prepare();
    GetFrameBuffer().ResolveDepth(static_cast<RenderSurfaceGLES*>(depth));
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        GetFrameBuffer().MarkDiscard(static_cast<RenderSurfaceGLES*>(surface));
}

// Needs a current context, as the pointer is not checked. An index outside 0 to 7 gives null.
RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    const FrameBufferGLES& framebuffer = *m_Contexts->current->framebuffer;
    return index >= 0 && index < 8 ? framebuffer.GetActiveSetup().color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return m_Contexts->current->framebuffer->GetActiveSetup().depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return m_Contexts->current->framebuffer->GetActiveSetup().colorCount;
}

// The record is raw zeroed memory and no constructor runs, so RenderSurfaceGLES must stay a plain
// type for which all zeros is a valid start.
RenderSurfaceBase* GfxDeviceGLES::AllocRenderSurface(bool isColor)
{
    RenderSurfaceGLES* surface =
        static_cast<RenderSurfaceGLES*>(ORVEX_MALLOC(kMemGfxDevice, sizeof(RenderSurfaceGLES)));
    std::memset(surface, 0, sizeof(*surface));
    surface->isColor = isColor ? 1 : 0;
    return surface;
}

// Copies the whole record including the GL names, so both surfaces then refer to the same GL
// objects. Both must really be RenderSurfaceGLES.
void GfxDeviceGLES::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination != nullptr && source != nullptr && destination != source)
        *static_cast<RenderSurfaceGLES*>(destination) = *static_cast<const RenderSurfaceGLES*>(source);
}

// Frees the record's memory only; the GL objects it names are not deleted.
void GfxDeviceGLES::FreeRenderSurface(RenderSurfaceBase* surface)
{
    ORVEX_FREE(kMemGfxDevice, surface);
}

void GfxDeviceGLES::RegisterNativeTexture(int textureID, intptr_t nativeTexture, int dimension)
{
    GLESTexture& texture = GetOrCreateGLESTexture(textureID);
    // The value is the GL name itself, not a pointer to one. It replaces whatever name the ID had.
    texture.name = GLuint(nativeTexture);
    texture.dimension = dimension;
}

void GfxDeviceGLES::UnregisterTexture(int textureID)
{
    UnregisterGLESTexture(textureID);
}

void GfxDeviceGLES::DeleteTexture(int textureID)
{
    const GLESTexture* texture = FindGLESTexture(textureID);
    if (texture == nullptr)
        return;
    // GL may give a deleted name to the next texture. Without clearing these records, that new
    // texture would look already bound and its bind would be skipped.
    for (TextureUnitRecord& unit : m_Units)
        if (unit.texture == int32_t(texture->name))
            unit = TextureUnitRecord{-1, -1, 2};
    DeleteGLESTexture(m_Api, textureID);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(int textureID)
{
    const GLESTexture* texture = FindGLESTexture(textureID);
    return texture != nullptr ? intptr_t(texture->name) : 0;
}

// Frames.
void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    GetFrameBuffer().ActivateSetup(0, true);
}

void GfxDeviceGLES::EndFrame()
{
    FrameBufferGLES& framebuffer = GetFrameBuffer();
    if (GetGlesCaps().discardDepthStencilAtFrameEnd)
    {
        // Invalidation works on the bound framebuffer, so the setup is activated and prepared
        // first. Dropping the depth contents spares tile-based GPUs from storing them.
        framebuffer.ActivateSetup(0, false);
        framebuffer.Prepare();
        if (GetGlesCaps().hasInvalidateFramebuffer)
            framebuffer.InvalidateAttachments(false, true);
    }
    framebuffer.ActivateSetup(0, false);
    BufferManagerGLES::Get().AdvanceFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame()
{
    PresentFrameStatistics();
}

bool GfxDeviceGLES::IsDeviceValid()
{
    return IsGLESDeviceValid();
}

// Returns false if the state could not be restored. When the context was made anew, the old GL
// objects are gone and the device's resources are rebuilt before the caches are reset.
bool GfxDeviceGLES::HandleInvalidState()
{
    int recreated = 0;
    if (!HandleGLESInvalidState(recreated))
        return false;
    if (recreated)
        InitializeDeviceState();
    InvalidateState();
    return true;
}

// Blocks the calling thread until GL has finished the commands sent so far.
void GfxDeviceGLES::FinishCommands()
{
    m_Api.gl.glFinish();
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    AcquireGLESContext();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    ReleaseGLESContext();
}

// Vertex arrays and framebuffers are not shared between GL contexts, so each key gets its own
// record, made on first use.
void GfxDeviceGLES::SetActiveContext(void* context)
{
    GLESContextMap& map = *m_Contexts;
    const uintptr_t key = reinterpret_cast<uintptr_t>(context);
    // Once a main context exists, key 1 always selects it, whichever key it was recorded under.
    if (key == 1 && map.main != nullptr)
    {
        map.current = map.main;
        map.currentKey = map.mainKey;
    }
    else if (key != map.currentKey || map.current == nullptr)
    {
        auto it = map.records.find(key);
        if (it == map.records.end())
        {
            auto record = std::make_unique<GLESContextRecord>();
            record->framebuffer = std::make_unique<FrameBufferGLES>(m_Api, *this);
            if (GetGlesCaps().hasVertexArrayObject)
                record->vertexArray = m_Api.CreateGLVertexArray();
            // Must be read before the insertion, after which the map is no longer empty.
            const bool first = map.records.empty();
            it = map.records.emplace(key, std::move(record)).first;
            if (first)
            {
                map.main = it->second.get();
                map.mainKey = key;
            }
        }
        map.current = it->second.get();
        map.currentKey = key;
    }
    // Runs even when the context stays the same. GL is reset with this context's vertex array, and
    // the caches are then told to match without a second reset.
    m_Api.ResetGLState(map.current->vertexArray);
    ResetDeviceStateCaches(false);
    RenderSurfaceGLES* color = nullptr;
    RenderSurfaceGLES* depth = nullptr;
    // The back buffer belongs to the context, so the device's two pointers are refreshed on each
    // switch.
    map.current->framebuffer->SetupBackBuffer(m_Api.GetDefaultFramebuffer(), color, depth);
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
}

void GfxDeviceGLES::InitializeDeviceState()
{
    // The render textures' surfaces go with the rest of the device's
    // resources; each is made again on its next use, keeping its settings.
    // This runs first, while the current context's framebuffer is still
    // known, so the back buffer becomes the active target.
    RenderTexture::ReleaseAll();
    // Deformed-mesh writes end before the buffers they map are dropped.
    DeleteAllDeformedMeshBuffers();
    ReleaseDynamicVBO();
    BufferManagerGLES::Get().DestroyAll();
    ReleaseTransformFeedbackPrograms();
    GetDynamicVBO();
    for (auto& entry : m_Contexts->records)
    {
        // The records stay, but their framebuffers drop the GL names they remember, which no
        // longer mean anything after the context was remade.
        entry.second->framebuffer->Forget();
        m_Api.BindGLVertexArray(entry.second->vertexArray);
    }
    // Forces the next SetActiveContext to look its record up again. Until then InvalidateState
    // leaves the framebuffer alone and resets with vertex array 0.
    m_Contexts->current = nullptr;
    m_Contexts->currentKey = 0;
    InvalidateState();
}

int GfxDeviceGLES::GetDefaultRTFormat() const
{
    return GetGlesCaps().defaultRenderTextureFormat;
}

// Prefers format 2 for HDR and falls back to the ordinary default where it is not supported.
int GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2 : GetDefaultRTFormat();
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // One buffer per chunk, sized exactly.
    return new GenericDynamicVBO(*this, 1, 0, 0);
}

// Clearing through the current framebuffer manager.
void GfxDeviceGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GetFrameBuffer().Clear(clearFlags, color, depth, stencil);
}

// Reads four bytes per pixel into destination, so a 100 by 50 rectangle needs 20000 bytes. Returns
// false for bad arguments or a GL error.
bool GfxDeviceGLES::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    if (destination == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0)
        return false;
    // The screen's records give its size; a rectangle outside it would read
    // undefined pixels at best.
    const RenderSurfaceGLES* back = GetFrameBuffer().GetBackBufferColor();
    // A recorded size of 0 means the screen's size is not known, and the bounds check is then left
    // out.
    if (back->width > 0 && back->height > 0 && (x + width > back->width || y + height > back->height))
        return false;
    const GLuint previousRead = m_Api.GetBoundFramebuffer(1);
    m_Api.BindGLFramebuffer(1, m_Api.GetDefaultFramebuffer());
    // GL keeps old errors until they are read. Emptying them first means the check after the read
    // reports on that read alone.
    while (m_Api.gl.glGetError() != GL_NO_ERROR)
    {
    }
    m_Api.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    const bool ok = m_Api.gl.glGetError() == GL_NO_ERROR;
    // Restores the earlier read framebuffer on success and failure alike, since other code counts
    // on it staying bound.
    m_Api.BindGLFramebuffer(1, previousRead);
    return ok;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    return GetFrameBuffer().ReadPixels(image, x, y, width, height, destX, destY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* /*depth*/, int x, int y,
                                          int width, int height)
{
    // The back buffer cannot be the destination, as the copy needs a surface of its own to write
    // to.
    if (color == nullptr || color->isBackBuffer)
        return;
    // The copy writes the texture as a framebuffer, a texture update and a
    // pixel transfer: each kind of earlier image write must be visible.
    if (const GLESTexture* texture = FindGLESTexture(color->textureID))
        for (int kind : {kBarrierFramebuffer, kBarrierTextureUpdate, kBarrierPixelBuffer})
            CheckBarrierNow(texture->writeGeneration, kind);
    GetFrameBuffer().GrabIntoSurface(static_cast<RenderSurfaceGLES*>(color), x, y, width, height);
}
