#pragma once
// A byte range of a file that an asset streams from instead of holding the
// bytes itself (audio clips keep one as m_Resource). It references no
// objects, so the reference kinds pass it by.
#include <cstdint>
#include <string>

struct StreamedResource
{
    std::string m_Source;
    // 64-bit both: streamed data past 4 GiB, and the high halves compare.
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static constexpr bool kMightContainReferences = false;
    static const char* GetTypeString() { return "StreamedResource"; }

    // The same routine serves every transfer kind: the string carries its
    // own alignment to 4, the two values are "UInt64".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }

    friend bool operator==(const StreamedResource& a, const StreamedResource& b)
    {
        return a.m_Offset == b.m_Offset && a.m_Size == b.m_Size && a.m_Source == b.m_Source;
    }
    friend bool operator!=(const StreamedResource& a, const StreamedResource& b) { return !(a == b); }
};

static_assert(sizeof(uint64_t) == 8 && sizeof(unsigned long) == 8, "m_Offset and m_Size are stored as UInt64");
