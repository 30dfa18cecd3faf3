/*
 * Presents the device interface to the calling thread and either records a call as a command in a
 * stream or makes it at once on the real device. Most methods choose by m_Recording, which is set
 * in threaded mode, cleared while this thread owns the context and forced on while a display list
 * is recorded; some choose by m_Threaded. Callers hold client records and handles whose real
 * objects may be filled in later by the render thread, so recorded commands carry the client's
 * addresses and forwarded calls translate them first. Calls that need an answer write the address
 * of a result and wait for the reply.
 */
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"

#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/ComputeTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedResources.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

using namespace GfxStream;

// The client comes from the engine's allocator under kMemGfxDevice, so it has to be given back
// through DeleteGfxDeviceClient and not with a plain delete.
GfxDeviceClient* NewGfxDeviceClient(bool threaded, bool noRealDevice)
{
    return ORVEX_NEW(kMemGfxDevice, GfxDeviceClient, threaded, noRealDevice);
}

// Null is accepted and does nothing. The destructor run from here still records commands and may
// wait for the render thread.
void DeleteGfxDeviceClient(GfxDeviceClient* client)
{
    if (client != nullptr)
        ORVEX_DELETE(kMemGfxDevice, client);
}

// Recording starts out equal to threaded. The stream object exists in both modes but gets its ring
// buffer only when threaded, and that has to happen before the worker is handed the stream. With
// noRealDevice there is no worker, so waits return at once. The back-buffer records are made here
// without real surfaces; SetRealGfxDevice fills those in.
GfxDeviceClient::GfxDeviceClient(bool threaded, bool noRealDevice)
    : m_Threaded(threaded), m_Recording(threaded), m_MainStream(std::make_unique<CommandStreamBuffer>()),
      m_DeclarationCache(std::make_unique<ThreadedVertexDeclarationCache>())
{
    if (threaded)
        m_MainStream->Create(CommandStreamBuffer::kModeThreaded, kMainStreamSize);
    m_CurrentStream = m_MainStream.get();
    m_Contexts[0].stream = m_MainStream.get();
    m_ActiveCubeFace = -1;
    if (!noRealDevice)
        m_Worker = CreateGfxDeviceWorker(4, m_CurrentStream);
    m_BackBufferColor = MakeSurfaceRecord(true);
    m_BackBufferDepth = MakeSurfaceRecord(false);
    m_BackBufferColor->isBackBuffer = 1;
    m_BackBufferDepth->isBackBuffer = 1;
}

// The order matters: first whatever may still record commands, then the Quit command, then the
// objects whose addresses those commands carried. Freeing a declaration or a back-buffer record
// earlier would leave the render thread reading freed memory.
GfxDeviceClient::~GfxDeviceClient()
{
    RunDeviceCleanups();
    // Buffers made through this client go while the real device exists.
    ReleaseDynamicVBO();
    ReleaseDefaultVertexStreams();
    if (m_Worker != nullptr && m_Threaded && m_RealDevice != nullptr)
    {
        // Quit is written after the clean-up above so that the handle deletions recorded there are
        // run before the render thread stops.
        WriteCommand(kGfxCmd_Quit);
        if (m_Worker->HasRenderThread())
            SubmitAndWait();
        else
        {
            // The device is this thread's: what is still recorded (handle
            // deletions among it) runs here.
            Submit();
            m_Worker->Run();
        }
    }
    // Recorded commands refer to these declarations by address, so they can go only now that the
    // stream has been run.
    m_DeclarationCache->Clear();
    DestroyGfxDeviceWorker(m_Worker);
    m_Worker = nullptr;
    m_RealDevice = nullptr;
    ORVEX_DELETE(kMemGfxDevice, static_cast<ClientRenderSurface*>(m_BackBufferColor));
    ORVEX_DELETE(kMemGfxDevice, static_cast<ClientRenderSurface*>(m_BackBufferDepth));
    m_BackBufferColor = m_BackBufferDepth = nullptr;
}

// Makes a zeroed record with one sample, dimension 2 and no real surface. Width and height stay 0,
// which GetCurrentTargetWidth and GetCurrentTargetHeight take as a sign to ask the real surface.
RenderSurfaceBase* GfxDeviceClient::MakeSurfaceRecord(bool isColor)
{
    ClientRenderSurface* record = ORVEX_NEW(kMemGfxDevice, ClientRenderSurface);
    // Clears just the base part; the fields that ClientRenderSurface adds have no initializers and
    // are set one by one below.
    std::memset(static_cast<RenderSurfaceBase*>(record), 0, sizeof(RenderSurfaceBase));
    record->samples = 1;
    record->isColor = isColor ? 1 : 0;
    record->deviceSurface = nullptr;
    record->dimension = 2;
    record->depthFormat = 0;
    return record;
}

// Attaches the real device once it exists and copies the answers the client gives without asking
// again: renderer, state value and threadability. Null puts the renderer back to 0 and the state
// value to 1.
void GfxDeviceClient::SetRealGfxDevice(GfxDevice* device)
{
    m_RealDevice = device;
    if (device == nullptr)
    {
        m_Renderer = 0;
        m_StateValue = 1;
        return;
    }
    m_Renderer = device->GetRenderer();
    m_StateValue = device->GetStateValue();
    m_IsThreadable = device->IsThreadable();
    // The records keep their addresses and merely gain a real surface, so callers that already
    // hold the back-buffer pointers need no update.
    static_cast<ClientRenderSurface*>(m_BackBufferColor)->deviceSurface = device->GetBackBufferColorSurface();
    static_cast<ClientRenderSurface*>(m_BackBufferDepth)->deviceSurface = device->GetBackBufferDepthSurface();
}

// Recording primitives.
void GfxDeviceClient::WriteCommand(uint32_t id)
{
    // An id is one 4-byte word. Put stores neither type nor length beside an item, so the reader
    // has to take a command's items in exactly the order and sizes in which they were written.
    Put(*m_CurrentStream, id);
}
// Copies the object's bytes into the stream. The explicit casts at the call sites fix the item's
// width: a bool written as uint32_t takes 4 bytes, while a pointer takes 8 and is meaningful only
// inside this process.
template <class T> void GfxDeviceClient::Write(const T& value)
{
    Put(*m_CurrentStream, value);
}
// The size is not recorded, so a variable block needs its count or size written before it. With
// size 0 nothing is copied and data may be null.
void GfxDeviceClient::WriteBytes(const void* data, size_t size)
{
    PutBytes(*m_CurrentStream, data, size);
}
// Does not look at m_Recording: the rectangle goes straight to the real device, so the caller must
// already have decided that forwarding is right.
void GfxDeviceClient::ForwardViewport(RectInt rect)
{
    if (m_RealDevice != nullptr)
        m_RealDevice->SetViewport(rect);
}
void GfxDeviceClient::ForwardScissorRect(RectInt rect)
{
    if (m_RealDevice != nullptr)
        m_RealDevice->SetScissorRect(rect);
}
void GfxDeviceClient::Submit()
{
    // Publishes what has been written without waiting for it to be run. While a display list is
    // recorded the current stream is the list's own.
    m_CurrentStream->WriteSubmitData();
}
void GfxDeviceClient::SubmitAndWait()
{
    SubmitAndWait(*m_CurrentStream);
}
// Publishes the stream and returns after the reply. Without a render thread this thread runs the
// commands itself until it meets the reply. Without a worker it returns at once, so result
// variables passed by address keep their preset values.
void GfxDeviceClient::SubmitAndWait(CommandStreamBuffer& stream)
{
    stream.WriteSubmitData();
    if (m_Worker == nullptr)
        return;
    if (m_Worker->HasRenderThread())
        m_Worker->WaitForReply();
    else
        m_Worker->RunUntilReply();
}

// Thread ownership: the main thread takes the context for a while.
void GfxDeviceClient::AcquireThreadOwnership()
{
    // The counter goes up before the mode is looked at, so calls must be paired in every mode.
    // Only the step from 0 to 1 moves the context; a nested call, 1 to 2, returns here.
    if (m_OwnershipDepth++ != 0 || !m_Threaded || m_Worker == nullptr || !m_Worker->HasRenderThread())
        return;
    // The render thread must let go of the context before this thread takes it, hence the wait
    // between the command and the real device's call. Recording is switched off last, because the
    // command itself still has to go through the stream.
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    SubmitAndWait();
    m_RealDevice->AcquireThreadOwnership();
    SetGfxDeviceThread();
    m_Recording = false;
}

// Mirrors the acquire: only the step from 1 to 0 hands the context back, and a release without a
// matching acquire is ignored because the counter is tested for 0 before it is lowered.
void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (m_OwnershipDepth == 0 || --m_OwnershipDepth != 0 || !m_Threaded || m_Worker == nullptr ||
        !m_Worker->HasRenderThread())
        return;
    // This thread gives up the context first, then the command lets the render thread take it. The
    // wait means that the render thread has replied before the caller goes on recording.
    m_RealDevice->ReleaseThreadOwnership();
    m_Recording = true;
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    SubmitAndWait();
}

// The pattern of nearly every setter: record, or call the real device.
#define ORVEX_CLIENT_FORWARD(call) (m_RealDevice != nullptr ? (void)(m_RealDevice->call) : (void)0)

void GfxDeviceClient::InvalidateState()
{
    // The base class and the client's own matrices are reset in both modes, since they are read
    // here without asking the render thread.
    GfxDevice::InvalidateState();
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_ViewProjection.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    // Bit 1 stands for a changed world matrix, 2 for the view and 4 for the projection, so 7 marks
    // the three together.
    m_MatrixDirty = 7;
    if (m_Recording)
        WriteCommand(kGfxCmd_InvalidateState);
    else
        ORVEX_CLIENT_FORWARD(InvalidateState());
}

// Besides the base's copy, the value is kept in the current recording context together with a flag
// that it was set, so a display list knows the state value its commands leave behind.
void GfxDeviceClient::SetStateValue(int value)
{
    GfxDevice::SetStateValue(value);
    m_CurrentContext->stateWord = value;
    m_CurrentContext->stateWordSet = true;
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_SetStateValue);
        Write(int32_t(value));
    }
    else
        ORVEX_CLIENT_FORWARD(SetStateValue(value));
}

// When recording, the colour is read as four floats, 16 bytes, and copied into the stream. The
// command is published at once so that the render thread can start on it.
void GfxDeviceClient::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(Clear(clearFlags, color, depth, stencil));
    WriteCommand(kGfxCmd_Clear);
    Write(clearFlags);
    WriteBytes(color, 16);
    Write(depth);
    Write(int32_t(stencil));
    Submit();
}

// An unchanged value is dropped before anything is recorded. The comparison has to precede the
// base call, which is given the new value. SetProjectionMatrix reads the flag when it derives the
// device projection.
void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
        Write(uint32_t(enable));
    }
    else
        ORVEX_CLIENT_FORWARD(SetInvertProjectionMatrix(enable));
}

// Has no payload and no submit of its own; it takes effect between the commands recorded before
// and after it.
void GfxDeviceClient::BlendBarrier()
{
    if (m_Recording)
        WriteCommand(kGfxCmd_BlendBarrier);
    else
        ORVEX_CLIENT_FORWARD(BlendBarrier());
}

// State objects: one record per distinct descriptor for the client's life.
namespace
{
// Looks a descriptor up and, for a new one, adds a record, stores the descriptor and runs create
// on it. Equal descriptors share one record. The returned address is kept by callers and carried
// by commands, so Map must leave its elements in place when it grows.
template <class Map, class Desc, class Create>
auto* FindOrMakeState(Map& map, const Desc& desc, bool& made, Create create)
{
    auto found = map.find(desc);
    made = found == map.end();
    if (made)
    {
        found = map.emplace(desc, typename Map::mapped_type{}).first;
        // Stored before create runs, and before the create command is written, because the render
        // thread finds the descriptor through the record's address.
        found->second.desc = desc;
        create(found->second);
    }
    return &found->second;
}
} // namespace

// Defines one creation method. When forwarding, the real state is made inside the lookup. When
// recording, the callback does nothing and a command with the record's address follows, for new
// records only. The pointer returned is the client's record under the interface's type, so it may
// be passed only to this client's setters.
#define ORVEX_CLIENT_STATE(Name, Map, Id)                                                                              \
    const Device##Name##State* GfxDeviceClient::Create##Name##State(const Name##StateDesc& desc)                       \
    {                                                                                                                  \
        bool made = false;                                                                                             \
        Client##Name##State* record = FindOrMakeState(Map, desc, made,                                                 \
                                                      [&](Client##Name##State& state)                                  \
                                                      {                                                                \
                                                          if (m_Recording)                                             \
                                                              return;                                                  \
                                                          if (m_RealDevice != nullptr)                                 \
                                                              state.real = m_RealDevice->Create##Name##State(desc);    \
                                                      });                                                              \
        if (made && m_Recording)                                                                                       \
        {                                                                                                              \
            WriteCommand(Id);                                                                                          \
            Write(record);                                                                                             \
            Submit();                                                                                                  \
        }                                                                                                              \
        return reinterpret_cast<const Device##Name##State*>(record);                                                   \
    }
