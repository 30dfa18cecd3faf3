#pragma once
// The bases of components, game objects and assets.
#include "Runtime/ObjectModel/Objects/ConstantString.h"
#include "Runtime/ObjectModel/Objects/Object.h"

class EditorExtension : public Object
{
    ORVEX_OBJECT_CLASS(EditorExtension, Object, kClassIDEditorExtension)
};

class NamedObject : public EditorExtension
{
    ORVEX_ABSTRACT_OBJECT_CLASS(NamedObject, EditorExtension, kClassIDNamedObject)
public:
    const char* GetName() const override { return m_Name.c_str(); }
    // An equal name leaves the storage as it is.
    void SetName(const char* name) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    ConstantString m_Name;
};
