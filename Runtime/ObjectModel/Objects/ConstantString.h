#pragma once
// The name string of named objects and game objects: one pointer to the
// characters. Texts of the common-string table are shared as they are;
// any other text is a reference-counted copy in labelled memory, shared by
// copies of the string. Counts change atomically, so copies may be made and
// dropped on any thread.
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

class ConstantString
{
public:
    ConstantString();
    ConstantString(const ConstantString& other);
    ConstantString& operator=(const ConstantString& other);
    ~ConstantString();

    // Releases the current text, then takes a common string as it is or a
    // counted copy of text under label.
    void assign(const char* text, MemoryLabel label);
    // Shares other's text.
    void assign(const ConstantString& other);

    const char* c_str() const { return m_Text; }
    bool empty() const { return m_Text[0] == '\0'; }
    // Whether the text is a counted copy (not the empty or a common string).
    bool IsOwnedCopy() const;

private:
    void release();

    const char* m_Text;
};

// The common-string table installs its buffer and its lookup (the buffer's
// string equal to text, or the text itself when it already lies in the
// buffer; else null). Until then every non-empty text is copied.
using CommonStringLookup = const char* (*)(const char* text);
void SetConstantStringCommonStrings(const char* bufferBegin, const char* bufferEnd, CommonStringLookup lookup);