ORVEX_CLIENT_STATE(Blend, m_BlendStates, kGfxCmd_CreateBlendState)
ORVEX_CLIENT_STATE(Depth, m_DepthStates, kGfxCmd_CreateDepthState)
ORVEX_CLIENT_STATE(Stencil, m_StencilStates, kGfxCmd_CreateStencilState)
ORVEX_CLIENT_STATE(Raster, m_RasterStates, kGfxCmd_CreateRasterState)
#undef ORVEX_CLIENT_STATE

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    // Undoes the cast made at creation. When recording, the record's address travels and not its
    // real state, which the render thread may not have made yet; the create command stands earlier
    // in the stream.
    const auto* record = reinterpret_cast<const ClientBlendState*>(state);
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetBlendState(record != nullptr ? record->real : nullptr));
    WriteCommand(kGfxCmd_SetBlendState);
    Write(record);
}
// The record's real state is read here only when forwarding. A null state is passed on as null in
// both modes.
void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const auto* record = reinterpret_cast<const ClientRasterState*>(state);
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetRasterState(record != nullptr ? record->real : nullptr));
    WriteCommand(kGfxCmd_SetRasterState);
    Write(record);
}
// Works like SetBlendState: the address of the record is recorded, or its real state is handed
// over directly.
void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const auto* record = reinterpret_cast<const ClientDepthState*>(state);
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetDepthState(record != nullptr ? record->real : nullptr));
    WriteCommand(kGfxCmd_SetDepthState);
    Write(record);
}
// The reference value is not taken from the record; it travels as a second item, so one state can
// be used with several reference values without new records.
void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const auto* record = reinterpret_cast<const ClientStencilState*>(state);
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetStencilState(record != nullptr ? record->real : nullptr, stencilRef));
    WriteCommand(kGfxCmd_SetStencilState);
    Write(record);
    Write(int32_t(stencilRef));
}

// One-word setters.
#define ORVEX_CLIENT_WORD_SETTER(Op, Id, Type, Arg, Word)                                                              \
    void GfxDeviceClient::Op(Type Arg)                                                                                 \
    {                                                                                                                  \
        if (!m_Recording)                                                                                              \
            return ORVEX_CLIENT_FORWARD(Op(Arg));                                                                      \
        WriteCommand(Id);                                                                                              \
        Write(Word);                                                                                                   \
    }

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    // Kept before the mode test, so the client's value is current even while the command still
    // waits in the stream.
    m_SRGBWrite = enable;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetSRGBWrite(enable));
    WriteCommand(kGfxCmd_SetSRGBWrite);
    Write(uint32_t(enable));
}
// The client's copy changes at once; the real device follows when the command is run. The bool is
// widened to a full word for the stream.
void GfxDeviceClient::SetInvertCulling(bool invert)
{
    m_InvertCulling = invert;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetInvertCulling(invert));
    WriteCommand(kGfxCmd_SetInvertCulling);
    Write(uint32_t(invert));
}
// The mode is kept and passed on as a signed word without a range check, so values below zero
// arrive unchanged.
void GfxDeviceClient::SetForceCullMode(int mode)
{
    m_ForceCullMode = mode;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetForceCullMode(mode));
    WriteCommand(kGfxCmd_SetForceCullMode);
    Write(int32_t(mode));
}
void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetWireframe(wire));
    WriteCommand(kGfxCmd_SetWireframe);
    Write(uint32_t(wire));
}
// The base class keeps the value for the client's side in both modes, and the float goes into the
// stream as its 4 bytes.
void GfxDeviceClient::SetLODFade(float value)
{
    GfxDevice::SetLODFade(value);
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetLODFade(value));
    WriteCommand(kGfxCmd_SetLODFade);
    Write(value);
}
// The recorded flag fills one byte of a reserved 4-byte word and the other three are not written,
// so a reader must not compare the whole word.
void GfxDeviceClient::SetOddNegativeScale(bool odd)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetOddNegativeScale(odd));
    WriteCommand(kGfxCmd_SetOddNegativeScale);
    // Only the low byte is read.
    if (auto* word = static_cast<uint8_t*>(m_CurrentStream->ReserveWrite(4, 4)))
        word[0] = odd ? 1 : 0;
}
// These five setters share one shape: a signed word as payload, or a direct call on the real
// device. They do not submit, so a recorded value is published along with a later command that
// does.
ORVEX_CLIENT_WORD_SETTER(SetStereoTarget, kGfxCmd_SetStereoTarget, int, value, int32_t(value))
ORVEX_CLIENT_WORD_SETTER(NotifyPlatformHookA, kGfxCmd_NotifyPlatformHookA, int, value, int32_t(value))
ORVEX_CLIENT_WORD_SETTER(NotifyPlatformHookB, kGfxCmd_NotifyPlatformHookB, int, value, int32_t(value))
ORVEX_CLIENT_WORD_SETTER(NotifyPlatformHookC, kGfxCmd_NotifyPlatformHookC, int, value, int32_t(value))
ORVEX_CLIENT_WORD_SETTER(IssuePluginEvent, kGfxCmd_IssuePluginEvent, int, eventID, int32_t(eventID))
#undef ORVEX_CLIENT_WORD_SETTER

int GfxDeviceClient::SetDeviceFeatureWord(int value)
{
    // Nothing is sent unless recording is on. The call does not wait for the render thread: the 1
    // returned is the same in both modes and is not an answer from the real device.
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_SetDeviceFeatureWord);
        Write(int32_t(value));
        Submit();
    }
    return 1;
}

// Just the two pointers are recorded. What data points at must therefore stay alive until the
// render thread has run the callback, and for as long as a display list holding the command can be
// called.
void GfxDeviceClient::IssuePluginCallback(void (*function)(void*), void* data)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(IssuePluginCallback(function, data));
    WriteCommand(kGfxCmd_IssuePluginCallback);
    Write(function);
    Write(data);
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    // The base's copy is updated in both modes; the command carries the two floats as separate
    // items in argument order.
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetGlobalDepthBias(bias, slopeBias));
    WriteCommand(kGfxCmd_SetGlobalDepthBias);
    Write(bias);
    Write(slopeBias);
}

// Matrices.
void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    // Bits 1 and 2 together: the view changes and the world matrix is reset below, so a cached
    // world-view product is stale on both counts.
    m_MatrixDirty |= 3;
    m_View = matrix;
    // The product with the current device projection is formed at once, unlike the world-view
    // product, which GetWorldViewMatrix forms on demand.
    MultiplyMatrices4x4(m_DeviceProjection, m_View, m_ViewProjection);
    m_World.SetIdentity();
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetViewMatrix(matrix));
    WriteCommand(kGfxCmd_SetViewMatrix);
    Write(matrix);
}

// Keeps two copies: m_Projection as given and m_DeviceProjection adjusted to the real device's
// conventions. The command carries the matrix as given, not the adjusted one.
void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 4;
    m_DeviceProjection = matrix;
    m_Projection = matrix;
    // Without a real device the device projection stays equal to the matrix that was passed in.
    if (m_RealDevice != nullptr)
    {
        const int renderer = m_RealDevice->GetRenderer();
        // Any renderer other than Metal is treated as using GL clip space. The call below changes
        // m_DeviceProjection in place and takes the invert flag into account.
        const bool glClipSpace = renderer != kGfxRendererMetal;
        m_RealDevice->CalculateDeviceProjectionMatrix(m_DeviceProjection, glClipSpace, m_InvertProjectionMatrix);
    }
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetProjectionMatrix(matrix));
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    Write(matrix);
}

// Forms the product view times world only when one of the two has changed. From a dirty value of 7
// the first call multiplies and leaves 4; a second call finds bits 1 and 2 clear and returns the
// stored matrix. The reference is to a member, so a later call may change what it shows.
const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix()
{
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

void GfxDeviceClient::DisableScissor()
{
    // The client's own scissor state is cleared in both modes, ahead of the command or the
    // forwarded call.
    m_ScissorState = 0;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(DisableScissor());
    WriteCommand(kGfxCmd_DisableScissor);
}

// Textures.
void GfxDeviceClient::SetTextures(int stage, int count, const GfxTextureBinding* textures)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetTextures(stage, count, textures));
    WriteCommand(kGfxCmd_SetTextures);
    Write(int32_t(stage));
    Write(int32_t(count));
    // The bindings are copied into the stream, so the caller may reuse its array as soon as the
    // call returns.
    WriteBytes(textures, sizeof(GfxTextureBinding) * size_t(std::max(count, 0)));
}

// Has three paths, shared by the upload methods below. Unthreaded, the call is forwarded. Threaded
// but not recording, this thread owns the context and makes the call under an OwnedCall. Otherwise
// the parameters are recorded and published.
void GfxDeviceClient::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                       float mipBias, bool hasMipMap, int colorSpace)
{
    if (!m_Recording && !m_Threaded)
        return ORVEX_CLIENT_FORWARD(
            SetTextureParams(textureID, dimension, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace));
    if (!m_Recording)
    {
        OwnedCall owned(*this);
        return ORVEX_CLIENT_FORWARD(
            SetTextureParams(textureID, dimension, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace));
    }
    int32_t words[8] = {textureID, dimension, filter, wrap, anisoLevel, 0, hasMipMap ? 1 : 0, colorSpace};
    // The float's bits are placed in word 5 so that the eight values go out as one block. A bias
    // of 1.0 travels as 0x3F800000 and must be copied back into a float, not converted from an
    // integer.
    std::memcpy(&words[5], &mipBias, 4);
    WriteCommand(kGfxCmd_SetTextureParams);
    WriteBytes(words, sizeof(words));
    Submit();
}

// The payload is the id, the pointer-sized native handle, the dimension and a final zero word. A
// reader has to consume that last word too, or it would take it for the next command.
void GfxDeviceClient::RegisterNativeTexture(int textureID, intptr_t nativeTexture, int dimension)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(RegisterNativeTexture(textureID, nativeTexture, dimension));
    WriteCommand(kGfxCmd_RegisterNativeTexture);
    Write(int32_t(textureID));
    Write(nativeTexture);
    Write(int32_t(dimension));
    Write(uint32_t(0));
}

// Only the id is recorded and nothing is submitted here, so the call takes effect in its place in
// the stream when later work is published.
void GfxDeviceClient::UnregisterTexture(int textureID)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(UnregisterTexture(textureID));
    WriteCommand(kGfxCmd_UnregisterTexture);
    Write(int32_t(textureID));
}

// The 1 returned when recording means that the upload was recorded, not that it succeeded; the
// render thread's result does not come back. When forwarding, the real device's own result is
// returned.
int GfxDeviceClient::UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width,
                                     int height, int format, int mipCount, uint32_t uploadFlags, int usageMode,
                                     int colorSpace)
{
    if (!m_Recording && !m_Threaded)
        return m_RealDevice != nullptr
                   ? m_RealDevice->UploadTexture2D(textureID, dimension, data, dataSize, width, height, format,
                                                   mipCount, uploadFlags, usageMode, colorSpace)
                   : 0;
    if (!m_Recording)
    {
        OwnedCall owned(*this);
        return m_RealDevice->UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount,
                                             uploadFlags, usageMode, colorSpace);
    }
    // Marks the current context, so an upload made while a display list is recorded causes
    // EndRecording to return no list. On the main context that mark is not looked at.
    m_CurrentContext->recordingInvalid = true;
    const int32_t words[10] = {textureID, dimension, dataSize, width, height, format, mipCount, int32_t(uploadFlags),
                               usageMode, colorSpace};
    WriteCommand(kGfxCmd_UploadTexture2D);
    WriteBytes(words, sizeof(words));
    // Bit 0 of uploadFlags selects the pointer form, in which the caller must keep the pixels
    // alive until the render thread has read them. Otherwise they are copied: with the
    // 8388608-byte stream, 5242880 bytes exceed half of it and are streamed in chunks, while
    // 1048576 bytes go inline. The size and flags are written first because the reader has to
    // arrive at the same form.
    WriteBulkData(*m_CurrentStream, data, size_t(std::max(dataSize, 0)), (uploadFlags & 1) != 0, m_RecordingDepth > 0);
    Submit();
    return 1;
}

// Takes the same three paths as UploadTexture2D, but returns nothing and does not offer the
// pointer form.
void GfxDeviceClient::UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, int format, int colorSpace)
{
    if (!m_Recording && !m_Threaded)
        return ORVEX_CLIENT_FORWARD(
            UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, format, colorSpace));
    if (!m_Recording)
    {
        OwnedCall owned(*this);
        return ORVEX_CLIENT_FORWARD(
            UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, format, colorSpace));
    }
    m_CurrentContext->recordingInvalid = true;
    const int32_t words[9] = {textureID, dataSize, mipLevel, x, y, width, height, format, colorSpace};
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    WriteBytes(words, sizeof(words));
    // The pointer form is ruled out, so the caller's data is copied into the stream and may be
    // released after the call.
    WriteBulkData(*m_CurrentStream, data, size_t(std::max(dataSize, 0)), false, m_RecordingDepth > 0);
    Submit();
}

