/*
 * Logs device calls as lines of text in one ordered list, so a test can check what arrived or
 * compare two devices entry by entry. Buffers keep their bytes in plain memory, which lets a draw
 * be logged by the data it reads instead of by pointers that differ between runs. Calls that only
 * need counting, or whose last value matters, go to separate fields and stay out of the list;
 * several of these still forward to the null device. Buffers passed in are cast straight to the
 * memory types, so they must have been created by this device. The function at the end registers
 * the recorder under its renderer code.
 */
#pragma once
// A null device that remembers what the stream asked of it, under a
// renderer code of its own (0, one the client may run behind).
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Tests/Common/EngineTestSupport.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int kRecordingRenderer = 0;

// Buffers of the recording device: their bytes in memory.
struct MemoryIndexBuffer : IndexBuffer
{
    // Empty until Update sizes it, so an update has to come before a write is begun.
    std::vector<uint8_t> bytes;
};
struct MemoryVertexBuffer : VertexBuffer
{
    std::vector<uint8_t> bytes;
};
struct MemoryDeclaration : VertexDeclaration
{
    ChannelInfoLayout layout;
};
// Travels as a void pointer, so the casts in the skinning calls must name exactly this type.
struct MemoryPoseBuffer
{
    std::vector<Matrix4x4f> bones;
};

