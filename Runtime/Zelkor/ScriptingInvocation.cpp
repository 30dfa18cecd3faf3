/*
 * Calls script methods from native code: finds a method by name, packs typed arguments, invokes it
 * and reports what it throws. Arguments collect as an array of pointers, with values pointing into
 * the argument object's own storage and references passed as they are. An invocation that throws
 * stores the exception, copies it to the caller's out pointer if there is one, reports it and
 * returns null or false. The lookups climb from a class through its bases and differ in where they
 * stop.
 */
#include "Runtime/Zelkor/ScriptingInvocation.h"

#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorManager.h"

#include <atomic>
#include <cstring>

namespace
{
// Governs only the call to the domain's handlers; logging is decided by each invocation's own
// flag.
std::atomic<bool> s_ReportUnhandled{true};
}

void SetReportUnhandledExceptions(bool report)
{
    s_ReportUnhandled = report;
}

// Only the count starts at zero: a slot is written whole when its argument
// is added and nothing reads past the count, and clearing every slot of
// every invocation showed in the invoke benchmark.
InvocationArguments::InvocationArguments() : count(0) {}

bool InvocationArguments::AddValue(int code, const void* value, size_t size)
{
    // A full list returns false and changes nothing, so a caller that ignores the result invokes
    // with fewer arguments than it added.
    if (count >= kMaxArguments)
        return false;
    // Clears the whole slot because the copy may be shorter: a bool writes one byte and the rest
    // stay zero. The size must not exceed one slot.
    values[count] = 0;
    std::memcpy(&values[count], value, size);
    // Points into this object's own storage, so the entry is good only while the object stays
    // alive and in place.
    entries[count] = &values[count];
    types[count] = code;
    ++count;
    return true;
}

bool InvocationArguments::AddReference(int code, void* reference)
{
    if (count >= kMaxArguments)
        return false;
    entries[count] = reference;
    types[count] = code;
    ++count;
    return true;
}