// Carries the size of one face beside the total size, so the receiving side can step through the
// block. The 1 returned when recording again says only that the command was written.
int GfxDeviceClient::UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                       int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (!m_Recording && !m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->UploadTextureCube(textureID, data, dataSize, faceDataSize, size,
                                                                         format, mipCount, uploadFlags, colorSpace)
                                       : 0;
    if (!m_Recording)
    {
        OwnedCall owned(*this);
        return m_RealDevice->UploadTextureCube(textureID, data, dataSize, faceDataSize, size, format, mipCount,
                                               uploadFlags, colorSpace);
    }
    m_CurrentContext->recordingInvalid = true;
    // The order of these words is the command's layout: a change here has to be matched where the
    // command is read.
    const int32_t words[8] = {textureID, dataSize, faceDataSize,         size,
                              format,    mipCount, int32_t(uploadFlags), colorSpace};
    WriteCommand(kGfxCmd_UploadTextureCube);
    WriteBytes(words, sizeof(words));
    WriteBulkData(*m_CurrentStream, data, size_t(std::max(dataSize, 0)), (uploadFlags & 1) != 0, m_RecordingDepth > 0);
    Submit();
    return 1;
}

// Follows the 2D upload with a depth added. Bit 0 of uploadFlags again means that only the address
// of the data is recorded.
int GfxDeviceClient::UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                     int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Recording && !m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->UploadTexture3D(textureID, data, dataSize, width, height, depth,
                                                                       format, mipCount, uploadFlags)
                                       : 0;
    if (!m_Recording)
    {
        OwnedCall owned(*this);
        return m_RealDevice->UploadTexture3D(textureID, data, dataSize, width, height, depth, format, mipCount,
                                             uploadFlags);
    }
    m_CurrentContext->recordingInvalid = true;
    const int32_t words[8] = {textureID, dataSize, width, height, depth, format, mipCount, int32_t(uploadFlags)};
    WriteCommand(kGfxCmd_UploadTexture3D);
    WriteBytes(words, sizeof(words));
    WriteBulkData(*m_CurrentStream, data, size_t(std::max(dataSize, 0)), (uploadFlags & 1) != 0, m_RecordingDepth > 0);
    Submit();
    return 1;
}

// When recorded, the deletion keeps its place behind earlier commands that use the texture, and it
// is not published by itself. When this thread owns the context, it is made at once.
void GfxDeviceClient::DeleteTexture(int textureID)
{
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_DeleteTexture);
        Write(int32_t(textureID));
        return;
    }
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(DeleteTexture(textureID));
    OwnedCall owned(*this);
    ORVEX_CLIENT_FORWARD(DeleteTexture(textureID));
}

// An operation that never records, whatever the mode: the real device runs
// it on the calling thread, with the context taken from the render thread
// meanwhile.
#define ORVEX_CLIENT_OWNED(call)                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        if (m_RealDevice == nullptr)                                                                                   \
            break;                                                                                                     \
        OwnedCall owned(*this);                                                                                        \
        m_RealDevice->call;                                                                                            \
    } while (0)

// The block travels inline (entries, then value words); the render thread
// applies a block laid over those bytes.
void GfxDeviceClient::SetShaderProperties(const ShaderPropertyBlock* properties)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetShaderProperties(properties));
    WriteCommand(kGfxCmd_SetShaderProperties);
    // Minus one says that there is no block, which differs from a block with no entries. Null
    // sends just -1, while an empty block sends 0 followed by its word count.
    const int32_t entries = properties != nullptr ? int32_t(properties->GetEntryCount()) : -1;
    Write(entries);
    if (entries < 0)
        return;
    const int32_t words = int32_t(properties->GetWordCount());
    Write(words);
    // The address of entry 0 is taken only if there is one. A block with 2 entries and 6 value
    // words sends 2, then 6, then 32 bytes of entries and 24 bytes of values.
    if (entries > 0)
        WriteBytes(&properties->GetEntry(0), sizeof(ShaderPropertyEntry) * size_t(entries));
    if (words > 0)
        WriteBytes(properties->GetWords(), sizeof(uint32_t) * size_t(words));
}
// Always through the main stream, also while a list is recorded: the
// program must exist when the call returns. The source text is read in
// place while this thread waits. While this thread owns the context the
// render thread could not run it, so the call is made here.
GpuProgram* GfxDeviceClient::CreateGpuProgram(const char* source, void* outputRecord)
{
    if (m_RealDevice == nullptr)
        return nullptr;
    // In these cases no render thread can answer: the mode is unthreaded, this thread holds the
    // context, or there is no worker to wait for.
    if (!m_Threaded || m_OwnershipDepth > 0 || m_Worker == nullptr)
        return m_RealDevice->CreateGpuProgram(source, outputRecord);
    GpuProgram* cell = nullptr;
    // Items go through Put on the main stream, because WriteCommand and Write would follow
    // m_CurrentStream into a list being recorded.
    CommandStreamBuffer& stream = *m_MainStream;
    Put(stream, uint32_t(kGfxCmd_CreateGpuProgram));
    Put(stream, source);
    Put(stream, outputRecord);
    // The result is written through the address of a local variable, which is valid only because
    // this function does not return before the reply. If there is no answer, null is returned.
    Put(stream, &cell);
    SubmitAndWait(stream);
    return cell;
}
// The interface hands over programs without their parameter tables, so
// no values can be filled: the programs travel with empty value blocks.
// Callers of this client pass their values through SetShadersThreadable.
void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[kShaderStageCount], const void* propertySheet,
                                           const void* passContext)
{
    // On this path SetShadersThreadable is not reached, so the stage flags that IsShaderActive
    // reports are set here.
    if (!m_Recording)
    {
        for (int i = 0; i < kShaderStageCount; ++i)
            m_CurrentContext->stageActive[i] = programs[i] != nullptr;
        m_CurrentContext->shadersSet = true;
        return ORVEX_CLIENT_FORWARD(SetShadersMainThread(programs, propertySheet, passContext));
    }
    SetShadersThreadable(programs, nullptr, nullptr);
}
// The programs, parameter sets and a copy of the values are recorded, so
// the caller's buffers need not outlive the call and replays of a display
// list set them again.
void GfxDeviceClient::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                           const GpuProgramParameters* const parameters[kShaderStageCount],
                                           const uint8_t* const values[kShaderStageCount])
{
    // The active stages are noted in both modes, and a null array counts as no program in any
    // stage.
    for (int i = 0; i < kShaderStageCount; ++i)
        m_CurrentContext->stageActive[i] = programs != nullptr && programs[i] != nullptr;
    m_CurrentContext->shadersSet = true;
    if (m_Recording)
    {
        // Missing arrays become null entries, so the fixed part of the command has the same size
        // for any combination of arguments.
        GpuProgram* recordedPrograms[kShaderStageCount] = {};
        const GpuProgramParameters* recordedParameters[kShaderStageCount] = {};
        int32_t sizes[kShaderStageCount] = {};
        for (int i = 0; i < kShaderStageCount; ++i)
        {
            recordedPrograms[i] = programs != nullptr ? programs[i] : nullptr;
            recordedParameters[i] = parameters != nullptr ? parameters[i] : nullptr;
            // A stage has a value block only if both its parameter set and its values are present.
            // A size of 0 tells the reader that no block follows for that stage.
            if (recordedParameters[i] != nullptr && values != nullptr && values[i] != nullptr)
                sizes[i] = std::max(recordedParameters[i]->GetValuesSize(), 0);
        }
        WriteCommand(kGfxCmd_SetShaders);
        // The arrays are passed by reference, so one Write copies the whole array and not a
        // pointer to it.
        Write(recordedPrograms);
        Write(recordedParameters);
        Write(sizes);
        for (int i = 0; i < kShaderStageCount; ++i)
        {
            // Set to -1 first, so that a stage without a block, or one whose reservation failed,
            // refuses patches in AddDisplayListPatch.
            m_ShaderBlockOffsets[i] = -1;
            m_ShaderBlockSizes[i] = sizes[i];
            if (sizes[i] == 0)
                continue;
            auto* at = static_cast<uint8_t*>(m_CurrentStream->ReserveWrite(size_t(sizes[i]), 4));
            if (at == nullptr)
                continue;
            std::memcpy(at, values[i], size_t(sizes[i]));
            // Kept as an offset from the start of the buffer and not as an address, because a
            // growable stream may move its buffer as more is recorded. A block placed 640 bytes in
            // is remembered as 640.
            m_ShaderBlockOffsets[i] = int32_t(at - static_cast<uint8_t*>(m_CurrentStream->GetBuffer()));
        }
        // Comes after the loop because a patch is placed by the offset and size of its stage's
        // block.
        TakePatchNotes();
        return;
    }
    // A device that is not threadable does not have this call, and the static_cast below relies on
    // this test.
    if (m_RealDevice == nullptr || !m_RealDevice->IsThreadable())
        return;
    OwnedCall owned(*this);
    static_cast<GfxThreadableDevice*>(m_RealDevice)->SetShadersThreadable(programs, parameters, values);
}
// Hands out an emptied note set for one stage while a list is recorded, and null at other times or
// for a stage out of range. The notes have to be filled before the SetShadersThreadable call they
// belong to, since that call consumes them.
DisplayListPatchNotes* GfxDeviceClient::GetDisplayListPatchNotes(int stage)
{
    if (m_RecordingDepth == 0 || stage < 0 || stage >= kShaderStageCount)
        return nullptr;
    m_PatchNotes[stage].Clear();
    return &m_PatchNotes[stage];
}
// The notes made while the values of the set just recorded were prepared
// become the list's patches, placed at their stage's block.
void GfxDeviceClient::TakePatchNotes()
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        DisplayListPatchNotes& notes = m_PatchNotes[stage];
        // Outside a recording the notes are just thrown away; within one they are turned into
        // patches first.
        if (m_RecordingDepth > 0)
        {
            if (notes.invalid)
                m_CurrentContext->recordingInvalid = true;
            for (int kind = 0; kind < kPatchKindCount; ++kind)
                for (const DisplayListPatch& patch : notes.patches[kind])
                    AddDisplayListPatch(stage, kind, patch);
        }
        // Cleared in either case, so notes from one set of shaders are not applied to the block of
        // the next.
        notes.Clear();
    }
}
// Checks one patch against the value block of its stage and, if it fits, adds it to the list's
// patches with a destination counted from the start of the stream. False means that the patch was
// not added.
bool GfxDeviceClient::AddDisplayListPatch(int stage, int kind, const DisplayListPatch& patch)
{
    if (m_RecordingDepth == 0 || stage < 0 || stage >= kShaderStageCount || kind < 0 || kind >= kPatchKindCount)
        return false;
    // The sum is formed in 64 bits so that a very large destination cannot wrap and pass. In a
    // 64-byte block a 16-byte value fits at destination 48 at most. A patch that does not fit also
    // spoils the list, which could not be replayed correctly without it.
    const int32_t block = m_ShaderBlockOffsets[stage];
    // A value outside its block would patch other commands' bytes.
    if (block < 0 || patch.destination < 0 ||
        int64_t(patch.destination) + int64_t(kPatchValueSize[kind]) > m_ShaderBlockSizes[stage])
    {
        m_CurrentContext->recordingInvalid = true;
        return false;
    }
    DisplayListPatch placed = patch;
    // Turns a block offset into a stream offset: destination 16 in a block at 640 becomes 656.
    placed.destination += block;
    m_CurrentContext->patchSet.patches[kind].push_back(placed);
    return true;
}
void GfxDeviceClient::SetShadersActive(const bool active[kShaderStageCount])
{
    // Copies as many bytes as stageActive holds, so the caller's array must cover
    // kShaderStageCount entries. No command is recorded.
    std::memcpy(m_CurrentContext->stageActive, active, sizeof(m_CurrentContext->stageActive));
}
// Answers from the current context, so while a list is recorded the flags are those of the list. A
// stage out of range counts as inactive.
bool GfxDeviceClient::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_CurrentContext->stageActive[stage];
}

