// User information of received notifications comes from outside: any tree
// of property-list values, with unknown kinds, keys of any kind and any
// depth, must convert to script objects or be refused with "Invalid
// key/value type.", never crash or run the stack out; what converts must
// convert back to the same shape. The input encodes a tree: per value a
// kind byte, then its payload (a byte of number, a text as a length byte
// and bytes, or a count byte and that many values; a dictionary's count is
// of key-value pairs).
#include "Platform/OS/LocalNotifications.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Zelkor/NotificationUserInfo.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Deeper than the converter's limit, so refusals by depth are reached.
constexpr int kDecodeMaxDepth = 3 * kUserInfoMaxDepth;
constexpr int kKinds = 12; // two codes past the known kinds
size_t g_Budget = 0;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

void Decode(Reader& in, OSNotificationValue& value, int depth)
{
    value.kind = in.Byte() % kKinds;
    switch (value.kind)
    {
    case OSNotificationValue::kString:
    case OSNotificationValue::kData:
    {
        const size_t length = in.Byte();
        const size_t take = length <= in.size - in.at ? length : in.size - in.at;
        value.text.assign(reinterpret_cast<const char*>(in.data + in.at), take);
        in.at += take;
        break;
    }
    case OSNotificationValue::kBoolean:
    case OSNotificationValue::kInt32:
    case OSNotificationValue::kInt64:
        value.integer = int8_t(in.Byte());
        break;
    case OSNotificationValue::kFloat:
    case OSNotificationValue::kDouble:
        value.real = double(int8_t(in.Byte())) / 4.0;
        break;
    case OSNotificationValue::kDate:
        // Large steps reach both ends of the calendar.
        value.real = double(int8_t(in.Byte())) * 1e9;
        break;
    case OSNotificationValue::kArray:
    case OSNotificationValue::kDictionary:
    {
        const size_t values = size_t(in.Byte() % 8) * (value.kind == OSNotificationValue::kDictionary ? 2 : 1);
        if (depth >= kDecodeMaxDepth || g_Budget < values)
            break;
        g_Budget -= values;
        value.elements.resize(values);
        for (OSNotificationValue& element : value.elements)
            Decode(in, element, depth + 1);
        break;
    }
    default:
        value.integer = in.Byte();
        break;
    }
}

void Encode(const OSNotificationValue& value, std::vector<uint8_t>& out)
{
    out.push_back(uint8_t(value.kind));
    switch (value.kind)
    {
    case OSNotificationValue::kString:
    case OSNotificationValue::kData:
        out.push_back(uint8_t(value.text.size()));
        out.insert(out.end(), value.text.begin(), value.text.end());
        break;
    case OSNotificationValue::kArray:
        out.push_back(uint8_t(value.elements.size()));
        for (const OSNotificationValue& element : value.elements)
            Encode(element, out);
        break;
    case OSNotificationValue::kDictionary:
        out.push_back(uint8_t(value.elements.size() / 2));
        for (const OSNotificationValue& element : value.elements)
            Encode(element, out);
        break;
    case OSNotificationValue::kFloat:
    case OSNotificationValue::kDouble:
        out.push_back(uint8_t(int8_t(value.real * 4)));
        break;
    default:
        out.push_back(uint8_t(value.integer));
        break;
    }
}

// Values of equal shape: kinds and counts (what converts both ways).
bool SameShape(const OSNotificationValue& a, const OSNotificationValue& b)
{
    if (a.kind != b.kind || a.elements.size() != b.elements.size())
        return false;
    for (size_t i = 0; i < a.elements.size(); ++i)
        if (!SameShape(a.elements[i], b.elements[i]))
            return false;
    return true;
}

bool MayLoseKeys(const OSNotificationValue& value)
{
    // A dictionary keeps a key once, so a repeated key changes the shape;
    // keys that are not plain ASCII may become equal as UTF-16.
    if (value.kind == OSNotificationValue::kDictionary)
        for (size_t i = 0; i < value.elements.size(); i += 2)
        {
            for (char c : value.elements[i].text)
                if ((unsigned char)c >= 0x80)
                    return true;
            for (size_t j = i + 2; j < value.elements.size(); j += 2)
                if (value.elements[i].text == value.elements[j].text)
                    return true;
        }
    for (const OSNotificationValue& element : value.elements)
        if (MayLoseKeys(element))
            return true;
    return false;
}

int Silent(int, const char*, va_list)
{
    return 0;
}

OSNotificationValue Nested(int depth)
{
    OSNotificationValue value = OSNotificationValue::Dictionary();
    if (depth > 1)
        value.AddEntry(OSNotificationValue::String("d"), Nested(depth - 1));
    return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    static const char* const argv[] = {"fuzz_NotificationUserInfo"};
    InitializeScriptRuntime("", "", 1, argv);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    OSNotificationValue info = OSNotificationValue::Dictionary();
    info.AddEntry(OSNotificationValue::String("name"), OSNotificationValue::String("Ada"));
    info.AddEntry(OSNotificationValue::String("level"), OSNotificationValue::Int32(7));
    OSNotificationValue list;
    list.kind = OSNotificationValue::kArray;
    list.elements.push_back(OSNotificationValue::String("x"));
    list.elements.push_back(Nested(3));
    info.AddEntry(OSNotificationValue::String("list"), list);
    OSNotificationValue badKey = OSNotificationValue::Dictionary();
    badKey.AddEntry(OSNotificationValue::Int32(1), OSNotificationValue::String("one"));
    OSNotificationValue unknown;
    unknown.kind = 11;
    OSNotificationValue badKind = OSNotificationValue::Dictionary();
    badKind.AddEntry(OSNotificationValue::String("k"), unknown);
    for (const OSNotificationValue& seed :
         {info, badKey, badKind, Nested(kUserInfoMaxDepth), Nested(kUserInfoMaxDepth + 1)})
    {
        std::vector<uint8_t> bytes;
        Encode(seed, bytes);
        OrvexFuzzAddSeed(corpus, bytes);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    g_Budget = 4096;
    OSNotificationValue root;
    Decode(in, root, 0);
    ScriptingObjectPtr script = nullptr;
    try
    {
        script = PlatformValueToScript(root);
    }
    catch (const zelkor::Thrown<System::Exception>& refused)
    {
        System::String* message = refused.Exception()->get_Message();
        if (message == nullptr || message->ToUtf8() != "Invalid key/value type.")
            std::abort();
        return 0;
    }
    OSNotificationValue back;
    const bool converted = ScriptValueToPlatform(script, back);
    if (!converted || (!MayLoseKeys(root) && !SameShape(root, back)))
        std::abort();
    return 0;
}