class StreamRecordingDevice : public GfxDeviceNull
{
public:
    ~StreamRecordingDevice() override
    {
        // The dynamic buffer deletes its buffers through this device.
        RunDeviceCleanups();
        // Both releases run in this body because virtual calls made after it ends reach the base
        // versions, not the overrides below that know how to delete the memory buffers.
        ReleaseDynamicVBO();
        ReleaseDefaultVertexStreams();
    }
    IndexBuffer* CreateIndexBuffer() override
    {
        calls.push_back("CreateIndexBuffer");
        auto* buffer = new MemoryIndexBuffer;
        // One count serves index and vertex buffers alike; the delete calls lower it, so it is
        // back at zero once each created buffer has been deleted once.
        liveBuffers += 1;
        return buffer;
    }
    VertexBuffer* CreateVertexBuffer() override
    {
        calls.push_back("CreateVertexBuffer");
        auto* buffer = new MemoryVertexBuffer;
        liveBuffers += 1;
        return buffer;
    }
    // Shared by both update calls. A size of 12 with data logs "UpdateIndexBuffer 12 data", and
    // without data "UpdateIndexBuffer 12". The entry is made before the null check, so an update
    // of no buffer still shows in the log.
    template <class B> void Update(const char* what, B* buffer, int size, const void* data)
    {
        calls.push_back(std::string(what) + " " + std::to_string(size) + (data != nullptr ? " data" : ""));
        if (buffer == nullptr)
            return;
        buffer->m_Size = size;
        // Replaces the whole contents with zeros first, so an update without data leaves known
        // bytes. Resizing may move the storage, which ends the life of pointers handed out by an
        // earlier begin call.
        buffer->bytes.assign(size_t(size), 0);
        if (data != nullptr)
            std::memcpy(buffer->bytes.data(), data, size_t(size));
    }
    void UpdateIndexBuffer(IndexBuffer* buffer, int, int, int size, const void* data, uint32_t) override
    {
        Update("UpdateIndexBuffer", static_cast<MemoryIndexBuffer*>(buffer), size, data);
    }
    void UpdateVertexBuffer(VertexBuffer* buffer, int, int, int size, const void* data, uint32_t) override
    {
        Update("UpdateVertexBuffer", static_cast<MemoryVertexBuffer*>(buffer), size, data);
    }
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t) override
    {
        // Gives out a pointer into the vector itself, so what the caller writes is in place at
        // once and the end call has nothing to copy. The offset and the length written must stay
        // within the size last given to Update.
        return buffer != nullptr ? static_cast<MemoryIndexBuffer*>(buffer)->bytes.data() + offset : nullptr;
    }
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t) override
    {
        return buffer != nullptr ? static_cast<MemoryVertexBuffer*>(buffer)->bytes.data() + offset : nullptr;
    }
    void EndIndexBufferWrite(IndexBuffer*, size_t written) override
    {
        // Begin calls are not logged; a write appears only here, with the byte count the caller
        // reports.
        calls.push_back("EndIndexBufferWrite " + std::to_string(written));
    }
    void EndVertexBufferWrite(VertexBuffer*, size_t written) override
    {
        calls.push_back("EndVertexBufferWrite " + std::to_string(written));
    }
    void DeleteIndexBuffer(IndexBuffer* buffer) override
    {
        calls.push_back("DeleteIndexBuffer");
        liveBuffers -= 1;
        // Deleting through the derived type runs its destructor, which frees the byte vector.
        delete static_cast<MemoryIndexBuffer*>(buffer);
    }
    void DeleteVertexBuffer(VertexBuffer* buffer) override
    {
        calls.push_back("DeleteVertexBuffer");
        liveBuffers -= 1;
        delete static_cast<MemoryVertexBuffer*>(buffer);
    }
    // Makes a new declaration on each call, even for a layout seen before, so equal layouts do not
    // give equal pointers. The device owns them through unique_ptr, which keeps the addresses
    // fixed while the vector grows.
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override
    {
        calls.push_back("GetVertexDeclaration");
        auto declaration = std::make_unique<MemoryDeclaration>();
        declaration->layout = layout;
        declarations.push_back(std::move(declaration));
        return declarations.back().get();
    }
    // A draw as the bytes its first range reads, so two devices' draws
    // compare equal however large their buffers are.
    void DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ShaderInputMap&) override
    {
        // With no ranges a default one stands in, so nothing is read from an empty array.
        const DrawBuffersRange first = rangeCount > 0 ? ranges[0] : DrawBuffersRange{};
        std::string text = "DrawBuffers";
        // Indices take two bytes each, and the dump starts at the front of the buffer:
        // firstIndexByte 6 with indexCount 3 prints the first 6 + 3 * 2 = 12 bytes.
        text += indices != nullptr ? " ib[" +
                                         Bytes(static_cast<MemoryIndexBuffer*>(indices)->bytes,
                                               size_t(first.firstIndexByte + first.indexCount * 2)) +
                                         "]"
                                   : " no-ib";
        // The dump runs from the start of the buffer to the end of the first range: baseVertex 4,
        // firstVertex 0 and vertexCount 4 at stride 12 print (4 + 0 + 4) * 12 = 96 bytes. Bytes
        // stops sooner if the buffer is shorter.
        for (int i = 0; i < streamCount; ++i)
            text +=
                streams[i].buffer != nullptr
                    ? " vb[" +
                          Bytes(static_cast<MemoryVertexBuffer*>(streams[i].buffer)->bytes,
                                size_t(first.baseVertex + first.firstVertex + first.vertexCount) * streams[i].stride) +
                          "]/" + std::to_string(streams[i].stride)
                    : " no-vb";
        // Ranges after the first add only their numbers; the byte dumps above do not grow for
        // them.
        for (int i = 0; i < rangeCount; ++i)
            text += " range " + std::to_string(ranges[i].firstIndexByte) + "," + std::to_string(ranges[i].indexCount) +
                    "," + std::to_string(ranges[i].baseVertex) + "," + std::to_string(ranges[i].firstVertex) + "," +
                    std::to_string(ranges[i].vertexCount);
        text += declaration != nullptr ? " decl" : " no-decl";
        calls.push_back(text);
    }
    void* CreateGPUSkinPoseBuffer() override
    {
        // Clearing the flag makes this act like a device without GPU skinning: the caller gets
        // null, and the refused request leaves no entry.
        if (!gpuSkinning)
            return nullptr;
        calls.push_back("CreateGPUSkinPoseBuffer");
        return new MemoryPoseBuffer;
    }
    void DeleteGPUSkinPoseBuffer(void* buffer) override
    {
        calls.push_back("DeleteGPUSkinPoseBuffer");
        delete static_cast<MemoryPoseBuffer*>(buffer);
    }
    void UpdateSkinPoseBuffer(void* buffer, const Matrix4x4f* bones, int count) override
    {
        calls.push_back("UpdateSkinPoseBuffer " + std::to_string(count));
        // Replaces the earlier bones, so the buffer holds exactly the count of the latest update.
        static_cast<MemoryPoseBuffer*>(buffer)->bones.assign(bones, bones + count);
    }
    void PresentFrameWithArgs(const void*) override { calls.push_back("PresentFrameWithArgs"); }
    void PresentFrame() override { calls.push_back("PresentFrame"); }
    void BeginFrame() override
    {
        calls.push_back("BeginFrame");
        GfxDeviceNull::BeginFrame();
    }
    void EndFrame() override
    {
        calls.push_back("EndFrame");
        GfxDeviceNull::EndFrame();
    }
    // Counted outside the call list, so handing the device between threads does not change a log
    // comparison.
    void AcquireThreadOwnership() override { ++acquiredOwnership; }
    // Stage 1's values as floats.
    void SetShadersThreadable(GpuProgram* const*, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* values) override
    {
        std::string text = "SetShaders";
        // Only stage 1 is printed, and only if it has both parameters and values; otherwise the
        // entry is the bare name. The values size is in bytes, so 16 gives four numbers.
        if (parameters[1] != nullptr && values[1] != nullptr)
            for (int i = 0; i < parameters[1]->GetValuesSize() / 4; ++i)
            {
                float value;
                // Copied out because a byte pointer need not be aligned for a float.
                std::memcpy(&value, values[1] + i * 4, 4);
                // The fraction is cut off, so 2.75 prints as 2; values that must be told apart
                // should differ in their whole part.
                text += " " + std::to_string(int(value));
            }
        calls.push_back(text);
    }
    // Each entry's name, shape and offset, then the value words.
    void SetShaderProperties(const ShaderPropertyBlock* properties) override
    {
        // A null block gets an entry of its own, distinct from an empty block, which logs just
        // "SetShaderProperties". push_back returns void, so it can stand in the return statement.
        if (properties == nullptr)
            return calls.push_back("SetShaderProperties none");
        std::string text = "SetShaderProperties";
        for (int i = 0; i < properties->GetEntryCount(); ++i)
        {
            const ShaderPropertyEntry& entry = properties->GetEntry(i);
            // An entry with name 7, 4 rows, 1 column and offset 0 prints as " 7:4x1@0".
            text += " " + std::to_string(entry.name) + ":" + std::to_string(entry.rows) + "x" +
                    std::to_string(entry.columns) + "@" + std::to_string(entry.valueOffset);
        }
        for (int i = 0; i < properties->GetWordCount(); ++i)
            text += " " + std::to_string(properties->GetWords()[i]);
        calls.push_back(text);
    }
    // The dot after each byte keeps sequences apart: 1, 25 gives "1.25." and 12, 5 gives "12.5.".
    // The output ends at the limit or at the end of the vector, whichever comes first.
    static std::string Bytes(const std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX)
    {
        std::string text;
        for (size_t i = 0; i < bytes.size() && i < limit; ++i)
            text += std::to_string(bytes[i]) + ".";
        return text;
    }

    std::vector<std::string> calls;
    std::vector<std::unique_ptr<MemoryDeclaration>> declarations;
    int liveBuffers = 0;
    int acquiredOwnership = 0;
    bool gpuSkinning = true;
    void SetViewport(const RectInt& rect) override
    {
        viewport = rect;
        GfxDeviceNull::SetViewport(rect);
    }
    void SetWorldMatrix(const Matrix4x4f& m) override
    {
        world = m;
        GfxDeviceNull::SetWorldMatrix(m);
    }
    void BlendBarrier() override { ++blendBarriers; }
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) override
    {
        // Counts requests, not distinct states: asking twice for the same description adds two.
        ++blendStatesMade;
        return GfxDeviceNull::CreateBlendState(desc);
    }
    void SetInvertProjectionMatrix(bool enable) override
    {
        ++invertProjectionCalls;
        GfxDeviceNull::SetInvertProjectionMatrix(enable);
    }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        ++renderTargetCalls;
        lastTargets = setup;
        GfxDeviceNull::SetRenderTargets(setup);
    }
    int UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                        int format, int mipCount, uint32_t flags, int usage, int colorSpace) override
    {
        // Copied, so a test can look at the bytes after the caller has released its own; each
        // upload replaces the one before.
        uploaded.assign(data, data + dataSize);
        return GfxDeviceNull::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount,
                                              flags, usage, colorSpace);
    }
    void ReleaseThreadOwnership() override { ++releasedOwnership; }
    // A program per text, owned here.
    GpuProgram* CreateGpuProgram(const char* source, void*) override
    {
        // The text goes into the log, so it must not be null. The returned pointer belongs to the
        // vector below and must not be deleted by the caller.
        calls.push_back(std::string("CreateGpuProgram ") + source);
        programs.push_back(std::make_unique<NamedProgram>());
        return programs.back().get();
    }
    IntPair QueryTextureOperation(int a, int b, int, int, int, int f) override
    {
        calls.push_back("QueryTexture");
        // Builds the answer from the arguments, so a test can tell that they arrived and that the
        // result came back: a = 2, b = 3, f = 7 returns {5, 7}.
        return {a + b, f};
    }
    void UploadTextureData(int, int, int, int, const void* data, int size, int) override
    {
        calls.push_back("UploadTextureData " + std::to_string(size) +
                        (data != nullptr ? " " + Bytes(std::vector<uint8_t>(static_cast<const uint8_t*>(data),
                                                                            static_cast<const uint8_t*>(data) + size))
                                         : std::string()));
    }
    // Compute constant buffers: buffer i of a call is the address of
    // computeBuffers[next].
    void CreateComputeConstantBufferArray(unsigned count, const uint32_t* sizes, void** out) override
    {
        std::string text = "CreateComputeConstantBufferArray";
        for (unsigned i = 0; i < count; ++i)
        {
            text += " " + std::to_string(sizes[i]);
            // The address serves only as an identity. Slots are reused after sixteen, so the
            // seventeenth buffer has the same address as the first.
            out[i] = &computeBuffers[nextComputeBuffer++ % 16];
        }
        calls.push_back(text);
    }
    std::string ComputeNames(unsigned count, void* const* buffers) const
    {
        std::string text;
        // Subtracting the array start turns an address back into its slot number, which makes logs
        // comparable between devices. This holds only for pointers into this device's own array;
        // null prints as "none".
        for (unsigned i = 0; i < count; ++i)
            text += buffers[i] == nullptr ? " none"
                                          : " " + std::to_string(static_cast<const int*>(buffers[i]) - computeBuffers);
        return text;
    }
    void DestroyComputeConstantBuffers(unsigned count, void** buffers) override
    {
        calls.push_back("DestroyComputeConstantBuffers" + ComputeNames(count, buffers));
    }
    void UpdateComputeResources(unsigned count, void** buffers, uint32_t dirty, const uint8_t* data,
                                const uint32_t* sizes, const uint32_t* offsets, const int32_t*) override
    {
        std::string text = "UpdateComputeResources" + ComputeNames(count, buffers) + " dirty " + std::to_string(dirty);
        // Prints the first byte of each buffer's data and its size, so data starting with 7 and 64
        // bytes long gives " [7+64]". The dirty mask is logged as a decimal number and filters
        // nothing here.
        for (unsigned i = 0; i < count; ++i)
            text += " [" + std::to_string(data[offsets[i]]) + "+" + std::to_string(sizes[i]) + "]";
        calls.push_back(text);
    }
    int computeBuffers[16] = {};
    unsigned nextComputeBuffer = 0;
    bool IsDeviceValid() override { return valid; }
    bool HandleInvalidState() override
    {
        calls.push_back("HandleInvalidState");
        // A test clears the flag to play a lost device; handling it once makes IsDeviceValid true
        // again.
        valid = true;
        return true;
    }
    struct NamedProgram : GpuProgram
    {
        void ApplyGpuProgram(const GpuProgramParameters*, const uint8_t*) override {}
    };
    std::vector<std::unique_ptr<NamedProgram>> programs;
    bool valid = true;

    RectInt viewport{0, 0, 0, 0};
    Matrix4x4f world;
    int blendBarriers = 0;
    int blendStatesMade = 0;
    int invertProjectionCalls = 0;
    int renderTargetCalls = 0;
    int releasedOwnership = 0;
    int unknownLogged = 0;
    GfxRenderTargetSetup lastTargets;
    std::vector<uint8_t> uploaded;
};

inline void RegisterStreamRecordingFactory()
{
    // The factory ignores both of its arguments and builds a new recorder on each run.
    RegisterRealGfxDeviceFactory(
        kRecordingRenderer, [](int, int) -> GfxDevice* { return ORVEX_NEW(kMemGfxDevice, StreamRecordingDevice); });
}