// Display lists.
void GfxDeviceClient::BeginRecording()
{
    // Lists do not nest: a second call logs an error and leaves the running recording as it is.
    if (m_RecordingDepth > 0)
    {
        LogMessage("Display lists are recorded one at a time", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Taken before the current context is switched, because the stage flags are copied from it
    // below.
    RecordingContext& previous = *m_CurrentContext;
    m_RecordingDepth += 1;
    m_IsRecording = true;
    RecordingContext& context = m_Contexts[1];
    // The second context makes its growable stream on first use and keeps it for later lists.
    if (context.ownStream == nullptr)
    {
        context.ownStream = std::make_unique<CommandStreamBuffer>();
        context.ownStream->Create(CommandStreamBuffer::kModeGrowable, 0);
        context.stream = context.ownStream.get();
    }
    context.Reset();
    // The list starts with the stages active so far, but counts as having set no shaders of its
    // own. Both come after Reset, which would otherwise act on them.
    std::memcpy(context.stageActive, previous.stageActive, sizeof(context.stageActive));
    context.shadersSet = false;
    m_CurrentContext = &context;
    m_CurrentStream = context.stream;
    // The mode is remembered so that EndRecording can restore it. Recording is then forced on,
    // which makes the setters write into the list even in an unthreaded client.
    m_RecordingBeforeList = m_Recording;
    m_Recording = true;
}

// Closes the running list, runs it once and hands it to the caller. It returns false with a null
// output if nothing was being recorded or if a recorded call made the list unfit for replay. It
// also returns false if no output was asked for, although the work is still done then.
bool GfxDeviceClient::EndRecording(GfxDisplayList** output, const Shading::PropertySheet* sheet)
{
    if (output != nullptr)
        *output = nullptr;
    if (m_RecordingDepth == 0)
        return false;
    RecordingContext& context = *m_CurrentContext;
    // The end marker is part of the list, so it has to be written before the size is taken.
    WriteCommand(kGfxCmd_EndDisplayList);
    const size_t size = context.stream->GetAllocatedSize();
    // A patch past the recorded bytes would write outside the list.
    const bool invalid = context.recordingInvalid || !DisplayListPatchesFit(context.patchSet, size);
    // An invalid list is still called once below, so its recorded work is not lost. Its patches
    // are dropped first, because one of them may lie outside the recorded bytes.
    if (invalid)
        for (auto& patches : context.patchSet.patches)
            patches.clear();
    // The list is built from the context's buffer and contents, so it has to exist before Reset
    // empties the context for the next recording.
    auto* list = ORVEX_NEW(kMemGfxDevice, ThreadedDisplayList, context.stream->GetBuffer(), size, context);
    context.Reset();
    // The old offsets point into the list just closed and must not place a patch in the next one.
    for (int32_t& offset : m_ShaderBlockOffsets)
        offset = -1;
    m_RecordingDepth -= 1;
    m_IsRecording = m_RecordingDepth != 0;
    // Goes back to the mode found by BeginRecording. With the depth at 0 again, the current
    // context is entry 0 and the current stream is the main one, and that has to be so before the
    // list is called.
    m_Recording = m_RecordingDepth != 0 || m_RecordingBeforeList;
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    m_CurrentStream = m_RecordingDepth != 0 ? m_CurrentContext->stream : m_MainStream.get();
    // The recorded work is done once now.
    list->Call(sheet);
    if (invalid)
    {
        list->Release();
        return false;
    }
    // With an output the caller receives the list and has to release it; without one it is
    // released here after its single run.
    if (output != nullptr)
        *output = list;
    else
        list->Release();
    return output != nullptr;
}

// Carried as they stand; their meaning is the real device's. A query is
// answered only on the main stream: a list being recorded is not run
// before its end, so there the preset answer stands.
GfxDevice::IntPair GfxDeviceClient::QueryTextureOperation(int a, int b, int c, int d, int e, int f)
{
    // Unthreaded, or while this thread owns the context, the real device answers directly. The
    // pair 1, 1 stands in when there is no device.
    if (!m_Recording)
        return m_RealDevice != nullptr ? m_RealDevice->QueryTextureOperation(a, b, c, d, e, f) : IntPair{1, 1};
    // The answer belongs to the moment of the call, so a list containing a query is not handed out
    // for replay.
    m_CurrentContext->recordingInvalid = true;
    IntPair result{1, 1};
    const int32_t words[6] = {a, b, c, d, e, f};
    WriteCommand(kGfxCmd_QueryTexture);
    WriteBytes(words, sizeof(words));
    // A replayed list has no one waiting: no cell, no answer.
    if (m_RecordingDepth > 0)
    {
        // A null pointer fills the same slot as the address of the result, so the command has one
        // layout in both cases.
        Write(static_cast<IntPair*>(nullptr));
        return result;
    }
    // The render thread writes into this function's local variable, so the wait must follow before
    // the function returns.
    Write(&result);
    SubmitAndWait();
    return result;
}
void GfxDeviceClient::UploadTextureData(int a, int b, int c, int d, const void* data, int size, int e)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(UploadTextureData(a, b, c, d, data, size, e));
    m_CurrentContext->recordingInvalid = true;
    // Null data and a size of zero or less are treated alike: the flag below goes out as 0, no
    // block follows and the call ends without publishing.
    const bool hasData = data != nullptr && size > 0;
    const int32_t words[6] = {a, b, c, d, size, e};
    WriteCommand(kGfxCmd_UpdateTextureData);
    WriteBytes(words, sizeof(words));
    Write(uint8_t(hasData ? 1 : 0));
    if (!hasData)
        return;
    // The pointer form is not used, so the data is copied and the caller's buffer is free again
    // after the call.
    WriteBufferData(data, size_t(size), false);
    Submit();
}

void GfxDeviceClient::DestroySubProgram(void* subProgram)
{
    // A list that destroys an object could not be run a second time, so the recording is marked
    // even before the mode is looked at.
    m_CurrentContext->recordingInvalid = true;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(DestroySubProgram(subProgram));
    WriteCommand(kGfxCmd_DestroySubProgram);
    Write(subProgram);
}
// Is not queued: the program is destroyed before the call returns, on this thread, and not at a
// place in the stream.
void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    ORVEX_CLIENT_OWNED(DestroyGpuProgram(program));
}
void GfxDeviceClient::RegisterConstantBuffer(int id, int size)
{
    // The id and the size are recorded as two signed words, and the command waits for a later
    // submit.
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(RegisterConstantBuffer(id, size));
    WriteCommand(kGfxCmd_RegisterConstantBuffer);
    Write(int32_t(id));
    Write(int32_t(size));
}
// Resource handles: made here at once, their real objects made in stream
// order on the render thread (or here, when forwarding).
namespace
{
// Gives back the memory handed out by BeginHandleWrite and clears the range that goes with it. It
// may be called when no write is open, because a null pointer is skipped.
template <class Handle> void FreeWriteScratch(Handle& handle)
{
    if (handle.m_WriteData != nullptr)
        ORVEX_FREE(kMemGfxDevice, handle.m_WriteData);
    handle.m_WriteData = nullptr;
    handle.m_WriteOffset = 0;
    handle.m_WriteSize = 0;
}
} // namespace

// Writes a block to the current stream in the form that WriteBulkData picks; while a list is
// recorded, streaming is ruled out.
void GfxDeviceClient::WriteBufferData(const void* data, size_t size, bool pointerForm)
{
    WriteBulkData(*m_CurrentStream, data, size, pointerForm, m_RecordingDepth > 0);
    // The pointer form merely puts an address into the stream and has to be published here,
    // whereas the inline form publishes itself before and after.
    if (pointerForm)
        Submit();
}

// The handle is usable as soon as this returns, but when recording its m_Real is filled later by
// the render thread. Until then the client must refer to the buffer by its handle. The handle is
// also linked into the client's own buffer list.
IndexBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    auto* handle = ORVEX_NEW(kMemGfxDevice, ThreadedIndexBuffer);
    LinkGfxBuffer(m_IndexBufferList, handle);
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_CreateIndexBuffer);
        Write(handle);
        Submit();
    }
    else if (m_RealDevice != nullptr)
        handle->m_Real = m_RealDevice->CreateIndexBuffer();
    return handle;
}
void GfxDeviceClient::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data,
                                        uint32_t flags)
{
    if (buffer == nullptr)
        return;
    // Usage, mode and size are kept on the handle in both modes. BeginHandleWrite later reads
    // m_Size when a whole buffer is to be written.
    buffer->m_Usage = uint32_t(usage);
    buffer->m_Mode = mode;
    buffer->m_Size = size;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(UpdateIndexBuffer(RealOf(buffer), usage, mode, size, data, flags));
    WriteUpdateBuffer(kGfxCmd_UpdateIndexBuffer, buffer, usage, mode, size, data, flags);
}
// Shared by index and vertex buffers, which differ only in the command id. The payload is the
// handle, five words and, if there is data, the block itself.
void GfxDeviceClient::WriteUpdateBuffer(uint32_t id, GfxBuffer* buffer, int usage, int mode, int size, const void* data,
                                        uint32_t flags)
{
    WriteCommand(id);
    Write(buffer);
    // The last word tells the reader whether a block follows. Without data the buffer gets its
    // usage, mode and size, and nothing is published here.
    const int32_t words[5] = {usage, mode, size, int32_t(flags), data != nullptr ? 1 : 0};
    WriteBytes(words, sizeof(words));
    if (data == nullptr)
        return;
    // Bit 0 of flags selects the pointer form, which obliges the caller to keep the data alive
    // until the render thread has used it.
    WriteBufferData(data, size_t(std::max(size, 0)), (flags & 1) != 0);
}
// When forwarding, the real buffer's own pointer is returned. When recording, the caller writes
// into client memory, which EndIndexBufferWrite sends on.
void* GfxDeviceClient::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    if (!m_Recording)
        return m_RealDevice != nullptr ? m_RealDevice->BeginIndexBufferWrite(RealOf(buffer), offset, size) : nullptr;
    return BeginHandleWrite(*static_cast<ThreadedIndexBuffer*>(buffer), offset, size);
}
// Provides scratch memory for a write of the given range. Offset 0 with size 0 means the whole
// buffer: with m_Size 4096 the block has 4096 bytes. Its contents start out undefined, so the
// caller has to write every byte it later reports as written.
template <class Handle> void* GfxDeviceClient::BeginHandleWrite(Handle& handle, size_t offset, size_t size)
{
    if (offset == 0 && size == 0)
        size = size_t(std::max(handle.m_Size, 0));
    // A write that was begun and not ended is given up here, otherwise its memory would leak.
    FreeWriteScratch(handle);
    // At least one byte is asked for, so an empty buffer still yields a block of its own. The
    // alignment is 32 bytes.
    handle.m_WriteData = ORVEX_MALLOC_ALIGNED(kMemGfxDevice, std::max<size_t>(size, 1), 32);
    handle.m_WriteOffset = int(offset);
    handle.m_WriteSize = int(size);
    return handle.m_WriteData;
}
// Sends the first bytesWritten bytes of the scratch block together with the offset given at the
// start. Zero bytes written, or no open write, records nothing, but the scratch memory is freed in
// any case.
template <class Handle> void GfxDeviceClient::EndHandleWrite(uint32_t id, Handle& handle, size_t bytesWritten)
{
    if (bytesWritten != 0 && handle.m_WriteData != nullptr)
    {
        WriteCommand(id);
        Write(static_cast<GfxBuffer*>(&handle));
        Write(int32_t(handle.m_WriteOffset));
        Write(int32_t(bytesWritten));
        // The copying form is required here, because the scratch block is freed as soon as the
        // command is written.
        WriteBufferData(handle.m_WriteData, bytesWritten, false);
    }
    FreeWriteScratch(handle);
}
// The mode must be the same as in BeginIndexBufferWrite: memory from the recording path is sent
// and freed only by the recording path.
void GfxDeviceClient::EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(EndIndexBufferWrite(RealOf(buffer), bytesWritten));
    EndHandleWrite(kGfxCmd_EndIndexBufferWrite, *static_cast<ThreadedIndexBuffer*>(buffer), bytesWritten);
}
// Deletes an index or vertex buffer handle; the member pointer names the matching call on the real
// device. After this call the handle must not be used, whichever thread frees it.
template <class Handle, class Real>
void GfxDeviceClient::DeleteBufferHandle(uint32_t id, Handle* handle, void (GfxDevice::*deleteReal)(Real*))
{
    // The buffer list belongs to the client's side, so the handle is taken out here and not on the
    // render thread.
    UnlinkGfxBuffer(handle);
    if (m_Recording)
    {
        // The render thread owns the handle from here on.
        WriteCommand(id);
        Write(handle);
        Submit();
        return;
    }
    // Reached when forwarding. A handle without a real buffer is simply freed with its scratch
    // memory.
    if (m_RealDevice != nullptr && handle->m_Real != nullptr)
        (m_RealDevice->*deleteReal)(handle->m_Real);
    FreeWriteScratch(*handle);
    ORVEX_DELETE(kMemGfxDevice, handle);
}
// Null is ignored. The cast gives the shared deletion code access to the handle's real buffer and
// scratch memory.
void GfxDeviceClient::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer != nullptr)
        DeleteBufferHandle(kGfxCmd_DeleteIndexBuffer, static_cast<ThreadedIndexBuffer*>(buffer),
                           &GfxDevice::DeleteIndexBuffer);
}
// Follows CreateIndexBuffer with the other list and command: the handle comes back at once, and
// its real buffer is made in stream order.
VertexBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    auto* handle = ORVEX_NEW(kMemGfxDevice, ThreadedVertexBuffer);
    LinkGfxBuffer(m_VertexBufferList, handle);
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_CreateVertexBuffer);
        Write(handle);
        Submit();
    }
    else if (m_RealDevice != nullptr)
        handle->m_Real = m_RealDevice->CreateVertexBuffer();
    return handle;
}
// The handle's fields are set first in both modes, then the update is forwarded to the real buffer
// or written by WriteUpdateBuffer.
void GfxDeviceClient::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data,
                                         uint32_t flags)
{
    if (buffer == nullptr)
        return;
    buffer->m_Usage = uint32_t(usage);
    buffer->m_Mode = mode;
    buffer->m_Size = size;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(UpdateVertexBuffer(RealOf(buffer), usage, mode, size, data, flags));
    WriteUpdateBuffer(kGfxCmd_UpdateVertexBuffer, buffer, usage, mode, size, data, flags);
}
// Has the same two kinds of result as BeginIndexBufferWrite: device memory when forwarding,
// scratch memory when recording.
void* GfxDeviceClient::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    if (!m_Recording)
        return m_RealDevice != nullptr ? m_RealDevice->BeginVertexBufferWrite(RealOf(buffer), offset, size) : nullptr;
    return BeginHandleWrite(*static_cast<ThreadedVertexBuffer*>(buffer), offset, size);
}
// bytesWritten counts from the start of the range that was begun, not from the start of the
// buffer; the recorded command adds the offset as its own word.
void GfxDeviceClient::EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(EndVertexBufferWrite(RealOf(buffer), bytesWritten));
    EndHandleWrite(kGfxCmd_EndVertexBufferWrite, *static_cast<ThreadedVertexBuffer*>(buffer), bytesWritten);
}
// Null is ignored here too, and the handle is unlinked before the deletion is recorded or made.
void GfxDeviceClient::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer != nullptr)
        DeleteBufferHandle(kGfxCmd_DeleteVertexBuffer, static_cast<ThreadedVertexBuffer*>(buffer),
                           &GfxDevice::DeleteVertexBuffer);
}
// A layout crosses to the render thread once per client.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const ChannelInfoLayout& layout)
{
    // The cache yields one declaration for equal layouts. Once m_Created is set, a lookup returns
    // without touching the stream.
    auto* declaration = static_cast<ThreadedVertexDeclaration*>(m_DeclarationCache->GetVertexDeclaration(layout));
    if (declaration == nullptr || declaration->m_Created)
        return declaration;
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_GetVertexDeclaration);
        Write(declaration);
        // The layout is copied into the command, so the caller's object need not outlive the call.
        Write(layout);
        Submit();
    }
    else if (m_RealDevice != nullptr)
        declaration->m_Real = m_RealDevice->GetVertexDeclaration(layout);
    // Says that creation has been asked for, not that the real declaration exists. The create
    // command precedes any draw that is recorded with this pointer.
    declaration->m_Created = true;
    return declaration;
}
void GfxDeviceClient::DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                  const ShaderInputMap& inputs)
{
    // Eight is the size of the local array below, so a larger count is cut to 8 and a negative one
    // becomes 0.
    streamCount = std::clamp(streamCount, 0, 8);
    rangeCount = std::max(rangeCount, 0);
    // Into a display list the draw is recorded whatever the mode.
    if (!m_Threaded && m_RecordingDepth == 0)
    {
        if (m_RealDevice == nullptr)
            return;
        // The real device knows nothing of client handles, so indices, streams and declaration are
        // translated before the call.
        VertexStreamSource real[8];
        for (int i = 0; i < streamCount; ++i)
            real[i] = VertexStreamSource{RealOf(streams[i].buffer), streams[i].stride};
        m_RealDevice->DrawBuffers(RealOf(indices), real, streamCount, ranges, rangeCount, RealOf(declaration), inputs);
        return;
    }
    // Client handles are written, and their real objects are looked up when the command is run.
    // Both counts go ahead of the arrays, because the reader needs them to know how many stream
    // pairs and ranges follow.
    WriteCommand(kGfxCmd_DrawBuffers);
    Write(indices);
    Write(int32_t(streamCount));
    Write(int32_t(rangeCount));
    Write(declaration);
    Write(inputs);
    for (int i = 0; i < streamCount; ++i)
    {
        Write(streams[i].buffer);
        Write(streams[i].stride);
    }
    // The ranges are copied, so the caller may build them in temporary memory.
    WriteBytes(ranges, sizeof(DrawBuffersRange) * size_t(rangeCount));
    Submit();
}
// The three counts travel as one block, in the order triangles, vertices, objects.
void GfxDeviceClient::AddBatchingStats(int triangles, int vertices, int objects)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(AddBatchingStats(triangles, vertices, objects));
    WriteCommand(kGfxCmd_AddBatchingStats);
    const int32_t words[3] = {triangles, vertices, objects};
    WriteBytes(words, sizeof(words));
}
void GfxDeviceClient::AddDrawCallStat()
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(AddDrawCallStat());
    WriteCommand(kGfxCmd_AddDrawCallStat);
}

