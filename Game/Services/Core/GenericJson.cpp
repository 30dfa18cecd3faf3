/*
 * Carries the untyped half of the typed JSON reads and writes: the templates in the header resolve
 * the record or enumeration type and pass plain objects, classes and keys down to here. Reads
 * narrow a lookup to a non-null object or list and answer with a bool, leaving the result in an
 * out parameter. Writes treat a repeated key by its place: a record replaces what is there, a map
 * entry gives way to the first one. No state is kept between calls.
 */
#include "Game/Services/Core/GenericJson.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/System/Convert.h"
#include "Platform/ScriptRuntime/System/Exception.h"

namespace Dravik
{

using System::Object;
using System::String;

String* GenericJson::LogTag()
{
    return ZSTR("GenericJson");
}

String* GenericJson::CountKey()
{
    return ZSTR("count");
}

String* GenericJson::ElementKeyPrefix()
{
    return ZSTR("item");
}

String* GenericJson::ElementKey(int32_t index)
{
    // Index 3 gives "item3", without padding. Both directions of the indexed form build their
    // names here, so they cannot drift apart.
    return String::Concat(ElementKeyPrefix(), String::New(std::to_string(index).c_str()));
}

void GenericJson::RaiseNotEnumeration()
{
    zelkor::Raise<System::ArgumentException>("GenericJson reads enumerations only: the type argument is none");
}

bool GenericJson::IsDefined(ZelkorClass* enumClass, int64_t number)
{
    // Only a listed number counts: with members 1 and 2, the combination 3 is not defined.
    for (const ZelkorEnumValue& entry : enumClass->m_EnumValues)
        if (entry.m_Value == number)
            return true;
    return false;
}

bool GenericJson::FindMember(ZelkorClass* enumClass, Object* value, int64_t& number)
{
    auto* text = zelkor::As<String>(value);
    if (!text)
        return false;
    const std::string name = text->ToUtf8();
    for (const ZelkorEnumValue& entry : enumClass->m_EnumValues)
        if (entry.m_Name == name)
        {
            number = entry.m_Value;
            return true;
        }
    return false;
}

bool GenericJson::Convert(Object* value, ZelkorClass* target, bool referenceTarget, String* key, Object*& converted)
{
    // Null fits any reference target, and an instance passes through as the same object. A null
    // meant for a value target goes on to the general conversion instead.
    if (referenceTarget && (!value || zelkor::detail::IsInstance(value, target)))
    {
        converted = value;
        return true;
    }
    try
    {
        converted = System::Convert::ChangeType(value, target);
        // Only a T leaves here: the caller casts or unboxes it.
        const bool isTarget = referenceTarget ? !converted || zelkor::detail::IsInstance(converted, target)
                                              : converted && converted->GetClass() == target;
        // Raised inside the try, so a result of the wrong class ends in the same two log lines as
        // a conversion that throws.
        if (!isTarget)
            zelkor::detail::RaiseInvalidCast(converted ? converted : value, target);
        return true;
    }
    catch (const zelkor::Thrown<System::Exception>& failure)
    {
        DravikLog::LogError(LogTag(), ZSTR("{0}"), failure.Exception()->get_Message());
    }
    String* typeName = value ? String::New(value->GetClass()->m_FullName.c_str()) : ZSTR("null");
    DravikLog::LogError(LogTag(), ZSTR("Could not convert the value of {0} from {1} to {2}"), key, typeName,
                        String::New(target->m_FullName.c_str()));
    return false;
}

bool GenericJson::TryGetObject(JsonObject* dictionary, String* key, JsonObject*& nested)
{
    CheckDictionary(dictionary);
    // The second test makes true mean a non-null object, so callers can use nested without
    // checking it again.
    return JsonDict::TryGetDictionary(dictionary, key, nested) && nested;
}

bool GenericJson::TryGetJsonList(JsonObject* dictionary, String* key, JsonList*& list)
{
    CheckDictionary(dictionary);
    return JsonDict::TryGetList(dictionary, key, list) && list;
}

void GenericJson::PutRecordDictionary(String* key, JsonObject* written, JsonObject*& dictionary)
{
    // Checked before the empty test, so a null dictionary raises even when there is nothing to
    // write.
    CheckDictionary(dictionary);
    if (!written || written->Count() == 0)
        return;
    if (dictionary->ContainsKey(key))
    {
        LogDuplicateKey(key);
        dictionary->Set(key, written);
        return;
    }
    dictionary->Add(key, written);
}

void GenericJson::AddMapEntry(JsonObject* nested, String* key, JsonObject* written)
{
    if (nested->ContainsKey(key))
    {
        DravikLog::LogError(LogTag(), ZSTR("A map being written repeats the key {0}"), key);
        return;
    }
    nested->Add(key, written);
}

void GenericJson::LogDuplicateKey(String* key)
{
    DravikLog::LogError(LogTag(), ZSTR("The record already holds the key {0}"), key);
}

int32_t GenericJson::IndexedCount(JsonObject* dictionary)
{
    CheckDictionary(dictionary);
    return JsonDict::GetInt(dictionary, CountKey(), 0);
}

String* GenericJson::ToJsonText(IJsonSerializable* record)
{
    CheckRecord(record);
    JsonObject* dictionary = record->ToDictionary();
    return dictionary ? Json::SerializeWithOption(dictionary, false) : String::Empty();
}

bool GenericJson::FromJsonText(String* text, IJsonSerializable* record)
{
    CheckRecord(record);
    JsonObject* dictionary = nullptr;
    try
    {
        // A text whose root is a list parses without an exception but becomes null here, and the
        // return below turns that into false.
        dictionary = zelkor::As<JsonObject>(Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return false; // no JSON text at all
    }
    // This call stands outside the try, so an exception from the record's own loader reaches the
    // caller.
    return dictionary && record->FromDictionary(dictionary);
}

} // namespace Dravik
