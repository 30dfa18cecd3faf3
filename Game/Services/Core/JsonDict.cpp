#include "Game/Services/Core/JsonDict.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Convert.h"
#include "Platform/ScriptRuntime/System/DoubleParse.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/ColorUtility.h"

#include <cmath>
#include <cstring>

ZELKOR_REGISTER_CLASS(Dravik::JsonDict, "Dravik", "JsonDict", "Game") {}

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using System::DateTime;
using System::DateTimeKind;
using System::Object;
using System::String;

namespace Dravik
{

namespace
{

template <class T> bool IsKind(Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

template <class T> T Unboxed(Object* value)
{
    T result;
    std::memcpy(static_cast<void*>(&result), reinterpret_cast<const char*>(value) + sizeof(Object), sizeof(T));
    return result;
}

JsonObject* Checked(JsonObject* dictionary)
{
    return zelkor::NotNull(dictionary);
}

// Presence first, then the read: a present null is present.
bool Lookup(JsonObject* dictionary, String* key, Object*& value)
{
    Checked(dictionary);
    if (!dictionary->ContainsKey(key))
        return false;
    value = dictionary->Get(key);
    return true;
}

// The platform's kind change: a failure to convert is a failed comparison.
Object* ChangeKind(Object* value, ZelkorClass* target)
{
    try
    {
        return System::Convert::ChangeType(value, target);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

float ParseFloatComponent(String* part, bool& ok)
{
    double value = 0.0;
    ok = System::DoubleParse::TryParseAny(part, value);
    return ok ? static_cast<float>(value) : 0.0f;
}

// The epoch plus the seconds, or false when that is no date (outside the
// date range, or no number): a stored date is outside data, and one bad
// date must not end the read of everything around it.
bool TryDateOfSeconds(double seconds, bool keepUtc, DateTime& date)
{
    try
    {
        date = keepUtc ? JsonDict::FromUnixSecondsUtc(seconds) : JsonDict::FromUnixSeconds(seconds);
        return true;
    }
    catch (const zelkor::Thrown<System::ArgumentException>&)
    {
        return false;
    }
}

} // namespace

String* JsonDict::OpenDelimiter()
{
    return ZSTR("(");
}

String* JsonDict::CloseDelimiter()
{
    return ZSTR(")");
}

// ---- Converters ------------------------------------------------------------------

bool JsonDict::ToBool(Object* value, bool defaultValue)
{
    return IsKind<bool>(value) ? Unboxed<bool>(value) : defaultValue;
}

int32_t JsonDict::ToInt(Object* value)
{
    if (IsKind<int64_t>(value))
        return static_cast<int32_t>(Unboxed<int64_t>(value));
    if (IsKind<int32_t>(value))
        return Unboxed<int32_t>(value);
    return 0;
}

uint32_t JsonDict::ToUInt(Object* value)
{
    if (IsKind<int64_t>(value))
        return static_cast<uint32_t>(Unboxed<int64_t>(value));
    if (IsKind<uint32_t>(value))
        return Unboxed<uint32_t>(value);
    return 0;
}

int64_t JsonDict::ToLong(Object* value)
{
    if (IsKind<int64_t>(value))
        return Unboxed<int64_t>(value);
    if (IsKind<int32_t>(value))
        return Unboxed<int32_t>(value);
    return 0;
}

uint64_t JsonDict::ToULong(Object* value)
{
    if (IsKind<uint64_t>(value))
        return Unboxed<uint64_t>(value);
    if (IsKind<uint32_t>(value))
        return Unboxed<uint32_t>(value);
    if (IsKind<int64_t>(value))
        return static_cast<uint64_t>(Unboxed<int64_t>(value));
    // A negative int32 keeps its bits as the int64 does (sign-extended).
    if (IsKind<int32_t>(value))
        return static_cast<uint64_t>(static_cast<int64_t>(Unboxed<int32_t>(value)));
    return 0;
}

double JsonDict::ToDouble(Object* value)
{
    if (IsKind<int64_t>(value))
        return static_cast<double>(Unboxed<int64_t>(value));
    if (IsKind<double>(value))
        return Unboxed<double>(value);
    return 0.0;
}

String* JsonDict::AsString(Object* value, String* defaultValue)
{
    return IsKind<String>(value) ? static_cast<String*>(value) : defaultValue;
}

// ---- Structures ------------------------------------------------------------------

JsonList* JsonDict::GetList(JsonObject* dictionary, String* key)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return nullptr;
    return IsKind<JsonList>(value) ? static_cast<JsonList*>(value) : nullptr;
}

JsonObject* JsonDict::GetDictionary(JsonObject* dictionary, String* key)
{
    if (!dictionary)
        return nullptr;
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return nullptr;
    return IsKind<JsonObject>(value) ? static_cast<JsonObject*>(value) : nullptr;
}

JsonDict::List<int32_t>* JsonDict::ToIntList(Object* value)
{
    if (!IsKind<JsonList>(value))
        return nullptr;
    auto* source = static_cast<JsonList*>(value);
    auto* list = zelkor::New<List<int32_t>>(source->Count());
    for (Object* element : *source)
        list->Add(ToInt(element));
    return list;
}

JsonDict::List<float>* JsonDict::ToFloatList(Object* value)
{
    if (!IsKind<JsonList>(value))
        return nullptr;
    auto* source = static_cast<JsonList*>(value);
    auto* list = zelkor::New<List<float>>(source->Count());
    for (Object* element : *source)
        list->Add(static_cast<float>(ToDouble(element)));
    return list;
}

JsonDict::List<String*>* JsonDict::ToStringList(Object* value)
{
    if (!IsKind<JsonList>(value))
        return nullptr;
    auto* source = static_cast<JsonList*>(value);
    auto* list = zelkor::New<List<String*>>(source->Count());
    for (Object* element : *source)
        list->Add(zelkor::NotNull(element)->ToString());
    return list;
}

JsonDict::List<JsonDict::List<String*>*>* JsonDict::ToStringListList(Object* value)
{
    if (!IsKind<JsonList>(value))
        return nullptr;
    auto* result = List<List<String*>*>::New();
    for (Object* element : *static_cast<JsonList*>(value))
    {
        if (!IsKind<JsonList>(element))
            continue;
        auto* inner = static_cast<JsonList*>(element);
        auto* texts = zelkor::New<List<String*>>(inner->Count());
        for (Object* item : *inner)
            texts->Add(AsString(item, nullptr));
        result->Add(texts);
    }
    return result;
}

JsonDict::Dictionary<int32_t, int32_t>* JsonDict::ToIntIntDictionary(JsonObject* dictionary, String* key)
{
    JsonObject* source = GetDictionary(dictionary, key);
    if (!source)
        return nullptr;
    auto* result = Dictionary<int32_t, int32_t>::New();
    for (const JsonObject::Member member : *source)
        result->Add(System::Int32::Parse(member.Key), System::Convert::ToInt32(member.Value));
    return result;
}

JsonDict::Dictionary<String*, String*>* JsonDict::ToStringStringDictionary(JsonObject* dictionary, String* key)
{
    JsonObject* source = GetDictionary(dictionary, key);
    if (!source)
        return nullptr;
    auto* result = Dictionary<String*, String*>::New();
    for (const JsonObject::Member member : *source)
        result->Add(member.Key, System::Convert::ToString(member.Value));
    return result;
}

String* JsonDict::SerializeIntIntDictionary(Dictionary<int32_t, int32_t>* map)
{
    if (!map)
        return String::Empty();
    JsonObject* object = JsonObject::New();
    for (const auto entry : *map)
        object->Set(System::Int32::ToString(entry.Key), zelkor::Box(entry.Value));
    return Json::SerializeWithOption(object, false);
}

Vector3 JsonDict::ToVector3(Object* value)
{
    if (!value)
        return Vector3(0, 0, 0);
    if (IsKind<Vector3>(value))
        return Unboxed<Vector3>(value);
    if (IsKind<JsonList>(value))
    {
        List<float>* floats = ToFloatList(value);
        if (floats->Count() != 3)
            return Vector3(0, 0, 0);
        return Vector3((*floats)[0], (*floats)[1], (*floats)[2]);
    }
    if (IsKind<String>(value))
    {
        String* text = static_cast<String*>(value);
        text = text->Replace(OpenDelimiter(), String::Empty())->Replace(CloseDelimiter(), String::Empty());
        auto* parts = text->Split(u',');
        if (parts->Length() < 1 || parts->Length() > 3)
            return Vector3(0, 0, 0);
        float components[3] = {0, 0, 0};
        for (int32_t i = 0; i < parts->Length(); ++i)
        {
            bool ok = false;
            const float parsed = ParseFloatComponent((*parts)[i], ok);
            if (ok)
                components[i] = parsed;
        }
        return Vector3(components[0], components[1], components[2]);
    }
    return Vector3(0, 0, 0);
}

// ---- Getters ---------------------------------------------------------------------

#define DRAVIK_JSONDICT_GETTERS(TYPE, GET, TRYGET, CONVERT)                                                            \
    TYPE JsonDict::GET(JsonObject* dictionary, String* key, TYPE defaultValue)                                         \
    {                                                                                                                  \
        Object* value = nullptr;                                                                                       \
        if (!Lookup(dictionary, key, value))                                                                           \
            return defaultValue;                                                                                       \
        return CONVERT;                                                                                                \
    }                                                                                                                  \
    TYPE JsonDict::TRYGET(JsonObject* dictionary, String* key, bool& found, TYPE defaultValue)                         \
    {                                                                                                                  \
        Object* value = nullptr;                                                                                       \
        found = Lookup(dictionary, key, value);                                                                        \
        if (!found)                                                                                                    \
            return defaultValue;                                                                                       \
        return CONVERT;                                                                                                \
    }

DRAVIK_JSONDICT_GETTERS(String*, GetString, TryGetString, AsString(value, nullptr))
DRAVIK_JSONDICT_GETTERS(bool, GetBool, TryGetBool, ToBool(value, false))
DRAVIK_JSONDICT_GETTERS(int32_t, GetInt, TryGetInt, ToInt(value))
DRAVIK_JSONDICT_GETTERS(uint32_t, GetUInt, TryGetUInt, ToUInt(value))
DRAVIK_JSONDICT_GETTERS(int64_t, GetLong, TryGetLong, ToLong(value))
DRAVIK_JSONDICT_GETTERS(double, GetDouble, TryGetDouble, ToDouble(value))
DRAVIK_JSONDICT_GETTERS(float, GetFloat, TryGetFloat, static_cast<float>(ToDouble(value)))
#undef DRAVIK_JSONDICT_GETTERS

uint64_t JsonDict::GetULong(JsonObject* dictionary, String* key, uint64_t defaultValue)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return defaultValue;
    return ToULong(value);
}

// ---- Nested getters --------------------------------------------------------------

bool JsonDict::TryGetList(JsonObject* dictionary, String* key, JsonList*& list)
{
    if (!Checked(dictionary)->ContainsKey(key))
        return false;
    list = GetList(dictionary, key);
    return true;
}

bool JsonDict::TryGetStringList(JsonObject* dictionary, String* key, List<String*>*& list)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return false;
    list = ToStringList(value);
    return true;
}

bool JsonDict::TryGetStringListList(JsonObject* dictionary, String* key, List<List<String*>*>*& list)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return false;
    list = ToStringListList(value);
    return true;
}