void GfxDeviceClient::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    // The release goes through the stream so that commands recorded earlier, which may still read
    // the data by address, are run first. During a list recording it is made directly, since a
    // replay would release the object again on each call.
    if (!m_Recording || m_RecordingDepth > 0 || data == nullptr)
        return GfxDevice::ReleaseSharedMeshData(data);
    WriteCommand(kGfxCmd_ReleaseSharedMeshData);
    Write(data);
    Submit();
}

void GfxDeviceClient::ReleaseSharedTextureData(ThreadSharedObject* data)
{
    // The same rule as for mesh data: queued on the main stream, but direct when forwarding, when
    // recording a list, or for null.
    if (!m_Recording || m_RecordingDepth > 0 || data == nullptr)
        return GfxDevice::ReleaseSharedTextureData(data);
    WriteCommand(kGfxCmd_ReleaseSharedTextureData);
    Write(data);
    Submit();
}

void GfxDeviceClient::ReleaseThreadSharedObject(ThreadSharedObject* object)
{
    // Queued like the two releases above, and published at once so that the object does not wait
    // for the next draw.
    if (!m_Recording || m_RecordingDepth > 0 || object == nullptr)
        return GfxDevice::ReleaseThreadSharedObject(object);
    WriteCommand(kGfxCmd_ReleaseThreadSharedObject);
    Write(object);
    Submit();
}
// Dynamic batching.
namespace
{
// Appends an array to the block and pads it with zeros to a multiple of 4, which keeps the next
// part aligned. Three 16-bit indices are 6 bytes and take up 8.
template <class T> void AppendBytes(std::vector<uint8_t>& block, const T* data, size_t count)
{
    const size_t bytes = sizeof(T) * count;
    const size_t at = block.size();
    block.resize(at + GfxStream::Padded(bytes), 0);
    if (bytes != 0)
        std::memcpy(block.data() + at, data, bytes);
}
} // namespace

// Writes the id, the fixed words, the size of m_BatchBlock and the block itself, then empties the
// block for the next call. The data is copied, so the vector can be reused at once and keeps its
// capacity.
void GfxDeviceClient::WriteBatchCommand(uint32_t id, const void* words, size_t wordBytes, bool publish)
{
    WriteCommand(id);
    WriteBytes(words, wordBytes);
    Write(uint32_t(m_BatchBlock.size()));
    WriteBufferData(m_BatchBlock.data(), m_BatchBlock.size(), false);
    m_BatchBlock.clear();
    if (publish)
        Submit();
}

void GfxDeviceClient::BeginDynamicBatching(const ShaderInputMap& channels, uint32_t channelMask, int stride,
                                           VertexDeclaration* declaration, int maxVertices, int maxIndices,
                                           int topology)
{
    // Closed first, so that a batch handled by the base class leaves no open state behind for the
    // recording path.
    m_BatchOpen = false;
    if (!m_Recording)
        return GfxDevice::BeginDynamicBatching(channels, channelMask, stride, declaration, maxVertices, maxIndices,
                                               topology);
    // Open only with a positive stride, because the geometry call multiplies by it to size its
    // vertex block. Geometry sent to a batch that is not open is dropped.
    m_BatchOpen = stride > 0;
    m_BatchMask = channelMask;
    m_BatchStride = stride;
    WriteCommand(kGfxCmd_BeginDynamicBatching);
    Write(channels);
    const int32_t words[5] = {int32_t(channelMask), stride, maxVertices, maxIndices, topology};
    WriteBytes(words, sizeof(words));
    Write(declaration);
}

void GfxDeviceClient::DynamicBatchGeometry(const Matrix4x4f& transform, const void* vertexData, int firstVertex,
                                           int vertexCount, const uint16_t* indices, int indexCount, uint32_t flags)
{
    if (!m_Recording)
        return GfxDevice::DynamicBatchGeometry(transform, vertexData, firstVertex, vertexCount, indices, indexCount,
                                               flags);
    // A batch that is not open, negative counts, or indices announced without an array end the
    // call silently; no error reaches the caller.
    if (!m_BatchOpen || vertexCount < 0 || indexCount < 0 || (indexCount != 0 && indices == nullptr))
        return;
    // The exact byte count is sent in the words while the block is padded. Five vertices of 6
    // bytes make 30, the block holds 32, and the indices start at 32.
    const size_t vertexBytes = size_t(vertexCount) * size_t(m_BatchStride);
    m_BatchBlock.assign(GfxStream::Padded(vertexBytes), 0);
    // Prepared vertices are already in the batch's layout and are copied as they are; others go
    // through the copier, which applies the transform.
    if ((flags & kDynamicBatchPreparedVertices) != 0)
    {
        if (vertexCount != 0 && vertexData == nullptr)
            return m_BatchBlock.clear();
        if (vertexBytes != 0)
            std::memcpy(m_BatchBlock.data(), vertexData, vertexBytes);
    }
    else if (vertexCount != 0)
    {
        // Laid out here, where the mesh may be read; what the device would
        // not append is not sent.
        DynamicBatchVertexCopier copier = GetDynamicBatchVertexCopier();
        // The copier reports how many vertices it laid out. Any other number than vertexCount
        // means that the block is incomplete, so the geometry is given up and the block cleared.
        if (copier == nullptr || copier(m_BatchBlock.data(), m_BatchMask, m_BatchStride, transform, vertexData,
                                        firstVertex, vertexCount, flags) != vertexCount)
            return m_BatchBlock.clear();
    }
    AppendBytes(m_BatchBlock, indices, size_t(indexCount));
    // The prepared flag is added whichever path was taken, since the vertices are now laid out and
    // must not be transformed a second time on the render thread.
    const int32_t words[5] = {firstVertex, vertexCount, indexCount, int32_t(flags | kDynamicBatchPreparedVertices),
                              int32_t(vertexBytes)};
    WriteBatchCommand(kGfxCmd_DynamicBatchGeometry, words, sizeof(words), false);
}

// Shared end of a batch for the two commands that close or release it. It closes the batch for the
// client, publishes the command and resets the client's world matrix.
void GfxDeviceClient::EndBatchOnRenderThread(uint32_t id, int transformType)
{
    m_BatchOpen = false;
    WriteCommand(id);
    Write(int32_t(transformType));
    Submit();
    // The render thread's device draws the batch with the identity world
    // matrix; the client's copy follows it.
    m_World.SetIdentity();
    // Bit 1 marks the world matrix as changed, so GetWorldViewMatrix forms its product anew.
    m_MatrixDirty |= 1;
}

// Forwarding leaves the work to the base class; recording sends the transform type to the render
// thread, which holds the batch's geometry.
void GfxDeviceClient::EndDynamicBatching(int transformType)
{
    if (!m_Recording)
        return GfxDevice::EndDynamicBatching(transformType);
    EndBatchOnRenderThread(kGfxCmd_EndDynamicBatching, transformType);
}

// Differs from EndDynamicBatching in the command sent; the client's side of the batch is closed in
// the same way.
void GfxDeviceClient::ReleaseDynamicBatchChunk(int transformType)
{
    if (!m_Recording)
        return GfxDevice::ReleaseDynamicBatchChunk(transformType);
    EndBatchOnRenderThread(kGfxCmd_ReleaseDynamicBatchChunk, transformType);
}

// Packs small templates and their placements into one block, in three passes: the two counts of
// every template, the placement words, then the vertex pairs and indices template by template.
// With the counts in front, a reader can work out where each later part begins.
void GfxDeviceClient::DynamicBatchMesh(const DynamicBatchTemplate* templates, int templateCount,
                                       const uint32_t* placements, int wordCount, int vertexCount, int indexCount)
{
    if (!m_Recording)
        return GfxDevice::DynamicBatchMesh(templates, templateCount, placements, wordCount, vertexCount, indexCount);
    if (!m_BatchOpen || templates == nullptr || placements == nullptr || templateCount <= 0 || wordCount <= 0)
        return;
    m_BatchBlock.clear();
    for (int t = 0; t < templateCount; ++t)
    {
        const uint32_t counts[2] = {templates[t].vertexCount, templates[t].indexCount};
        AppendBytes(m_BatchBlock, counts, 2);
    }
    AppendBytes(m_BatchBlock, placements, size_t(wordCount));
    for (int t = 0; t < templateCount; ++t)
    {
        // Two elements per vertex are copied. Pairs and indices are padded separately, so each
        // part starts on a 4-byte boundary.
        AppendBytes(m_BatchBlock, templates[t].vertexPairs, 2 * size_t(templates[t].vertexCount));
        AppendBytes(m_BatchBlock, templates[t].indices, size_t(templates[t].indexCount));
    }
    // The two totals are passed on as the caller gave them and are not checked against the
    // templates here.
    const int32_t words[4] = {templateCount, wordCount, vertexCount, indexCount};
    WriteBatchCommand(kGfxCmd_DynamicBatchPlacements, words, sizeof(words), false);
}

