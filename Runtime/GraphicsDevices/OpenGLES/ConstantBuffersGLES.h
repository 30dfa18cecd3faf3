#pragma once
// CPU copies of uniform blocks, each with its GL uniform buffer, keyed by
// name ID and size. Only changed copies are
// uploaded before a draw.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GLApiGLES;

class ConstantBufferStoreGLES
{
public:
    explicit ConstantBufferStoreGLES(GLApiGLES& api) : m_Api(api) {}
    ~ConstantBufferStoreGLES() { Clear(); }

    int FindOrCreate(int identifier, int size);
    // -1 when absent; a binding point of 0 or more is kept, and taken from
    // any other buffer that had it.
    int FindAndBind(int identifier, int bindingPoint, int size);
    void Write(int index, size_t offset, const void* data, size_t length);
    void UploadAndBind()
    {
        if (!m_Entries.empty())
            UploadAndBindEntries();
    }
    void Clear();

    int GetCount() const { return int(m_Keys.size()); }
    bool IsDirty(int index) const { return m_Entries[size_t(index)].dirty != 0; }
    GLuint GetBuffer(int index) const { return m_Entries[size_t(index)].buffer; }
    const uint8_t* GetData(int index) const { return m_Entries[size_t(index)].memory; }

private:
    void UploadAndBindEntries();

    struct Entry
    {
        uint8_t* memory;
        size_t size;
        GLuint buffer;
        int16_t binding;
        uint8_t dirty;
    };
    GLApiGLES& m_Api;
    std::vector<uint64_t> m_Keys;
    std::vector<Entry> m_Entries;
    int32_t m_BindingPoints[16] = {};
};
