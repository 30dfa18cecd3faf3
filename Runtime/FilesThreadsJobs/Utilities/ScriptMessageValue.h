#pragma once
// The values a native message to a script carries: a text and a tree of
// values. Plain records with explicit copy and destroy, so the message queue
// decides when each happens; every copy is deep, nothing is shared.
struct ScriptMessageValue;

struct ScriptMessageString
{
    int length = 0;
    char* data = nullptr; // length + 1 bytes ending in 0, or null

    // Null text gives the empty text; length -1 means strlen.
    void SetFromCString(const char* text, int length);
    void CopyConstruct(const ScriptMessageString& source);
    void Assign(const ScriptMessageString& source);
    void Free();
};

struct ScriptMessageValueArray
{
    int count = 0;
    ScriptMessageValue* elements = nullptr;

    void CopyConstruct(const ScriptMessageValueArray& source);
    void Assign(const ScriptMessageValueArray& source);
    // Frees the tree; count and pointer stay for the owner to overwrite.
    void Destroy();
};

enum ScriptMessageValueKind
{
    kScriptMessageNull = 1,
    kScriptMessageInt = 2,
    kScriptMessageFloat = 3,
    kScriptMessageString = 4,
    kScriptMessageArray = 5,
};

struct ScriptMessageValue
{
    int kind = kScriptMessageNull;
    int intValue = 0;
    float floatValue = 0.0f;
    ScriptMessageString text;
    ScriptMessageValueArray elements;

    void CopyConstruct(const ScriptMessageValue& source);
    void Destroy();
};

// What PostScriptMessage sends: kind 4, -1, -1.0, the text, no elements.
ScriptMessageValue MakeScriptMessageTextValue(const char* text);
