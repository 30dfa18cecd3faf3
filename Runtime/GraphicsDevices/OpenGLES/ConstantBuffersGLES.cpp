#include "Runtime/GraphicsDevices/OpenGLES/ConstantBuffersGLES.h"

#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"

#include <cstring>

namespace
{
// The whole name ID: built-in names carry tag bits above the low 16, so
// fewer bits would let a block share another's buffer.
uint64_t MakeKey(int identifier, int size)
{
    return uint64_t(uint32_t(identifier)) | (uint64_t(uint32_t(size) & 0xFFFFu) << 32);
}
} // namespace

int ConstantBufferStoreGLES::FindOrCreate(int identifier, int size)
{
    const uint64_t key = MakeKey(identifier, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return int(i);
    const size_t bytes = size_t(uint32_t(size) & 0xFFFFu);
    Entry entry{};
    entry.memory = new uint8_t[bytes > 0 ? bytes : 1]();
    entry.size = bytes;
    entry.buffer = m_Api.CreateGLBuffer(kGLBufferUniform, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
    entry.binding = -1;
    entry.dirty = 1;
    m_Entries.push_back(entry);
    m_Keys.push_back(key);
    return int(m_Keys.size() - 1);
}

int ConstantBufferStoreGLES::FindAndBind(int identifier, int bindingPoint, int size)
{
    const uint64_t key = MakeKey(identifier, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
        {
            if (bindingPoint >= 0 && m_Entries[i].binding != bindingPoint)
            {
                // One block per point: a buffer of another program that
                // held it would otherwise be bound over this one.
                for (Entry& other : m_Entries)
                    if (other.binding == bindingPoint)
                        other.binding = -1;
                m_Entries[i].binding = int16_t(bindingPoint);
            }
            return int(i);
        }
    return -1;
}

void ConstantBufferStoreGLES::Write(int index, size_t offset, const void* data, size_t length)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
        return;
    Entry& entry = m_Entries[size_t(index)];
    // Writes past the block are parameters the block does not hold.
    if (offset > entry.size || length > entry.size - offset)
        return;
    uint8_t* destination = entry.memory + offset;
    if (std::memcmp(destination, data, length) == 0)
        return;
    std::memcpy(destination, data, length);
    entry.dirty = 1;
}

void ConstantBufferStoreGLES::UploadAndBindEntries()
{
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
        {
            m_Api.SetGLBufferSubData(entry.buffer, kGLBufferUniform, 0, GLsizeiptr(entry.size), entry.memory);
        }
        if (entry.binding >= 0)
            m_Api.BindGLBufferBase(0, entry.binding, entry.buffer);
        entry.dirty = 0;
    }
}

void ConstantBufferStoreGLES::Clear()
{
    std::memset(m_BindingPoints, 0, sizeof(m_BindingPoints));
    for (Entry& entry : m_Entries)
    {
        delete[] entry.memory;
        m_Api.DeleteGLBuffer(entry.buffer);
    }
    m_Entries.clear();
    m_Keys.clear();
}
