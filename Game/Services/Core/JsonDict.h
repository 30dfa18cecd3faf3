// JsonDict: typed getters, try-getters, converters and conditional writers
// over a JsonObject. Kinds are tested exactly: a present value of another
// kind gives the converter's zero, false or null, never a failure (an int32
// is no int64 to ToDouble, a float no double). Dates are seconds since
// 1970-01-01 UTC in a double.
#pragma once

#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Dravik
{

class JsonDict final : public System::Object
{
    ZELKOR_CLASS(JsonDict, System::Object)

    using String = System::String;
    using Object = System::Object;
    using DateTime = System::DateTime;
    template <class T> using List = System::Collections::Generic::List<T>;
    template <class K, class V> using Dictionary = System::Collections::Generic::Dictionary<K, V>;

    static DateTime Epoch() { return DateTime::FromTicks(DateTime::kUnixEpochTicks, System::DateTimeKind::Utc); }

    // Converters.
    static bool ToBool(Object* value, bool defaultValue);
    static int32_t ToInt(Object* value);
    static uint32_t ToUInt(Object* value);
    static int64_t ToLong(Object* value);
    static uint64_t ToULong(Object* value);
    static double ToDouble(Object* value);
    static String* AsString(Object* value, String* defaultValue);

    // Structure converters.
    static JsonList* GetList(JsonObject* dictionary, String* key);
    static JsonObject* GetDictionary(JsonObject* dictionary, String* key);
    static List<int32_t>* ToIntList(Object* value);
    static List<float>* ToFloatList(Object* value);
    static List<String*>* ToStringList(Object* value);
    static List<List<String*>*>* ToStringListList(Object* value);
    static Dictionary<int32_t, int32_t>* ToIntIntDictionary(JsonObject* dictionary, String* key);
    static Dictionary<String*, String*>* ToStringStringDictionary(JsonObject* dictionary, String* key);
    static String* SerializeIntIntDictionary(Dictionary<int32_t, int32_t>* map);
    static OrvexEngine::Vector3 ToVector3(Object* value);

    // Getters: default when absent, the converter's result when present.
    static String* GetString(JsonObject* dictionary, String* key, String* defaultValue = nullptr);
    static String* TryGetString(JsonObject* dictionary, String* key, bool& found, String* defaultValue = nullptr);
    static bool GetBool(JsonObject* dictionary, String* key, bool defaultValue = false);
    static bool TryGetBool(JsonObject* dictionary, String* key, bool& found, bool defaultValue = false);
    static int32_t GetInt(JsonObject* dictionary, String* key, int32_t defaultValue = 0);
    static int32_t TryGetInt(JsonObject* dictionary, String* key, bool& found, int32_t defaultValue = 0);
    static uint32_t GetUInt(JsonObject* dictionary, String* key, uint32_t defaultValue = 0);
    static uint32_t TryGetUInt(JsonObject* dictionary, String* key, bool& found, uint32_t defaultValue = 0);
    static int64_t GetLong(JsonObject* dictionary, String* key, int64_t defaultValue = 0);
    static int64_t TryGetLong(JsonObject* dictionary, String* key, bool& found, int64_t defaultValue = 0);
    static uint64_t GetULong(JsonObject* dictionary, String* key, uint64_t defaultValue = 0);
    static double GetDouble(JsonObject* dictionary, String* key, double defaultValue = 0.0);
    static double TryGetDouble(JsonObject* dictionary, String* key, bool& found, double defaultValue = 0.0);
    static float GetFloat(JsonObject* dictionary, String* key, float defaultValue = 0.0f);
    static float TryGetFloat(JsonObject* dictionary, String* key, bool& found, float defaultValue = 0.0f);

    // Nested getters: false and the output untouched when absent.
    static bool TryGetList(JsonObject* dictionary, String* key, JsonList*& list);
    static bool TryGetStringList(JsonObject* dictionary, String* key, List<String*>*& list);
    static bool TryGetStringListList(JsonObject* dictionary, String* key, List<List<String*>*>*& list);
    static bool TryGetDictionary(JsonObject* dictionary, String* key, JsonObject*& result);
    static bool TryGetIntIntDictionary(JsonObject* dictionary, String* key, Dictionary<int32_t, int32_t>*& result);
    static bool TryGetStringStringDictionary(JsonObject* dictionary, String* key,
                                             Dictionary<String*, String*>*& result);
    // Appends to the caller's list (made when null); false, and the list
    // untouched, when the key is absent or holds no list.
    static bool TryGetIntList(JsonObject* dictionary, String* key, List<int32_t>*& list);
    // For downloaded and saved data: a new list of the integers under key,
    // each element read as ToInt reads it; false, and list untouched, when
    // the key is absent or its value is no list. Never raises.
    static bool TryReadIntList(JsonObject* dictionary, String* key, List<int32_t>*& list);

    // Vectors and colours.
    static void PutVector3(JsonObject* dictionary, String* key, const OrvexEngine::Vector3& v);
    static void PutVector4(JsonObject* dictionary, String* key, const OrvexEngine::Vector4& v);
    static OrvexEngine::Vector3 TryGetVector3(JsonObject* dictionary, String* key, bool& found,
                                              const OrvexEngine::Vector3& defaultValue);
    static OrvexEngine::Vector3 GetVector3(JsonObject* dictionary, String* key,
                                           const OrvexEngine::Vector3& defaultValue);
    static OrvexEngine::Vector4 TryGetVector4(JsonObject* dictionary, String* key, bool& found,
                                              const OrvexEngine::Vector4& defaultValue);
    static OrvexEngine::Vector4 GetVector4(JsonObject* dictionary, String* key,
                                           const OrvexEngine::Vector4& defaultValue);
    static void PutColor(JsonObject* dictionary, String* key, const OrvexEngine::Color& color);
    static OrvexEngine::Color TryGetHtmlColor(JsonObject* dictionary, String* key, bool& found,
                                              const OrvexEngine::Color& defaultValue);
    static OrvexEngine::Color TryGetColor(JsonObject* dictionary, String* key, bool& found);

    // Dates.
    static double ToUnixSeconds(DateTime date);
    static double ToUnixSecondsAsIs(DateTime date);
    static double ToUnixMilliseconds(DateTime date);
    static DateTime FromUnixSecondsUtc(double seconds);
    static DateTime FromUnixSeconds(double seconds);
    static DateTime FromUnixMilliseconds(int64_t milliseconds);
    static DateTime FromUnixMillisecondsLocal(int64_t milliseconds);
    // Whole seconds between the epoch and the date's own ticks, whatever its
    // kind (no conversion to UTC); rounded down.
    static int64_t ToEpochSeconds(DateTime date);
    // The epoch plus the seconds, unspecified kind (no conversion to local
    // time); ArgumentOutOfRangeException off the date range.
    static DateTime FromEpochSeconds(int64_t seconds);
    static bool PutDateTime(String* key, DateTime date, JsonObject* dictionary, bool asIs);
    static bool TryGetDateTime(JsonObject* dictionary, String* key, DateTime& date, bool keepUtc);
    static bool PutDateTimeWithKind(String* key, DateTime date, JsonObject* dictionary, System::DateTimeKind kind);
    static bool TryGetDateTimeWithKind(JsonObject* dictionary, String* key, DateTime& date);
    static bool TryGetBinaryDateTime(JsonObject* dictionary, String* key, DateTime& date);
    static void PutDateTimeList(String* key, List<DateTime>* dates, JsonObject* dictionary, bool asIs);
    static void GetDateTimeList(JsonObject* dictionary, String* key, List<DateTime>*& dates, bool keepUtc);

    // Conditional writers: skip a value equal to its default (unless forced)
    // and never replace a present one.
    static void PutStringIfChanged(JsonObject*& dictionary, String* key, String* value, String* defaultValue,
                                   bool force);
    static void PutBoolIfChanged(JsonObject*& dictionary, String* key, bool value, bool defaultValue, bool force);
    static void PutIntIfChanged(JsonObject*& dictionary, String* key, int32_t value, int32_t defaultValue, bool force);
    static void PutFloatIfChanged(JsonObject*& dictionary, String* key, float value, float defaultValue, bool force);

    static bool AreEqual(JsonObject* a, JsonObject* b);

    // A downloaded or saved text as an object or a list: null when the text
    // is null, malformed (the parser's failure is caught) or of another kind.
    static JsonObject* ParseObject(String* text);
    static JsonList* ParseList(String* text);

    // The texts of the vector and colour forms and of dated texts.
    static String* OpenDelimiter();
    static String* CloseDelimiter();
};

} // namespace Dravik
