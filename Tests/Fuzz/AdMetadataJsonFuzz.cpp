// Metadata records cross from scripts to the ad client as JSON text. The
// input is read two ways: as a recipe for a metadata value (every code
// point, nested lists and dictionaries, integers of every width, floats,
// doubles, characters, nothing) that the service's writer writes, which
// must read back through the services' Json to the same values and be taken
// whole by the wrapper's reader; and as text for the wrapper's reader, which
// must refuse or take it without harm.
#include "Game/Services/Ads/EngineService/AdJsonWriter.h"
#include "Game/Services/Ads/EngineService/AdService.h"
#include "Game/Services/Core/Json.h"
#include "Libraries/Plugins/iOS/OrvexAds/OrvexAds.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

using System::Object;
using System::String;
namespace ads = OrvexEngine::Advertisements;
using ObjectList = System::Collections::Generic::List<Object*>;

namespace
{

// Bounds the recursion between Value and Dictionary. The outermost dictionary is depth 0 and its
// values depth 1; from depth 8 on, a nested list or dictionary becomes null.
constexpr int kMaximumDepth = 8;
// Used as a modulus, so a list or dictionary draws 0 to 7 items.
constexpr int kMaximumCount = 8;

// Turns any bytes into a metadata value by reading them once from front to back. It does not own
// the bytes, so they must outlive it.
class Recipe
{
public:
    Recipe(const uint8_t* data, size_t size) : m_At(data), m_End(data + size) {}

