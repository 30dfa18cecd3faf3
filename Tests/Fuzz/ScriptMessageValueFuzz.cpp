// Message values are built from whatever native code posts: any tree must
// copy, assign and destroy without sharing or leaking memory. The input
// encodes a tree: per value a kind byte, then an int, a float, a text
// (length byte and bytes) or an array (count byte and elements).
#include "Runtime/FilesThreadsJobs/Utilities/ScriptMessageValue.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// A cursor over the input. At the end Byte returns false and leaves its argument alone, so a
// truncated input decodes to the zeros the callers start with. The position never passes size,
// which keeps size - at from wrapping.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Byte(uint8_t& b)
    {
        if (at >= size)
            return false;
        b = data[at++];
        return true;
    }
};

constexpr int kMaxDepth = 8;
// Elements that may still be allocated for the current input, over all its arrays together.
// kMaxDepth bounds the recursion, this bounds the memory.
size_t g_Budget = 0;

void Decode(Reader& in, ScriptMessageValue& value, int depth)
{
    uint8_t kind;
    if (!in.Byte(kind))
        return;
    // Kinds without a case below keep their number and carry no payload.
    value.kind = kind % 6;
    uint8_t b = 0;
    switch (value.kind)
    {
    case kScriptMessageInt:
        in.Byte(b);
        value.intValue = b;
        break;
    case kScriptMessageFloat:
        in.Byte(b);
        value.floatValue = float(b) / 4.0f;
        break;
    case kScriptMessageString:
    {
        uint8_t length = 0;
        in.Byte(length);
        const size_t available = in.size - in.at;
        // A length beyond the input is cut to what is left: 200 with 10 bytes remaining takes 10.
        const int take = int(length <= available ? length : available);
        // Length 255 stands for "measure it" (-1).
        if (length == 255 && take > 0 && std::memchr(in.data + in.at, 0, size_t(take)) != nullptr)
            value.text.SetFromCString(reinterpret_cast<const char*>(in.data + in.at), -1);
        else
            value.text.SetFromCString(reinterpret_cast<const char*>(in.data + in.at), take);
        in.at += size_t(take);
        break;
    }
    case kScriptMessageArray:
    {
        uint8_t count = 0;
        in.Byte(count);
        // 18 becomes 2, and 16 becomes 0, which leaves the array empty.
        count %= 16;
        if (depth >= kMaxDepth || count == 0 || g_Budget < count)
            break;
        // Charged before the elements are decoded, so nested arrays see only what remains.
        g_Budget -= count;
        value.elements.count = count;
        value.elements.elements = new ScriptMessageValue[count];
        for (int i = 0; i < count; ++i)
            Decode(in, value.elements.elements[i], depth + 1);
        break;
    }
    default:
        break;
    }
}

// True if both trees hold equal structure and text in separate memory; a shared pointer counts as
// a difference.
bool Same(const ScriptMessageValue& a, const ScriptMessageValue& b)
{
    if (a.kind != b.kind || a.text.length != b.text.length || a.elements.count != b.elements.count)
        return false;
    if (a.text.length > 0)
    {
        // The extra byte takes in the terminating zero.
        if (a.text.data == b.text.data || std::memcmp(a.text.data, b.text.data, size_t(a.text.length) + 1) != 0)
            return false;
    }
    if (a.elements.count > 0 && a.elements.elements == b.elements.elements)
        return false;
    for (int i = 0; i < a.elements.count; ++i)
        if (!Same(a.elements.elements[i], b.elements.elements[i]))
            return false;
    return true;
}

// Writes an array of three: 42, "abc" and, as the last element, another such array or, at depth 0,
// the float byte 6, which decodes to 1.5.
void Encode(std::vector<uint8_t>& out, int depth)
{
    out.push_back(kScriptMessageArray);
    out.push_back(3);
    out.push_back(kScriptMessageInt);
    out.push_back(42);
    out.push_back(kScriptMessageString);
    out.push_back(3);
    out.insert(out.end(), {'a', 'b', 'c'});
    if (depth > 0)
        Encode(out, depth - 1);
    else
        out.push_back(kScriptMessageFloat), out.push_back(6);
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int depth = 0; depth < 4; ++depth)
    {
        std::vector<uint8_t> bytes;
        Encode(bytes, depth);
        OrvexFuzzAddSeed(corpus, bytes);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    g_Budget = 4096;
    ScriptMessageValue value;
    Decode(in, value, 0);

    ScriptMessageValue copy;
    copy.CopyConstruct(value);
    if (!Same(value, copy))
        std::abort();
    // Assigning to itself must not free the elements before copying them.
    copy.elements.Assign(copy.elements);
    copy.elements.Assign(value.elements);
    // Goes first, so that any memory still shared would be freed twice by the next line.
    value.Destroy();
    copy.Destroy();
    return 0;
}
