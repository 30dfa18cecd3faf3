// The script domain object and its unhandled-exception event.
#pragma once

#include "Platform/ScriptRuntime/System/Delegate.h"

namespace System
{

class EventArgs : public Object
{
    ZELKOR_CLASS(EventArgs, Object)
};

// Carries one raised exception to the handlers. Ctor fills both fields, and the public accessors
// only read them.
class UnhandledExceptionEventArgs final : public EventArgs
{
    ZELKOR_CLASS(UnhandledExceptionEventArgs, EventArgs)

    void Ctor(Object* exception, bool isTerminating)
    {
        m_ExceptionObject = exception;
        m_IsTerminating = isTerminating;
    }
    Object* get_ExceptionObject() const { return m_ExceptionObject; }
    bool get_IsTerminating() const { return m_IsTerminating; }

private:
    Object* m_ExceptionObject;
    bool m_IsTerminating;
};

using UnhandledExceptionEventHandler = Delegate<void(Object*, UnhandledExceptionEventArgs*)>;

// Keeps the handler list for unhandled exceptions. The add_ and remove_ accessors forward to the
// event's own operators, while the event itself is public so that code outside the class can raise
// it.
class AppDomain final : public Object
{
    ZELKOR_CLASS(AppDomain, Object)

    // The one domain (null before zelkor_init).
    static AppDomain* get_CurrentDomain();
    String* get_FriendlyName() const { return m_FriendlyName; }
    void add_UnhandledException(UnhandledExceptionEventHandler* handler) { UnhandledException += handler; }
    void remove_UnhandledException(UnhandledExceptionEventHandler* handler) { UnhandledException -= handler; }

    // Raised by zelkor_unhandled_exception with the domain as sender.
    Event<void(Object*, UnhandledExceptionEventArgs*)> UnhandledException;

    void SetFriendlyName(String* name) { m_FriendlyName = name; }

private:
    // Holds the reference last given to SetFriendlyName; get_FriendlyName returns that same
    // string, not a copy.
    String* m_FriendlyName;
};

} // namespace System