bool JsonDict::TryGetDictionary(JsonObject* dictionary, String* key, JsonObject*& result)
{
    if (!Checked(dictionary)->ContainsKey(key))
        return false;
    result = GetDictionary(dictionary, key);
    return true;
}

bool JsonDict::TryGetIntIntDictionary(JsonObject* dictionary, String* key, Dictionary<int32_t, int32_t>*& result)
{
    if (!Checked(dictionary)->ContainsKey(key))
        return false;
    result = ToIntIntDictionary(dictionary, key);
    return true;
}

bool JsonDict::TryGetStringStringDictionary(JsonObject* dictionary, String* key, Dictionary<String*, String*>*& result)
{
    if (!Checked(dictionary)->ContainsKey(key))
        return false;
    result = ToStringStringDictionary(dictionary, key);
    return true;
}

bool JsonDict::TryGetIntList(JsonObject* dictionary, String* key, List<int32_t>*& list)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value) || !IsKind<JsonList>(value))
        return false;
    auto* source = static_cast<JsonList*>(value);
    if (!list)
        list = List<int32_t>::New();
    for (Object* element : *source)
        list->Add(ToInt(element));
    return true;
}

bool JsonDict::TryReadIntList(JsonObject* dictionary, String* key, List<int32_t>*& list)
{
    Object* value = nullptr;
    if (!dictionary || !dictionary->TryGetValue(key, value) || !IsKind<JsonList>(value))
        return false;
    List<int32_t>* read = List<int32_t>::New();
    try
    {
        for (Object* element : *static_cast<JsonList*>(value))
            read->Add(ToInt(element));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return false;
    }
    list = read;
    return true;
}