bool InvocationArguments::AddBoolean(bool value)
{
    return AddValue(kBoolean, &value, sizeof(value));
}
bool InvocationArguments::AddInt(int32_t value)
{
    return AddValue(kInt, &value, sizeof(value));
}
bool InvocationArguments::AddFloat(float value)
{
    return AddValue(kFloat, &value, sizeof(value));
}
bool InvocationArguments::AddString(const char* utf8)
{
    // AddReference tests this too, but by then a script string would have been made for nothing.
    if (count >= kMaxArguments)
        return false;
    return AddReference(kString, ScriptingStringNew(utf8));
}
bool InvocationArguments::AddObject(ScriptingObjectPtr object)
{
    return AddReference(kObject, object);
}
// Keeps the caller's address without copying, so the struct must live unchanged until the invoke,
// unlike an int or float, which is copied when added.
bool InvocationArguments::AddStruct(void* value)
{
    return AddReference(kStruct, value);
}
bool InvocationArguments::AddArray(ScriptingArrayPtr array)
{
    return AddReference(kArray, array);
}
bool InvocationArguments::AddEnum(int32_t value)
{
    return AddValue(kEnum, &value, sizeof(value));
}
bool InvocationArguments::AddInt64(int64_t value)
{
    return AddValue(kInt64, &value, sizeof(value));
}
bool InvocationArguments::AddIntPtr(void* value)
{
    return AddValue(kIntPtr, &value, sizeof(value));
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeWith(void** arguments, ScriptingExceptionPtr* exceptionOut)
{
    // An invocation can be used again, so the previous call's exception must not be taken for this
    // one's.
    exception = nullptr;
    ZelkorObject* result = zelkor_runtime_invoke(method, object, arguments, &exception);
    // Written on success too, as null. Taking the exception this way does not silence the report
    // below.
    if (exceptionOut)
        *exceptionOut = exception;
    if (exception == nullptr)
        return ToScripting(result);
    Report();
    // A method may return null of its own accord, so null alone does not prove a throw; the stored
    // exception does.
    return nullptr;
}

bool ScriptingInvocationNoArgs::InvokeBooleanUnboxed(ScriptingExceptionPtr* exceptionOut)
{
    exception = nullptr;
    bool result = false;
    // The runtime writes the bool straight into the local, so there is no boxed result to unbox.
    // If it reports that nothing was returned, the answer is false.
    const bool returned = zelkor_runtime_invoke_into(method, object, nullptr, &result, &exception);
    if (exceptionOut)
        *exceptionOut = exception;
    if (exception == nullptr)
        return returned && result;
    Report();
    return false;
}

// The two steps are independent: with logging off, the domain's listeners still hear of the
// exception.
void ReportInvocationException(ScriptingExceptionPtr exception, Object* logContext, bool logException)
{
    if (logException)
        LogScriptException(exception, logContext);
    // The line above is the report; the domain's handlers hear of it too,
    // but the runtime's own no-listener line would log it a second time.
    if (s_ReportUnhandled && zelkor_unhandled_exception_has_listeners())
        zelkor_unhandled_exception(exception);
}

void ScriptingInvocationNoArgs::Report()
{
    ReportInvocationException(exception, logContext, logException);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingExceptionPtr* exceptionOut)
{
    return InvokeWith(nullptr, exceptionOut);
}

namespace
{
// Reads the boxed result as a bool, so the method must return one; a throw or a null result counts
// as false.
bool BooleanOf(ScriptingObjectPtr result, ScriptingExceptionPtr exception)
{
    return exception == nullptr && result != nullptr && *static_cast<bool*>(zelkor_object_unbox(ToZelkor(result)));
}
} // namespace

bool ScriptingInvocationNoArgs::InvokeBoolean(ScriptingExceptionPtr* exceptionOut)
{
    ScriptingObjectPtr result = Invoke(exceptionOut);
    return BooleanOf(result, exception);
}

// Takes the first non-generic method of that name whatever its parameters, so overloads are not
// told apart. A null class or unknown name leaves a null method, which Check detects but Invoke
// does not test for.
ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
    : ScriptingInvocationNoArgs(klass ? FindMethod(klass, methodName, -1, 0) : nullptr)
{
}

ScriptingInvocation ScriptingInvocation::ScriptingInvocationByName(const char* assembly, const char* nameSpace,
                                                                   const char* className, const char* methodName)
{
    return ScriptingInvocation(FindMethodByName(assembly, nameSpace, className, methodName));
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exceptionOut)
{
    return InvokeWith(arguments.count ? arguments.entries : nullptr, exceptionOut);
}

bool ScriptingInvocation::InvokeBoolean(ScriptingExceptionPtr* exceptionOut)
{
    ScriptingObjectPtr result = Invoke(exceptionOut);
    return BooleanOf(result, exception);
}

bool ScriptingInvocation::Check() const
{
    return method != nullptr && zelkor_method_get_param_count(method) == arguments.count;
}

// Drops surplus arguments from the end for good, then checks the count. Three arguments for a
// one-parameter method shrink to one and pass; one argument for a two-parameter method stays at
// one and fails.
bool ScriptingInvocation::CheckTrimmed()
{
    if (method == nullptr)
        return false;
    const int parameters = zelkor_method_get_param_count(method);
    if (arguments.count > parameters)
        arguments.count = parameters;
    return Check();
}

ScriptingObjectPtr ScriptingInvocation::InvokeIfValid(ScriptingExceptionPtr* exceptionOut)
{
    if (!Check())
        return nullptr;
    return Invoke(exceptionOut);
}

ScriptingObjectPtr InvokeWithEngineObject(ScriptingMethodPtr method, Object* argument)
{
    ScriptingInvocation invocation(method);
    invocation.AddObject(GetOrCreateScriptObjectOf(argument));
    return invocation.Invoke();
}

void RunDefaultConstructor(ScriptingObjectPtr object)
{
    // A throwing constructor is logged, but the caller is not told and the object stays as the
    // constructor left it.
    ZelkorObject* exception = nullptr;
    zelkor_runtime_object_init(ToZelkor(object), &exception);
    if (exception)
        LogScriptException(exception, nullptr);
}

// Searches the class itself before its bases, so a derived method wins. A mismatch only skips that
// one method: a search for "Update" with 0 arguments passes over Update(int) and can still find
// Update() further on or in a base. An argument count of -1 accepts any number.
ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int argumentCount, uint32_t flags)
{
    for (; klass; klass = zelkor_class_get_parent(klass))
    {
        // The iterator belongs to one class's method list, so each class has to start from null.
        void* iterator = nullptr;
        while (ScriptingMethodPtr method = zelkor_class_get_methods(klass, &iterator))
        {
            if (std::strcmp(zelkor_method_get_name(method), name) != 0)
                continue;
            const int parameters = zelkor_method_get_param_count(method);
            if ((argumentCount != -1 && parameters != argumentCount) || zelkor_method_is_generic(method))
                continue;
            const bool instance = zelkor_method_is_instance(method);
            if (((flags & kFindInstanceOnly) && !instance) || ((flags & kFindStaticOnly) && instance) ||
                ((flags & kFindNoParameters) && parameters != 0))
                continue;
            return method;
        }
        // Tested after the method loop, so the starting class is searched even with this flag.
        if (flags & kFindNoBases)
            break;
    }
    return nullptr;
}

ScriptingMethodPtr FindMethodByName(const char* assembly, const char* nameSpace, const char* className,
                                    const char* methodName)
{
    // The script manager's search: the core library, then every image it
    // loaded, whatever assembly the caller names. Without one (tests that
    // bring only a common table) the named assembly is all there is.
    const ZelkorManager* manager = GetZelkorManagerPtr();
    ScriptingClassPtr klass =
        manager ? manager->FindClass(assembly, nameSpace, className) : FindScriptClass(assembly, nameSpace, className);
    return klass ? FindMethod(klass, methodName, -1, 0) : nullptr;
}

// The stop class itself is not searched. Each step looks at one class only, since letting
// FindMethod climb by itself would run past the stop class. A null stop class searches the whole
// chain.
ScriptingMethodPtr FindMethodBelow(ScriptingClassPtr klass, const char* name, ScriptingClassPtr stopClass)
{
    for (; klass && klass != stopClass; klass = zelkor_class_get_parent(klass))
        if (ScriptingMethodPtr method = FindMethod(klass, name, -1, kFindNoBases))
            return method;
    return nullptr;
}

// Returns the class itself when it is not generic. The climb also ends at the stop class, which is
// returned even if generic, and gives null when the chain runs out.
ScriptingClassPtr FirstNonGenericBase(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    while (klass && klass != stopClass && zelkor_class_is_generic(klass))
        klass = zelkor_class_get_parent(klass);
    return klass;
}
