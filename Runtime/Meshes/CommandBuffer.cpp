/*
 * Records rendering commands into a flat byte stream and replays them on the graphics device. Each
 * recording method of RenderingCommandBuffer writes a type word and then its arguments, and
 * Execute reads them back in the same order, so a writer and its case must change together.
 * Objects are recorded as instance IDs and looked up at replay. Temporary render textures are kept
 * by name ID in m_Temporaries, which outlives a single replay. CommandBufferLists holds counted
 * references to buffers by event, and ExecuteCommandBufferList replays the buffers of one event.
 */
#include "Runtime/Meshes/CommandBuffer.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The one set of hooks shared by all buffers, built on first use so that no other static has to be
// constructed before it. Each use below tests its hook for null first.
CommandBufferHooks& Hooks()
{
    static CommandBufferHooks hooks;
    return hooks;
}

FastPropertyName NameFromID(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// Reads the stream; every read checks what remains, so a short record ends
// the replay instead of reading past the buffer.
struct StreamReader
{
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
    bool ok = true;

    // A failed read gives a zero value, clears ok and moves to the end, so the reads after it fail
    // as well. With 6 bytes in the stream, a first int32 takes 4 and a second would need 8, so it
    // returns 0. The bytes are copied rather than cast because the offset need not suit the
    // alignment of T.
    template <class T> T Get()
    {
        T value{};
        if (offset + sizeof(T) > size)
        {
            ok = false;
            offset = size;
            return value;
        }
        std::memcpy(&value, data + offset, sizeof(T));
        offset += sizeof(T);
        return value;
    }
    void Skip(size_t bytes)
    {
        if (offset + bytes > size)
        {
            ok = false;
            offset = size;
            return;
        }
        offset += bytes;
    }
    // An empty vector's data may be null, and so may an empty stream's: no
    // copy is made of nothing.
    void CopyOut(void* to, size_t bytes)
    {
        // There is no bounds test here; ReadPropertyBlock has already checked that both copies fit
        // the record.
        if (bytes > 0)
            std::memcpy(to, data + offset, bytes);
        offset += bytes;
    }
    // The three reads are separate statements so that their order is fixed; it must match
    // PutIdentifier.
    RenderTargetIdentifier Identifier()
    {
        RenderTargetIdentifier target;
        target.instanceID = Get<int32_t>();
        target.builtinType = Get<int32_t>();
        target.nameID = Get<int32_t>();
        return target;
    }
    Matrix4x4f Matrix()
    {
        Matrix4x4f matrix;
        for (int i = 0; i < 16; ++i)
            matrix.m_Data[i] = Get<float>();
        return matrix;
    }
    // Entries of 16 bytes, then the value words. A block whose counts or
    // value ranges do not fit the record is refused as a short record is.
    void ReadPropertyBlock(std::vector<ShaderPropertyEntry>& entries, std::vector<uint32_t>& words)
    {
        // The vectors are reused from command to command, so the last block has to go even when
        // the new counts are refused.
        entries.clear();
        words.clear();
        const int32_t entryCount = Get<int32_t>();
        const int32_t wordCount = Get<int32_t>();
        // The signs are tested before the casts, and the sizes are summed in 64 bits so that large
        // counts cannot wrap. Two entries and 8 words need 2 * 16 + 8 * 4 = 64 bytes.
        if (!ok || entryCount < 0 || wordCount < 0 ||
            uint64_t(entryCount) * sizeof(ShaderPropertyEntry) + uint64_t(wordCount) * 4 > size - offset)
        {
            ok = false;
            offset = size;
            return;
        }
        entries.resize(size_t(entryCount));
        CopyOut(entries.data(), entries.size() * sizeof(ShaderPropertyEntry));
        words.resize(size_t(wordCount));
        CopyOut(words.data(), words.size() * 4);
        for (const ShaderPropertyEntry& entry : entries)
        {
            // An array size of 0 counts as one element. A 4 by 4 entry takes 16 words; at offset 4
            // in a block of 16 words it would end at 20 and is refused, so the device is not
            // handed an entry that points past the words.
            const int64_t count =
                int64_t(entry.rows) * int64_t(entry.columns) * int64_t(std::max<int32_t>(entry.arraySize, 1));
            if (entry.valueOffset < 0 || count <= 0 || int64_t(entry.valueOffset) + count > int64_t(wordCount))
            {
                ok = false;
                offset = size;
                return;
            }
        }
    }
};
static_assert(sizeof(ShaderPropertyEntry) == 16, "a recorded block entry is 16 bytes");

// The draw's overrides on top of the pass just applied; names the program
// does not use are left alone by the device.
void ApplyOverrides(GfxDevice& device, const ShaderPropertyBlock& overrides)
{
    if (overrides.GetEntryCount() > 0)
        device.SetShaderProperties(&overrides);
}

void LogOnce(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogOnce(int mode, const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    // A message longer than 511 characters is cut to fit and still ends in a zero.
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    LogMessageOnce(message, mode);
}

// Null both when the lookup finds nothing and when the object is not a T, so callers need a single
// test.
template <class T> T* Resolve(int instanceID)
{
    return dynamic_cast<T*>(InstanceIDToObject(instanceID));
}

// Pass -1 draws every pass; false after the once-only error for a pass out
// of range.
bool PassRange(Material& material, int pass, const char* command, int& first, int& last)
{
    // The range is half open. With 3 passes, -1 gives 0 to 3 and pass 2 gives 2 to 3. A material
    // without passes accepts -1 and gives an empty range, so nothing is drawn and nothing is
    // logged.
    const int count = material.GetPassCount();
    if (pass == -1)
    {
        first = 0;
        last = count;
        return true;
    }
    if (pass < 0 || pass >= count)
    {
        LogOnce(kLogModeError, "RenderingCommandBuffer: invalid pass index %i in %s", pass, command);
        return false;
    }
    first = pass;
    last = pass + 1;
    return true;
}

// A hook replaces the device call entirely and is the only one to receive the transform type.
// Without a hook the device gets just the matrix, and without a device nothing happens.
void SetupWorld(const Matrix4x4f& matrix, int transformType)
{
    if (Hooks().setupWorldMatrix != nullptr)
        Hooks().setupWorldMatrix(matrix, transformType);
    else if (GfxDevice* device = GetUncheckedGfxDevice())
        device->SetWorldMatrix(matrix);
}
} // namespace

void SetCommandBufferHooks(const CommandBufferHooks& hooks)
{
    Hooks() = hooks;
}

RenderingCommandBuffer::RenderingCommandBuffer(const char* name) : m_Stream(kMemDefault), m_Name(name ? name : "") {}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    // Textures still held go back to the pool here; no other object keeps a record of them.
    ReleaseTemporaries();
}

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes writes by threads that released earlier visible before the
    // delete. The buffer must be heap allocated, and a caller must not touch it after giving up
    // its reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void RenderingCommandBuffer::Clear()
{
    // Only the recorded commands go. Temporaries acquired by an earlier replay stay held until
    // they are released by command, by ReleaseTemporaries or by the destructor.
    m_Stream.clear();
}

