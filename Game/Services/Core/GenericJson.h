#pragma once
// GenericJson: the typed reads and writes every game record makes of its JSON
// form beyond JsonDict's scalars: enumerations (by exact member name),
// converted values, nested records, lists, maps, indexed lists and arrays of
// IJsonSerializable records (a record type T has a script constructor without
// arguments and FromDictionary / ToDictionary).
//
// A key is present whatever it holds, JSON null included. A null dictionary
// given to a reader or writer, and a null record, list, map or array given to
// a writer, raise NullReferenceException; GetConverted (null dictionary),
// ToJsonList and PutList (null list) and FromJsonList (null source) accept
// null. A list or map the reader fills is made when the caller's is null.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

#include <type_traits>

namespace Dravik
{

class GenericJson final
{
public:
    using String = System::String;
    using Object = System::Object;
    template <class T> using List = System::Collections::Generic::List<T>;
    template <class T> using Map = System::Collections::Generic::Dictionary<String*, T*>;

    static String* LogTag();
    // The two texts of the indexed list form, shared by both directions.
    static String* CountKey();
    static String* ElementKeyPrefix();
    static String* ElementKey(int32_t index);

    // Events ------------------------------------------------------------

    // Names the event and the value in a debug line, which the services
    // never print, then hands the value to the callback when there is one.
    template <class T>
    static void RaiseEvent(Object* sender, String* eventName, System::Delegate<void(T)>* callback, T value)
    {
        static_cast<void>(sender);
        static_cast<void>(eventName);
        if (callback)
            callback->Invoke(value);
    }

    // Enumerations ------------------------------------------------------

    // ArgumentException when T is no enumeration. The default when the key is
    // absent, else ToEnum of its value.
    template <class T> static T GetEnum(JsonObject* dictionary, String* key, T defaultValue)
    {
        bool found = false;
        return TryGetEnum<T>(dictionary, key, found, defaultValue);
    }
    template <class T> static T TryGetEnum(JsonObject* dictionary, String* key, bool& found, T defaultValue)
    {
        if constexpr (!std::is_enum_v<T>)
        {
            RaiseNotEnumeration();
        }
        else
        {
            CheckDictionary(dictionary);
            Object* value = nullptr;
            found = dictionary->TryGetValue(key, value);
            return found ? ToEnum<T>(value, defaultValue) : defaultValue;
        }
    }

    // A member name (exact letter case; no numeric text, no list of names),
    // a T or a number of T's underlying type that names a member: that
    // member. Anything else, JSON numbers and null among them: the default.
    template <class T> static T ToEnum(Object* value, T defaultValue)
    {
        static_assert(std::is_enum_v<T>, "ToEnum reads enumerations");
        using Underlying = std::underlying_type_t<T>;
        if (!value)
            return defaultValue;
        ZelkorClass* enumClass = zelkor::ClassOf<T>();
        int64_t number = 0;
        bool member = false;
        if (value->GetClass() == enumClass)
            member = IsDefined(enumClass, number = static_cast<int64_t>(zelkor::Unbox<T>(value)));
        else if (value->GetClass() == zelkor::ClassOf<Underlying>())
            member = IsDefined(enumClass, number = static_cast<int64_t>(zelkor::Unbox<Underlying>(value)));
        else
            member = FindMember(enumClass, value, number);
        return member ? static_cast<T>(number) : defaultValue;
    }

    // Adds the key with the boxed member (written as its name) unless the
    // value is the default and force is off, or the key is present already.
    // Nothing at all for a T that is no enumeration.
    template <class T>
    static void PutEnumIfChanged(JsonObject*& dictionary, String* key, T value, T defaultValue, bool force)
    {
        if constexpr (std::is_enum_v<T>)
        {
            if (!force && value == defaultValue)
                return;
            CheckDictionary(dictionary);
            if (dictionary->ContainsKey(key))
                return;
            dictionary->Add(key, zelkor::Box(value));
        }
    }

    // Converted values --------------------------------------------------

