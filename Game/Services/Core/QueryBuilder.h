#pragma once
// Request addresses: QueryBuilder joins a base address and its query
// parameters; QueryParameterTable lets a subclass choose, from a shared table
// of named texts, which names go into an address and with which values.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace System::Collections::Generic
{
template <class T> class List;
}
namespace System::Text
{
class StringBuilder;
}

namespace Dravik
{

class QueryBuilder : public System::Object
{
    ZELKOR_CLASS(QueryBuilder, System::Object)

    void Ctor();

    void set_BaseAddress(System::String* address) { baseAddress = address; }
    // A name already present (letter case aside, ASCII rules) gets one more
    // value; the values are read back joined by ",".
    void AddParameter(System::String* name, System::String* value);
    void ClearParameters();
    int32_t ParameterCount() const;
    // base, then "?" name "=" value, "&" between parameters. Names and
    // values are percent-encoded as UTF-8 (unreserved characters kept):
    // they come from server and player text.
    System::String* ToString() override;

    static System::String* PercentEncode(System::String* text);

    System::String* baseAddress = nullptr;
    // Names in first-added order, and each name's values joined by ",".
    System::Collections::Generic::List<System::String*>* parameterNames = nullptr;
    System::Collections::Generic::List<System::String*>* parameterValues = nullptr;
    System::Text::StringBuilder* builder = nullptr;
};

struct NamedText
{
    System::String* name = nullptr;
    System::String* text = nullptr;

    static NamedText Make(System::String* name, System::String* text) { return NamedText{name, text}; }
    // "name=text".
    System::String* ToString() const;
};

class QueryParameterTable : public System::Object
{
    ZELKOR_CLASS(QueryParameterTable, System::Object)

    void Ctor();

    virtual bool Includes(System::String* name);
    virtual System::String* GetValue(System::String* name);

    // The query of base and the names that Includes accepts (null names: none).
    System::String* BuildAddress(System::String* baseAddress,
                                 System::Collections::Generic::List<System::String*>* names);

    static int32_t Count();
    // Two empty texts outside 0 .. Count - 1.
    static NamedText GetEntry(int32_t index);
    // Ordinal; -1 for a null or empty name.
    static int32_t IndexOf(System::String* name);
    // NullReferenceException before the first table exists.
    static bool Contains(System::String* name);

    static void ResetForTests() { entries = nullptr; }

    QueryBuilder* query = nullptr;
    static System::Collections::Generic::List<NamedText>* entries;
};

} // namespace Dravik

ZELKOR_VALUE_TYPE(Dravik::NamedText);
