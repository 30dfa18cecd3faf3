#pragma once
// Every engine call into script code: a method, a target, up to ten typed
// arguments; a script exception is logged and reported, never unwound
// through engine code.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

class Object;

struct InvocationArguments
{
    static constexpr int kMaxArguments = 10;
    enum Code
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kStruct = 5,
        kArray = 6,
        kEnum = 7,
        kInt64 = 8,
        kIntPtr = 9,
    };

    InvocationArguments();

    // Each adder refuses (false, nothing stored) once ten are held.
    bool AddBoolean(bool value);
    bool AddInt(int32_t value);
    bool AddFloat(float value);
    bool AddString(const char* utf8);
    bool AddObject(ScriptingObjectPtr object);
    bool AddStruct(void* value);
    bool AddArray(ScriptingArrayPtr array);
    bool AddEnum(int32_t value);
    bool AddInt64(int64_t value);
    bool AddIntPtr(void* value);

    int Count() const { return count; }
    void** Entries() { return entries; }

    uint64_t values[kMaxArguments];
    void* entries[kMaxArguments];
    int types[kMaxArguments];
    int count; // entries at and past it are unset

private:
    bool AddValue(int code, const void* value, size_t size);
    bool AddReference(int code, void* reference);
};

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method) : method(method) {}

    // The result (boxed for values), or null with the exception kept here
    // and in *exceptionOut.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exceptionOut = nullptr);
    bool InvokeBoolean(ScriptingExceptionPtr* exceptionOut = nullptr);
    // The same without boxing the result (a parameterless method).
    bool InvokeBooleanUnboxed(ScriptingExceptionPtr* exceptionOut = nullptr);

    ScriptingMethodPtr method = nullptr;
    ScriptingObjectPtr object = nullptr;
    Object* logContext = nullptr;
    bool logException = true;
    ScriptingExceptionPtr exception = nullptr;

protected:
    ScriptingObjectPtr InvokeWith(void** arguments, ScriptingExceptionPtr* exceptionOut);
    // Logs and reports the held exception.
    void Report();
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method) : ScriptingInvocationNoArgs(method) {}
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);
    static ScriptingInvocation ScriptingInvocationByName(const char* assembly, const char* nameSpace,
                                                         const char* className, const char* methodName);

    bool AddBoolean(bool value) { return arguments.AddBoolean(value); }
    bool AddInt(int32_t value) { return arguments.AddInt(value); }
    bool AddFloat(float value) { return arguments.AddFloat(value); }
    bool AddString(const char* utf8) { return arguments.AddString(utf8); }
    bool AddObject(ScriptingObjectPtr value) { return arguments.AddObject(value); }
    bool AddStruct(void* value) { return arguments.AddStruct(value); }
    bool AddArray(ScriptingArrayPtr value) { return arguments.AddArray(value); }
    bool AddEnum(int32_t value) { return arguments.AddEnum(value); }
    bool AddInt64(int64_t value) { return arguments.AddInt64(value); }
    bool AddIntPtr(void* value) { return arguments.AddIntPtr(value); }

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exceptionOut = nullptr);
    bool InvokeBoolean(ScriptingExceptionPtr* exceptionOut = nullptr);
    // The method's parameter count equals the argument count.
    bool Check() const;
    // Lowers the argument count to the method's parameter count first.
    bool CheckTrimmed();
    // Invokes only a valid invocation; null otherwise.
    ScriptingObjectPtr InvokeIfValid(ScriptingExceptionPtr* exceptionOut = nullptr);

    InvocationArguments arguments;
};

// The report of an invocation's exception: logged with the context (unless
// logException is false), then handed to the domain's handlers.
void ReportInvocationException(ScriptingExceptionPtr exception, Object* logContext, bool logException = true);

// The invocation with the script object of an engine object as its one
// argument.
ScriptingObjectPtr InvokeWithEngineObject(ScriptingMethodPtr method, Object* argument);
// Runs the parameterless constructor; an exception is logged.
void RunDefaultConstructor(ScriptingObjectPtr object);

enum : uint32_t
{
    kFindInstanceOnly = 1,
    kFindStaticOnly = 2,
    kFindNoParameters = 4,
    kFindNoBases = 8,
};
// The first own method of that name and count (-1: any) that passes the
// filter, then the bases' unless kFindNoBases.
ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int argumentCount, uint32_t flags);
ScriptingMethodPtr FindMethodByName(const char* assembly, const char* nameSpace, const char* className,
                                    const char* methodName);
ScriptingMethodPtr FindMethodBelow(ScriptingClassPtr klass, const char* name, ScriptingClassPtr stopClass);
ScriptingClassPtr FirstNonGenericBase(ScriptingClassPtr klass, ScriptingClassPtr stopClass);

// Whether invocation exceptions also go to the domain's handlers (on).
void SetReportUnhandledExceptions(bool report);
