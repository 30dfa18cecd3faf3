// Persistent listeners stored under their earlier field names still load.
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"

namespace OldEvents
{
// The field names are the test data here: they go into the stored type tree, and the converting
// read has to match them to the current class's differently named fields. Renaming one changes
// what is tested.
class Arguments final : public System::Object
{
    ZELKOR_CLASS(Arguments, System::Object)
    OrvexEngine::Object* objectArgument;
    System::String* objectArgumentAssemblyTypeName;
    int32_t intArgument;
    float floatArgument;
    System::String* stringArgument;
};

// Holds mode and enabled as plain ints, which the current class returns as an argument mode and an
// activation value.
class Listener final : public System::Object
{
    ZELKOR_CLASS(Listener, System::Object)
    OrvexEngine::Object* instance;
    System::String* methodName;
    int32_t mode;
    Arguments* arguments;
    int32_t enabled;
};

// Adds only a level of nesting. Group and Event repeat the stored path onClick,
// m_PersistentListeners, m_Listeners, so that each level can be matched in turn.
class Group final : public System::Object
{
    ZELKOR_CLASS(Group, System::Object)
    System::Collections::Generic::List<Listener*>* m_Listeners;
};

class Event final : public System::Object
{
    ZELKOR_CLASS(Event, System::Object)
    Group* m_PersistentListeners;
};

// The root of the stored data. Its field has the same name as the one in CurrentHolder, so the
// search for earlier names starts below onClick.
class Holder final : public OrvexEngine::Object
{
    ZELKOR_CLASS(Holder, OrvexEngine::Object)
    Event* onClick;
};

// A concrete, non-generic class over ScriptEvent<float>, with no fields of its own. Its name
// matters, since the test expects it in the event's type name after the load.
class FloatEvent final : public OrvexEngine::Events::ScriptEvent<float>
{
    ZELKOR_CLASS(FloatEvent, OrvexEngine::Events::ScriptEvent<float>)
};

class CurrentHolder final : public OrvexEngine::Object
{
    ZELKOR_CLASS(CurrentHolder, OrvexEngine::Object)
    FloatEvent* onClick;
};
} // namespace OldEvents

ZELKOR_REGISTER_CLASS(OldEvents::Arguments, "OldEvents", "Arguments", "FieldTests")
{
    // The classes held inside others are marked serializable. Holder and CurrentHolder derive from
    // OrvexEngine::Object and are the roots of the transfer, and they go without the mark.
    b.Serializable();
    ZELKOR_FIELD(objectArgument, Public);
    ZELKOR_FIELD(objectArgumentAssemblyTypeName, Public);
    ZELKOR_FIELD(intArgument, Public);
    ZELKOR_FIELD(floatArgument, Public);
    ZELKOR_FIELD(stringArgument, Public);
}
ZELKOR_REGISTER_CLASS(OldEvents::Listener, "OldEvents", "Listener", "FieldTests")
{
    b.Serializable();
    ZELKOR_FIELD(instance, Public);
    ZELKOR_FIELD(methodName, Public);
    ZELKOR_FIELD(mode, Public);
    ZELKOR_FIELD(arguments, Public);
    ZELKOR_FIELD(enabled, Public);
}
ZELKOR_REGISTER_CLASS(OldEvents::Group, "OldEvents", "Group", "FieldTests")
{
    b.Serializable();
    ZELKOR_FIELD(m_Listeners, Public);
}
ZELKOR_REGISTER_CLASS(OldEvents::Event, "OldEvents", "Event", "FieldTests")
{
    b.Serializable();
    ZELKOR_FIELD(m_PersistentListeners, Public);
}
ZELKOR_REGISTER_CLASS(OldEvents::Holder, "OldEvents", "Holder", "FieldTests")
{
    ZELKOR_FIELD(onClick, Public);
}
ZELKOR_REGISTER_CLASS(OldEvents::FloatEvent, "OldEvents", "FloatEvent", "FieldTests")
{
    // No fields are registered here; the listeners belong to the ScriptEvent<float> base, so the
    // walk has to include it.
    b.Serializable();
}
ZELKOR_REGISTER_CLASS(OldEvents::CurrentHolder, "OldEvents", "CurrentHolder", "FieldTests")
{
    ZELKOR_FIELD(onClick, Public);
}