// ---- Vectors and colours ---------------------------------------------------------

void JsonDict::PutVector3(JsonObject* dictionary, String* key, const Vector3& v)
{
    JsonList* list = zelkor::New<JsonList>(3);
    list->Add(zelkor::Box(v.x));
    list->Add(zelkor::Box(v.y));
    list->Add(zelkor::Box(v.z));
    Checked(dictionary)->Set(key, list);
}

void JsonDict::PutVector4(JsonObject* dictionary, String* key, const Vector4& v)
{
    JsonList* list = zelkor::New<JsonList>(4);
    list->Add(zelkor::Box(v.x));
    list->Add(zelkor::Box(v.y));
    list->Add(zelkor::Box(v.z));
    list->Add(zelkor::Box(v.w));
    Checked(dictionary)->Set(key, list);
}

Vector3 JsonDict::TryGetVector3(JsonObject* dictionary, String* key, bool& found, const Vector3& defaultValue)
{
    found = false;
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return defaultValue;
    List<float>* floats = ToFloatList(value);
    if (!floats || floats->Count() != 3)
        return defaultValue;
    found = true;
    return Vector3((*floats)[0], (*floats)[1], (*floats)[2]);
}

Vector3 JsonDict::GetVector3(JsonObject* dictionary, String* key, const Vector3& defaultValue)
{
    bool found = false;
    return TryGetVector3(dictionary, key, found, defaultValue);
}

