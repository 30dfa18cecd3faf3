/*
 * Builds request addresses from a base and percent-encoded name=value pairs. QueryBuilder keeps
 * names and values in two parallel lists, where an index in one belongs to the same index in the
 * other, and turns them into text only in ToString. Its Ctor must run first, since the methods use
 * the lists unchecked. QueryParameterTable owns one such builder and refills it on each
 * BuildAddress call with the names that Includes accepts. Its lookups read a separate static list
 * that all tables share.
 */
#include "Game/Services/Core/QueryBuilder.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::QueryBuilder, "Dravik", "QueryBuilder", "Game")
{
    ZELKOR_FIELD(baseAddress, Private);
    ZELKOR_FIELD(parameterNames, Private);
    ZELKOR_FIELD(parameterValues, Private);
    ZELKOR_FIELD(builder, Private);
    ZELKOR_METHOD(Ctor);
    ZELKOR_METHOD(set_BaseAddress);
    ZELKOR_METHOD(AddParameter);
    ZELKOR_METHOD(ClearParameters);
}

ZELKOR_REGISTER_VALUE_TYPE(Dravik::NamedText, "Dravik", "NamedText", "Game")
{
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(text, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::QueryParameterTable, "Dravik", "QueryParameterTable", "Game")
{
    ZELKOR_FIELD(query, Private);
    ZELKOR_STATIC_FIELD(entries, Private);
    ZELKOR_METHOD(Ctor);
    ZELKOR_METHOD(Includes);
    ZELKOR_METHOD(GetValue);
    ZELKOR_METHOD(BuildAddress);
    ZELKOR_METHOD(Count);
    ZELKOR_METHOD(IndexOf);
    ZELKOR_METHOD(Contains);
}

namespace Dravik
{

using System::String;
using StringList = System::Collections::Generic::List<String*>;

namespace
{

// Null matches only null, so a null name and an empty one stay distinct although both give an
// empty view. Only A to Z are folded: "ID" matches "id", but accented letters must agree exactly.
bool SameNameIgnoringCase(const String* a, const String* b)
{
    const std::u16string_view x = a ? a->View() : std::u16string_view();
    const std::u16string_view y = b ? b->View() : std::u16string_view();
    if ((a == nullptr) != (b == nullptr) || x.size() != y.size())
        return false;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (size_t i = 0; i < x.size(); ++i)
        if (fold(x[i]) != fold(y[i]))
            return false;
    return true;
}

} // namespace

void QueryBuilder::Ctor()
{
    parameterNames = StringList::New();
    parameterValues = StringList::New();
    builder = zelkor::New<System::Text::StringBuilder>();
}

// A repeated name keeps its first spelling and position: "id" with "1", then "ID" with "2", leaves
// one parameter "id" holding "1,2". A null value for a known name changes nothing, and a stored
// null is replaced by the next real value.
void QueryBuilder::AddParameter(String* name, String* value)
{
    for (int32_t i = 0; i < parameterNames->Count(); ++i)
        if (SameNameIgnoringCase((*parameterNames)[i], name))
        {
            String* joined = (*parameterValues)[i];
            if (value)
                (*parameterValues)[i] = joined ? String::Concat(joined, ZSTR(","), value) : value;
            return;
        }
    // Both lists must grow together, or later values would pair with the wrong names.
    parameterNames->Add(name);
    parameterValues->Add(value);
}

void QueryBuilder::ClearParameters()
{
    parameterNames->Clear();
    parameterValues->Clear();
}

int32_t QueryBuilder::ParameterCount() const
{
    return parameterNames->Count();
}

// Works on bytes, not characters, so a letter outside ASCII yields several escapes: é is C3 A9 in
// UTF-8 and becomes "%C3%A9".
String* QueryBuilder::PercentEncode(String* text)
{
    if (!text)
        return String::Empty();
    const std::string utf8 = text->ToUtf8();
    std::string out;
    out.reserve(utf8.size());
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : utf8)
    {
        // Plain char may be signed; without the cast a byte such as C3 would be negative and the
        // shift below would index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved)
            out.push_back(ch);
        else
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return String::New(std::string_view(out));
}

String* QueryBuilder::ToString()
{
    // The same builder serves every call, so the text of the previous call has to be dropped
    // first.
    builder->set_Length(0);
    builder->Append(baseAddress);
    for (int32_t i = 0; i < parameterNames->Count(); ++i)
    {
        builder->Append(i == 0 ? ZSTR("?") : ZSTR("&"));
        builder->Append(PercentEncode((*parameterNames)[i]));
        builder->Append(ZSTR("="));
        // Each value is encoded on its own so the joining commas stay commas.
        String* values = (*parameterValues)[i];
        // A null value still leaves "name=" in the address.
        if (!values)
            continue;
        const std::u16string_view all = values->View();
        size_t start = 0;
        // The loop runs one step past the last character so that the end of the text closes the
        // final piece just as a comma does: "a b,c" is written as "a%20b,c".
        for (size_t at = 0; at <= all.size(); ++at)
            if (at == all.size() || all[at] == u',')
            {
                if (start > 0)
                    builder->Append(ZSTR(","));
                builder->Append(PercentEncode(String::FromUtf16(all.data() + start, static_cast<int32_t>(at - start))));
                start = at + 1;
            }
    }
    return builder->ToString();
}

String* NamedText::ToString() const
{
    return String::Concat(name ? name : String::Empty(), ZSTR("="), text ? text : String::Empty());
}

System::Collections::Generic::List<NamedText>* QueryParameterTable::entries;

void QueryParameterTable::Ctor()
{
    query = zelkor::New<QueryBuilder>();
    // Only the first table creates the list; replacing it later would drop the entries the other
    // tables read.
    if (!entries)
        entries = System::Collections::Generic::List<NamedText>::New();
}

// The base accepts no name, so without an override BuildAddress returns the base address alone.
bool QueryParameterTable::Includes(String*)
{
    return false;
}

String* QueryParameterTable::GetValue(String*)
{
    return String::Empty();
}

String* QueryParameterTable::BuildAddress(String* baseAddress, StringList* names)
{
    query->set_BaseAddress(baseAddress);
    // Without this, values from an earlier call would be joined to the new ones under the same
    // name.
    query->ClearParameters();
    if (names)
        for (int32_t i = 0; i < names->Count(); ++i)
        {
            String* name = (*names)[i];
            if (Includes(name))
                query->AddParameter(name, GetValue(name));
        }
    return query->ToString();
}

int32_t QueryParameterTable::Count()
{
    return entries ? entries->Count() : 0;
}

NamedText QueryParameterTable::GetEntry(int32_t index)
{
    if (entries && index >= 0 && index < Count())
        return (*entries)[index];
    return NamedText::Make(String::Empty(), String::Empty());
}

// Compares exactly, unlike the matching in AddParameter: "Id" does not find "id". Among duplicates
// the first entry wins, and entries with a null name are passed over.
int32_t QueryParameterTable::IndexOf(String* name)
{
    if (!name || name->get_Length() == 0 || !entries)
        return -1;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        const String* entryName = (*entries)[i].name;
        if (entryName && entryName->View() == name->View())
            return i;
    }
    return -1;
}

bool QueryParameterTable::Contains(String* name)
{
    zelkor::NotNull(entries);
    return IndexOf(name) >= 0;
}

} // namespace Dravik
