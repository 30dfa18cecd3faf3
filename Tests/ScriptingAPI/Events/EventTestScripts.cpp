/*
 * Makes the listener targets known to the runtime and implements their methods. The registrations
 * supply the class, method and field names that listeners are looked up by, and each method then
 * writes one line, made from the receiver's name and its argument, to a shared journal. The event
 * tests judge order, arguments and skipped calls from that journal alone.
 */
#include "Tests/ScriptingAPI/Events/EventTestScripts.h"

#include "ScriptingAPI/Events/ScriptEvent.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(EventsTest::BaseReceiver, "EventsTest", "BaseReceiver", "Game")
{
    // Registered on the base class only, so a lookup starting at Receiver has to climb to the
    // parent to find it.
    ZELKOR_METHOD(OnBase);
}

ZELKOR_REGISTER_CLASS(EventsTest::Receiver, "EventsTest", "Receiver", "Game")
{
    ZELKOR_FIELD(m_Name, Public);
    ZELKOR_METHOD(OnVoid);
    ZELKOR_METHOD(OnFloat);
    ZELKOR_METHOD(OnInt);
    ZELKOR_METHOD(OnBool);
    ZELKOR_METHOD(OnText);
    ZELKOR_METHOD(OnReceiver);
    ZELKOR_METHOD(OnObject);
    ZELKOR_METHOD(OnTwo);
    ZELKOR_METHOD(AddAnother);
    ZELKOR_METHOD(Fail);
    ZELKOR_METHOD(OnStatic);
}

ZELKOR_REGISTER_CLASS(EventsTest::Other, "EventsTest", "Other", "Game") {}

ZELKOR_REGISTER_VALUE_TYPE(EventsTest::RecordedTween, "EventsTest", "RecordedTween", "Game")
{
    ZELKOR_FIELD(applied, Public);
    ZELKOR_FIELD(duration, Public);
    ZELKOR_FIELD(ignoreTimeScale, Public);
    ZELKOR_FIELD(hasTarget, Public);
}

namespace EventsTest
{

std::vector<std::string>& Journal()
{
    // Created on the first call and shared from then on, so tests have to clear it between steps.
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

namespace
{
std::string Text(System::String* value)
{
    return value ? value->ToUtf8() : "null";
}
} // namespace

void BaseReceiver::OnBase()
{
    Journal().push_back("base");
}

void Receiver::OnVoid()
{
    Journal().push_back(Name() + " void");
}

void Receiver::OnFloat(float value)
{
    // std::to_string writes six decimals, so 0.5 appears as "0.500000" in the expected lines.
    Journal().push_back(Name() + " float " + std::to_string(value));
}

void Receiver::OnInt(int32_t value)
{
    Journal().push_back(Name() + " int " + std::to_string(value));
}

void Receiver::OnBool(bool value)
{
    Journal().push_back(Name() + " bool " + (value ? "true" : "false"));
}

void Receiver::OnText(System::String* value)
{
    Journal().push_back(Name() + " text " + Text(value));
}

void Receiver::OnReceiver(Receiver* value)
{
    Journal().push_back(Name() + " receiver " + (value ? value->Name() : "null"));
}

void Receiver::OnObject(OrvexEngine::Object* value)
{
    // The plain engine object has no name to write, so only its presence is recorded.
    Journal().push_back(Name() + " object " + (value ? "set" : "null"));
}

void Receiver::OnTwo(System::String* a, System::String* b)
{
    Journal().push_back(Name() + " two " + Text(a) + " " + Text(b));
}

void Receiver::AddAnother()
{
    // Writes the line only; the listener is added by the closure that calls this.
    Journal().push_back(Name() + " adds");
}

void Receiver::Fail()
{
    // Written before the raise, which shows that the listener was reached although it never
    // returns.
    Journal().push_back(Name() + " fails");
    zelkor::Raise<System::InvalidOperationException>("listener failed");
}

void Receiver::OnStatic()
{
    Journal().push_back("static");
}

} // namespace EventsTest
