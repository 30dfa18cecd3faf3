// The services' JSON: a lenient reader into plain values and a compact
// writer back. Values: JsonObject (members in first-insertion order),
// JsonList, String, boxed int64 (uint64 for integer texts beyond the signed
// range), double, bool and null. The writer also takes the kinds callers put
// into a tree before writing it (int32, float, typed lists, ...), and writes
// every number so that it reads back to the same value.
#pragma once

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <atomic>
#include <string>

namespace Dravik
{

using JsonList = System::Collections::Generic::List<System::Object*>;

// A string-keyed dictionary that enumerates in first-insertion order, also
// after removals: a removed member leaves a hole that enumeration skips, and
// a member added again goes last. So one value always writes one text.
class JsonObject final : public System::Object
{
    ZELKOR_CLASS(JsonObject, System::Object)

    struct Member
    {
        System::String* Key;
        System::Object* Value;
    };

    void Ctor();
    static JsonObject* New() { return zelkor::New<JsonObject>(); }

    int32_t Count() const { return m_Used - m_Holes; }
    int32_t get_Count() const { return Count(); }
    bool ContainsKey(System::String* key) const;
    bool TryGetValue(System::String* key, System::Object*& value) const;
    // KeyNotFoundException when absent.
    System::Object* Get(System::String* key) const;
    System::Object* get_Item(System::String* key) const { return Get(key); }
    // ArgumentException when present.
    void Add(System::String* key, System::Object* value);
    // Replaces in place, or adds last.
    void Set(System::String* key, System::Object* value);
    void set_Item(System::String* key, System::Object* value) { Set(key, value); }
    bool Remove(System::String* key);
    void Clear();

    // Range-for over Member in order; a change while one runs raises
    // InvalidOperationException.
    class Iterator
    {
    public:
        Iterator(const JsonObject* owner, int32_t index);
        Member operator*() const;
        Iterator& operator++();
        bool operator!=(const Iterator& other) const;

    private:
        void Check() const;
        const JsonObject* m_Owner;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_Used); }

private:
    int32_t NextUsed(int32_t index) const;
    void Grow();
    void Compact();

    System::Collections::Generic::Dictionary<System::String*, int32_t>* m_Index;
    System::Array<System::String*>* m_Keys; // null key: a removed member
    System::Array<System::Object*>* m_Values;
    int32_t m_Used;
    int32_t m_Holes;
    int32_t m_Version;
};

// A record that reads itself from and writes itself to a JsonObject.
class IJsonSerializable : public zelkor::Interface
{
    ZELKOR_INTERFACE(IJsonSerializable)
    virtual bool FromDictionary(JsonObject* dictionary) = 0;
    virtual JsonObject* ToDictionary() = 0;
};

enum class JsonToken : int32_t
{
    None = 0,
    BeginObject = 1,
    EndObject = 2,
    BeginArray = 3,
    EndArray = 4,
    NameSeparator = 5,
    ValueSeparator = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

// The writers' growable UTF-16 text: plain memory written in place, one
// script string made from it at the end.
class JsonText
{
public:
    JsonText() = default;
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;
    ~JsonText();

    // Room for n more units at the end; Commit(k) keeps k of them.
    char16_t* Room(size_t n)
    {
        if (m_Size + n > m_Capacity)
            Grow(n);
        return m_Data + m_Size;
    }
    void Commit(size_t n) { m_Size += n; }
    void push_back(char16_t c) { *Room(1) = c, ++m_Size; }
    void append(std::u16string_view text);
    void append(size_t count, char16_t c);
    size_t size() const { return m_Size; }
    void Shrink(size_t size) { m_Size = size < m_Size ? size : m_Size; }
    std::u16string_view View() const { return {m_Data, m_Size}; }

private:
    void Grow(size_t n);
    char16_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

class Json
{
public:
    // Nesting deeper than this reads as null with an error line: the reader
    // recurses, and outside text must not run the stack out.
    static constexpr int32_t kMaxDepth = 512;

    // ArgumentNullException for null; the end-of-text failure
    // (System.Exception) for an empty text or one that ends inside a value.
    static System::Object* Parse(System::String* text);
    static System::Object* Deserialize(System::String* text);
    // InvalidCastException when the text holds another kind of value.
    static JsonObject* DeserializeDictionary(System::String* text);
    static JsonList* DeserializeList(System::String* text);
    // A JSON array of integers as boxed int32 values; null for null, a text
    // that does not parse, another kind of value, or an element that is no
    // integer or lies outside int32.
    static JsonList* DeserializeIntList(System::String* text);
    static bool DeserializeInto(IJsonSerializable* target, System::String* text);

    static System::String* Serialize(System::Object* value, bool pretty);
    static System::String* SerializeWithOption(JsonObject* dictionary, bool pretty);
    static System::String* SerializeList(JsonList* list, bool pretty);
    static System::String* SerializeObject(IJsonSerializable* source);
    // Uses the layout of the last serializing call.
    static System::String* SerializeValue(System::Object* value);

    // The shortest texts that read back to the value: integral values below
    // 2^63 in magnitude as integers, other finite values with a '.', NaN and
    // the infinities as null (JSON has no word for them).
    static void AppendDouble(JsonText& out, double value);
    static void AppendFloat(JsonText& out, float value);

    static bool GetPrettyPrint() { return s_PrettyPrint.load(std::memory_order_relaxed); }

private:
    // Only the layout of SerializeValue; each serializer keeps its own copy.
    static std::atomic<bool> s_PrettyPrint;
};

// One serialization: the layout flag is the serializer's own.
class JsonSerializer
{
public:
    explicit JsonSerializer(bool pretty) : m_Pretty(pretty) {}
    void WriteValue(System::Object* value);
    System::String* Result() const;
    std::u16string_view Text() const { return m_Builder.View(); }

private:
    void WriteString(std::u16string_view text);
    void WriteObject(JsonObject* object);
    void WriteHashtable(System::Collections::Hashtable* table);
    template <class Dictionary> void WriteDictionary(Dictionary* dictionary);
    template <class List> void WriteList(List* list);
    void WriteArrayList(System::Collections::ArrayList* list);
    template <class Value> void WriteMember(System::Object* key, const Value& value, bool last);
    template <class Value> void WriteElement(const Value& value, bool last);
    template <class Value> void WriteTyped(const Value& value);
    void OpenLine(std::u16string_view text);
    void Indented(std::u16string_view text);
    void LineEnd(std::u16string_view text);

    JsonText m_Builder;
    int32_t m_Indent = 0;
    int32_t m_Depth = 0;
    bool m_Pretty;
};

} // namespace Dravik

ZELKOR_ENUM(Dravik::JsonToken);
