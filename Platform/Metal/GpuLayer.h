#pragma once
// The project's own GPU layer in the shape the Metal device expects of its
// platform: a device, command queues and buffers, render and blit encoders,
// render passes with load and store actions, pipeline, depth-stencil and
// sampler states, buffers and textures, libraries and functions, and a
// drawable layer standing in for the display. The back end is the CPU:
// buffers and textures are real memory, committed command buffers run in
// order on one worker thread, which carries out load and store actions,
// resolves and blits; draws are recorded, never rasterised. Every object
// keeps a journal of the calls made on it for tests to read.
//
// Objects are reference counted (Ref); a holder of a Ref owns one reference.
// Calls are made from one thread; only execution runs on the worker, and a
// buffer's completion (WaitUntilCompleted, completion handlers) orders its
// writes before what follows.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gpu
{
template <class T> using Ref = std::shared_ptr<T>;

enum class PixelFormat : uint32_t
{
    Invalid = 0,
    A8Unorm = 1,
    R8Unorm = 10,
    R8Unorm_sRGB = 11,
    R16Unorm = 20,
    R16Float = 25,
    B5G6R5Unorm = 40,
    A1BGR5Unorm = 41,
    ABGR4Unorm = 42,
    R32Sint = 53,
    R32Float = 55,
    RG16Float = 65,
    RGBA8Unorm = 70,
    RGBA8Unorm_sRGB = 71,
    BGRA8Unorm = 80,
    BGRA8Unorm_sRGB = 81,
    RGB10A2Unorm = 90,
    RG11B10Float = 92,
    RG32Sint = 103,
    RG32Float = 105,
    RGBA16Float = 115,
    RGBA32Sint = 123,
    RGBA32Float = 125,
    PVRTC_RGB_2BPP = 160,
    PVRTC_RGB_2BPP_sRGB = 161,
    PVRTC_RGB_4BPP = 162,
    PVRTC_RGB_4BPP_sRGB = 163,
    PVRTC_RGBA_2BPP = 164,
    PVRTC_RGBA_2BPP_sRGB = 165,
    PVRTC_RGBA_4BPP = 166,
    PVRTC_RGBA_4BPP_sRGB = 167,
    EAC_R11Unorm = 170,
    EAC_R11Snorm = 172,
    EAC_RG11Unorm = 174,
    EAC_RG11Snorm = 176,
    EAC_RGBA8 = 178,
    EAC_RGBA8_sRGB = 179,
    ETC2_RGB8 = 180,
    ETC2_RGB8_sRGB = 181,
    ETC2_RGB8A1 = 182,
    ETC2_RGB8A1_sRGB = 183,
    Depth32Float = 252,
    Stencil8 = 253,
};

// Bytes of one pixel, 0 for block-compressed and invalid formats.
int BytesPerPixel(PixelFormat format);
bool IsCompressed(PixelFormat format);
// Bytes of one image of the format at that size (blocks rounded up, with
// the formats' minimum block counts).
size_t ImageBytes(PixelFormat format, int width, int height);
const char* PixelFormatName(PixelFormat format);

enum class TextureType : uint8_t
{
    Type2D,
    Type2DMultisample,
    Type3D,
    TypeCube,
};

enum class LoadAction : uint8_t
{
    DontCare,
    Load,
    Clear,
};
enum class StoreAction : uint8_t
{
    DontCare,
    Store,
    MultisampleResolve,
};

enum class CompareFunction : uint8_t
{
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};
enum class StencilOperation : uint8_t
{
    Keep,
    Zero,
    Replace,
    IncrementClamp,
    DecrementClamp,
    Invert,
    IncrementWrap,
    DecrementWrap,
};
enum class BlendFactor : uint8_t
{
    Zero,
    One,
    SourceColor,
    OneMinusSourceColor,
    SourceAlpha,
    OneMinusSourceAlpha,
    DestinationColor,
    OneMinusDestinationColor,
    DestinationAlpha,
    OneMinusDestinationAlpha,
    SourceAlphaSaturated,
};
enum class BlendOperation : uint8_t
{
    Add,
    Subtract,
    ReverseSubtract,
    Min,
    Max,
};
enum class CullMode : uint8_t
{
    None,
    Front,
    Back,
};
enum class Winding : uint8_t
{
    Clockwise,
    CounterClockwise,
};
enum class FillMode : uint8_t
{
    Fill,
    Lines,
};
enum class PrimitiveType : uint8_t
{
    Point,
    Line,
    LineStrip,
    Triangle,
    TriangleStrip,
};
enum class IndexType : uint8_t
{
    UInt16,
    UInt32,
};
enum class SamplerFilter : uint8_t
{
    Nearest,
    Linear,
};
enum class SamplerAddress : uint8_t
{
    Repeat,
    ClampToEdge,
};
enum class VertexFormat : uint8_t
{
    Invalid,
    Float,
    Float2,
    Float3,
    Float4,
    Half2,
    Half3,
    Half4,
    UChar2,
    UChar3,
    UChar4,
    UChar4Normalized,
};
enum class StepFunction : uint8_t
{
    Constant,
    PerVertex,
};

// A failure's two texts, as the layer reports them.
struct Error
{
    std::string description;
    std::string reason;
};

// The calls made on an object, one line each ("NewBuffer 16", ...).
using Journal = std::vector<std::string>;

struct Origin
{
    int x = 0, y = 0, z = 0;
};
struct Size
{
    int width = 0, height = 0, depth = 1;
};
struct Region
{
    Origin origin;
    Size size;
};

class Buffer
{
public:
    explicit Buffer(size_t length);
    size_t Length() const { return m_Bytes.size(); }
    void* Contents() { return m_Bytes.data(); }
    void SetLabel(const std::string& label);
    const std::string& Label() const { return m_Label; }
    const Journal& GetJournal() const { return m_Journal; }

private:
    std::vector<uint8_t> m_Bytes;
    std::string m_Label;
    Journal m_Journal;
};

struct TextureDescriptor
{
    TextureType type = TextureType::Type2D;
    PixelFormat format = PixelFormat::RGBA8Unorm;
    int width = 1, height = 1, depth = 1;
    int mipmapLevelCount = 1;
    int arrayLength = 1;
    int sampleCount = 1;
};

class Texture
{
public:
    explicit Texture(const TextureDescriptor& descriptor);
    const TextureDescriptor& Descriptor() const { return m_Desc; }
    PixelFormat Format() const { return m_Desc.format; }
    int Width() const { return m_Desc.width; }
    int Height() const { return m_Desc.height; }
    int Depth() const { return m_Desc.depth; }
    int MipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
    int SampleCount() const { return m_Desc.sampleCount; }
    TextureType Type() const { return m_Desc.type; }
    int SliceCount() const { return m_Desc.type == TextureType::TypeCube ? 6 : m_Desc.arrayLength; }
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    int LevelDepth(int level) const;

    // bytesPerRow 0 means tightly packed (and the whole level for
    // block-compressed formats); bytesPerImage 0 likewise.
    void ReplaceRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    void ReplaceRegion(const Region& region, int level, const void* bytes, size_t bytesPerRow)
    {
        ReplaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    // Sample 0 of a multisampled texture.
    void GetBytes(void* destination, size_t bytesPerRow, const Region& region, int level, int slice = 0) const;
    void SetLabel(const std::string& label);
    const std::string& Label() const { return m_Label; }
    const Journal& GetJournal() const { return m_Journal; }

    // The storage of one level of one slice: samples of a pixel side by
    // side, row 0 at the top, images of a 3D level in order.
    uint8_t* LevelData(int level, int slice);
    const uint8_t* LevelData(int level, int slice) const;
    size_t LevelBytes(int level) const;

private:
    TextureDescriptor m_Desc;
    std::vector<std::vector<uint8_t>> m_Levels; // slice * levels + level
    std::string m_Label;
    Journal m_Journal;
};

// A compiled entry point and the argument indices its parameter list names.
class Function
{
public:
    Function(std::string name, std::string stage) : m_Name(std::move(name)), m_Stage(std::move(stage)) {}
    const std::string& Name() const { return m_Name; }
    // "vertex", "fragment" or "kernel".
    const std::string& Stage() const { return m_Stage; }
    std::vector<int> bufferIndices, textureIndices, samplerIndices;

private:
    std::string m_Name;
    std::string m_Stage;
};

// A source "compiled" by finding its entry points and their argument
// indices; nothing of it ever runs.
class Library
{
public:
    explicit Library(std::string source);
    // Null when the source has no entry point of that name.
    Ref<Function> NewFunction(const std::string& name);
    std::vector<std::string> FunctionNames() const;
    const std::string& Source() const { return m_Source; }
    const Journal& GetJournal() const { return m_Journal; }

private:
    friend class Device;
    std::string m_Source;
    std::vector<Ref<Function>> m_Functions;
    Journal m_Journal;
};

struct VertexAttributeDescriptor
{
    VertexFormat format = VertexFormat::Invalid;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};
struct VertexBufferLayoutDescriptor
{
    uint32_t stride = 0;
    StepFunction stepFunction = StepFunction::PerVertex;
    uint32_t stepRate = 1;
};
struct VertexDescriptor
{
    static constexpr int kMaxAttributes = 31;
    static constexpr int kMaxLayouts = 31;
    VertexAttributeDescriptor attributes[kMaxAttributes];
    VertexBufferLayoutDescriptor layouts[kMaxLayouts];
};

struct ColorAttachmentPipelineDescriptor
{
    PixelFormat pixelFormat = PixelFormat::Invalid;
    bool blendingEnabled = false;
    BlendOperation rgbBlendOperation = BlendOperation::Add;
    BlendOperation alphaBlendOperation = BlendOperation::Add;
    BlendFactor sourceRGBBlendFactor = BlendFactor::One;
    BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
    uint32_t writeMask = 15; // bit 3 red, 2 green, 1 blue, 0 alpha
};

struct PipelineDescriptor
{
    Ref<Function> vertexFunction;
    Ref<Function> fragmentFunction;
    VertexDescriptor vertexDescriptor;
    ColorAttachmentPipelineDescriptor colorAttachments[8];
    PixelFormat depthAttachmentPixelFormat = PixelFormat::Invalid;
    PixelFormat stencilAttachmentPixelFormat = PixelFormat::Invalid;
    int sampleCount = 1;
    std::string label;
};

class PipelineState
{
public:
    explicit PipelineState(const PipelineDescriptor& descriptor) : m_Desc(descriptor) {}
    const PipelineDescriptor& Descriptor() const { return m_Desc; }
    const std::string& Label() const { return m_Desc.label; }

private:
    PipelineDescriptor m_Desc;
};

struct StencilDescriptor
{
    CompareFunction stencilCompareFunction = CompareFunction::Always;
    StencilOperation stencilFailureOperation = StencilOperation::Keep;
    StencilOperation depthFailureOperation = StencilOperation::Keep;
    StencilOperation depthStencilPassOperation = StencilOperation::Keep;
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
};

struct DepthStencilDescriptor
{
    CompareFunction depthCompareFunction = CompareFunction::Always;
    bool depthWriteEnabled = false;
    // Absent faces do no stencil test.
    bool hasFrontFaceStencil = false;
    bool hasBackFaceStencil = false;
    StencilDescriptor frontFaceStencil;
    StencilDescriptor backFaceStencil;
    std::string label;
};

class DepthStencilState
{
public:
    explicit DepthStencilState(const DepthStencilDescriptor& descriptor) : m_Desc(descriptor) {}
    const DepthStencilDescriptor& Descriptor() const { return m_Desc; }

private:
    DepthStencilDescriptor m_Desc;
};

struct SamplerDescriptor
{
    SamplerFilter minFilter = SamplerFilter::Nearest;
    SamplerFilter magFilter = SamplerFilter::Nearest;
    SamplerFilter mipFilter = SamplerFilter::Nearest;
    int maxAnisotropy = 1;
    SamplerAddress sAddressMode = SamplerAddress::ClampToEdge;
    SamplerAddress tAddressMode = SamplerAddress::ClampToEdge;
    SamplerAddress rAddressMode = SamplerAddress::ClampToEdge;
    std::string label;
};

class SamplerState
{
public:
    explicit SamplerState(const SamplerDescriptor& descriptor) : m_Desc(descriptor) {}
    const SamplerDescriptor& Descriptor() const { return m_Desc; }

private:
    SamplerDescriptor m_Desc;
};

struct RenderPassAttachmentDescriptor
{
    Ref<Texture> texture;
    int level = 0;
    int slice = 0;
    LoadAction loadAction = LoadAction::DontCare;
    StoreAction storeAction = StoreAction::DontCare;
    Ref<Texture> resolveTexture;
};
struct RenderPassColorAttachmentDescriptor : RenderPassAttachmentDescriptor
{
    float clearColor[4] = {0, 0, 0, 1};
};
struct RenderPassDepthAttachmentDescriptor : RenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};
struct RenderPassStencilAttachmentDescriptor : RenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};
struct RenderPassDescriptor
{
    RenderPassColorAttachmentDescriptor colorAttachments[8];
    RenderPassDepthAttachmentDescriptor depthAttachment;
    RenderPassStencilAttachmentDescriptor stencilAttachment;
};