Vector4 JsonDict::TryGetVector4(JsonObject* dictionary, String* key, bool& found, const Vector4& defaultValue)
{
    found = false;
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return defaultValue;
    List<float>* floats = ToFloatList(value);
    if (!floats || floats->Count() != 4)
        return defaultValue;
    found = true;
    return Vector4((*floats)[0], (*floats)[1], (*floats)[2], (*floats)[3]);
}

Vector4 JsonDict::GetVector4(JsonObject* dictionary, String* key, const Vector4& defaultValue)
{
    bool found = false;
    return TryGetVector4(dictionary, key, found, defaultValue);
}

void JsonDict::PutColor(JsonObject* dictionary, String* key, const Color& color)
{
    String* hex = color.a == 1.0f ? OrvexEngine::ColorUtility::FormatColorRGB(color)
                                  : OrvexEngine::ColorUtility::FormatColorRGBA(color);
    Checked(dictionary)->Set(key, String::Format(ZSTR("#{0}"), hex));
}

Color JsonDict::TryGetHtmlColor(JsonObject* dictionary, String* key, bool& found, const Color& defaultValue)
{
    found = false;
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value) || !IsKind<String>(value))
        return defaultValue;
    Color parsed;
    if (!OrvexEngine::ColorUtility::TryParseHtmlColor(static_cast<String*>(value), parsed))
        return defaultValue;
    found = true;
    return parsed;
}

Color JsonDict::TryGetColor(JsonObject* dictionary, String* key, bool& found)
{
    Color result(0, 0, 0, 1);
    found = false;
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value) || !IsKind<String>(value))
        return result;
    auto* text = static_cast<String*>(value);
    const int32_t open = text->IndexOf(OpenDelimiter());
    const int32_t close = text->IndexOf(CloseDelimiter());
    if (open >= close)
        return result;
    String* inner = text->Substring(open + 1, close - open - 1);
    if (inner->Length() == 0)
        return result;
    auto* parts = inner->Split(u',');
    if (parts->Length() <= 2)
        return result;
    result.r = System::Single::Parse((*parts)[0]);
    result.g = System::Single::Parse((*parts)[1]);
    result.b = System::Single::Parse((*parts)[2]);
    if (parts->Length() > 3)
        result.a = System::Single::Parse((*parts)[3]);
    found = true;
    return result;
}

// ---- Dates -----------------------------------------------------------------------

double JsonDict::ToUnixSeconds(DateTime date)
{
    return static_cast<double>(date.ToUniversalTime().get_Ticks() - DateTime::kUnixEpochTicks) /
           static_cast<double>(System::TimeSpan::kTicksPerSecond);
}

double JsonDict::ToUnixSecondsAsIs(DateTime date)
{
    return static_cast<double>(date.get_Ticks() - DateTime::kUnixEpochTicks) /
           static_cast<double>(System::TimeSpan::kTicksPerSecond);
}