int GfxDeviceClient::DynamicBatchSprite(const Matrix4x4f* transform, const void* vertices, int vertexCount,
                                        const uint16_t* indices, int indexCount, uint32_t color)
{
    if (!m_Recording)
        return GfxDevice::DynamicBatchSprite(transform, vertices, vertexCount, indices, indexCount, color);
    // The count appended so far is the render thread's; the client answers 0.
    if (!m_BatchOpen || transform == nullptr || vertexCount < 0 || indexCount < 0 ||
        (vertexCount != 0 && vertices == nullptr) || (indexCount != 0 && indices == nullptr))
        return 0;
    m_BatchBlock.clear();
    // A sprite vertex takes 20 bytes. A quad of 4 vertices and 6 indices makes 80 plus 12, a block
    // of 92 bytes without padding.
    AppendBytes(m_BatchBlock, static_cast<const uint8_t*>(vertices), 20 * size_t(vertexCount));
    AppendBytes(m_BatchBlock, indices, size_t(indexCount));
    WriteCommand(kGfxCmd_DynamicBatchSprite);
    // The matrix travels by value, ahead of the counts, so the caller's copy may be temporary.
    Write(*transform);
    const int32_t words[3] = {vertexCount, indexCount, int32_t(color)};
    WriteBytes(words, sizeof(words));
    Write(uint32_t(m_BatchBlock.size()));
    WriteBufferData(m_BatchBlock.data(), m_BatchBlock.size(), false);
    m_BatchBlock.clear();
    Submit();
    return 0;
}

// Pose buffers.
void* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    // The handle is returned at once, and its real buffer is made in stream order when threaded.
    // The pose calls test m_Threaded and not m_Recording.
    auto* handle = ORVEX_NEW(kMemGfxDevice, ThreadedGPUSkinPoseBuffer);
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_CreateGPUSkinPoseBuffer);
        Write(handle);
        Submit();
    }
    else if (m_RealDevice != nullptr)
        handle->m_Real = m_RealDevice->CreateGPUSkinPoseBuffer();
    return handle;
}
// Threaded, the handle goes to the render thread with the command and must not be touched here
// afterwards. Otherwise the real buffer, if one was made, is deleted before the handle.
void GfxDeviceClient::DeleteGPUSkinPoseBuffer(void* buffer)
{
    if (buffer == nullptr)
        return;
    auto* handle = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_DeleteGPUSkinPoseBuffer);
        Write(handle);
        Submit();
        return;
    }
    if (m_RealDevice != nullptr && handle->m_Real != nullptr)
        m_RealDevice->DeleteGPUSkinPoseBuffer(handle->m_Real);
    ORVEX_DELETE(kMemGfxDevice, handle);
}
void GfxDeviceClient::UpdateSkinPoseBuffer(void* buffer, const Matrix4x4f* bones, int count)
{
    if (buffer == nullptr)
        return;
    auto* handle = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    // The count is noted on the client's handle at once, before the bones themselves have reached
    // the real buffer.
    handle->m_BoneCount = count;
    if (!m_Threaded)
    {
        // Nothing to update on a device without GPU skinning.
        if (handle->m_Real != nullptr)
            ORVEX_CLIENT_FORWARD(UpdateSkinPoseBuffer(handle->m_Real, bones, count));
        return;
    }
    WriteCommand(kGfxCmd_UpdateSkinPoseBuffer);
    Write(handle);
    Write(int32_t(count));
    Submit();
    // The bones are copied into the stream: 40 matrices of 64 bytes are 2560 bytes. The header is
    // published before them, so the reader can already be at this command when the block arrives.
    WriteBufferData(bones, sizeof(Matrix4x4f) * size_t(std::max(count, 0)), false);
    Submit();
}
void GfxDeviceClient::SkinOnGPU(const GPUSkinRequest& request)
{
    if (!m_Threaded)
    {
        // Works on a copy, because the caller's request is const and must keep its client handles;
        // the four buffer references are replaced by real ones.
        GPUSkinRequest real = request;
        real.source.buffer = RealOf(request.source.buffer);
        real.influences = RealOf(request.influences);
        real.poseBuffer = RealPoseOf(request.poseBuffer);
        real.destination = RealOf(request.destination);
        return ORVEX_CLIENT_FORWARD(SkinOnGPU(real));
    }
    WriteCommand(kGfxCmd_SkinOnGPU);
    // The request is copied whole with client handles in it, so those have to be translated when
    // the command is run.
    Write(request);
    Submit();
}
// The object keeps a reference to this client and therefore must not outlive it; the destructor
// releases it before the stream is shut down.
DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // The base deletes it with delete.
    return new ThreadedDynamicVBO(*this);
}

// Render targets.
void GfxDeviceClient::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    const int count = std::clamp(setup.colorCount, 0, 8);
    // Unused entries are set to null, so GetActiveRenderColorSurface does not report a surface
    // from an earlier, larger set.
    for (int i = 0; i < 8; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = setup.colorCount;
    m_ActiveCubeFace = setup.cubemapFace;
    const RenderSurfaceBase* color = m_ActiveColor[0];
    // Back buffers are left out because their records are made with zero size and would not match
    // any depth surface. A mismatch is logged, but the targets are bound all the same.
    if (color != nullptr && !color->isBackBuffer && setup.depth != nullptr &&
        (setup.depth->width != color->width || setup.depth->height != color->height))
        LogMessage("Dimensions of color surface does not match dimensions of depth surface", 0, __FILE__, __LINE__,
                   kLogModeError);
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_SetRenderTargets);
        // The set-up is copied with the client's records in it, and their real surfaces are looked
        // up later.
        Write(setup);
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    GfxRenderTargetSetup real = setup;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = RealSurface(setup.color[i]);
        // A missing surface, or a record without a real one, falls back to the device's back
        // buffer, for colour here and for depth below.
        real.color[i] = surface != nullptr ? surface : m_RealDevice->GetBackBufferColorSurface();
    }
    RenderSurfaceBase* depth = RealSurface(setup.depth);
    real.depth = depth != nullptr ? depth : m_RealDevice->GetBackBufferDepthSurface();
    m_RealDevice->SetRenderTargets(real);
}

// Size, samples, dimension and flags are stored in the record at once, so they can be read before
// the real surface exists. The record is the pointer the caller keeps for the surface's whole
// life.
RenderSurfaceBase* GfxDeviceClient::CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                             int depth, int dimension, int format, uint32_t flags)
{
    auto* record = static_cast<ClientRenderSurface*>(MakeSurfaceRecord(true));
    record->textureID = textureID;
    record->width = width;
    record->height = height;
    record->samples = samples;
    record->dimension = dimension;
    record->flags = flags;
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_CreateRenderColorSurface);
        // The record's address goes first, so the render thread knows where to store the surface
        // it makes. The depth and format arguments are not kept in the record and reach the device
        // through the words alone.
        Write(record);
        const int32_t words[8] = {textureID, width, height, samples, depth, dimension, format, int32_t(flags)};
        WriteBytes(words, sizeof(words));
    }
    else if (m_RealDevice != nullptr)
        record->deviceSurface =
            m_RealDevice->CreateRenderColorSurface(textureID, width, height, samples, depth, dimension, format, flags);
    return record;
}

// Like the colour version, but the depth format is also kept in the record.
RenderSurfaceBase* GfxDeviceClient::CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                             int dimension, int depthFormat, uint32_t flags)
{
    auto* record = static_cast<ClientRenderSurface*>(MakeSurfaceRecord(false));
    record->textureID = textureID;
    record->width = width;
    record->height = height;
    record->samples = samples;
    record->dimension = dimension;
    record->depthFormat = depthFormat;
    record->flags = flags;
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_CreateRenderDepthSurface);
        Write(record);
        const int32_t words[7] = {textureID, width, height, samples, dimension, depthFormat, int32_t(flags)};
        WriteBytes(words, sizeof(words));
    }
    else if (m_RealDevice != nullptr)
        record->deviceSurface =
            m_RealDevice->CreateRenderDepthSurface(textureID, width, height, samples, dimension, depthFormat, flags);
    return record;
}

// Clears the caller's pointer and then takes the surface out of the active targets, so later
// queries for the current target do not return a freed record.
void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    // Copied out before the reference is cleared, since the address is still needed below.
    auto* record = static_cast<ClientRenderSurface*>(surface);
    surface = nullptr;
    for (RenderSurfaceBase*& active : m_ActiveColor)
        if (active == record)
            active = nullptr;
    if (m_ActiveDepth == record)
        m_ActiveDepth = nullptr;
    if (m_Recording)
    {
        // The render thread frees the record once it has run the command.
        WriteCommand(kGfxCmd_DestroyRenderSurface);
        Write(record);
        return;
    }
    // When forwarding, the real surface goes first, because it can be reached only through the
    // record that is freed next.
    if (m_RealDevice != nullptr)
        m_RealDevice->DestroyRenderSurface(record->deviceSurface);
    ORVEX_DELETE(kMemGfxDevice, record);
}

// The two surfaces are recorded as client records, source first; when forwarding they are
// translated, and null stays null.
void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ResolveColorSurface(RealSurface(source), RealSurface(destination)));
    WriteCommand(kGfxCmd_ResolveColorSurface);
    Write(source);
    Write(destination);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ResolveDepthIntoTexture(RealSurface(color), RealSurface(depth)));
    WriteCommand(kGfxCmd_ResolveDepthIntoTexture);
    Write(color);
    Write(depth);
}

// Unlike DestroyRenderSurface it leaves the caller's pointer alone, although it takes it by
// reference: the contents are given up, not the surface.
void GfxDeviceClient::DiscardContents(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_DiscardContents);
        Write(surface);
        return;
    }
    if (m_RealDevice != nullptr)
        m_RealDevice->DiscardContents(static_cast<ClientRenderSurface*>(surface)->deviceSurface);
}

// Returns the client's record, and null for an index outside 0 to 7.
RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < 8 ? m_ActiveColor[index] : nullptr;
}

// Reports the size held in the first colour target's record. A width of 0, as in a back-buffer
// record, leads to the real surface's width, and 0 comes back if there is none.
int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const RenderSurfaceBase* color = m_ActiveColor[0];
    if (color == nullptr)
        return 0;
    if (color->width != 0)
        return color->width;
    const RenderSurfaceBase* real = RealSurface(color);
    return real != nullptr ? real->width : 0;
}

// The same look-up for the height: record first, then real surface, then 0.
int GfxDeviceClient::GetCurrentTargetHeight() const
{
    const RenderSurfaceBase* color = m_ActiveColor[0];
    if (color == nullptr)
        return 0;
    if (color->height != 0)
        return color->height;
    const RenderSurfaceBase* real = RealSurface(color);
    return real != nullptr ? real->height : 0;
}

// Makes a record without size or texture; CopyRenderSurfaceDesc can fill those in later. When
// recorded, just the low byte of the second item is written.
RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool isColor)
{
    auto* record = static_cast<ClientRenderSurface*>(MakeSurfaceRecord(isColor));
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_AllocRenderSurface);
        Write(record);
        if (auto* word = static_cast<uint8_t*>(m_CurrentStream->ReserveWrite(4, 4)))
            word[0] = isColor ? 1 : 0;
    }
    else if (m_RealDevice != nullptr)
        record->deviceSurface = m_RealDevice->AllocRenderSurface(isColor);
    return record;
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr)
        return;
    auto* target = static_cast<ClientRenderSurface*>(destination);
    // The assignment copies the whole record, so the target's own real surface is saved and put
    // back. Otherwise two records would point at one real surface, and freeing both would free it
    // twice.
    RenderSurfaceBase* kept = target->deviceSurface;
    *target = *static_cast<const ClientRenderSurface*>(source);
    target->deviceSurface = kept;
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_CopyRenderSurfaceDesc);
        // The client's records are already equal at this point; the command passes both addresses
        // on so that the real surfaces can follow.
        Write(destination);
        Write(source);
        return;
    }
    RenderSurfaceBase* realSource = RealSurface(source);
    if (m_RealDevice != nullptr && kept != nullptr && realSource != nullptr)
        m_RealDevice->CopyRenderSurfaceDesc(kept, realSource);
}

// Threaded, the record's address is written and the record is not freed here. When forwarding, the
// real surface is freed if there is one, then the record.
void GfxDeviceClient::FreeRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    auto* record = static_cast<ClientRenderSurface*>(surface);
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_FreeRenderSurface);
        Write(record);
        return;
    }
    if (m_RealDevice != nullptr && record->deviceSurface != nullptr)
        m_RealDevice->FreeRenderSurface(record->deviceSurface);
    ORVEX_DELETE(kMemGfxDevice, record);
}