using namespace fieldtest;
using namespace OrvexEngine::Events;

TEST_F(ScriptFieldTest, PersistentListenersLoadFromTheirEarlierFieldNames)
{
    // The fixture does not register these converters, so it happens here, ahead of the converting
    // read.
    RegisterBasicTypeConverters();
    auto* old = zelkor::New<OldEvents::Holder>();
    old->onClick = zelkor::New<OldEvents::Event>();
    old->onClick->m_PersistentListeners = zelkor::New<OldEvents::Group>();
    old->onClick->m_PersistentListeners->m_Listeners = System::Collections::Generic::List<OldEvents::Listener*>::New();
    // The two listeners differ in name, mode and enabled: the first gets "OnFirst", 3 and 1, the
    // second "OnSecond", 4 and 0. Swapped or repeated entries would therefore show.
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* listener = zelkor::New<OldEvents::Listener>();
        listener->methodName = System::String::New(i ? "OnSecond" : "OnFirst");
        // The second listener stores 4, which the check below expects to load as
        // ListenerArgumentMode::Float.
        listener->mode = 3 + i;
        // With 1 for the first and 0 for the second, a field left at one default value cannot pass
        // both activation checks.
        listener->enabled = 1 - i;
        listener->arguments = zelkor::New<OldEvents::Arguments>();
        listener->arguments->intArgument = 7;
        listener->arguments->floatArgument = 1.5f;
        listener->arguments->stringArgument = System::String::New("text");
        // Written with version, culture and key token, so the check below can tell the trimmed
        // name from the stored one.
        listener->arguments->objectArgumentAssemblyTypeName =
            System::String::New("OldEvents.Holder, FieldTests, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
        old->onClick->m_PersistentListeners->m_Listeners->Add(listener);
    }

    auto* current = zelkor::New<OldEvents::CurrentHolder>();
    current->onClick = zelkor::New<OldEvents::FloatEvent>();
    // Builds the type tree and the bytes from old, then reads them into current by way of that
    // tree. It returns no result, so the checks on the loaded values have to show that the read
    // worked.
    ConvertScript(old, current);
    // ASSERT is used wherever the next line follows the pointer, so a null ends the test there
    // instead of crashing the program.
    ASSERT_NE(current->onClick, nullptr);
    PersistentListenerGroup* group = current->onClick->get_persistentListeners();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->get_entries(), nullptr);
    ASSERT_EQ(group->get_entries()->Count(), 2);
    // The entry made with i = 1; finding it at index 1 also shows that the list kept its order.
    PersistentListener* second = (*group->get_entries())[1];
    EXPECT_EQ(second->get_handlerName()->ToUtf8(), "OnSecond");
    EXPECT_EQ(second->get_argumentMode(), ListenerArgumentMode::Float);
    EXPECT_EQ(second->get_activation(), 0);
    EXPECT_EQ((*group->get_entries())[0]->get_activation(), 1);
    ASSERT_NE(second->get_argumentValues(), nullptr);
    EXPECT_EQ(second->get_argumentValues()->get_intValue(), 7);
    EXPECT_EQ(second->get_argumentValues()->get_floatValue(), 1.5f);
    EXPECT_EQ(second->get_argumentValues()->get_stringValue()->ToUtf8(), "text");
    // Trimmed after the read.
    EXPECT_EQ(second->get_argumentValues()->get_objectTypeName()->ToUtf8(), "OldEvents.Holder, FieldTests");
    // The listener's instance was never set, so a null reference must load as null.
    EXPECT_EQ(second->get_target(), nullptr);
    // The event keeps its own type's name, whatever the data held.
    EXPECT_EQ(current->onClick->get_eventTypeName()->ToUtf8(),
              "OldEvents.FloatEvent, FieldTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}
