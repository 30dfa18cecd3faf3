#pragma once
// Writing the save's records: one description of a record's members, handed
// either to a dictionary sink (ToDictionary) or to a text sink that writes
// the same members straight into compact JSON text, with the bytes the
// services' compact writer gives for the dictionary. The save file is
// written through the text sink, so a save builds no dictionary of boxed
// values for its big lists.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>
#include <vector>

namespace Quenmoor
{

// Compact JSON text, written member by member.
class SaveJsonWriter
{
public:
    void BeginObject() { Open(u'{'); }
    void EndObject() { Close(u'}'); }
    void BeginList() { Open(u'['); }
    void EndList() { Close(u']'); }
    // The next member's name; its value follows.
    void Key(System::String* key);
    void Int(int64_t value);
    void Bool(bool value);
    void Float(float value);
    void Text(System::String* text);
    // Any value the services' writer takes, written as it writes it.
    void Value(System::Object* value);
    System::String* Result() const;

private:
    void Open(char16_t bracket);
    void Close(char16_t bracket);
    // The separator before a value that is not a member's.
    void BeforeValue();
    void String(std::u16string_view text);

    Dravik::JsonText m_Text;
    std::vector<bool> m_First;
    bool m_AfterKey = false;
};

// The members of a list written as dictionaries; each sink gives its own
// element sink.
class SaveDictionarySink;
class SaveTextSink;

class SaveDictionaryElements
{
public:
    explicit SaveDictionaryElements(Dravik::JsonList* list) : m_List(list) {}
    void Value(System::Object* value) { m_List->Add(value); }
    template <class F> void Nested(F&& body);

private:
    Dravik::JsonList* m_List;
};

class SaveDictionarySink
{
public:
    using Elements = SaveDictionaryElements;

    explicit SaveDictionarySink(Dravik::JsonObject* dictionary) : m_Dictionary(dictionary) {}
    Dravik::JsonObject* Dictionary() const { return m_Dictionary; }

    void Int(System::String* key, int32_t value) { m_Dictionary->Set(key, zelkor::Box(value)); }
    void Bool(System::String* key, bool value) { m_Dictionary->Set(key, zelkor::Box(value)); }
    void Float(System::String* key, float value) { m_Dictionary->Set(key, zelkor::Box(value)); }
    void Value(System::String* key, System::Object* value) { m_Dictionary->Set(key, value); }
    void IntList(System::String* key, System::Collections::Generic::List<int32_t>* values);
    template <class F> void Nested(System::String* key, F&& body)
    {
        Dravik::JsonObject* nested = Dravik::JsonObject::New();
        SaveDictionarySink sink(nested);
        body(sink);
        m_Dictionary->Set(key, nested);
    }
    template <class F> void List(System::String* key, F&& body)
    {
        Dravik::JsonList* list = Dravik::JsonList::New();
        Elements elements(list);
        body(elements);
        m_Dictionary->Set(key, list);
    }
    // Members a helper puts into a dictionary, put here.
    template <class F> void Fill(F&& fill) { fill(m_Dictionary); }

private:
    Dravik::JsonObject* m_Dictionary;
};

template <class F> void SaveDictionaryElements::Nested(F&& body)
{
    Dravik::JsonObject* nested = Dravik::JsonObject::New();
    SaveDictionarySink sink(nested);
    body(sink);
    m_List->Add(nested);
}

class SaveTextElements
{
public:
    explicit SaveTextElements(SaveJsonWriter& writer) : m_Writer(writer) {}
    void Value(System::Object* value) { m_Writer.Value(value); }
    template <class F> void Nested(F&& body);

private:
    SaveJsonWriter& m_Writer;
};

class SaveTextSink
{
public:
    using Elements = SaveTextElements;

    explicit SaveTextSink(SaveJsonWriter& writer) : m_Writer(writer) {}
    SaveJsonWriter& Writer() const { return m_Writer; }

    void Int(System::String* key, int32_t value) { m_Writer.Key(key), m_Writer.Int(value); }
    void Bool(System::String* key, bool value) { m_Writer.Key(key), m_Writer.Bool(value); }
    void Float(System::String* key, float value) { m_Writer.Key(key), m_Writer.Float(value); }
    void Value(System::String* key, System::Object* value) { m_Writer.Key(key), m_Writer.Value(value); }
    void IntList(System::String* key, System::Collections::Generic::List<int32_t>* values);
    template <class F> void Nested(System::String* key, F&& body)
    {
        m_Writer.Key(key);
        m_Writer.BeginObject();
        body(*this);
        m_Writer.EndObject();
    }
    template <class F> void List(System::String* key, F&& body)
    {
        m_Writer.Key(key);
        m_Writer.BeginList();
        Elements elements(m_Writer);
        body(elements);
        m_Writer.EndList();
    }
    // The helper fills a dictionary of its own, whose members follow here.
    template <class F> void Fill(F&& fill)
    {
        Dravik::JsonObject* members = Dravik::JsonObject::New();
        fill(members);
        WriteMembers(members);
    }
    void WriteMembers(Dravik::JsonObject* members);

private:
    SaveJsonWriter& m_Writer;
};

template <class F> void SaveTextElements::Nested(F&& body)
{
    m_Writer.BeginObject();
    SaveTextSink sink(m_Writer);
    body(sink);
    m_Writer.EndObject();
}

} // namespace Quenmoor