// Asks the real device directly in both modes, without a command or a wait. The base class answers
// as long as no device is attached.
bool GfxDeviceClient::IsRenderTextureSizeSupported(int width, int height) const
{
    return m_RealDevice != nullptr ? m_RealDevice->IsRenderTextureSizeSupported(width, height)
                                   : GfxDevice::IsRenderTextureSizeSupported(width, height);
}

void GfxDeviceClient::SetRenderSurfaceOptions(RenderSurfaceBase* surface, int a, int b)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetRenderSurfaceOptions(RealSurface(surface), a, b));
    WriteCommand(kGfxCmd_SetRenderSurfaceOptions);
    Write(surface);
    Write(int32_t(a));
    Write(int32_t(b));
}

// Both surfaces and the rectangle are recorded and published at once. When forwarding, records
// without a real surface are passed as null.
void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                                            int height)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(GrabIntoRenderTexture(RealSurface(color), RealSurface(depth), x, y, width, height));
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    Write(color);
    Write(depth);
    const int32_t words[4] = {x, y, width, height};
    WriteBytes(words, sizeof(words));
    Submit();
}

// Frames.
bool GfxDeviceClient::IsValidState()
{
    // Threaded, the state of the context cannot be asked from this thread, so the answer is true
    // without a look at the device. IsDeviceValid does ask.
    if (m_Threaded)
        return true;
    return m_RealDevice != nullptr ? m_RealDevice->IsValidState() : true;
}

bool GfxDeviceClient::IsDeviceValid()
{
    return m_RealDevice != nullptr ? m_RealDevice->IsDeviceValid() : true;
}

// A lost device: render textures go, the frame is closed around the real
// device's recovery (made on this thread with the context), then reopened.
bool GfxDeviceClient::HandleInvalidState()
{
    // A valid device ends the call here, so it can be made routinely.
    if (IsDeviceValid())
        return true;
    RenderTexture::ReleaseAll();
    // Remembered because EndFrame clears m_InsideFrame, and only a frame that was open is opened
    // again.
    const bool frameOpen = m_InsideFrame;
    if (frameOpen)
        EndFrame();
    bool result = true;
    {
        OwnedCall owned(*this);
        result = m_RealDevice == nullptr || m_RealDevice->HandleInvalidState();
    }
    if (frameOpen && result)
        BeginFrame();
    return result;
}

// One frame of pacing: a recorded present asks the render thread for a
// signal unless one is still outstanding, and the next frame waits for it.
void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(BeginFrame());
    // A platform that paces presents itself may skip the wait; the signal
    // then stays outstanding for a later frame.
    IPlatformHook* hook = GetPlatformHookInterface();
    // Waits only if a present has asked for a signal that was not yet waited for. Clearing the
    // flag afterwards lets the next present ask for a new one.
    if (m_PresentPending && m_Worker != nullptr && (hook == nullptr || !hook->SkipPresentWait()))
    {
        m_Worker->WaitForPresent();
        m_PresentPending = false;
    }
    WriteCommand(kGfxCmd_BeginFrame);
}

void GfxDeviceClient::EndFrame()
{
    // Without an open frame the call does nothing, so a frame that was already closed is not ended
    // twice.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(EndFrame());
    WriteCommand(kGfxCmd_EndFrame);
}

void GfxDeviceClient::PresentFrame()
{
    // A present without arguments is the same command with the argument bit clear.
    PresentFrameWithArgs(nullptr);
}

void GfxDeviceClient::PresentFrameWithArgs(const void* arguments)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(PresentFrameWithArgs(arguments));
    // Read before it is set: the old value decides whether this present asks for a signal.
    const bool previous = m_PresentPending;
    m_PresentPending = true;
    m_PresentedFrames += 1;
    WriteCommand(kGfxCmd_PresentFrame);
    // Bit 0 asks for a signal and 0x100 says that arguments follow. A first present sends 1, a
    // second one sent before any wait sends 0, and a first one with arguments sends 0x101.
    Write(uint32_t((previous ? 0 : 1) | (arguments != nullptr ? 0x100 : 0)));
    Write(int32_t(m_PresentedFrames));
    // The argument block is taken to be 36 bytes and is copied, so the caller's memory may go
    // after the call.
    if (arguments != nullptr)
        WriteBytes(arguments, 36);
    Submit();
}

// Fences count 1, 2, 3, ... per client.
uint32_t GfxDeviceClient::InsertCPUFence()
{
    // Zero stands for no fence; WaitOnCPUFence also returns at once when unthreaded.
    if (!m_Threaded)
        return 0;
    WriteCommand(kGfxCmd_InsertCPUFence);
    Submit();
    // The number is not part of the command: it is counted here, one step for each fence command
    // written.
    return ++m_LastCPUFence;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    // Gives the number that the next InsertCPUFence will return, without inserting anything.
    return m_Threaded ? m_LastCPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference keeps the comparison right when the counter wraps. With 5 as the last
    // fence, 6 gives 1 and is refused, since waiting for a fence not yet inserted could hang. With
    // 1 as the last, 0xFFFFFFFF gives -2 and counts as older.
    if (int32_t(fence - m_LastCPUFence) > 0)
    {
        LogMessage("CPU fence is invalid or very old!", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (m_Worker != nullptr)
        m_Worker->WaitOnCPUFence(fence);
}

void GfxDeviceClient::ResetDynamicVBOFrame()
{
    // Tests m_Threaded, so in a threaded client the reset keeps its order with the draws in the
    // stream.
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(ResetDynamicVBOFrame());
    WriteCommand(kGfxCmd_ResetDynamicVBOFrame);
    Submit();
}

void GfxDeviceClient::FinishCommands()
{
    // Recording, the call returns only after the render thread has run the command and with it
    // everything written before.
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(FinishCommands());
    WriteCommand(kGfxCmd_FinishCommands);
    SubmitAndWait();
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    if (!m_Recording)
        return m_RealDevice != nullptr && m_RealDevice->CaptureScreenshot(x, y, width, height, destination);
    // The render thread stores its answer through this local's address and the pixels through
    // destination, so both must last until the wait ends. The preset 0 makes a missing answer
    // count as failure.
    uint8_t result = 0;
    WriteCommand(kGfxCmd_CaptureScreenshot);
    const int32_t words[4] = {x, y, width, height};
    WriteBytes(words, sizeof(words));
    Write(destination);
    Write(&result);
    SubmitAndWait();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    if (!m_Recording)
        return m_RealDevice != nullptr && m_RealDevice->ReadbackImage(image, x, y, width, height, destX, destY);
    uint8_t result = 0;
    WriteCommand(kGfxCmd_ReadbackImage);
    // The image object is passed by address and is filled on the render thread while this thread
    // waits.
    Write(&image);
    const int32_t words[6] = {x, y, width, height, destX, destY};
    WriteBytes(words, sizeof(words));
    Write(&result);
    SubmitAndWait();
    return result != 0;
}

// Statistics.
#define ORVEX_CLIENT_STATS(Op, Id)                                                                                     \
    void GfxDeviceClient::Op()                                                                                         \
    {                                                                                                                  \
        if (!m_Recording)                                                                                              \
            return ORVEX_CLIENT_FORWARD(Op());                                                                         \
        WriteCommand(Id);                                                                                              \
    }
// These calls have no payload; what counts is their place in the stream relative to the draws they
// bracket. They are not published by themselves.
ORVEX_CLIENT_STATS(ResetFrameStats, kGfxCmd_ResetFrameStats)
ORVEX_CLIENT_STATS(BeginFrameStats, kGfxCmd_BeginFrameStats)
ORVEX_CLIENT_STATS(EndFrameStats, kGfxCmd_EndFrameStats)
ORVEX_CLIENT_STATS(SaveDrawStats, kGfxCmd_SaveDrawStats)
ORVEX_CLIENT_STATS(RestoreDrawStats, kGfxCmd_RestoreDrawStats)
#undef ORVEX_CLIENT_STATS

void GfxDeviceClient::SyncFrameStats()
{
    // Without a render thread the figures are read directly and are current. Threaded, they are
    // those of the previous hand-over, so they lag one call behind but cost no wait.
    if (!m_Threaded || m_Worker == nullptr)
    {
        if (m_RealDevice != nullptr)
            m_Stats = m_RealDevice->GetFrameStats();
        return;
    }
    // The copy of the previous hand-over, then the next one.
    m_Worker->GetFrameStats(m_Stats);
    WriteCommand(kGfxCmd_SyncFrameStats);
    Submit();
}

// Immediate mode.
namespace
{
// Groups the values so that a vertex is one 12-byte item: Put places an item whole, and the reader
// fetches it with one Get.
struct Floats3
{
    float x, y, z;
};
// The 16-byte counterpart for four values.
struct Floats4
{
    float x, y, z, w;
};
} // namespace

// A vertex publishes the stream, and that also sends the normal, colour and texture coordinates
// recorded before it, which do not submit themselves.
void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ImmediateVertex(x, y, z));
    WriteCommand(kGfxCmd_ImmediateVertex);
    Write(Floats3{x, y, z});
    Submit();
}
void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ImmediateNormal(x, y, z));
    WriteCommand(kGfxCmd_ImmediateNormal);
    Write(Floats3{x, y, z});
}
// Four floats in the order of the arguments; the colour must be recorded ahead of the vertex it is
// meant for.
void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ImmediateColor(r, g, b, a));
    WriteCommand(kGfxCmd_ImmediateColor);
    Write(Floats4{r, g, b, a});
}
void GfxDeviceClient::ImmediateTexCoordAll(float s, float t, float r)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ImmediateTexCoordAll(s, t, r));
    WriteCommand(kGfxCmd_ImmediateTexCoordAll);
    Write(Floats3{s, t, r});
}
// The unit goes out as its own word before the three coordinates, which sets this layout apart
// from ImmediateTexCoordAll.
void GfxDeviceClient::ImmediateTexCoord(int unit, float s, float t, float r)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ImmediateTexCoord(unit, s, t, r));
    WriteCommand(kGfxCmd_ImmediateTexCoord);
    Write(int32_t(unit));
    Write(Floats3{s, t, r});
}
void GfxDeviceClient::ImmediateBegin(int topology, const ShaderInputMap* bindings)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ImmediateBegin(topology, bindings));
    WriteCommand(kGfxCmd_ImmediateBegin);
    Write(int32_t(topology));
    // A flag word tells the reader whether a binding map follows. The map is copied, so it need
    // not outlive the call.
    Write(uint32_t(bindings != nullptr ? 1 : 0));
    if (bindings != nullptr)
        Write(*bindings);
    Submit();
}
void GfxDeviceClient::ImmediateEnd()
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ImmediateEnd());
    // The real end of the primitive is handled on the render thread; publishing here lets it start
    // on the vertices.
    WriteCommand(kGfxCmd_ImmediateEnd);
    Submit();
}

// Debug names.
void GfxDeviceClient::WriteName(uint32_t id, const void* first, const char* name)
{
    WriteCommand(id);
    // The object is identified by its client address. PutString then copies the text, so the name
    // may be temporary; null is sent as an empty text. Four letters give a length word of 5 and
    // take 8 bytes.
    Write(first);
    PutString(*m_CurrentStream, name);
}
// Writes its command by hand because a texture is named by a 4-byte id, while WriteName writes a
// pointer.
void GfxDeviceClient::SetTextureName(int textureID, const char* name)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetTextureName(textureID, name));
    WriteCommand(kGfxCmd_SetTextureName);
    Write(int32_t(textureID));
    PutString(*m_CurrentStream, name);
}
// The record is translated only when forwarding; the recorded command keeps the client's address.
void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetRenderSurfaceName(RealSurface(surface), name));
    WriteName(kGfxCmd_SetRenderSurfaceName, surface, name);
}
void GfxDeviceClient::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetIndexBufferName(RealOf(buffer), name));
    WriteName(kGfxCmd_SetIndexBufferName, buffer, name);
}
void GfxDeviceClient::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetVertexBufferName(RealOf(buffer), name));
    WriteName(kGfxCmd_SetVertexBufferName, buffer, name);
}
// The resource pointer is passed as it is in both modes; there is no client handle to translate.
void GfxDeviceClient::SetResourceName(void* resource, const char* name)
{
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetResourceName(resource, name));
    WriteName(kGfxCmd_SetResourceName, resource, name);
}

int GfxDeviceClient::GetDefaultRTFormat() const
{
    // The real device's answer is used as soon as one is attached, in both modes and without a
    // wait; until then the base class supplies a default.
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}
int GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultHDRRTFormat() : GfxDevice::GetDefaultHDRRTFormat();
}