struct Viewport
{
    double originX, originY, width, height, znear, zfar;
};
struct ScissorRect
{
    int x, y, width, height;
};

// One recorded call of a render encoder. Object pointers name what was
// bound (for comparison only: the encoder does not keep them alive).
enum class RenderCall : uint8_t
{
    SetRenderPipelineState,
    SetDepthStencilState,
    SetStencilReferenceValue,
    SetViewport,
    SetScissorRect,
    SetCullMode,
    SetFrontFacingWinding,
    SetDepthBias,
    SetTriangleFillMode,
    SetVertexBuffer,
    SetFragmentBuffer,
    SetVertexTexture,
    SetFragmentTexture,
    SetVertexSamplerState,
    SetFragmentSamplerState,
    DrawPrimitives,
    DrawIndexedPrimitives,
};
struct RenderCommand
{
    RenderCall call;
    uint8_t mode;       // cull, winding, fill mode, primitive type, index type
    int32_t index;      // argument index; vertex start or index count for draws
    int64_t offset;     // buffer offset; vertex count or index offset for draws
    const void* object; // the bound object, index buffer for indexed draws
    float values[6];    // viewport, scissor (as floats), depth bias, stencil reference
};

class RenderEncoder
{
public:
    explicit RenderEncoder(const RenderPassDescriptor& pass) : m_Pass(pass) {}
    void SetRenderPipelineState(const PipelineState* state);
    void SetDepthStencilState(const DepthStencilState* state);
    void SetStencilReferenceValue(uint32_t value);
    void SetViewport(const Viewport& viewport);
    void SetScissorRect(const ScissorRect& rect);
    void SetCullMode(CullMode mode);
    void SetFrontFacingWinding(Winding winding);
    void SetDepthBias(float bias, float slopeScale, float clamp);
    void SetTriangleFillMode(FillMode mode);
    void SetVertexBuffer(const Buffer* buffer, int64_t offset, int index);
    void SetFragmentBuffer(const Buffer* buffer, int64_t offset, int index);
    void SetVertexTexture(const Texture* texture, int index);
    void SetFragmentTexture(const Texture* texture, int index);
    void SetVertexSamplerState(const SamplerState* sampler, int index);
    void SetFragmentSamplerState(const SamplerState* sampler, int index);
    void DrawPrimitives(PrimitiveType type, int vertexStart, int vertexCount);
    void DrawIndexedPrimitives(PrimitiveType type, int indexCount, IndexType indexType, const Buffer* indexBuffer,
                               int64_t indexBufferOffset);
    void EndEncoding();

