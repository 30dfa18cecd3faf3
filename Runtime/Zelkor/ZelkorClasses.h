#pragma once
// Script classes the script manager's work tests objects against, found by
// name once (the runtime's classes never change while it runs).
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <string>

// A class of namespace "OrvexEngine" in any loaded image; null when none.
ScriptingClassPtr EngineScriptClass(const char* name);
ScriptingClassPtr SystemObjectClass();
ScriptingClassPtr EnumeratorInterfaceClass();
bool IsSubclassOrSame(ScriptingClassPtr klass, ScriptingClassPtr base);
bool MethodReturnsEnumerator(ScriptingMethodPtr method);
// The class name with its enclosing classes, joined by '+'.
std::string NestedClassName(ScriptingClassPtr klass);