    // The value under the key as a T: itself when it is one, else through
    // the runtime's general conversion. A null dictionary or an absent key
    // gives the default; a failed conversion logs two error lines and gives
    // the default. T: a script class pointer, or a primitive value.
    template <class T> static T GetConverted(JsonObject* dictionary, String* key, T defaultValue)
    {
        Object* value = nullptr;
        if (!dictionary || !dictionary->TryGetValue(key, value))
            return defaultValue;
        ZelkorClass* target = zelkor::ClassOf<std::remove_pointer_t<T>>();
        Object* converted = nullptr;
        if (!Convert(value, target, std::is_pointer_v<T>, key, converted))
            return defaultValue;
        if constexpr (std::is_pointer_v<T>)
            return static_cast<T>(converted);
        else
            return zelkor::Unbox<T>(converted);
    }

    // Single records ----------------------------------------------------

    // False when the key is absent or holds no object; else the record's
    // FromDictionary of it. The record is the caller's (not made here).
    template <class T> static bool TryGetSerializable(JsonObject* dictionary, String* key, T* record)
    {
        JsonObject* nested = nullptr;
        if (!TryGetObject(dictionary, key, nested))
            return false;
        CheckRecord(record);
        return static_cast<IJsonSerializable*>(record)->FromDictionary(nested);
    }
    // Nothing for a null or empty ToDictionary; a present key is overwritten
    // with an error line.
    template <class T> static void PutSerializable(String* key, T* record, JsonObject*& dictionary)
    {
        CheckRecord(record);
        PutRecordDictionary(key, static_cast<IJsonSerializable*>(record)->ToDictionary(), dictionary);
    }

    // Lists -------------------------------------------------------------

    // Null for a null list; NullReferenceException for a null element.
    template <class T> static JsonList* ToJsonList(List<T*>* list)
    {
        if (!list)
            return nullptr;
        JsonList* written = zelkor::New<JsonList>(list->get_Count());
        for (T* record : *list)
            written->Add(RecordDictionary(record));
        return written;
    }
    // Every object element read into a new T appended to target (others
    // skipped); false only for a null source.
    template <class T> static bool FromJsonList(JsonList* source, List<T*>*& target)
    {
        if (!source)
            return false;
        if (!target)
            target = List<T*>::New();
        for (Object* element : *source)
            if (auto* nested = zelkor::As<JsonObject>(element))
                target->Add(NewLoaded<T>(nested));
        return true;
    }
    template <class T> static bool TryGetList(JsonObject* dictionary, String* key, List<T*>*& target)
    {
        JsonList* source = nullptr;
        if (!TryGetJsonList(dictionary, key, source))
            return false;
        return FromJsonList<T>(source, target);
    }
    // Nothing for a null list; adds the key (a present one is a failure).
    template <class T> static void PutList(String* key, List<T*>* list, JsonObject*& dictionary)
    {
        JsonList* written = ToJsonList<T>(list);
        if (!written)
            return;
        CheckDictionary(dictionary);
        dictionary->Add(key, written);
    }

    // Maps --------------------------------------------------------------

    // False when the key is absent or holds no object. Object entries become
    // new records in the map (a key the map has is overwritten with an error
    // line); others are skipped.
    template <class T> static bool TryGetSerializableMap(JsonObject* dictionary, String* key, Map<T>*& map)
    {
        JsonObject* nested = nullptr;
        if (!TryGetObject(dictionary, key, nested))
            return false;
        if (!map)
            map = Map<T>::New();
        for (JsonObject::Member member : *nested)
            if (auto* entry = zelkor::As<JsonObject>(member.Value))
            {
                if (map->ContainsKey(member.Key))
                    LogDuplicateKey(key);
                map->Set(member.Key, NewLoaded<T>(entry));
            }
        return true;
    }
    template <class T> static void PutSerializableMap(String* key, Map<T>* map, JsonObject*& dictionary)
    {
        CheckRecord(map);
        CheckDictionary(dictionary);
        JsonObject* nested = JsonObject::New();
        for (const auto& entry : *map)
            AddMapEntry(nested, entry.Key, RecordDictionary(entry.Value));
        dictionary->Add(key, nested);
    }

    // Indexed lists (a list kept as an object) --------------------------

