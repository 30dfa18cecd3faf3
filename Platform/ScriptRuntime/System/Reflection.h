// Reflection over the class metadata: methods by name, binding flags and
// exact parameter types, assembly-qualified type names, member invocation by
// name, and run-time classes for C++ templates of script classes.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <initializer_list>

namespace System
{
class String;
class Type;
template <class T> class Array;
} // namespace System

namespace System::Reflection
{
// The binding flags the engine and the event code use.
enum BindingFlags : int32_t
{
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
    InvokeMethod = 256,
};
} // namespace System::Reflection

namespace zelkor
{

// A method declared on klass itself (bases are not searched) with exactly
// this name and these parameter classes, filtered by the binding flags
// (Instance / Static, Public / NonPublic); null when there is none.
ZelkorMethod* FindDeclaredMethod(ZelkorClass* klass, const char* name, int32_t bindingFlags,
                                 ZelkorClass* const* parameters, int32_t count);
ZelkorClass* MethodParameterClass(ZelkorMethod* method, int32_t index);
// bool, char, the sized integers, float, double and IntPtr.
bool IsPrimitive(ZelkorClass* klass);
// "Namespace.Name, Image, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
System::String* AssemblyQualifiedName(ZelkorClass* klass);
// By full name, or by an assembly-qualified name (then the image must match);
// null on a miss, also for a malformed name.
ZelkorClass* FindClassByName(System::String* name);
// Calls the method named name of type (bases searched) that the binding
// flags select and whose parameters take the arguments (null or empty for
// none). Instance calls need target. A miss raises MissingMethodException;
// an exception of the called method comes out unchanged.
System::Object* InvokeMember(ZelkorClass* type, System::String* name, int32_t bindingFlags, System::Object* target,
                             System::Array<System::Object*>* arguments);

// The script frames the calling thread entered through the runtime,
// innermost first (as many as fit); the frames carry no file positions.
int32_t CurrentScriptFrames(ZelkorMethod** out, int32_t capacity);

namespace detail
{
// The run-time class of one instantiation of a C++ template of script
// classes: "Name`N" (N the number of arguments, none without) in the namespace and image given, derived from parent,
// made once per argument list.
ZelkorClass* TemplateClassOf(const char* nameSpace, const char* name, const char* image, ZelkorClass* parent,
                             std::initializer_list<ZelkorClass*> arguments, int32_t instanceSize);
template <class T>
ZelkorClass* TemplateClass(const char* nameSpace, const char* name, const char* image, ZelkorClass* parent,
                           std::initializer_list<ZelkorClass*> arguments)
{
    return WithConstructorOf<T>(
        TemplateClassOf(nameSpace, name, image, parent, arguments, static_cast<int32_t>(sizeof(T))));
}
} // namespace detail

} // namespace zelkor

// In a C++ template of a script class, in place of ZELKOR_CLASS.
#define ZELKOR_TEMPLATE_CLASS(TYPE, BASE, NAMESPACE, NAME, IMAGE, ...)                                                 \
public:                                                                                                                \
    using ZelkorBase = BASE;                                                                                           \
    using ZelkorSelf = TYPE;                                                                                           \
    static ::ZelkorClass* ZelkorStaticClass()                                                                          \
    {                                                                                                                  \
        static ::ZelkorClass* const s_Class =                                                                          \
            ::zelkor::detail::TemplateClass<TYPE>(NAMESPACE, NAME, IMAGE, BASE::ZelkorStaticClass(), {__VA_ARGS__});   \
        return s_Class;                                                                                                \
    }                                                                                                                  \
    ::System::Object* ZelkorObjectOf() override                                                                        \
    {                                                                                                                  \
        return this;                                                                                                   \
    }