    bool IsEnded() const { return m_Ended; }
    const RenderPassDescriptor& Pass() const { return m_Pass; }
    const std::vector<RenderCommand>& Commands() const { return m_Commands; }
    int DrawCount() const { return m_Draws; }

private:
    RenderCommand& Append(RenderCall call)
    {
        m_Commands.push_back(RenderCommand{});
        RenderCommand& command = m_Commands.back();
        command.call = call;
        return command;
    }
    RenderPassDescriptor m_Pass;
    std::vector<RenderCommand> m_Commands;
    int m_Draws = 0;
    bool m_Ended = false;
};

class BlitEncoder
{
public:
    void CopyFromTexture(const Ref<Texture>& source, int sourceSlice, int sourceLevel, Origin sourceOrigin,
                         Size sourceSize, const Ref<Texture>& destination, int destinationSlice, int destinationLevel,
                         Origin destinationOrigin);
    void GenerateMipmaps(const Ref<Texture>& texture);
    // This layer's stand-in for a textured quad over a whole target (it
    // rasterises nothing): level 0 of the source scaled, nearest texel, over
    // level 0 of the destination. Both single-sample, of one format.
    void ScaleFromTexture(const Ref<Texture>& source, const Ref<Texture>& destination);
    void EndEncoding() { m_Ended = true; }
    bool IsEnded() const { return m_Ended; }
    const Journal& GetJournal() const { return m_Journal; }