// The new bytes start out unset and are filled by the copy straight away. T has to be trivially
// copyable, and its size is part of the stream format, which is why the callers spell out types
// such as int32_t instead of relying on the argument's type.
template <class T> void RenderingCommandBuffer::Put(const T& value)
{
    const size_t at = m_Stream.size();
    m_Stream.resize_uninitialized(at + sizeof(T));
    std::memcpy(m_Stream.data() + at, &value, sizeof(T));
}

void RenderingCommandBuffer::AppendRaw(const void* data, size_t bytes)
{
    // An empty block's words may be a null pointer.
    if (bytes == 0)
        return;
    const size_t at = m_Stream.size();
    m_Stream.resize_uninitialized(at + bytes);
    std::memcpy(m_Stream.data() + at, data, bytes);
}

void RenderingCommandBuffer::PutIdentifier(const RenderTargetIdentifier& target)
{
    Put<int32_t>(target.instanceID);
    Put<int32_t>(target.builtinType);
    Put<int32_t>(target.nameID);
}

// The block's contents are copied, so later changes to it do not reach the recording. No block is
// written as two zero counts, which the reader takes as an empty one. Two entries with 8 words
// take 8 + 32 + 32 = 72 bytes.
void RenderingCommandBuffer::PutPropertyBlock(const ShaderPropertyBlock* properties)
{
    if (properties == nullptr)
    {
        Put<int32_t>(0);
        Put<int32_t>(0);
        return;
    }
    Put<int32_t>(properties->GetEntryCount());
    Put<int32_t>(properties->GetWordCount());
    for (int i = 0; i < properties->GetEntryCount(); ++i)
        Put(properties->GetEntry(i));
    AppendRaw(properties->GetWords(), size_t(properties->GetWordCount()) * 4);
}

