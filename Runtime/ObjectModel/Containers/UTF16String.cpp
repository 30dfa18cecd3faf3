#include "Runtime/ObjectModel/Containers/UTF16String.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstring>

int ConvertUTF8toUTF16(const char* input, int inputLength, std::uint16_t* output, int outputCapacity)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(input);
    const unsigned char* end = p + inputLength;
    int written = 0;
    auto put = [&](std::uint32_t unit)
    {
        if (written < outputCapacity)
            output[written++] = std::uint16_t(unit);
    };
    while (p < end && written < outputCapacity)
    {
        const unsigned char lead = *p++;
        std::uint32_t code;
        int extra;
        std::uint32_t minimum;
        if (lead < 0x80)
        {
            put(lead);
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
            code = lead & 0x1F, extra = 1, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            code = lead & 0x0F, extra = 2, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            code = lead & 0x07, extra = 3, minimum = 0x10000;
        else
        {
            put(0xFFFD);
            continue;
        }
        bool ok = true;
        for (int i = 0; i < extra; ++i)
        {
            if (p >= end || (*p & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            code = (code << 6) | (*p++ & 0x3F);
        }
        if (!ok || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            put(0xFFFD);
            continue;
        }
        if (code >= 0x10000)
        {
            if (written + 2 > outputCapacity)
                break;
            code -= 0x10000;
            put(0xD800 | (code >> 10));
            put(0xDC00 | (code & 0x3FF));
        }
        else
            put(code);
    }
    return written;
}

UTF16String::UTF16String(const char* utf8)
{
    const size_t bytes = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // Never more code units than bytes.
    text = static_cast<std::uint16_t*>(AllocateMemory(bytes * 2, 2, kMemUTF16String));
    length = ConvertUTF8toUTF16(utf8, int(bytes), text, int(bytes));
    owns = true;
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

void UTF16String::CopyFrom(const UTF16String& other)
{
    if (other.length <= 0)
        return;
    text = static_cast<std::uint16_t*>(AllocateMemory(size_t(other.length) * 2, 2, kMemUTF16String));
    std::memcpy(text, other.text, size_t(other.length) * 2);
    length = other.length;
    owns = true;
}

void UTF16String::BorrowScriptCharacters(const std::uint16_t* characters, int count)
{
    Release();
    if (characters == nullptr || count <= 0)
        return;
    text = const_cast<std::uint16_t*>(characters);
    length = count;
}

void UTF16String::Release()
{
    if (owns && text != nullptr)
        FreeMemory(text, kMemUTF16String);
    text = nullptr;
    length = 0;
    owns = false;
}