    struct Copy
    {
        Ref<Texture> source, destination;
        int sourceSlice, sourceLevel, destinationSlice, destinationLevel;
        Origin sourceOrigin, destinationOrigin;
        Size size;
        bool mipmaps; // a mipmap generation of source
        bool scaled;  // source scaled over the whole destination
    };
    const std::vector<Copy>& Operations() const { return m_Operations; }

private:
    std::vector<Copy> m_Operations;
    Journal m_Journal;
    bool m_Ended = false;
};

class Drawable;
class DrawableLayer;
class CommandQueue;
class Device;

enum class CommandBufferStatus : uint8_t
{
    NotEnqueued,
    Committed,
    Completed,
};

class CommandBuffer : public std::enable_shared_from_this<CommandBuffer>
{
public:
    explicit CommandBuffer(CommandQueue* queue) : m_Queue(queue) {}
    Ref<RenderEncoder> NewRenderCommandEncoder(const RenderPassDescriptor& pass);
    Ref<BlitEncoder> NewBlitCommandEncoder();
    void PresentDrawable(const Ref<Drawable>& drawable);
    // Handlers run on the worker thread once the buffer has executed.
    void AddCompletedHandler(std::function<void()> handler);
    void Commit();
    void WaitUntilCompleted();
    CommandBufferStatus Status() const;
    void SetLabel(const std::string& label) { m_Label = label; }
    const std::string& Label() const { return m_Label; }
    const Journal& GetJournal() const { return m_Journal; }
    const std::vector<Ref<RenderEncoder>>& RenderEncoders() const { return m_RenderEncoders; }

private:
    friend class CommandQueue;
    void Execute();