// Compute: threaded, the commands go to the render thread whatever the
// ownership.
void GfxDeviceClient::SetComputeBufferData(int bufferID, const void* data, size_t size)
{
    // Marks the recording even if the call is then forwarded, since a list around it would not
    // contain a faithful copy of the work.
    m_CurrentContext->recordingInvalid = true;
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(SetComputeBufferData(bufferID, data, size));
    WriteCommand(kGfxCmd_SetComputeBufferData);
    Write(int32_t(bufferID));
    Write(uint32_t(size));
    // Goes out in chunks whatever its size, unlike the texture and buffer uploads, which choose a
    // form by size.
    m_CurrentStream->WriteStreamingData(data, size, 4, kStreamingChunk);
}
// The destination is written by the render thread, so the call has to wait; afterwards the data is
// complete for the caller.
void GfxDeviceClient::GetComputeBufferData(int bufferID, void* destination, size_t size)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(GetComputeBufferData(bufferID, destination, size));
    WriteCommand(kGfxCmd_GetComputeBufferData);
    Write(int32_t(bufferID));
    Write(uint32_t(size));
    Write(destination);
    SubmitAndWait();
}
// The copy is made between two buffers on the device, so nothing returns to this thread and no
// wait is needed.
void GfxDeviceClient::CopyComputeBufferCount(int sourceID, int destinationID, uint32_t destinationOffset)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(CopyComputeBufferCount(sourceID, destinationID, destinationOffset));
    WriteCommand(kGfxCmd_CopyComputeBufferCount);
    const int32_t words[3] = {sourceID, destinationID, int32_t(destinationOffset)};
    WriteBytes(words, sizeof(words));
}
void GfxDeviceClient::SetRandomWriteTargetTexture(int index, int textureID)
{
    // Noted on the client in both modes, so HasRandomWriteTargets can answer without the render
    // thread.
    m_RandomWriteTargetsBound = true;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetRandomWriteTargetTexture(index, textureID));
    WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
    Write(int32_t(index));
    Write(int32_t(textureID));
}
void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, int bufferID)
{
    m_RandomWriteTargetsBound = true;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(SetRandomWriteTargetBuffer(index, bufferID));
    WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
    Write(int32_t(index));
    Write(int32_t(bufferID));
}
void GfxDeviceClient::ClearRandomWriteTargets()
{
    // Clears the one flag shared by texture and buffer targets; it does not count how many were
    // bound.
    m_RandomWriteTargetsBound = false;
    if (!m_Recording)
        return ORVEX_CLIENT_FORWARD(ClearRandomWriteTargets());
    WriteCommand(kGfxCmd_ClearRandomWriteTargets);
}
// Bound targets count only if the device has compute shaders, so the answer can be false right
// after a target was set.
bool GfxDeviceClient::HasRandomWriteTargets() const
{
    return m_RandomWriteTargetsBound && GetGraphicsCaps().hasComputeShaders != 0;
}
// Unthreaded, the real program is returned. Threaded, the caller gets the address of a cell that
// starts as null and is filled later, so the value must only be handed back to this client and not
// be used as a program.
void* GfxDeviceClient::CreateComputeProgram(const uint8_t* source, size_t size)
{
    m_CurrentContext->recordingInvalid = true;
    if (!m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->CreateComputeProgram(source, size) : nullptr;
    // The caller holds a cell that the render thread fills.
    void** cell = ORVEX_NEW(kMemGfxDevice, void*, nullptr);
    WriteCommand(kGfxCmd_CreateComputeProgram);
    Write(cell);
    Write(uint32_t(size));
    // The source is copied into the stream in chunks, so the caller may free it after the call.
    m_CurrentStream->WriteStreamingData(source, size, 4, kStreamingChunk);
    return cell;
}
void GfxDeviceClient::DestroyComputeProgram(void*& program)
{
    if (program == nullptr)
        return;
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(DestroyComputeProgram(program));
    // The command carries the address of the cell, not the real program, and the caller's pointer
    // is cleared so that it cannot be used again.
    WriteCommand(kGfxCmd_DestroyComputeProgram);
    Write(program);
    program = nullptr;
}
// Constant buffers: the client's records stand for them; both sides turn
// records into real buffers through a table of at most 16.
namespace
{
// Limits a count to the 16 entries of the fixed tables and logs when something is cut off: 20
// becomes 16.
unsigned ComputeTableCount(unsigned count)
{
    if (count > kClientComputeTableSize)
        LogMessage("More than 16 compute constant buffers in one call; the rest are ignored", 0, __FILE__, __LINE__,
                   kLogModeError);
    return std::min(count, kClientComputeTableSize);
}
// Yields null for a missing record and also for one whose real buffer has not been made yet.
void* RealComputeBuffer(const void* record)
{
    return record != nullptr ? static_cast<const ClientComputeConstantBuffer*>(record)->real : nullptr;
}
} // namespace

void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void* a, void* b, void* c)
{
    if (count == 0)
        return;
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(CreateComputeConstantBuffers(count, sizes, a, b, c));
    WriteCommand(kGfxCmd_CreateComputeConstantBuffers);
    Write(uint32_t(count));
    // The arrays are passed by address and not copied, so they must stay alive until the command
    // has been run; outside a list the wait below sees to that.
    Write(sizes);
    Write(a);
    Write(b);
    Write(c);
    // Inside a list no one could wait: the arrays are filled when it runs.
    if (m_RecordingDepth > 0)
    {
        m_CurrentContext->recordingInvalid = true;
        return;
    }
    SubmitAndWait();
}

void GfxDeviceClient::CreateComputeConstantBufferArray(unsigned count, const uint32_t* sizes, void** out)
{
    const unsigned n = ComputeTableCount(count);
    // Entries beyond the table are set to null, so a caller asking for 20 finds the last four
    // empty and not undefined.
    for (unsigned i = n; i < count; ++i)
        out[i] = nullptr;
    if (n == 0)
        return;
    ClientComputeConstantBuffer* records[kClientComputeTableSize] = {};
    for (unsigned i = 0; i < n; ++i)
    {
        // The records exist before any real buffer does and are what the caller receives. Each
        // keeps its size, which matters because the sizes array is not sent with the command.
        records[i] = ORVEX_NEW(kMemGfxDevice, ClientComputeConstantBuffer);
        records[i]->size = sizes != nullptr ? sizes[i] : 0;
        out[i] = records[i];
    }
    if (!m_Threaded)
    {
        if (m_RealDevice == nullptr)
            return;
        void* reals[kClientComputeTableSize] = {};
        m_RealDevice->CreateComputeConstantBufferArray(n, sizes, reals);
        // The real device fills a local table, and its entries are then moved into the records the
        // caller already holds.
        for (unsigned i = 0; i < n; ++i)
            records[i]->real = reals[i];
        return;
    }
    WriteCommand(kGfxCmd_CreateComputeConstantBufferArray);
    Write(uint32_t(n));
    // The addresses of the records are copied into the stream, so the local array may go out of
    // scope before the command is run.
    WriteBytes(records, sizeof(void*) * n);
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, void** buffers)
{
    const unsigned n = ComputeTableCount(count);
    if (n != 0 && !m_Threaded)
    {
        void* reals[kClientComputeTableSize] = {};
        for (unsigned i = 0; i < n; ++i)
        {
            // The real buffer is read out before its record is deleted, since it can be reached
            // only through the record.
            reals[i] = RealComputeBuffer(buffers[i]);
            if (buffers[i] != nullptr)
                ORVEX_DELETE(kMemGfxDevice, static_cast<ClientComputeConstantBuffer*>(buffers[i]));
        }
        ORVEX_CLIENT_FORWARD(DestroyComputeConstantBuffers(n, reals));
    }
    else if (n != 0)
    {
        // The render thread frees the records after the real buffers.
        WriteCommand(kGfxCmd_DestroyComputeConstantBuffers);
        Write(uint32_t(n));
        WriteBytes(buffers, sizeof(void*) * n);
    }
    // Runs over the full count and not just the first 16, so the caller keeps no pointer to a
    // record that is about to go.
    for (unsigned i = 0; i < count; ++i)
        buffers[i] = nullptr;
}

void GfxDeviceClient::UpdateComputeResources(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data,
                                             const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings)
{
    if (count == 0)
        return;
    const unsigned n = ComputeTableCount(count);
    // When unthreaded, records are translated through a local table; the remaining arrays go to
    // the real device as they are.
    if (!m_Threaded)
    {
        void* reals[kClientComputeTableSize] = {};
        for (unsigned i = 0; i < n; ++i)
            reals[i] = RealComputeBuffer(buffers[i]);
        return ORVEX_CLIENT_FORWARD(UpdateComputeResources(n, reals, dirtyMask, data, sizes, offsets, bindings));
    }
    // The data block reaches as far as the furthest entry.
    size_t dataSize = 0;
    // Takes the largest end of any entry: 64 bytes at offset 0 and 32 bytes at offset 256 make
    // 288. Gaps between entries are sent along, so the offsets stay valid on the other side.
    for (unsigned i = 0; i < n; ++i)
        if (sizes != nullptr && offsets != nullptr)
            dataSize = std::max(dataSize, size_t(offsets[i]) + sizes[i]);
    if (data == nullptr)
        dataSize = 0;
    WriteCommand(kGfxCmd_UpdateComputeResources);
    Write(uint32_t(n));
    Write(dirtyMask);
    // Each buffer is followed by its size, offset and binding. Missing arrays become size 0,
    // offset 0 and binding -1, so an entry has the same length in any case.
    for (unsigned i = 0; i < n; ++i)
    {
        Write(buffers[i]);
        const uint32_t words[3] = {sizes != nullptr ? sizes[i] : 0u, offsets != nullptr ? offsets[i] : 0u,
                                   bindings != nullptr ? uint32_t(bindings[i]) : uint32_t(-1)};
        WriteBytes(words, sizeof(words));
    }
    Write(uint32_t(dataSize));
    m_CurrentStream->WriteStreamingData(data, dataSize, 4, kStreamingChunk);
}

void GfxDeviceClient::UpdateComputeResources2(const ComputeResourceBindings& bindings)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(UpdateComputeResources2(bindings));
    // Writes one list as a count and its entries. A null list becomes 0 and larger counts are cut
    // to kComputeMaxBindings, so the count that is sent matches the bytes that follow.
    const auto put = [this](const void* entries, int count, size_t size)
    {
        const uint32_t n = entries != nullptr ? uint32_t(std::clamp(count, 0, kComputeMaxBindings)) : 0u;
        Write(n);
        WriteBytes(entries, size * n);
    };
    WriteCommand(kGfxCmd_UpdateComputeResources2);
    // The three lists have no tags: the reader tells them apart by this order alone.
    put(bindings.textures, bindings.textureCount, sizeof(ComputeTextureBinding));
    put(bindings.buffers, bindings.bufferCount, sizeof(ComputeBufferBinding));
    put(bindings.writables, bindings.writableCount, sizeof(ComputeBufferBinding));
}

void GfxDeviceClient::CreateComputeBuffer(int bufferID, size_t count, size_t stride, uint32_t flags)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(CreateComputeBuffer(bufferID, count, stride, flags));
    WriteCommand(kGfxCmd_CreateComputeBuffer);
    // Count and stride are narrowed to 32 bits for the stream, while a forwarded call passes them
    // in full width.
    const int32_t words[4] = {bufferID, int32_t(count), int32_t(stride), int32_t(flags)};
    WriteBytes(words, sizeof(words));
}
void GfxDeviceClient::DestroyComputeBuffer(int bufferID)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(DestroyComputeBuffer(bufferID));
    // Recorded without a submit, so the deletion follows earlier uses of the buffer in the stream.
    WriteCommand(kGfxCmd_DestroyComputeBuffer);
    Write(int32_t(bufferID));
}
// The program is the value returned by CreateComputeProgram. When threaded that is the cell's
// address, which the render thread has filled by the time it reaches this command.
void GfxDeviceClient::DispatchComputeProgram(void* program, unsigned x, unsigned y, unsigned z)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(DispatchComputeProgram(program, x, y, z));
    WriteCommand(kGfxCmd_DispatchComputeProgram);
    Write(program);
    const uint32_t words[3] = {x, y, z};
    WriteBytes(words, sizeof(words));
    Submit();
}
// Draws without vertex data: the counts are all that is sent, and the command is published at once
// like the other draws.
void GfxDeviceClient::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(DrawNullGeometry(topology, vertexCount, instanceCount));
    WriteCommand(kGfxCmd_DrawNullGeometry);
    const int32_t words[3] = {topology, vertexCount, instanceCount};
    WriteBytes(words, sizeof(words));
    Submit();
}
// The counts come from a buffer on the device, so only its id and the byte offset of the arguments
// are recorded, and this thread does not learn how much was drawn.
void GfxDeviceClient::DrawNullGeometryIndirect(int topology, int bufferID, uint32_t offset)
{
    if (!m_Threaded)
        return ORVEX_CLIENT_FORWARD(DrawNullGeometryIndirect(topology, bufferID, offset));
    WriteCommand(kGfxCmd_DrawNullGeometryIndirect);
    const int32_t words[3] = {topology, bufferID, int32_t(offset)};
    WriteBytes(words, sizeof(words));
    Submit();
}