void RenderingCommandBuffer::AddDrawRenderer(int rendererID, int materialID, int subMesh, int pass)
{
    Put<int32_t>(kRenderCommandDrawRenderer);
    Put<int32_t>(rendererID);
    Put<int32_t>(materialID);
    // Sub-mesh and pass are cut to 16 bits. They are read back as signed, so a pass of -1 comes
    // back as -1.
    Put<int16_t>(int16_t(subMesh));
    Put<int16_t>(int16_t(pass));
}

void RenderingCommandBuffer::AddDrawMesh(const Matrix4x4f& matrix, int meshID, int materialID, int subMesh, int pass,
                                         const ShaderPropertyBlock* properties)
{
    Put<int32_t>(kRenderCommandDrawMesh);
    for (int i = 0; i < 16; ++i)
        Put<float>(matrix.m_Data[i]);
    // IDs are stored instead of pointers, so a mesh or material destroyed before the replay is
    // found missing there and the draw is skipped.
    Put<int32_t>(meshID);
    Put<int32_t>(materialID);
    Put<int16_t>(int16_t(subMesh));
    Put<int16_t>(int16_t(pass));
    PutPropertyBlock(properties);
}

void RenderingCommandBuffer::AddDrawProcedural(const Matrix4x4f& matrix, int materialID, int pass, int topology,
                                               int vertexCount, int instanceCount,
                                               const ShaderPropertyBlock* properties)
{
    Put<int32_t>(kRenderCommandDrawProcedural);
    for (int i = 0; i < 16; ++i)
        Put<float>(matrix.m_Data[i]);
    Put<int32_t>(materialID);
    // The pass takes a full word here, unlike the 16 bits of the mesh and renderer draws, and the
    // replay reads it that way.
    Put<int32_t>(pass);
    Put<int32_t>(topology);
    Put<int32_t>(vertexCount);
    Put<int32_t>(instanceCount);
    PutPropertyBlock(properties);
}

void RenderingCommandBuffer::AddSetRenderTarget(const RenderTargetIdentifier& target, int mipLevel, int cubeFace)
{
    Put<int32_t>(kRenderCommandSetRenderTarget);
    PutIdentifier(target);
    Put<int32_t>(mipLevel);
    Put<int32_t>(cubeFace);
}

void RenderingCommandBuffer::AddBlit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                                     int materialID, int pass)
{
    Put<int32_t>(kRenderCommandBlit);
    PutIdentifier(source);
    PutIdentifier(destination);
    Put<int32_t>(materialID);
    // The pass in the first half of a word, so records stay 4-byte aligned.
    Put<int16_t>(int16_t(pass));
    Put<int16_t>(0);
}

void RenderingCommandBuffer::AddClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    Put<int32_t>(kRenderCommandClearRenderTarget);
    for (int i = 0; i < 4; ++i)
        Put<float>(color[i]);
    // The flags come after the colour in the stream although they are the first parameter; the
    // replay reads colour, flags, depth, stencil.
    Put<uint32_t>(clearFlags);
    Put<float>(depth);
    Put<int32_t>(stencil);
}