    template <class T> static JsonObject* ToIndexedDictionary(List<T*>* list)
    {
        CheckRecord(list);
        JsonObject* written = JsonObject::New();
        const int32_t count = list->get_Count();
        written->Add(CountKey(), zelkor::Box(count));
        for (int32_t i = 0; i < count; ++i)
            written->Add(ElementKey(i), RecordDictionary(list->get_Item(i)));
        return written;
    }
    // Null for a count of -1 or below, or when an element is missing or no
    // object (the others are still read); no count gives an empty list.
    template <class T> static List<T*>* FromIndexedDictionary(JsonObject* dictionary)
    {
        const int32_t count = IndexedCount(dictionary);
        // A count beyond the members names an element that is missing: no
        // list (and no room made for an outside number).
        if (count < 0 || count > dictionary->Count())
            return nullptr;
        auto* list = zelkor::New<List<T*>>(count);
        bool failed = false;
        for (int32_t i = 0; i < count; ++i)
        {
            Object* value = nullptr;
            if (auto* nested = dictionary->TryGetValue(ElementKey(i), value) ? zelkor::As<JsonObject>(value) : nullptr)
                list->Add(NewLoaded<T>(nested));
            else
                failed = true;
        }
        return failed ? nullptr : list;
    }

    // Arrays ------------------------------------------------------------

    // The caller's array stays when the key is absent, holds no list or an
    // empty one; else a new array with one new record per element, loaded
    // from it when it is an object (left as made otherwise: loaders need not
    // take a null dictionary).
    template <class T> static void ReadArray(JsonObject*& dictionary, String* key, System::Array<T*>*& array)
    {
        JsonList* source = nullptr;
        if (!TryGetJsonList(dictionary, key, source) || source->get_Count() == 0)
            return;
        const int32_t count = source->get_Count();
        auto* read = System::Array<T*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*read)[i] = NewLoaded<T>(zelkor::As<JsonObject>(source->get_Item(i)));
        array = read;
    }
    template <class T> static JsonList* ToJsonArray(System::Array<T*>*& array)
    {
        CheckRecord(array);
        JsonList* written = zelkor::New<JsonList>(array->get_Length());
        for (T* record : *array)
            written->Add(RecordDictionary(record));
        return written;
    }

    // Text --------------------------------------------------------------

    // The compact text of the record's dictionary; empty without one.
    static String* ToJsonText(IJsonSerializable* record);
    // False, the record untouched, when the text is not a JSON object.
    static bool FromJsonText(String* text, IJsonSerializable* record);

private:
    [[noreturn]] static void RaiseNotEnumeration();
    static void CheckDictionary(JsonObject* dictionary)
    {
        if (!dictionary)
            zelkor::detail::RaiseNullReference();
    }
    static void CheckRecord(const void* record)
    {
        if (!record)
            zelkor::detail::RaiseNullReference();
    }
    static bool IsDefined(ZelkorClass* enumClass, int64_t number);
    // A text that is exactly a member name.
    static bool FindMember(ZelkorClass* enumClass, Object* value, int64_t& number);
    static bool Convert(Object* value, ZelkorClass* target, bool referenceTarget, String* key, Object*& converted);
    static bool TryGetObject(JsonObject* dictionary, String* key, JsonObject*& nested);
    static bool TryGetJsonList(JsonObject* dictionary, String* key, JsonList*& list);
    static void PutRecordDictionary(String* key, JsonObject* written, JsonObject*& dictionary);
    static void AddMapEntry(JsonObject* nested, String* key, JsonObject* written);
    static void LogDuplicateKey(String* key);
    static int32_t IndexedCount(JsonObject* dictionary);

    template <class T> static JsonObject* RecordDictionary(T* record)
    {
        CheckRecord(record);
        return static_cast<IJsonSerializable*>(record)->ToDictionary();
    }
    template <class T> static T* NewLoaded(JsonObject* nested)
    {
        T* record = zelkor::New<T>();
        if (nested)
            static_cast<IJsonSerializable*>(record)->FromDictionary(nested);
        return record;
    }
};

} // namespace Dravik