    CommandQueue* m_Queue;
    struct Step
    {
        Ref<RenderEncoder> render;
        Ref<BlitEncoder> blit;
        Ref<Drawable> present;
    };
    std::vector<Step> m_Steps;
    std::vector<Ref<RenderEncoder>> m_RenderEncoders;
    std::vector<std::function<void()>> m_Handlers;
    std::string m_Label;
    Journal m_Journal;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Done;
    CommandBufferStatus m_Status = CommandBufferStatus::NotEnqueued;
};

// Runs committed command buffers in commit order on its worker thread.
class CommandQueue
{
public:
    CommandQueue();
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;
    Ref<CommandBuffer> NewCommandBuffer();
    // Blocks until every committed buffer has run.
    void WaitUntilIdle();
    int CommittedCount() const;
    int CompletedCount() const;
    const Journal& GetJournal() const { return m_Journal; }

private:
    friend class CommandBuffer;
    void Enqueue(Ref<CommandBuffer> buffer);
    void Run();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    std::deque<Ref<CommandBuffer>> m_Pending;
    bool m_Stop = false;
    bool m_Busy = false;
    int m_Committed = 0;
    int m_Completed = 0;
    Journal m_Journal;
    std::thread m_Worker;
};

// The display's stand-in: hands out drawables of its size and counts the
// ones presented.
class Drawable
{
public:
    Drawable(DrawableLayer* layer, Ref<Texture> texture, int serial)
        : m_Layer(layer), m_Texture(std::move(texture)), m_Serial(serial)
    {
    }
    const Ref<Texture>& GetTexture() const { return m_Texture; }
    int Serial() const { return m_Serial; }
    DrawableLayer* Layer() const { return m_Layer; }

private:
    DrawableLayer* m_Layer;
    Ref<Texture> m_Texture;
    int m_Serial;
};