void RenderingCommandBuffer::AddGetTemporaryRT(int nameID, int width, int height, int depthBits, int format,
                                               int filterMode, int readWrite, int antiAliasing)
{
    Put<int32_t>(kRenderCommandGetTemporaryRT);
    // The stream has the format before the depth bits, the reverse of the parameter list. Swapping
    // them here without the replay would exchange the two values unnoticed, as both are plain
    // words.
    for (int32_t value : {nameID, width, height, format, depthBits, filterMode, readWrite, antiAliasing})
        Put<int32_t>(value);
}

void RenderingCommandBuffer::AddReleaseTemporaryRT(int nameID)
{
    Put<int32_t>(kRenderCommandReleaseTemporaryRT);
    Put<int32_t>(nameID);
}

void RenderingCommandBuffer::AddSetGlobalFloat(int nameID, float value)
{
    Put<int32_t>(kRenderCommandSetGlobalFloat);
    Put<int32_t>(nameID);
    Put<float>(value);
}

void RenderingCommandBuffer::AddSetGlobalVector(int nameID, const float value[4])
{
    Put<int32_t>(kRenderCommandSetGlobalVector);
    Put<int32_t>(nameID);
    for (int i = 0; i < 4; ++i)
        Put<float>(value[i]);
}

void RenderingCommandBuffer::AddSetGlobalMatrix(int nameID, const float value[16])
{
    Put<int32_t>(kRenderCommandSetGlobalMatrix);
    Put<int32_t>(nameID);
    for (int i = 0; i < 16; ++i)
        Put<float>(value[i]);
}

void RenderingCommandBuffer::AddSetGlobalTexture(int nameID, const RenderTargetIdentifier& texture)
{
    Put<int32_t>(kRenderCommandSetGlobalTexture);
    Put<int32_t>(nameID);
    PutIdentifier(texture);
}

void RenderingCommandBuffer::AddIssuePluginEvent(int eventID)
{
    Put<int32_t>(kRenderCommandIssuePluginEvent);
    // Fills the callback word that the replay reads ahead of the event ID.
    Put<int32_t>(0);
    Put<int32_t>(eventID);
}

// A target is tried as a built-in type first, then as an object when its name ID is -1, and
// otherwise as a temporary by name. True may come with a null texture, so callers have to cope
// with null; false means a warning was logged and the command is to be skipped.
bool RenderingCommandBuffer::ResolveTarget(const RenderTargetIdentifier& target, const char* commandName,
                                           RenderTexture*& texture) const
{
    if (target.builtinType >= 1 && target.builtinType <= 14)
    {
        // Without a hook each built-in type resolves to null: types 1 and 2 then still succeed,
        // while type 5, for example, logs the warning and fails.
        texture = Hooks().getBuiltinTexture != nullptr ? Hooks().getBuiltinTexture(target.builtinType) : nullptr;
        // The current target and the camera's own target may be the back buffer.
        if (texture != nullptr || target.builtinType <= 2)
            return true;
        LogOnce(kLogModeWarning, "CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                target.builtinType, m_Name.c_str(), commandName);
        return false;
    }
    if (target.nameID == -1)
    {
        texture = Resolve<RenderTexture>(target.instanceID);
        return true;
    }
    // Only temporaries of this buffer are searched; one acquired by another buffer is not found by
    // name here.
    for (const Temporary& temporary : m_Temporaries)
        if (temporary.nameID == target.nameID)
        {
            texture = temporary.texture;
            return true;
        }
    const char* propertyName = NameFromID(target.nameID).GetName();
    LogOnce(kLogModeWarning, "CommandBuffer: temporary render texture %s not found while executing %s (%s)",
            propertyName != nullptr ? propertyName : "", m_Name.c_str(), commandName);
    return false;
}

void RenderingCommandBuffer::ReleaseTemporaries()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (const Temporary& temporary : m_Temporaries)
        if (pool != nullptr && temporary.texture != nullptr)
            pool->Release(temporary.texture);
    // Emptying the list keeps a second call from giving the same textures back twice.
    m_Temporaries.clear();
}