double JsonDict::ToUnixMilliseconds(DateTime date)
{
    return static_cast<double>(date.ToUniversalTime().get_Ticks() - DateTime::kUnixEpochTicks) /
           static_cast<double>(System::TimeSpan::kTicksPerMillisecond);
}

DateTime JsonDict::FromUnixSecondsUtc(double seconds)
{
    return Epoch().AddSeconds(seconds);
}

DateTime JsonDict::FromUnixSeconds(double seconds)
{
    return FromUnixSecondsUtc(seconds).ToLocalTime();
}

DateTime JsonDict::FromUnixMilliseconds(int64_t milliseconds)
{
    // Beyond this the ticks leave the date range whatever the epoch.
    constexpr int64_t kLimit = DateTime::kMaxTicks / System::TimeSpan::kTicksPerMillisecond + 1;
    if (milliseconds > kLimit || milliseconds < -kLimit)
        zelkor::Raise<System::ArgumentOutOfRangeException>("value");
    return Epoch().AddTicks(milliseconds * System::TimeSpan::kTicksPerMillisecond);
}

DateTime JsonDict::FromUnixMillisecondsLocal(int64_t milliseconds)
{
    return FromUnixMilliseconds(milliseconds).ToLocalTime();
}

int64_t JsonDict::ToEpochSeconds(DateTime date)
{
    const int64_t ticks = date.get_Ticks() - DateTime::kUnixEpochTicks;
    const int64_t seconds = ticks / System::TimeSpan::kTicksPerSecond;
    return ticks % System::TimeSpan::kTicksPerSecond < 0 ? seconds - 1 : seconds;
}

DateTime JsonDict::FromEpochSeconds(int64_t seconds)
{
    // Checked before multiplying: an outside number must not wrap into range.
    constexpr int64_t kFirst = -DateTime::kUnixEpochTicks / System::TimeSpan::kTicksPerSecond;
    constexpr int64_t kLast = (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / System::TimeSpan::kTicksPerSecond;
    if (seconds < kFirst || seconds > kLast)
        zelkor::Raise<System::ArgumentOutOfRangeException>("seconds");
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + seconds * System::TimeSpan::kTicksPerSecond);
}

bool JsonDict::PutDateTime(String* key, DateTime date, JsonObject* dictionary, bool asIs)
{
    const double seconds = asIs ? ToUnixSecondsAsIs(date) : ToUnixSeconds(date);
    Checked(dictionary)->Add(key, zelkor::Box(seconds));
    return true;
}

bool JsonDict::TryGetDateTime(JsonObject* dictionary, String* key, DateTime& date, bool keepUtc)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return false;
    // A date outside the range reads as absent: the date is unchanged.
    return TryDateOfSeconds(ToDouble(value), keepUtc, date);
}

bool JsonDict::PutDateTimeWithKind(String* key, DateTime date, JsonObject* dictionary, DateTimeKind kind)
{
    if (kind == DateTimeKind::Unspecified)
        kind = date.get_Kind();
    const double seconds = kind == DateTimeKind::Utc ? ToUnixSecondsAsIs(date) : ToUnixSeconds(date);
    String* marker = kind == DateTimeKind::Utc ? ZSTR("UTC") : kind == DateTimeKind::Local ? ZSTR("LOCAL") : ZSTR("X");
    JsonText number;
    Json::AppendDouble(number, seconds);
    Checked(dictionary)->Add(key, String::Format(ZSTR("{0},{1}"), String::FromUtf16(number.View()), marker));
    return true;
}

bool JsonDict::TryGetDateTimeWithKind(JsonObject* dictionary, String* key, DateTime& date)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return false;
    auto* text = zelkor::NotNull(IsKind<String>(value) ? static_cast<String*>(value) : nullptr);
    auto* parts = text->Split(u',');
    if (parts->Length() != 2)
        return false;
    double seconds = 0.0;
    if (!System::DoubleParse::TryParseAny((*parts)[0], seconds))
        zelkor::Raise<System::FormatException>("Input string was not in a correct format.");
    const char16_t marker = (*(*parts)[1])[0];
    if (marker != u'U' && marker != u'L' && marker != u'X')
        return false;
    return TryDateOfSeconds(seconds, marker == u'U', date);
}

