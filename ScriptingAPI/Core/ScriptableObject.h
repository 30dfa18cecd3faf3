#pragma once
// OrvexEngine.ScriptableObject: script data objects that live outside the
// scene. Made by CreateInstance; one made with the constructor still gets
// its engine object (with a warning).
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine
{

class ScriptableObject : public Object
{
    ZELKOR_CLASS(ScriptableObject, Object)

    void Ctor();
    static ScriptableObject* CreateInstance(System::String* className);
    static ScriptableObject* CreateInstanceFromType(System::Type* type);
    static ScriptableObject* CreateInstanceFromTypeOverload2(System::Type* type)
    {
        return CreateInstanceFromType(type);
    }

private:
    static void Internal_CreateScriptableObject(ScriptableObject* self);
};

} // namespace OrvexEngine