// Saves the matrices and render targets, runs the commands in order and puts the saved state back.
// Each case reads all its arguments before testing them, so a command with a missing object or a
// bad pass is skipped and the next one still starts at the right byte. A short record or an
// unknown type ends the loop, but the restore after it still runs.
void RenderingCommandBuffer::Execute(ShaderPassContext& context)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (m_Stream.empty() || device == nullptr)
        return;

    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedProjection = device->GetProjectionMatrix();
    // The clamp keeps the count within the arrays of 8 below.
    const int savedColorCount = std::clamp(device->GetActiveRenderTargetCount(), 0, 8);
    RenderSurfaceBase* savedColors[8] = {};
    RenderTexture* savedTextures[8] = {};
    for (int i = 0; i < savedColorCount; ++i)
    {
        // Surfaces and textures are both kept because SetActiveMRT takes both when the targets are
        // restored.
        savedColors[i] = device->GetActiveRenderColorSurface(i);
        savedTextures[i] = RenderTexture::GetActive(i);
    }
    RenderSurfaceBase* savedDepth = device->GetActiveRenderDepthSurface();
    bool targetsChanged = false;

    // The reader holds a raw pointer into m_Stream, so nothing may be recorded into this buffer or
    // cleared from it until the loop ends.
    StreamReader reader{m_Stream.data(), m_Stream.size()};
    // Declared outside the loop so that the storage is reused by each command with a property
    // block.
    std::vector<ShaderPropertyEntry> blockEntries;
    std::vector<uint32_t> blockWords;
    int32_t previous = -1;
    while (reader.ok && reader.offset < reader.size)
    {
        const int32_t type = reader.Get<int32_t>();
        // One to three stray bytes at the end are too few for a type word; the loop ends here
        // instead of treating the zero returned as a command.
        if (!reader.ok)
            break;
        switch (type)
        {
        case kRenderCommandDrawRenderer:
        {
            const int32_t rendererID = reader.Get<int32_t>();
            const int32_t materialID = reader.Get<int32_t>();
            const int subMesh = reader.Get<int16_t>();
            const int pass = reader.Get<int16_t>();
            Material* material = Resolve<Material>(materialID);
            Renderer* renderer = Resolve<Renderer>(rendererID);
            if (!reader.ok || material == nullptr || renderer == nullptr || material->GetShader() == nullptr)
                break;
            // The box itself is not used. With a dirty flag set, the call has to come before
            // m_WorldMatrix and m_TransformType are read below.
            if (renderer->m_TransformDirty || renderer->m_BoundsDirty)
            {
                AABB bounds;
                renderer->GetWorldAABB(bounds);
            }
            SetupWorld(renderer->m_WorldMatrix, renderer->m_TransformType);
            int first = 0;
            int last = 0;
            if (!PassRange(*material, pass, "DrawRenderer", first, last))
                break;
            // A pass for which SetPass returns null is left out, and the remaining passes are
            // still drawn.
            for (int i = first; i < last; ++i)
                if (const VertexChannelBindings* channels = material->SetPass(i, context))
                    renderer->Render(renderer->GetSubsetIndex(subMesh), *channels);
            break;
        }
        case kRenderCommandDrawMesh:
        {
            const Matrix4x4f matrix = reader.Matrix();
            Mesh* mesh = Resolve<Mesh>(reader.Get<int32_t>());
            Material* material = Resolve<Material>(reader.Get<int32_t>());
            const int subMesh = reader.Get<int16_t>();
            const int pass = reader.Get<int16_t>();
            // The block has a variable length and must be read even if the mesh or material is
            // gone, or the next command would start in the middle of it.
            reader.ReadPropertyBlock(blockEntries, blockWords);
            if (!reader.ok || mesh == nullptr || material == nullptr)
                break;
            // The two vectors stay unchanged until the next block is read, so the pointers handed
            // over here hold for the whole case.
            const ShaderPropertyBlock overrides(blockEntries.data(), int(blockEntries.size()), blockWords.data(),
                                                int(blockWords.size()));
            int first = 0;
            int last = 0;
            if (!PassRange(*material, pass, "DrawMesh", first, last))
                break;
            SetupWorld(matrix, 1);
            for (int i = first; i < last; ++i)
                if (const VertexChannelBindings* channels = material->SetPass(i, context);
                    channels != nullptr && Hooks().drawMesh != nullptr)
                {
                    // Repeated for each pass, since every SetPass applies a new pass and the
                    // overrides have to follow it.
                    ApplyOverrides(*device, overrides);
                    Hooks().drawMesh(*channels, *mesh, subMesh);
                }
            break;
        }
        // Both draws share one record layout. The two words after the topology are the vertex and
        // instance counts for the direct draw, and a buffer and an offset into it for the indirect
        // one.
        case kRenderCommandDrawProcedural:
        case kRenderCommandDrawProceduralIndirect:
        {
            const Matrix4x4f matrix = reader.Matrix();
            Material* material = Resolve<Material>(reader.Get<int32_t>());
            const int pass = reader.Get<int32_t>();
            const int topology = reader.Get<int32_t>();
            const int32_t countOrBuffer = reader.Get<int32_t>();
            const int32_t instancesOrOffset = reader.Get<int32_t>();
            reader.ReadPropertyBlock(blockEntries, blockWords);
            if (!reader.ok || material == nullptr)
                break;
            const ShaderPropertyBlock overrides(blockEntries.data(), int(blockEntries.size()), blockWords.data(),
                                                int(blockWords.size()));
            const bool indirect = type == kRenderCommandDrawProceduralIndirect;
            int first = 0;
            int last = 0;
            if (!PassRange(*material, pass, indirect ? "DrawProceduralIndirect" : "DrawProcedural", first, last))
                break;
            SetupWorld(matrix, 1);
            for (int i = first; i < last; ++i)
            {
                // The channel bindings returned are not used, as neither draw call below takes
                // any.
                material->SetPass(i, context);
                ApplyOverrides(*device, overrides);
                if (indirect)
                    device->DrawNullGeometryIndirect(topology, countOrBuffer, uint32_t(instancesOrOffset));
                else
                    device->DrawNullGeometry(topology, countOrBuffer, instancesOrOffset);
            }
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            const RenderTargetIdentifier target = reader.Identifier();
            const int mip = reader.Get<int32_t>();
            const int face = reader.Get<int32_t>();
            RenderTexture* texture = nullptr;
            // When the target cannot be resolved the active one stays, and the commands that
            // follow draw into it.
            if (reader.ok && ResolveTarget(target, "SetRenderTarget", texture))
            {
                RenderTexture::SetActive(texture, mip, face);
                targetsChanged = true;
            }
            break;
        }
        case kRenderCommandSetRenderTargetMulti:
        {
            // The colour targets are stored field by field: eight instance IDs, then eight
            // built-in types, then eight name IDs. All eight slots are present whatever the count,
            // so the record has a fixed length and a bad count can be refused after reading
            // without losing the place in the stream.
            const int count = reader.Get<int32_t>();
            RenderTargetIdentifier colors[8];
            for (int i = 0; i < 8; ++i)
                colors[i].instanceID = reader.Get<int32_t>();
            for (int i = 0; i < 8; ++i)
                colors[i].builtinType = reader.Get<int32_t>();
            for (int i = 0; i < 8; ++i)
                colors[i].nameID = reader.Get<int32_t>();
            const RenderTargetIdentifier depth = reader.Identifier();
            const int mip = reader.Get<int32_t>();
            const int face = reader.Get<int32_t>();
            if (!reader.ok || count < 1 || count > 8)
                break;
            RenderTexture* textures[8] = {};
            RenderSurfaceBase* surfaces[8] = {};
            bool resolved = true;
            // Stops at the first target that cannot be resolved. The whole command is then
            // dropped, so a partly filled set of targets is not made active.
            for (int i = 0; i < count && resolved; ++i)
            {
                resolved = ResolveTarget(colors[i], "SetRenderTarget color buffer", textures[i]);
                // When EnsureCreated returns null the surface slot stays null, while the texture
                // itself is still passed on in its slot.
                if (resolved && RenderTexture::EnsureCreated(textures[i]) != nullptr)
                    surfaces[i] = textures[i]->GetColorSurface();
            }
            RenderTexture* depthTexture = nullptr;
            if (!resolved || !ResolveTarget(depth, "SetRenderTarget depth buffer", depthTexture))
                break;
            RenderSurfaceBase* depthSurface =
                RenderTexture::EnsureCreated(depthTexture) != nullptr ? depthTexture->GetDepthSurface() : nullptr;
            RenderTexture::SetActiveMRT(count, surfaces, depthSurface, textures, mip, face);
            targetsChanged = true;
            break;
        }
        case kRenderCommandBlit:
        {
            const RenderTargetIdentifier source = reader.Identifier();
            const RenderTargetIdentifier destination = reader.Identifier();
            Material* material = Resolve<Material>(reader.Get<int32_t>());
            const int pass = reader.Get<int16_t>();
            // Skips the padding half word that AddBlit writes after the pass. Without this the
            // next type word would be read 2 bytes too early.
            reader.Skip(2);
            RenderTexture* from = nullptr;
            RenderTexture* to = nullptr;
            // The tests stop at the first failure, so an unknown source logs its warning and the
            // destination is not looked up.
            if (reader.ok && ResolveTarget(source, "Blit source", from) &&
                ResolveTarget(destination, "Blit destination", to) && Hooks().blit != nullptr)
            {
                // A pass has no meaning without a material, so -1 is sent then. A material ID that
                // no longer resolves is treated the same way: the blit still runs, without a
                // material.
                Hooks().blit(from, to, material, material != nullptr ? pass : -1);
                targetsChanged = true;
            }
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            float color[4];
            for (float& channel : color)
                channel = reader.Get<float>();
            const uint32_t flags = reader.Get<uint32_t>();
            const float depth = reader.Get<float>();
            const int stencil = reader.Get<int32_t>();
            // Clears whatever target is active at this point, so a clear has to be recorded after
            // the command that sets its target.
            if (reader.ok)
                device->Clear(flags, color, depth, stencil);
            break;
        }
        case kRenderCommandGetTemporaryRT:
        {
            const int32_t nameID = reader.Get<int32_t>();
            const int width = reader.Get<int32_t>();
            const int height = reader.Get<int32_t>();
            const int format = reader.Get<int32_t>();
            const int depthBits = reader.Get<int32_t>();
            const int filterMode = reader.Get<int32_t>();
            const int readWrite = reader.Get<int32_t>();
            const int antiAliasing = reader.Get<int32_t>();
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            if (!reader.ok || pool == nullptr)
                break;
            // Acquire takes the depth bits before the format, the other way round from the order
            // they were just read in.
            RenderTexture* texture = pool->Acquire(width, height, depthBits, format, 0, readWrite, antiAliasing);
            // The name stays unregistered in this case, so a later command that uses it as a
            // target logs the not-found warning and is skipped.
            if (texture == nullptr)
                break;
            texture->SetFilterMode(filterMode);
            // Shaders can read the texture under the same name ID at once, with no separate
            // SetGlobalTexture command.
            RenderTexture::SetGlobalShaderProperty(texture, NameFromID(nameID));
            m_Temporaries.push_back({nameID, texture});
            break;
        }
        case kRenderCommandReleaseTemporaryRT:
        {
            const int32_t nameID = reader.Get<int32_t>();
            auto it = std::find_if(m_Temporaries.begin(), m_Temporaries.end(),
                                   [&](const Temporary& temporary) { return temporary.nameID == nameID; });
            if (!reader.ok || it == m_Temporaries.end())
                break;
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->Release(it->texture);
            *it = m_Temporaries.back();
            // The last entry has taken the place of the released one: from A, B, C, releasing A
            // leaves C, B. The order may change because entries are found by name ID.
            m_Temporaries.pop_back();
            break;
        }
        case kRenderCommandSetGlobalFloat:
        {
            const int32_t nameID = reader.Get<int32_t>();
            const float value = reader.Get<float>();
            // Global values are not among the state put back at the end, so this value stays set
            // after the replay.
            if (reader.ok)
                context.properties.SetFloat(NameFromID(nameID), value);
            break;
        }
        case kRenderCommandSetGlobalVector:
        {
            const int32_t nameID = reader.Get<int32_t>();
            Vector4f value;
            value.x = reader.Get<float>();
            value.y = reader.Get<float>();
            value.z = reader.Get<float>();
            value.w = reader.Get<float>();
            if (reader.ok)
                context.properties.SetVector(NameFromID(nameID), value);
            break;
        }
        case kRenderCommandSetGlobalMatrix:
        {
            const int32_t nameID = reader.Get<int32_t>();
            float value[16];
            for (float& element : value)
                element = reader.Get<float>();
            if (reader.ok)
                context.properties.SetMatrix(NameFromID(nameID), value);
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            const int32_t nameID = reader.Get<int32_t>();
            const RenderTargetIdentifier target = reader.Identifier();
            RenderTexture* texture = nullptr;
            if (reader.ok && ResolveTarget(target, "SetGlobalTexture", texture))
                RenderTexture::SetGlobalShaderProperty(texture, NameFromID(nameID));
            break;
        }
        case kRenderCommandIssuePluginEvent:
        {
            const int32_t callback = reader.Get<int32_t>();
            const int32_t eventID = reader.Get<int32_t>();
            // Callbacks are plug-in registrations by index here: a pointer
            // does not fit the recorded word on 64-bit.
            (void)callback;
            if (reader.ok)
                device->IssuePluginEvent(eventID);
            break;
        }
        default:
            // The length of an unknown record is unknown too, so the next command cannot be
            // located and the replay has to stop. The previous type is logged because a writer and
            // reader that disagree on its length would leave the stream at a wrong offset here.
            LogOnce(kLogModeError, "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", type,
                    previous, m_Name.c_str());
            reader.ok = false;
            break;
        }
        previous = type;
    }

    // Skipped when no command changed the targets. If no colour target was active at the start,
    // the count is raised to 1 and the zeroed arrays supply a null slot.
    if (targetsChanged)
        RenderTexture::SetActiveMRT(std::max(savedColorCount, 1), savedColors, savedDepth, savedTextures);
    // Put back whether or not a draw ran, since the world matrix is set by the draws and the hooks
    // are free to change the others.
    device->SetProjectionMatrix(savedProjection);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