bool JsonDict::TryGetBinaryDateTime(JsonObject* dictionary, String* key, DateTime& date)
{
    Object* value = nullptr;
    if (!Lookup(dictionary, key, value))
        return false;
    String* text = GetString(dictionary, key, String::Empty());
    if (!text)
        text = ZSTR("0");
    try
    {
        date = DateTime::FromBinary(System::Int64::Parse(text));
    }
    catch (const zelkor::Thrown<System::ArgumentException>&)
    {
        return false; // ticks past the date range
    }
    return true;
}

void JsonDict::PutDateTimeList(String* key, List<DateTime>* dates, JsonObject* dictionary, bool asIs)
{
    JsonList* list = JsonList::New();
    if (dates)
        for (const DateTime& date : *dates)
            list->Add(zelkor::Box(asIs ? ToUnixSecondsAsIs(date) : ToUnixSeconds(date)));
    Checked(dictionary)->Add(key, list);
}

void JsonDict::GetDateTimeList(JsonObject* dictionary, String* key, List<DateTime>*& dates, bool keepUtc)
{
    Object* value = nullptr;
    if (!dates || !Lookup(dictionary, key, value))
        return;
    auto* list = zelkor::NotNull(IsKind<JsonList>(value) ? static_cast<JsonList*>(value) : nullptr);
    double seconds = 0.0;
    for (Object* element : *list)
    {
        // A null repeats the seconds before it.
        if (element)
            seconds = ToDouble(element);
        // An element that is no date is left out.
        DateTime date{};
        if (TryDateOfSeconds(seconds, keepUtc, date))
            dates->Add(date);
    }
}

// ---- Conditional writers ---------------------------------------------------------

void JsonDict::PutStringIfChanged(JsonObject*& dictionary, String* key, String* value, String* defaultValue, bool force)
{
    if (!force && String::Equals(value, defaultValue))
        return;
    if (Checked(dictionary)->ContainsKey(key))
        return;
    dictionary->Add(key, value);
}

void JsonDict::PutBoolIfChanged(JsonObject*& dictionary, String* key, bool value, bool defaultValue, bool force)
{
    if (!force && value == defaultValue)
        return;
    if (Checked(dictionary)->ContainsKey(key))
        return;
    dictionary->Add(key, zelkor::Box(value));
}

void JsonDict::PutIntIfChanged(JsonObject*& dictionary, String* key, int32_t value, int32_t defaultValue, bool force)
{
    if (!force && value == defaultValue)
        return;
    if (Checked(dictionary)->ContainsKey(key))
        return;
    dictionary->Add(key, zelkor::Box(value));
}

void JsonDict::PutFloatIfChanged(JsonObject*& dictionary, String* key, float value, float defaultValue, bool force)
{
    if (!force && !(value != defaultValue))
        return;
    if (Checked(dictionary)->ContainsKey(key))
        return;
    dictionary->Add(key, zelkor::Box(value));
}

// ---- Comparison ------------------------------------------------------------------

bool JsonDict::AreEqual(JsonObject* a, JsonObject* b)
{
    if (!a || !b)
        return !a && !b;
    if (a->Count() != b->Count())
        return false;
    for (const JsonObject::Member member : *a)
    {
        if (!b->ContainsKey(member.Key))
            return false;
        Object* mine = member.Value;
        Object* theirs = b->Get(member.Key);
        if (!mine || !theirs)
        {
            if (mine != theirs)
                return false;
            continue;
        }
        if (mine->GetClass() == theirs->GetClass())
        {
            if (!mine->Equals(theirs))
                return false;
            continue;
        }
        Object* converted = ChangeKind(mine, theirs->GetClass());
        if (converted)
        {
            if (!converted->Equals(theirs))
                return false;
            continue;
        }
        converted = ChangeKind(theirs, mine->GetClass());
        if (!converted || !converted->Equals(mine))
            return false;
    }
    return true;
}

namespace
{

Object* ParseOrNull(String* text)
{
    if (!text)
        return nullptr;
    try
    {
        return Json::Parse(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

} // namespace

JsonObject* JsonDict::ParseObject(String* text)
{
    Object* parsed = ParseOrNull(text);
    return IsKind<JsonObject>(parsed) ? static_cast<JsonObject*>(parsed) : nullptr;
}

JsonList* JsonDict::ParseList(String* text)
{
    Object* parsed = ParseOrNull(text);
    return IsKind<JsonList>(parsed) ? static_cast<JsonList*>(parsed) : nullptr;
}

} // namespace Dravik
