/*
 * Code under test creates buffers here, resets their storage or maps part of it for writing, and
 * then draws. DrawBuffers copies the index and vertex bytes into the journal, so a recorded draw
 * keeps its contents even when the buffer is reused later. Tests read the journals directly and
 * decode vertices with VertexAt. The casts rely on buffers that this device itself created.
 */
#pragma once
// The null device with buffers in memory and a journal of buffer storage
// resets and draws, so dynamic geometry can be checked byte by byte without
// a GPU.
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

class RecordingDevice : public GfxDeviceNull
{
public:
    struct MemoryVertexBuffer : VertexBuffer
    {
        std::vector<uint8_t> bytes;
    };
    struct MemoryIndexBuffer : IndexBuffer
    {
        std::vector<uint8_t> bytes;
    };
    // One record stands for one range, so a single DrawBuffers call with three ranges adds three.
    // The pointers only identify objects; the copied bytes are what stays fixed.
    struct Draw
    {
        IndexBuffer* indexBuffer;
        VertexStreamSource stream;
        DrawBuffersRange range;
        VertexDeclaration* declaration;
        ShaderInputMap inputs;
        std::vector<uint16_t> indices; // the range's indices, copied at draw time
        std::vector<uint8_t> vertices; // the stream's bytes, copied at draw time
    };
    struct Update
    {
        const GfxBuffer* buffer;
        int usage, mode, size;
    };
    struct Declaration : VertexDeclaration
    {
        ChannelInfoLayout layout;
    };

    RecordingDevice(int mode = 1, uint32_t minimumVertices = 0, uint32_t minimumIndices = 0)
        : m_Mode(mode), m_MinimumVertices(minimumVertices), m_MinimumIndices(minimumIndices)
    {
    }
    // The cleanup has to run in this destructor: once it has finished, virtual calls no longer
    // reach the overrides below that delete the memory buffers.
    ~RecordingDevice() override
    {
        DeleteAllDeformedMeshBuffers();
        ReleaseDynamicVBO();
        ReleaseDefaultVertexStreams();
    }

    VertexBuffer* CreateVertexBuffer() override { return new MemoryVertexBuffer(); }
    IndexBuffer* CreateIndexBuffer() override { return new MemoryIndexBuffer(); }
    void DeleteVertexBuffer(VertexBuffer* buffer) override { delete static_cast<MemoryVertexBuffer*>(buffer); }
    void DeleteIndexBuffer(IndexBuffer* buffer) override { delete static_cast<MemoryIndexBuffer*>(buffer); }
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t) override
    {
        ResetStorage(buffer, static_cast<MemoryVertexBuffer*>(buffer)->bytes, usage, mode, size, data);
    }
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t) override
    {
        ResetStorage(buffer, static_cast<MemoryIndexBuffer*>(buffer)->bytes, usage, mode, size, data);
    }
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override
    {
        return Map(static_cast<MemoryVertexBuffer*>(buffer)->bytes, offset, size);
    }
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override
    {
        return Map(static_cast<MemoryIndexBuffer*>(buffer)->bytes, offset, size);
    }
    // The data was already written straight into the vector through the mapped pointer, so only
    // the byte count is left to record.
    void EndVertexBufferWrite(VertexBuffer*, size_t bytes) override { m_EndedBytes.push_back(bytes); }
    void EndIndexBufferWrite(IndexBuffer*, size_t bytes) override { m_EndedBytes.push_back(bytes); }
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override
    {
        // Every call makes a new declaration, even for an equal layout, so pointers cannot be
        // compared to tell layouts apart. The device owns them, and a recorded draw's declaration
        // stays valid as long as the device does.
        auto declaration = std::make_unique<Declaration>();
        declaration->layout = layout;
        m_Declarations.push_back(std::move(declaration));
        return m_Declarations.back().get();
    }
    void DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ShaderInputMap& inputs) override
    {
        for (int i = 0; i < rangeCount; ++i)
        {
            // Only the first stream is recorded.
            Draw draw{indices, streamCount > 0 ? streams[0] : VertexStreamSource{}, ranges[i], declaration, inputs,
                      {}, {}};
            if (indices != nullptr)
            {
                const std::vector<uint8_t>& bytes = static_cast<MemoryIndexBuffer*>(indices)->bytes;
                for (int k = 0; k < ranges[i].indexCount; ++k)
                {
                    uint16_t index = 0;
                    // Indices are read as 16 bits, from a start given in bytes: with
                    // firstIndexByte 12, index 2 is read at byte 16. A start position past the
                    // buffer makes at() throw.
                    std::memcpy(&index, &bytes.at(size_t(ranges[i].firstIndexByte) + size_t(k) * 2), 2);
                    draw.indices.push_back(index);
                }
            }
            // Copies the whole buffer and not just the range, so vertex numbers keep their
            // meaning.
            if (draw.stream.buffer != nullptr)
                draw.vertices = static_cast<MemoryVertexBuffer*>(draw.stream.buffer)->bytes;
            m_Draws.push_back(std::move(draw));
        }
    }
    DynamicVBO* CreateDynamicVBO() override
    {
        return new GenericDynamicVBO(*this, m_Mode, m_MinimumVertices, m_MinimumIndices);
    }
    // The cast holds because CreateDynamicVBO above makes no other type.
    GenericDynamicVBO& VBO() { return static_cast<GenericDynamicVBO&>(GetDynamicVBO()); }

    // The vertex a draw reads at index i of its stream.
    template <class T> T VertexAt(const Draw& draw, int vertex, int byteOffset = 0) const
    {
        T value;
        // With a stride of 88, vertex 2 at byte offset 4 is read from byte 180. Copying avoids any
        // alignment demand on T, which must be trivially copyable.
        std::memcpy(&value, &draw.vertices.at(size_t(vertex) * draw.stream.stride + size_t(byteOffset)), sizeof(T));
        return value;
    }

    std::vector<Draw> m_Draws;
    std::vector<Update> m_Updates;
    std::vector<size_t> m_EndedBytes;
    size_t m_BytesAllocated = 0;

private:
    void ResetStorage(GfxBuffer* buffer, std::vector<uint8_t>& bytes, int usage, int mode, int size, const void* data)
    {
        m_Updates.push_back(Update{buffer, usage, mode, size});
        // The old contents are dropped and the new ones start as zeros, which is what remains when
        // no data is given. Pointers mapped earlier must not be used after this.
        bytes.assign(size_t(size), 0);
        if (data != nullptr)
            std::memcpy(bytes.data(), data, size_t(size));
        buffer->m_Size = size;
        buffer->m_Mode = mode;
    }
    static void* Map(std::vector<uint8_t>& bytes, size_t offset, size_t size)
    {
        // A range may end exactly at the buffer's end: in 100 bytes, offset 60 with size 40 is
        // mapped, while size 41 gives null.
        return offset + size <= bytes.size() ? bytes.data() + offset : nullptr;
    }

    int m_Mode;
    uint32_t m_MinimumVertices, m_MinimumIndices;
    std::vector<std::unique_ptr<Declaration>> m_Declarations;
};