// The list takes a reference of its own, and the caller keeps the one it has. A buffer added twice
// is listed twice, holds two references and is replayed twice. A refused call takes no reference.
bool CommandBufferLists::Add(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= GetEventCount() || buffer == nullptr)
        return false;
    buffer->AddRef();
    m_Events[size_t(event)].push_back(buffer);
    return true;
}

void CommandBufferLists::Remove(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= GetEventCount())
        return;
    std::vector<RenderingCommandBuffer*>& list = m_Events[size_t(event)];
    // Every occurrence goes, and each gives up one reference: removing A from A, B, A leaves B and
    // releases A twice. The buffer may be deleted by the last release, so after that its pointer
    // is only compared, not followed.
    for (auto it = list.begin(); it != list.end();)
    {
        if (*it == buffer)
        {
            (*it)->Release();
            it = list.erase(it);
        }
        else
            ++it;
    }
}

// Gives back the one reference held for each listed entry; a buffer lives on only if someone else
// still holds it.
void CommandBufferLists::Clear()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Events)
    {
        for (RenderingCommandBuffer* buffer : list)
            buffer->Release();
        list.clear();
    }
}

// The buffers stay listed with their commands. One that is listed several times has nothing left
// to release after the first visit.
void CommandBufferLists::ReleaseTemporaries()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Events)
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseTemporaries();
}

void ExecuteCommandBufferList(CommandBufferLists* lists, int event, ShaderPassContext& context)
{
    if (lists == nullptr || event < 0 || event >= lists->GetEventCount())
        return;
    // A copy: a buffer's commands may not change the list, but scripts
    // reached through plug-in events could.
    const std::vector<RenderingCommandBuffer*> buffers = lists->GetBuffers(event);
    // Buffers run in the order they were added; each restores the matrices and targets it changed
    // before the next starts, while global shader values carry over from one to the next.
    for (RenderingCommandBuffer* buffer : buffers)
        buffer->Execute(context);
}
