/*
 * Holds a name as one bare pointer whose address alone tells how it is stored: the empty text, a
 * place inside the common buffer, or characters directly behind a counted header. Assigning picks
 * one of these forms, copying a string adds to the count, and the last release frees the block.
 */
#include "Runtime/ObjectModel/Objects/ConstantString.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{
// Ahead of the characters of a counted copy. A full 32-bit count: names are
// shared by every clone, far beyond 16 bits.
struct CountedTextHeader
{
    std::atomic<uint32_t> count;
    // Kept with the text so that the last holder can free the block under the label it was
    // allocated with.
    MemoryLabel label;
};
static_assert(sizeof(CountedTextHeader) == 8, "the text follows the header at 8 bytes");

// Recognised by address, so every empty string must point at this very array.
const char kEmptyText[] = "";
const char* s_CommonBegin = nullptr;
const char* s_CommonEnd = nullptr;
CommonStringLookup s_CommonLookup = nullptr;

bool IsSharedText(const char* text)
{
    // The end is exclusive. While both bounds are null, the range holds nothing.
    return text == kEmptyText || (text >= s_CommonBegin && text < s_CommonEnd);
}

CountedTextHeader* HeaderOf(const char* text)
{
    // Valid only for a counted copy; shared text has no header in front of it.
    return reinterpret_cast<CountedTextHeader*>(const_cast<char*>(text) - sizeof(CountedTextHeader));
}
} // namespace

void SetConstantStringCommonStrings(const char* bufferBegin, const char* bufferEnd, CommonStringLookup lookup)
{
    s_CommonBegin = bufferBegin;
    s_CommonEnd = bufferEnd;
    s_CommonLookup = lookup;
}

ConstantString::ConstantString() : m_Text(kEmptyText) {}

ConstantString::ConstantString(const ConstantString& other) : m_Text(kEmptyText)
{
    assign(other);
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    assign(other);
    return *this;
}

ConstantString::~ConstantString()
{
    release();
}

bool ConstantString::IsOwnedCopy() const
{
    return !IsSharedText(m_Text);
}

void ConstantString::release()
{
    if (!IsSharedText(m_Text))
    {
        CountedTextHeader* header = HeaderOf(m_Text);
        // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
        if (header->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            const MemoryLabel label = header->label;
            header->~CountedTextHeader();
            FreeMemory(header, label);
        }
    }
    // Leaves a valid empty string, so a second release does nothing.
    m_Text = kEmptyText;
}

void ConstantString::assign(const char* text, MemoryLabel label)
{
    if (text == nullptr || text[0] == '\0')
    {
        release();
        return;
    }
    if (s_CommonLookup != nullptr)
    {
        if (const char* common = s_CommonLookup(text))
        {
            release();
            m_Text = common;
            return;
        }
    }
    // Copied before the release: text may be this string's own.
    const size_t length = std::strlen(text);
    if (!IsSharedText(m_Text))
    {
        // A text of the same length held by this string alone (an object
        // read again, or into the same target) is overwritten in place.
        CountedTextHeader* header = HeaderOf(m_Text);
        // With "Cube" held once, "Lamp" reuses the block but "Lamps" needs a new one. A higher
        // count rules this out, since the other holders would see their text change.
        if (header->label == label && header->count.load(std::memory_order_acquire) == 1 &&
            std::strlen(m_Text) == length)
        {
            std::memmove(const_cast<char*>(m_Text), text, length + 1);
            return;
        }
    }
    void* block = AllocateMemory(sizeof(CountedTextHeader) + length + 1, 16, label, kAllocateOptionNone, "", 0);
    // On a failed allocation the string keeps its old text.
    if (block == nullptr)
        return;
    new (block) CountedTextHeader{{1}, label};
    char* characters = static_cast<char*>(block) + sizeof(CountedTextHeader);
    std::memcpy(characters, text, length + 1);
    release();
    m_Text = characters;
}

void ConstantString::assign(const ConstantString& other)
{
    // Also covers self-assignment; the count stays as it is.
    if (other.m_Text == m_Text)
        return;
    if (!IsSharedText(other.m_Text))
        HeaderOf(other.m_Text)->count.fetch_add(1, std::memory_order_relaxed);
    release();
    m_Text = other.m_Text;
}
