// Invocation, raising and the unhandled-exception report.
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "Platform/ScriptRuntime/System/Environment.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <execinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace zelkor::detail
{

// Runs script methods for native callers and turns whatever they raise into a script exception
// object. An invoke entry point pushes the method on a per-thread frame stack and calls the
// method's invoker. If that throws, CurrentException maps the C++ exception to a script one and
// Deliver puts it in the caller's slot or reports it as unhandled. Raise works in the other
// direction: it stamps the trace from the same frame stack and throws. The fault handler prints
// that stack too before it aborts.
struct ExceptionAccess
{
    static void SetMessage(System::Exception* exception, System::String* message) { exception->m_Message = message; }
    static System::String* StackTrace(System::Exception* exception) { return exception->m_StackTrace; }
    static void SetStackTrace(System::Exception* exception, System::String* text) { exception->m_StackTrace = text; }
};

namespace
{

// The script frames this thread entered through the runtime, outermost
// first; deeper ones are counted but not kept. Metadata only: nothing the
// collector must see.
constexpr int kMaxScriptFrames = 64;
thread_local ZelkorMethod* t_Frames[kMaxScriptFrames];
thread_local int t_FrameDepth = 0;

struct FrameScope
{
    explicit FrameScope(ZelkorMethod* method)
    {
        // Past 64 nested calls the depth still grows but nothing is stored, so the plain decrement
        // in the destructor stays balanced. At depth 70 the array holds the 64 outermost methods,
        // and readers must clamp the depth before indexing.
        if (t_FrameDepth < kMaxScriptFrames)
            t_Frames[t_FrameDepth] = method;
        ++t_FrameDepth;
    }
    ~FrameScope() { --t_FrameDepth; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

// One "Namespace.Class:Method()" line per frame, innermost first.
System::String* FormatFrames()
{
    const int depth = t_FrameDepth < kMaxScriptFrames ? t_FrameDepth : kMaxScriptFrames;
    // Null rather than an empty string, so an exception raised outside any frame keeps an unset
    // trace and a later Raise under a frame can still fill it.
    if (depth <= 0)
        return nullptr;
    std::string text;
    for (int i = depth - 1; i >= 0; --i)
    {
        ZelkorMethod* method = t_Frames[i];
        text += method->m_Class->m_FullName + ":" + method->m_Name + "()\n";
    }
    return System::String::New(text.c_str());
}

void WriteAll(const char* text, size_t length)
{
    while (length > 0)
    {
        // A write may take only part of the text, so the loop goes on from where it stopped. An
        // error or a zero count drops the rest, as there is nowhere left to report it.
        const ssize_t written = ::write(2, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void WriteText(const char* text)
{
    WriteAll(text, std::strlen(text));
}

// Digits without printf, which a signal handler may not call.
void WriteNumber(uintptr_t value, unsigned base)
{
    char digits[2 + 2 * sizeof(value)];
    size_t at = sizeof(digits);
    // Division yields the lowest digit first, so the buffer is filled from its end: 255 in base 16
    // stores f, f, x, 0 backwards and prints as 0xff. Testing after the first digit makes zero
    // print as 0 instead of nothing.
    do
    {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    if (base == 16)
    {
        digits[--at] = 'x';
        digits[--at] = '0';
    }
    WriteAll(digits + at, sizeof(digits) - at);
}

// The native side of a fault: the address, the thread and its frames. A
// fault outside script code (a worker, a shut-down step) has only these.
void WriteNativeReport(const char* name, const siginfo_t* info)
{
    WriteText(name);
    // A signal the kernel raised for an access carries its address; one
    // sent by a process does not.
    if (info != nullptr && info->si_code > 0)
    {
        WriteText(" at address ");
        WriteNumber(reinterpret_cast<uintptr_t>(info->si_addr), 16);
    }
    // The kernel writes at most 16 bytes including the terminator, so the last byte stays zero.
    char thread[17] = {};
    prctl(PR_GET_NAME, thread, 0, 0, 0);
    WriteText(" on thread \"");
    WriteText(thread);
    WriteText("\" (");
    WriteNumber(uintptr_t(gettid()), 10);
    WriteText("); native frames, innermost first:\n");
    constexpr int kMaxNativeFrames = 48;
    void* frames[kMaxNativeFrames];
    const int count = backtrace(frames, kMaxNativeFrames);
    for (int i = 0; i < count; ++i)
    {
        WriteText("  ");
        // Writes straight to the descriptor; backtrace_symbols would allocate its result, which a
        // handler interrupting the allocator cannot do. One frame per call leaves room for the
        // indent.
        backtrace_symbols_fd(frames + i, 1, 2);
    }
}

// A fault in native code under script frames cannot be turned into a script
// exception: say where it was and abort. Only async-signal-safe calls here
// (backtrace's library is loaded when the handlers are installed).
void FaultHandler(int signal, siginfo_t* info, void*)
{
    const char* name = signal == SIGFPE ? "Fatal SIGFPE" : "Fatal SIGSEGV";
    WriteText(name);
    WriteText(" in the script runtime; script frames, innermost first:\n");
    const int depth = t_FrameDepth < kMaxScriptFrames ? t_FrameDepth : kMaxScriptFrames;
    for (int i = depth - 1; i >= 0; --i)
    {
        WriteText("  ");
        // The strings are read in place with their sizes; joining them as FormatFrames does would
        // allocate inside the handler.
        WriteAll(t_Frames[i]->m_Class->m_FullName.data(), t_Frames[i]->m_Class->m_FullName.size());
        WriteText(":");
        WriteAll(t_Frames[i]->m_Name.data(), t_Frames[i]->m_Name.size());
        WriteText("()\n");
    }
    if (depth == 0)
        WriteText("  (none)\n");
    // Comes after the script frames, so those are already out if walking the native stack faults
    // in turn.
    WriteNativeReport(name, info);
    // Puts back the default action first, so that abort ends the process without running a SIGABRT
    // handler installed elsewhere.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void InstallFaultHandlers()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &FaultHandler;
    // SA_SIGINFO selects the three-argument handler, which receives the fault address.
    // SA_RESETHAND restores the default action on entry, so a second fault of the same kind inside
    // the handler ends the process instead of re-entering it.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // The first backtrace loads the unwinder, which allocates: not in the
    // handler.
    void* frame[1];
    backtrace(frame, 1);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGFPE, &action, nullptr);
}

namespace
{

System::Exception* FromCppException(const char* what)
{
    return NewException(ClassOf<System::Exception>(), what);
}

// The script exception that the current C++ exception stands for; called in
// a catch block. Never throws.
System::Exception* CurrentException()
{
    try
    {
        // Rethrowing lets the catch clauses sort the exception by type; with no exception in
        // flight this would terminate. The bad_alloc clause must stand before std::exception, its
        // base, and its empty body leads on to the out-of-memory exception at the end.
        throw;
    }
    catch (const ScriptException& raised)
    {
        return raised.Exception();
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (const std::exception& other)
    {
        // Making the script exception allocates and may run a constructor, so it can fail as well.
        // The failure is swallowed and control falls through to the out-of-memory exception below.
        try
        {
            return FromCppException(other.what());
        }
        catch (...)
        {
        }
    }
    catch (...)
    {
        try
        {
            return FromCppException("A C++ exception of unknown type");
        }
        catch (...)
        {
        }
    }
    // Reached for bad_alloc and after a failed wrapping. Null is the last resort when even this
    // object cannot be made.
    try
    {
        return NewException(ClassOf<System::OutOfMemoryException>(), nullptr);
    }
    catch (...)
    {
        return nullptr;
    }
}

void Deliver(System::Exception* exception, ZelkorObject** slot)
{
    // A caller that passes no slot has declined to handle the exception, so it goes to the
    // domain's listeners or the log instead of being lost.
    if (slot)
        *slot = exception;
    else
        zelkor_unhandled_exception(exception);
}

std::string DescribeException(System::Object* exception)
{
    try
    {
        // ToString may raise in its turn; a fixed text then takes its place, so that reporting one
        // exception does not start another.
        System::String* text = exception ? exception->ToString() : nullptr;
        return text ? text->ToUtf8() : std::string("(null)");
    }
    catch (...)
    {
        return "(an exception whose text raised an exception)";
    }
}

} // namespace

System::Exception* NewException(ZelkorClass* klass, const char* utf8Message)
{
    // The class must be finalized before the allocation, which relies on its instance size and
    // construct function.
    FinalizeClass(klass);
    auto* exception = static_cast<System::Exception*>(AllocateUninitialized(klass));
    System::String* message = utf8Message ? System::String::New(utf8Message) : nullptr;
    // Only the class's own parameterless constructor is used; without one the object keeps its
    // state from allocation. It is called through m_Invoke directly, so it adds no script frame
    // and anything it raises passes to the caller of NewException.
    ZelkorMethod* ctor = zelkor_class_get_method_from_name(klass, ".ctor", 0, ZELKOR_FIND_NO_BASES);
    if (ctor)
        ctor->m_Invoke(ctor, exception, nullptr);
    // Set after the constructor has run, which could otherwise overwrite it. A null message leaves
    // whatever the constructor chose.
    if (message)
        ExceptionAccess::SetMessage(exception, message);
    return exception;
}

[[noreturn]] void RaiseNullReference()
{
    Raise<System::NullReferenceException>();
}

[[noreturn]] void RaiseInvalidCast(System::Object* object, ZelkorClass* target)
{
    // Both pointers are read here, so neither may be null; CheckTarget deals with a null object
    // before it calls this.
    std::string message = FormatText("An object of class %s is not a %s", object->GetClass()->m_FullName.c_str(),
                                     target->m_FullName.c_str());
    Raise<System::InvalidCastException>(message.c_str());
}

[[noreturn]] void RaiseIndexOutOfRange()
{
    Raise<System::IndexOutOfRangeException>();
}

[[noreturn]] void RaiseNullReferenceNoMessage()
{
    Raise<System::NullReferenceException>("");
}

[[noreturn]] void RaiseDivideByZero()
{
    Raise<System::DivideByZeroException>();
}

[[noreturn]] void RaiseDivisionOverflow()
{
    Raise<System::OverflowException>();
}

int32_t CurrentFrames(ZelkorMethod** out, int32_t capacity)
{
    const int depth = t_FrameDepth < kMaxScriptFrames ? t_FrameDepth : kMaxScriptFrames;
    int32_t count = 0;
    // Fills from the innermost stored frame outwards, so a short buffer loses the outermost ones:
    // with depth 5 and capacity 2 it gets entries 4 and 3. A capacity of zero or less writes
    // nothing and returns 0.
    for (int i = depth - 1; i >= 0 && count < capacity; --i)
        out[count++] = t_Frames[i];
    return count;
}

} // namespace zelkor::detail

using namespace zelkor::detail;

namespace zelkor
{

int32_t CurrentScriptFrames(ZelkorMethod** out, int32_t capacity)
{
    return CurrentFrames(out, capacity);
}

// The strong handle keeps the script exception alive while the C++ exception is in flight,
// wherever the C++ runtime stores it.
ScriptException::ScriptException(System::Exception* exception) : m_Handle(zelkor_gchandle_new(exception, true)) {}

// Each copy makes a handle of its own, because each destructor frees the one it holds; a shared
// handle would be freed twice.
ScriptException::ScriptException(const ScriptException& other) : m_Handle(zelkor_gchandle_new(other.Exception(), true))
{
}

ScriptException& ScriptException::operator=(const ScriptException& other)
{
    // On self-assignment the free below would release the handle before its target is read.
    if (this != &other)
    {
        zelkor_gchandle_free(m_Handle);
        m_Handle = zelkor_gchandle_new(other.Exception(), true);
    }
    return *this;
}

ScriptException::~ScriptException()
{
    zelkor_gchandle_free(m_Handle);
}

System::Exception* ScriptException::Exception() const
{
    // Null if the handle could not be allocated, since a zero handle has no target.
    return static_cast<System::Exception*>(zelkor_gchandle_get_target(m_Handle));
}

void Raise(System::Exception* exception)
{
    // Raising null becomes a NullReferenceException, so the code below has an object to work on.
    if (!exception)
        exception = NewException(ClassOf<System::NullReferenceException>(), nullptr);
    // A rethrown exception keeps the frames of its first raise.
    if (!ExceptionAccess::StackTrace(exception))
        ExceptionAccess::SetStackTrace(exception, FormatFrames());
    ZelkorClass* klass = exception->GetClass();
    // A class's own m_Throw goes first. The general throw below serves classes without one, and
    // also guarantees that Raise does not return if m_Throw does.
    if (klass->m_Throw)
        klass->m_Throw(exception);
    throw Thrown<System::Exception>(exception);
}

} // namespace zelkor

System::String* System::Environment::get_StackTrace()
{
    System::String* frames = FormatFrames();
    // Script code gets an empty string, not null, when the thread has no script frames.
    return frames ? frames : System::String::Empty();
}

namespace
{

// The target an instance method may run on; raises otherwise.
inline void CheckTarget(ZelkorMethod* method, System::Object* self)
{
    // A static method ignores its target, so whatever was passed is left unchecked.
    if (method->m_Flags & ZELKOR_METHOD_ATTR_STATIC)
        return;
    if (!self)
        RaiseNullReference();
    // Comparing the class pointers first spares the IsInstance call when they are equal; an object
    // of a derived class passes through the second test.
    if (self->GetClass() != method->m_Class && !IsInstance(self, method->m_Class))
        RaiseInvalidCast(self, method->m_Class);
}

// A boxed result (of an invoker without the unboxed form) into the slot.
void StoreResult(ZelkorMethod* method, System::Object* boxed, void* result)
{
    // For a void method, or one without a return class, the caller's memory is left untouched.
    ZelkorClass* klass = method->m_Return ? method->m_Return->m_Class : nullptr;
    if (!klass || method->m_Return->m_Code == ZELKOR_TYPE_VOID)
        return;
    // A reference result is the pointer itself. A value is copied from behind the object header,
    // so a 4-byte value moves 4 bytes and the result buffer needs just that room. A null box gives
    // a zeroed value.
    if (IsReferenceClass(klass))
        std::memcpy(result, &boxed, sizeof(boxed));
    else if (boxed)
        std::memcpy(result, reinterpret_cast<const char*>(boxed) + sizeof(System::Object),
                    static_cast<size_t>(klass->m_ValueSize));
    else
        std::memset(result, 0, static_cast<size_t>(klass->m_ValueSize));
}

} // namespace

ZelkorObject* zelkor_runtime_invoke(ZelkorMethod* method, void* target, void** arguments, ZelkorObject** exception)
{
    // Cleared before anything can fail, so the caller may test the slot afterwards without having
    // set it.
    if (exception)
        *exception = nullptr;
    if (!method || !method->m_Invoke)
        return nullptr;
    auto* self = static_cast<System::Object*>(target);
    try
    {
        // The frame is pushed before the target check, so a bad target's trace names this method.
        // Unwinding pops it before the catch block runs, so the delivery below sees the depth of
        // the caller.
        FrameScope frame(method);
        CheckTarget(method, self);
        return method->m_Invoke(method, self, arguments);
    }
    catch (...)
    {
        Deliver(CurrentException(), exception);
        // A null return alone does not show a failure: a method may return null too, so the caller
        // has to look at the slot.
        return nullptr;
    }
}

bool zelkor_runtime_invoke_into(ZelkorMethod* method, void* target, void** arguments, void* result,
                                ZelkorObject** exception)
{
    if (exception)
        *exception = nullptr;
    if (!method || !method->m_Invoke)
        return false;
    auto* self = static_cast<System::Object*>(target);
    try
    {
        FrameScope frame(method);
        CheckTarget(method, self);
        // The result is written unboxed when the method has m_InvokeInto. Otherwise the invoker
        // returns an object, and StoreResult unpacks it by return type.
        if (!result)
            method->m_Invoke(method, self, arguments); // the result is not wanted
        else if (method->m_InvokeInto)
            method->m_InvokeInto(method, self, arguments, result);
        else
            StoreResult(method, method->m_Invoke(method, self, arguments), result);
        return true;
    }
    catch (...)
    {
        Deliver(CurrentException(), exception);
        // False covers both an exception and a method that cannot be invoked; only the first is
        // delivered, and the result buffer should not be relied on in either case.
        return false;
    }
}

bool zelkor_method_prepare_call(ZelkorMethod* method, void* target)
{
    // Methods with parameters are refused because the prepared call passes null for the arguments.
    if (!method || !method->m_Invoke || !method->m_Params.empty())
        return false;
    if (method->m_Flags & ZELKOR_METHOD_ATTR_STATIC)
        return true;
    auto* self = static_cast<System::Object*>(target);
    // Same test as CheckTarget, but a null or unsuitable target gives false instead of raising.
    return self && (self->GetClass() == method->m_Class || IsInstance(self, method->m_Class));
}

void zelkor_runtime_invoke_prepared(ZelkorMethod* method, void* target, ZelkorObject** exception)
{
    if (exception)
        *exception = nullptr;
    try
    {
        // Neither method nor target is checked here: zelkor_method_prepare_call must have returned
        // true for them. The frame is still pushed, so traces and fault reports stay complete.
        FrameScope frame(method);
        method->m_Invoke(method, static_cast<System::Object*>(target), nullptr);
    }
    catch (...)
    {
        Deliver(CurrentException(), exception);
    }
}

void zelkor_runtime_object_init(ZelkorObject* object, ZelkorObject** exception)
{
    if (exception)
        *exception = nullptr;
    if (!object)
        return;
    // The class's own: a base's constructor would leave the class's fields unset.
    ZelkorMethod* ctor = zelkor_class_get_method_from_name(object->GetClass(), ".ctor", 0, ZELKOR_FIND_NO_BASES);
    if (ctor)
    {
        zelkor_runtime_invoke(ctor, object, nullptr, exception);
        return;
    }
    // A missing constructor is delivered like an exception from a real one. Building the text and
    // the object may itself throw, so that is caught here and delivered as well.
    try
    {
        std::string message = "No parameterless constructor in " + object->GetClass()->m_FullName;
        Deliver(NewException(zelkor::ClassOf<System::MissingMethodException>(), message.c_str()), exception);
    }
    catch (...)
    {
        Deliver(CurrentException(), exception);
    }
}

bool zelkor_unhandled_exception_has_listeners()
{
    System::AppDomain* domain = CurrentDomain();
    // Also false when there is no current domain, the same case in which the report goes to the
    // log.
    return domain && domain->UnhandledException.Get();
}

void zelkor_unhandled_exception(ZelkorObject* exception)
{
    System::AppDomain* domain = CurrentDomain();
    auto* handlers = domain ? domain->UnhandledException.Get() : nullptr;
    // Without listeners the exception is logged and control returns to the caller; the process is
    // not ended.
    if (!handlers)
    {
        Log(2, "Unhandled exception: " + DescribeException(exception));
        return;
    }
    try
    {
        auto* arguments = zelkor::New<System::UnhandledExceptionEventArgs>(exception, false);
        handlers->Invoke(domain, arguments);
    }
    catch (...)
    {
        // Logged rather than reported again, since a handler that keeps raising would otherwise
        // recurse without end.
        Log(2, "An unhandled-exception handler raised: " + DescribeException(CurrentException()));
    }
}

ZelkorException* zelkor_exception_from_name_msg(ZelkorImage* image, const char* nameSpace, const char* name,
                                                const char* message)
{
    ZelkorClass* klass = zelkor_class_from_name(image, nameSpace, name);
    // NewException casts to System::Exception and writes its message field, so a class outside
    // that hierarchy must be refused. It also calls the construct function without a null check,
    // hence the last test.
    if (!klass || !IsSubclass(klass, ExceptionClass(), false) || !klass->m_Construct.load(std::memory_order_acquire))
        return nullptr;
    try
    {
        return NewException(klass, message);
    }
    catch (...)
    {
        return nullptr;
    }
}

void zelkor_raise_exception(ZelkorException* exception)
{
    // Leaves by a C++ throw, so the caller's frames must be able to unwind; a null argument raises
    // a NullReferenceException.
    zelkor::Raise(exception);
}

void zelkor_raise_null_reference()
{
    RaiseNullReference();
}
