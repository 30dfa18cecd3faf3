#pragma once
// Calling a static script method by name with one engine object as its
// argument (the object's script object), as far as the transforms need it.
// The script bridge's ScriptingInvocation replaces this: the bridge installs
// an invoker at its start-up; until then a call does nothing.
class Object;

struct StaticScriptMethod
{
    const char* assemblyName;
    const char* nameSpace;
    const char* className;
    const char* methodName;
};

using StaticScriptMethodInvoker = void (*)(const StaticScriptMethod& method, Object* argument);

// Null restores the no-op.
void SetStaticScriptMethodInvoker(StaticScriptMethodInvoker invoker);
void InvokeStaticScriptMethod(const StaticScriptMethod& method, Object* argument);