    // Past the end every read gives 0, which stands for a null value, an empty text or a count of
    // none. Short or empty input therefore still gives a complete value, and building soon ends.
    uint8_t Byte() { return m_At < m_End ? *m_At++ : 0; }
    // Fills the value byte by byte in memory order. Any bit pattern can come out, so a float or
    // double may be infinite or not a number; SameReal allows for that.
    template <class T> T Bits()
    {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes)
            b = Byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // A Unicode scalar value: surrogate codes move past the surrogates.
    char32_t CodePoint()
    {
        uint32_t code = (uint32_t(Byte()) << 16 | uint32_t(Byte()) << 8 | Byte()) % 0x110000;
        // 0xD800 becomes 0xE000 and 0xDFFF becomes 0xE7FF. A lone surrogate has no valid UTF-8
        // form, so it could not make the round trip.
        if (code >= 0xD800 && code < 0xE000)
            code += 0x800;
        return static_cast<char32_t>(code);
    }
    String* Text()
    {
        std::u16string units;
        // Counts code points, 0 to 11; the text can hold twice as many units when each needs a
        // pair.
        const int length = Byte() % 12;
        for (int i = 0; i < length; ++i)
        {
            const char32_t c = CodePoint();
            if (c < 0x10000)
                units.push_back(static_cast<char16_t>(c));
            else
            {
                // Splits a code point above 0xFFFF into a UTF-16 pair. For 0x1F600 the rest is
                // 0xF600, whose upper part 0x3D gives 0xD83D and whose lower ten bits 0x200 give
                // 0xDE00.
                units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
        }
        return String::FromUtf16(units);
    }
    ads::AdMetadata::Values* Dictionary(int depth)
    {
        auto* values = zelkor::New<ads::AdMetadata::Values>();
        const int count = Byte() % kMaximumCount;
        // Drawn keys may repeat or be empty, so later checks use the dictionary's own Count and
        // not the number drawn here.
        for (int i = 0; i < count; ++i)
            values->set_Item(Text(), Value(depth + 1));
        return values;
    }
    Object* Value(int depth)
    {
        // Kinds 12 and 13 both fall to the default, so a text is twice as likely as any other
        // kind.
        switch (Byte() % 14)
        {
        case 0:
            return nullptr;
        case 1:
            return zelkor::Box((Byte() & 1) != 0);
        case 2:
            return zelkor::Box(Bits<int32_t>());
        case 3:
            return zelkor::Box(Bits<int64_t>());
        case 4:
            return zelkor::Box(Bits<uint64_t>());
        case 5:
            return zelkor::Box(Bits<float>());
        case 6:
            return zelkor::Box(Bits<double>());
        case 7:
            // One unit cannot hold a surrogate pair, so the remainder keeps the character below
            // the surrogates.
            return zelkor::Box(static_cast<char16_t>(Bits<uint16_t>() % 0xD800));
        case 8:
            return zelkor::Box(Bits<uint8_t>());
        case 9:
            return zelkor::Box(Bits<int16_t>());
        case 10:
        {
            if (depth >= kMaximumDepth)
                return nullptr;
            auto* list = zelkor::New<ObjectList>();
            const int count = Byte() % kMaximumCount;
            for (int i = 0; i < count; ++i)
                list->Add(Value(depth + 1));
            return list;
        }
        case 11:
            // Passes depth unchanged because Dictionary adds one for its values itself.
            return depth >= kMaximumDepth ? nullptr : Dictionary(depth);
        default:
            return Text();
        }
    }

private:
    const uint8_t* m_At;
    const uint8_t* m_End;
};

// Matches the exact class, not a derived one, and is false for null, so callers may unbox straight
// after it.
template <class T> bool IsKind(Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

// The number Json read, as a double and exactly when it is an integer.
bool ReadNumber(Object* read, double& real, int64_t& whole, uint64_t& unsignedWhole, int& kind)
{
    // The kind says which result is exact: 1 for whole, 2 for unsignedWhole, 3 for real alone. The
    // real value is filled in each case, but a large integer may be rounded there, so integer
    // checks use the whole ones.
    if (IsKind<int64_t>(read))
    {
        whole = zelkor::Unbox<int64_t>(read);
        real = static_cast<double>(whole);
        kind = 1;
        return true;
    }
    if (IsKind<uint64_t>(read))
    {
        unsignedWhole = zelkor::Unbox<uint64_t>(read);
        real = static_cast<double>(unsignedWhole);
        kind = 2;
        return true;
    }
    if (IsKind<double>(read))
    {
        real = zelkor::Unbox<double>(read);
        kind = 3;
        return true;
    }
    return false;
}

bool SameInteger(Object* read, int64_t expected)
{
    double real = 0;
    int64_t whole = 0;
    uint64_t unsignedWhole = 0;
    int kind = 0;
    if (!ReadNumber(read, real, whole, unsignedWhole, kind))
        return false;
    // The sign is checked before the cast, as -1 would otherwise equal 18446744073709551615. A
    // number read as a double fails here even if its value matches.
    return kind == 1 ? whole == expected : kind == 2 ? expected >= 0 && unsignedWhole == uint64_t(expected) : false;
}

bool SameUnsigned(Object* read, uint64_t expected)
{
    double real = 0;
    int64_t whole = 0;
    uint64_t unsignedWhole = 0;
    int kind = 0;
    if (!ReadNumber(read, real, whole, unsignedWhole, kind))
        return false;
    // A small unsigned value may come back signed, so both forms are accepted, but a negative one
    // never is.
    return kind == 1 ? whole >= 0 && uint64_t(whole) == expected : kind == 2 ? unsignedWhole == expected : false;
}

bool SameReal(Object* read, double expected, bool isFloat)
{
    // JSON has no infinity or not-a-number, so these must come back as null.
    if (!std::isfinite(expected))
        return read == nullptr;
    double real = 0;
    int64_t whole = 0;
    uint64_t unsignedWhole = 0;
    int kind = 0;
    if (!ReadNumber(read, real, whole, unsignedWhole, kind))
        return false;
    // A float is compared at float width: 0.1f written as 0.1 reads back as a double that differs
    // from the widened float but narrows to the same one. An integer is accepted too, so 2.0 may
    // return as 2.
    return isFloat ? static_cast<float>(real) == static_cast<float>(expected) : real == expected;
}

bool SameText(Object* read, std::u16string_view expected)
{
    return IsKind<String>(read) && static_cast<String*>(read)->View() == expected;
}

// Compares a written value with what was read, going down through lists and dictionaries. The
// written class decides which read classes will do, and a class not listed here counts as a
// mismatch.
bool Same(Object* written, Object* read)
{
    if (!written)
        return read == nullptr;
    if (IsKind<String>(written))
        return SameText(read, static_cast<String*>(written)->View());
    if (IsKind<bool>(written))
        return IsKind<bool>(read) && zelkor::Unbox<bool>(read) == zelkor::Unbox<bool>(written);
    // JSON has no character type, so a character must return as a text of one unit.
    if (IsKind<char16_t>(written))
    {
        const char16_t c = zelkor::Unbox<char16_t>(written);
        return SameText(read, std::u16string_view(&c, 1));
    }
    if (IsKind<int32_t>(written))
        return SameInteger(read, zelkor::Unbox<int32_t>(written));
    if (IsKind<int64_t>(written))
        return SameInteger(read, zelkor::Unbox<int64_t>(written));
    if (IsKind<int16_t>(written))
        return SameInteger(read, zelkor::Unbox<int16_t>(written));
    if (IsKind<uint8_t>(written))
        return SameInteger(read, zelkor::Unbox<uint8_t>(written));
    if (IsKind<uint64_t>(written))
        return SameUnsigned(read, zelkor::Unbox<uint64_t>(written));
    if (IsKind<float>(written))
        return SameReal(read, zelkor::Unbox<float>(written), true);
    if (IsKind<double>(written))
        return SameReal(read, zelkor::Unbox<double>(written), false);
    if (IsKind<ObjectList>(written))
    {
        auto* list = static_cast<ObjectList*>(written);
        auto* back = zelkor::As<ObjectList>(read);
        if (!back || back->Count() != list->Count())
            return false;
        for (int32_t i = 0; i < list->Count(); ++i)
            if (!Same((*list)[i], (*back)[i]))
                return false;
        return true;
    }
    if (IsKind<ads::AdMetadata::Values>(written))
    {
        auto* dictionary = static_cast<ads::AdMetadata::Values*>(written);
        auto* back = zelkor::As<Dravik::JsonObject>(read);
        if (!back || back->Count() != dictionary->Count())
            return false;
        // Both are walked in step, so the members must come back in the order they were written.
        // The equal counts checked above keep this iterator from passing the end.
        auto member = back->begin();
        for (const auto entry : *dictionary)
        {
            const Dravik::JsonObject::Member readMember = *member;
            if (readMember.Key->View() != entry.Key->View() || !Same(entry.Value, readMember.Value))
                return false;
            ++member;
        }
        return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("AdMetadataJsonFuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    adclients::engineads::Entries entries;
    std::string error;
    // As text for the wrapper's reader: any outcome but a crash will do.
    OrvexAdsPlugin::ReadMetadataJson(std::string(reinterpret_cast<const char*>(data), size), entries, error);

    // As a recipe: written, then read back both ways.
    Recipe recipe(data, size);
    // The outermost value is a dictionary whatever the bytes are, so the writer is never given
    // null here.
    ads::AdMetadata::Values* values = recipe.Dictionary(0);
    String* text = ads::AdJsonWriter::Serialize(values);
    for (char16_t unit : text->View())
        if (unit < 32 || unit > 126)
            std::abort(); // the text the wrapper gets is printable ASCII
    // Nothing is caught here, so an exception from reading the written text ends the run as a
    // failure too.
    if (!Same(values, Dravik::Json::Deserialize(text)))
        std::abort();
    // The first reading may have left entries behind, which would spoil the count below.
    entries.clear();
    // The reader must give one entry for each outermost member; nested values add none.
    if (!OrvexAdsPlugin::ReadMetadataJson(text->ToUtf8(), entries, error) ||
        entries.size() != static_cast<size_t>(values->Count()))
        std::abort();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The seeds below build script objects, so the runtime must be up even if seeds are asked for
    // first.
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // Recipes: a few members of every kind, a nested list and dictionary.
    const std::vector<uint8_t> recipes[] = {
        {3, 1, 'k', 0, 12, 2, 0, 0, 0, 5, 1, 0, 0, 0x22, 1, 1, 1},
        {4, 2, 0, 0, 'a', 0, 0, 'b', 10, 3, 5, 0xcd, 0xcc, 0xcc, 0x3d, 6, 0, 0, 0, 0, 0, 0, 0xf0, 0x7f, 7, 0x41, 0},
        {2, 1, 0x10, 0xff, 0xff, 11, 2, 1, 0, 0, 1, 4, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
        {},
    };
    // The empty recipe counts as well: it reads as zeros and gives a dictionary without members.
    for (const std::vector<uint8_t>& recipe : recipes)
        OrvexFuzzAddSeed(corpus, recipe);
    // Texts the service writes, for the reader.
    auto* metadata = zelkor::New<ads::AdMetadata>(ZSTR("custom"));
    metadata->Set(ZSTR("k"), ZSTR("v"));
    metadata->Set(ZSTR("n"), zelkor::Box<int32_t>(5));
    auto* list = zelkor::New<ObjectList>();
    list->Add(zelkor::Box(2.5));
    // A quote, a backslash, a control character and a letter outside ASCII: each needs an escape
    // if the written text is to stay printable ASCII.
    list->Add(String::FromUtf16(u"\"\\\x01\u00e9"));
    list->Add(nullptr);
    metadata->Set(ZSTR("l"), list);
    const std::string text = metadata->ToJson()->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}
