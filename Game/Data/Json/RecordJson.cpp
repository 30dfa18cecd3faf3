/*
 * Reads one member of a JSON dictionary as the type the caller asks for. Every reader fetches the
 * boxed value through Find; the scalar and string readers then compare its class through Is before
 * unboxing or casting, so a mismatch ends in the default or null. The container readers leave the
 * type test to As.
 */
#include "Game/Data/Json/RecordJson.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <cmath>
#include <limits>

namespace Quenmoor::RecordJson
{

namespace
{

// A null dictionary, a null key, a missing key and a stored null all come out as null, so callers
// need a single test.
System::Object* Find(Dravik::JsonObject* dictionary, System::String* key)
{
    System::Object* value = nullptr;
    if (!dictionary || !key || !dictionary->TryGetValue(key, value))
        return nullptr;
    return value;
}

template <class T> bool Is(System::Object* value)
{
    // The class must match exactly: an int64 is no int32 here, which is why the number readers try
    // each boxed type in turn.
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

} // namespace

int32_t ReadInt(Dravik::JsonObject* dictionary, System::String* key, int32_t defaultValue)
{
    System::Object* value = Find(dictionary, key);
    if (Is<int32_t>(value))
        return zelkor::Unbox<int32_t>(value);
    if (Is<int64_t>(value))
    {
        const int64_t wide = zelkor::Unbox<int64_t>(value);
        // The range is tested before narrowing: 3000000000 falls through to the default, where a
        // bare cast would give -1294967296.
        if (wide >= std::numeric_limits<int32_t>::min() && wide <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(wide);
    }
    return defaultValue;
}

bool ReadBool(Dravik::JsonObject* dictionary, System::String* key, bool defaultValue)
{
    System::Object* value = Find(dictionary, key);
    // Nothing is converted, so a stored 1 or "true" reads as the default.
    return Is<bool>(value) ? zelkor::Unbox<bool>(value) : defaultValue;
}

float ReadFloat(Dravik::JsonObject* dictionary, System::String* key, float defaultValue)
{
    System::Object* value = Find(dictionary, key);
    double number = 0.0;
    if (Is<float>(value))
        number = zelkor::Unbox<float>(value);
    else if (Is<double>(value))
        number = zelkor::Unbox<double>(value);
    else if (Is<int64_t>(value))
        number = static_cast<double>(zelkor::Unbox<int64_t>(value));
    else if (Is<int32_t>(value))
        number = zelkor::Unbox<int32_t>(value);
    else
        return defaultValue;
    // A double beyond float's range is no float value of the record.
    const float narrowed = static_cast<float>(number);
    // A stored NaN fails this test too and gives the default.
    return std::isfinite(narrowed) ? narrowed : defaultValue;
}

System::String* ReadString(Dravik::JsonObject* dictionary, System::String* key)
{
    System::Object* value = Find(dictionary, key);
    return Is<System::String>(value) ? static_cast<System::String*>(value) : nullptr;
}

Dravik::JsonObject* ReadDictionary(Dravik::JsonObject* dictionary, System::String* key)
{
    return zelkor::As<Dravik::JsonObject>(Find(dictionary, key));
}

Dravik::JsonList* ReadList(Dravik::JsonObject* dictionary, System::String* key)
{
    return zelkor::As<Dravik::JsonList>(Find(dictionary, key));
}

} // namespace Quenmoor::RecordJson