class DrawableLayer
{
public:
    DrawableLayer(Device& device, int width, int height, PixelFormat format = PixelFormat::BGRA8Unorm);
    Ref<Drawable> NextDrawable();
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    PixelFormat Format() const { return m_Format; }
    int PresentedCount() const;
    // The texture of the drawable presented last (null before the first).
    Ref<Texture> LastPresented() const;
    const Journal& GetJournal() const { return m_Journal; }

    // The view layer's settings. A new pixel format or drawable size makes
    // new drawable textures from the next drawable on.
    void SetPixelFormat(PixelFormat format);
    void SetDrawableSize(int width, int height);
    void SetDevice(Device* device);
    Device* GetDevice() const { return m_OtherDevice != nullptr ? m_OtherDevice : &m_Device; }
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    bool framebufferOnly = true;
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Tests: the next n NextDrawable calls give none; drawables without a
    // texture while set.
    void FailNextDrawables(int n) { m_FailDrawables = n; }
    void HandOutTexturelessDrawables(bool on) { m_Textureless = on; }

private:
    friend class CommandBuffer;
    void NotePresentEncoded(int serial);
    void Presented(const Ref<Drawable>& drawable);
    void DropTextures();
    int m_FailDrawables = 0;
    bool m_Textureless = false;
    Device* m_OtherDevice = nullptr;

    Device& m_Device;
    int m_Width, m_Height;
    PixelFormat m_Format;
    Ref<Texture> m_Textures[3];
    int m_Next = 0;
    int m_Serial = 0;
    mutable std::mutex m_Mutex;
    int m_Presented = 0;
    Ref<Texture> m_LastPresented;
    Journal m_Journal;
};

class Device
{
public:
    explicit Device(std::string name = "Orvex CPU GPU");
    const std::string& Name() const { return m_Name; }
    Ref<CommandQueue> NewCommandQueue();
    Ref<Buffer> NewBuffer(size_t length);
    Ref<Buffer> NewBuffer(const void* bytes, size_t length);
    // Null for an invalid format or size, or a shape the type cannot have.
    Ref<Texture> NewTexture(const TextureDescriptor& descriptor);
    // Null with the error filled when the source does not parse.
    Ref<Library> NewLibraryWithSource(const std::string& source, Error* error);
    Ref<PipelineState> NewRenderPipelineState(const PipelineDescriptor& descriptor, Error* error);
    Ref<DepthStencilState> NewDepthStencilState(const DepthStencilDescriptor& descriptor);
    Ref<SamplerState> NewSamplerState(const SamplerDescriptor& descriptor);
    const Journal& GetJournal() const { return m_Journal; }
    void ClearJournal() { m_Journal.clear(); }
    // Tests: the next n pipeline creations fail.
    void FailPipelineCreations(int n) { m_FailPipelines = n; }
    int BufferCount() const { return m_Buffers; }

private:
    std::string m_Name;
    Journal m_Journal;
    int m_FailPipelines = 0;
    int m_Buffers = 0;
};

// The process-wide device (made on first use), as the system's default
// device would be.
Device& GetDefaultDevice();

// The colour of one pixel in RGBA floats, sample 0, level 0 (tests).
bool ReadPixel(const Texture& texture, int x, int y, float rgba[4], int slice = 0);
} // namespace gpu
