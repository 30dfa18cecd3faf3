/*
 * Copies and frees message values by hand, since the records have no destructors. CopyConstruct
 * overwrites its target without freeing, so the target must own nothing, while Assign releases the
 * old content as well. A value's copy and destroy recurse through its element array, so a whole
 * tree is duplicated or released by one call at its root.
 */
#include "Runtime/FilesThreadsJobs/Utilities/ScriptMessageValue.h"

#include <cstring>

void ScriptMessageString::SetFromCString(const char* text, int newLength)
{
    if (text == nullptr)
    {
        length = 0;
        data = nullptr;
        return;
    }
    // A caller's own length must not exceed the readable bytes of text, since memcpy takes exactly
    // that many.
    if (newLength < 0)
        newLength = int(std::strlen(text));
    length = newLength;
    data = new char[size_t(newLength) + 1];
    std::memcpy(data, text, size_t(newLength));
    data[newLength] = 0;
}

void ScriptMessageString::CopyConstruct(const ScriptMessageString& source)
{
    length = source.length;
    // An empty text with a one-byte buffer is copied as null data, so readers must accept both
    // forms.
    if (source.length <= 0 || source.data == nullptr)
    {
        length = 0;
        data = nullptr;
        return;
    }
    data = new char[size_t(source.length) + 1];
    std::memcpy(data, source.data, size_t(source.length) + 1);
}

void ScriptMessageString::Assign(const ScriptMessageString& source)
{
    if (this == &source)
        return;
    Free();
    CopyConstruct(source);
}

void ScriptMessageString::Free()
{
    delete[] data;
    data = nullptr;
    length = 0;
}

void ScriptMessageValueArray::CopyConstruct(const ScriptMessageValueArray& source)
{
    count = source.count;
    if (source.count <= 0 || source.elements == nullptr)
    {
        count = 0;
        elements = nullptr;
        return;
    }
    // Fresh elements: kind 1, empty text, no elements.
    elements = new ScriptMessageValue[size_t(source.count)];
    for (int i = 0; i < count; ++i)
    {
        ScriptMessageValue& target = elements[i];
        const ScriptMessageValue& from = source.elements[i];
        target.kind = from.kind;
        target.intValue = from.intValue;
        target.floatValue = from.floatValue;
        target.text.Assign(from.text);
        target.elements.Assign(from.elements);
    }
}

void ScriptMessageValueArray::Assign(const ScriptMessageValueArray& source)
{
    if (this == &source)
        return;
    // Copy before destroying: the source may live inside this tree.
    ScriptMessageValueArray copy;
    copy.CopyConstruct(source);
    // The local has no destructor, so the assignment below hands its elements over without freeing
    // them.
    Destroy();
    *this = copy;
}

void ScriptMessageValueArray::Destroy()
{
    if (elements == nullptr)
        return;
    // Children go first, because delete[] on the elements frees neither their texts nor their
    // arrays.
    for (int i = count - 1; i >= 0; --i)
    {
        elements[i].elements.Destroy();
        delete[] elements[i].text.data;
    }
    delete[] elements;
}

void ScriptMessageValue::CopyConstruct(const ScriptMessageValue& source)
{
    kind = source.kind;
    intValue = source.intValue;
    floatValue = source.floatValue;
    text.CopyConstruct(source.text);
    elements.CopyConstruct(source.elements);
}

void ScriptMessageValue::Destroy()
{
    // Text and element pointers keep their old addresses, so overwrite the value before destroying
    // it again.
    elements.Destroy();
    delete[] text.data;
}

ScriptMessageValue MakeScriptMessageTextValue(const char* text)
{
    ScriptMessageValue value;
    value.kind = kScriptMessageString;
    value.intValue = -1;
    value.floatValue = -1.0f;
    value.text.SetFromCString(text, -1);
    return value;
}
