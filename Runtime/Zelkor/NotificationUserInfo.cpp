#include "Runtime/Zelkor/NotificationUserInfo.h"

#include "Platform/OS/LocalNotifications.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cmath>
#include <cstring>
#include <string_view>

using ScriptObject = System::Object;

namespace
{
constexpr const char* kInvalid = "Invalid key/value type.";
constexpr double kTicksPerSecond = 10000000.0;

int64_t ReferenceDateTicks()
{
    static const int64_t s_Ticks =
        System::DateTime::Make(2001, 1, 1, 0, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();
    return s_Ticks;
}

ScriptingObjectPtr ToScript(ScriptObject* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

ScriptObject* FromScript(ScriptingObjectPtr object)
{
    return reinterpret_cast<ScriptObject*>(object);
}

ScriptObject* ValueToScript(const OSNotificationValue& value, int depth);

ScriptObject* DictionaryToScript(const OSNotificationValue& dictionary, int depth)
{
    if (depth > kUserInfoMaxDepth || dictionary.kind != OSNotificationValue::kDictionary)
        RaiseOrvexException("%s", kInvalid);
    System::Collections::Hashtable* table = System::Collections::Hashtable::New();
    for (size_t i = 0; i + 1 < dictionary.elements.size(); i += 2)
    {
        const OSNotificationValue& key = dictionary.elements[i];
        if (key.kind != OSNotificationValue::kString)
            RaiseOrvexException("%s", kInvalid);
        ScriptObject* converted = ValueToScript(dictionary.elements[i + 1], depth + 1);
        table->set_Item(System::String::New(std::string_view(key.text)), converted);
    }
    return table;
}

ScriptObject* ValueToScript(const OSNotificationValue& value, int depth)
{
    if (depth > kUserInfoMaxDepth)
        RaiseOrvexException("%s", kInvalid);
    switch (value.kind)
    {
    case OSNotificationValue::kString:
        return System::String::New(std::string_view(value.text));
    case OSNotificationValue::kBoolean:
        return zelkor::Box(value.integer != 0);
    case OSNotificationValue::kInt32:
        return zelkor::Box(int32_t(value.integer));
    case OSNotificationValue::kInt64:
        return zelkor::Box(int64_t(value.integer));
    case OSNotificationValue::kFloat:
        return zelkor::Box(float(value.real));
    case OSNotificationValue::kDouble:
        return zelkor::Box(value.real);
    case OSNotificationValue::kDate:
    {
        // A date the script calendar cannot hold is no date.
        const double ticks = double(ReferenceDateTicks()) + value.real * kTicksPerSecond;
        if (!std::isfinite(ticks) || ticks < 0 || ticks > double(System::DateTime::kMaxTicks))
            RaiseOrvexException("%s", kInvalid);
        return zelkor::Box(System::DateTime::FromTicks(int64_t(ticks), System::DateTimeKind::Utc));
    }
    case OSNotificationValue::kData:
    {
        auto* bytes = System::Array<uint8_t>::New(int32_t(value.text.size()));
        if (!value.text.empty())
            std::memcpy(bytes->Data(), value.text.data(), value.text.size());
        return bytes;
    }
    case OSNotificationValue::kArray:
    {
        System::Collections::ArrayList* list = zelkor::New<System::Collections::ArrayList>();
        for (const OSNotificationValue& element : value.elements)
            list->Add(ValueToScript(element, depth + 1));
        return list;
    }
    case OSNotificationValue::kDictionary:
        return DictionaryToScript(value, depth);
    default:
        RaiseOrvexException("%s", kInvalid);
    }
}

bool ScriptToValue(ScriptObject* object, OSNotificationValue& out, int depth);

OSNotificationValue ScriptToDictionary(System::Collections::IDictionary& dictionary, int depth)
{
    if (depth > kUserInfoMaxDepth)
        RaiseOrvexException("%s", kInvalid);
    OSNotificationValue result = OSNotificationValue::Dictionary();
    System::Collections::IDictionaryEnumerator* entries = dictionary.GetEnumerator();
    while (entries != nullptr && entries->MoveNext())
    {
        ScriptObject* key = entries->get_Key();
        if (!zelkor::Is<System::String>(key))
            RaiseOrvexException("%s", kInvalid);
        OSNotificationValue value;
        if (ScriptToValue(entries->get_Value(), value, depth + 1))
            result.AddEntry(OSNotificationValue::String(static_cast<System::String*>(key)->ToUtf8()), std::move(value));
    }
    return result;
}

template <class T> bool BoxedAs(ScriptObject* object, T& value)
{
    if (object->GetClass() != zelkor::ClassOf<T>())
        return false;
    value = zelkor::Unbox<T>(object);
    return true;
}

bool ScriptToValue(ScriptObject* object, OSNotificationValue& out, int depth)
{
    if (object == nullptr)
        return false;
    if (depth > kUserInfoMaxDepth)
        RaiseOrvexException("%s", kInvalid);
    out = OSNotificationValue();
    bool flag;
    int32_t i32;
    int64_t i64;
    float f;
    double d;
    System::DateTime date;
    if (auto* text = zelkor::As<System::String>(object))
        out = OSNotificationValue::String(text->ToUtf8());
    else if (BoxedAs(object, flag))
    {
        out.kind = OSNotificationValue::kBoolean;
        out.integer = flag ? 1 : 0;
    }
    else if (BoxedAs(object, i32))
        out = OSNotificationValue::Int32(i32);
    else if (BoxedAs(object, i64))
    {
        out.kind = OSNotificationValue::kInt64;
        out.integer = i64;
    }
    else if (BoxedAs(object, f))
    {
        out.kind = OSNotificationValue::kFloat;
        out.real = f;
    }
    else if (BoxedAs(object, d))
    {
        out.kind = OSNotificationValue::kDouble;
        out.real = d;
    }
    else if (BoxedAs(object, date))
    {
        out.kind = OSNotificationValue::kDate;
        out.real = double(date.ToUniversalTime().get_Ticks() - ReferenceDateTicks()) / kTicksPerSecond;
    }
    else if (auto* bytes = zelkor::As<System::Array<uint8_t>>(object))
    {
        out.kind = OSNotificationValue::kData;
        out.text.assign(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length()));
    }
    else if (auto* dictionary = zelkor::As<System::Collections::IDictionary>(object))
        out = ScriptToDictionary(*dictionary, depth);
    else if (auto* list = zelkor::As<System::Collections::IList>(object))
    {
        out.kind = OSNotificationValue::kArray;
        const int32_t count = list->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            OSNotificationValue element;
            if (ScriptToValue(list->get_Item(i), element, depth + 1))
                out.elements.push_back(std::move(element));
        }
    }
    else
        RaiseOrvexException("%s", kInvalid);
    return true;
}
} // namespace

ScriptingObjectPtr PlatformDictionaryToScript(const OSNotificationValue& dictionary)
{
    return ToScript(DictionaryToScript(dictionary, 1));
}

ScriptingObjectPtr PlatformValueToScript(const OSNotificationValue& value)
{
    return ToScript(ValueToScript(value, 1));
}

OSNotificationValue ScriptDictionaryToPlatform(ScriptingObjectPtr dictionary)
{
    auto* entries = zelkor::As<System::Collections::IDictionary>(FromScript(dictionary));
    if (entries == nullptr)
        RaiseOrvexException("%s", kInvalid);
    return ScriptToDictionary(*entries, 1);
}

bool ScriptValueToPlatform(ScriptingObjectPtr value, OSNotificationValue& out)
{
    return ScriptToValue(FromScript(value), out, 1);
}
