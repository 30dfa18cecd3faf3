#pragma once
// Text or bytes from the data files. Below the script bridge so that assets
// made of text (scripts, shaders) can derive from it in their own layers.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"

#include <cstddef>

constexpr int kClassIDTextAsset = 49;

class TextAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(TextAsset, NamedObject, kClassIDTextAsset)
public:
    const EngineString& GetScriptText() const { return m_Script; }
    // Virtual: a shader rebuilds itself from new text.
    // Null text: empty.
    virtual bool SetScriptText(const char* text, size_t length)
    {
        if (text != nullptr)
            m_Script.assign(text, length);
        else
            m_Script.clear();
        return true;
    }
    const EngineString& GetPathName() const { return m_PathName; }
    void SetPathName(const char* path) { m_PathName = path; }
    // "" for plain text; a script's class name.
    virtual const char* GetScriptClassName() const { return ""; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    EngineString m_Script;
    EngineString m_PathName;
};
