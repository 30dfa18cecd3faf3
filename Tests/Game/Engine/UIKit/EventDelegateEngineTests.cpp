// The kit's callback lists over real behaviours: one entry per callback,
// one-shot entries, lists changed while they run, entries naming a method
// with argument sources, and targets destroyed before the first run.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EventDelegateTests
{
class Receiver : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Receiver, OrvexEngine::ZelkorBehaviour)

    void Ping() { ++pings; }
    void Take(int32_t value, System::String* text)
    {
        taken = value;
        takenText = text;
    }
    int32_t Answer() { return 42; }

    int32_t pings;
    int32_t taken;
    System::String* takenText;
};
} // namespace EventDelegateTests

ZELKOR_REGISTER_CLASS(EventDelegateTests::Receiver, "EventDelegateTests", "Receiver", "Game")
{
    using EventDelegateTests::Receiver;
    ZELKOR_FIELD(pings, Public);
    ZELKOR_FIELD(taken, Public);
    ZELKOR_FIELD(takenText, Public);
    ZELKOR_METHOD(Ping);
    ZELKOR_METHOD(Take);
    ZELKOR_METHOD(Answer);
}

namespace
{

using EventDelegateTests::Receiver;
using Quenmoor::EventDelegate;
using List = EventDelegate::EntryList;

std::vector<std::string> g_Heard;
List* g_Running = nullptr;
EventDelegate* g_Self = nullptr;

void HeardA()
{
    g_Heard.push_back("a");
}
void HeardB()
{
    g_Heard.push_back("b");
}
void HeardC()
{
    g_Heard.push_back("c");
}
void RemovesItself()
{
    g_Heard.push_back("self");
    EventDelegate::Remove(g_Running, g_Self);
}
void Appends()
{
    g_Heard.push_back("append");
    EventDelegate::Add(g_Running, EventDelegate::Callback::Bind(&HeardC));
}
void Fails()
{
    g_Heard.push_back("fail");
    zelkor::Raise<System::InvalidOperationException>("callback failed");
}

class EventDelegateTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        g_Heard.clear();
        g_Running = List::New();
    }
    void TearDown() override
    {
        g_Running = nullptr;
        g_Self = nullptr;
        Suite::TearDown();
    }
    static EventDelegate::Callback* Of(void (*function)()) { return EventDelegate::Callback::Bind(function); }
};

TEST_F(EventDelegateTest, AddingOneCallbackTwiceKeepsTheFirstEntryAndItsOneShotState)
{
    EventDelegate* first = EventDelegate::Add(g_Running, Of(&HeardA));
    EventDelegate* second = EventDelegate::Add(g_Running, Of(&HeardA), true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(g_Running->Count(), 1);
    EXPECT_FALSE(first->oneShot);
    EXPECT_EQ(EventDelegate::Add(nullptr, Of(&HeardA)), nullptr);
    EXPECT_EQ(CountLogLines("null"), 1);

    EXPECT_TRUE(EventDelegate::Remove(g_Running, Of(&HeardA)));
    EXPECT_FALSE(EventDelegate::Remove(g_Running, Of(&HeardA)));
    EXPECT_FALSE(EventDelegate::Remove(nullptr, Of(&HeardA)));
}

TEST_F(EventDelegateTest, AOneShotEntryRunsOnceAndTheNextRunsInTheSamePass)
{
    EventDelegate::Add(g_Running, Of(&HeardA), true);
    EventDelegate::Add(g_Running, Of(&HeardB));
    EventDelegate::Execute(g_Running);
    EventDelegate::Execute(g_Running);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(g_Running->Count(), 1);
}

TEST_F(EventDelegateTest, AListChangedByItsCallbacksSkipsNothingAndRunsWhatWasAppended)
{
    g_Self = EventDelegate::Add(g_Running, Of(&RemovesItself));
    EventDelegate::Add(g_Running, Of(&HeardA));
    EventDelegate::Add(g_Running, Of(&Appends));
    EventDelegate::Add(g_Running, Of(&Fails));
    EventDelegate::Add(g_Running, Of(&HeardB));
    EventDelegate::Execute(g_Running);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"self", "a", "append", "fail", "b", "c"}));
    EXPECT_EQ(CountLogLines("callback failed"), 1);
    EXPECT_EQ(g_Running->Count(), 5);
}

TEST_F(EventDelegateTest, AnEntryNamingAMethodResolvesItsArgumentsAndCallsIt)
{
    auto* receiver = Make("Receiver")->AddComponent<Receiver>();
    auto* ping = zelkor::New<EventDelegate>(receiver, ZSTR("Ping"));
    EXPECT_TRUE(ping->get_isValid());
    EXPECT_TRUE(ping->get_isEnabled());
    EXPECT_EQ(ping->get_parameters(), nullptr);
    EXPECT_TRUE(ping->Execute());
    EXPECT_EQ(receiver->pings, 1);
    EXPECT_EQ(ping->ToString()->ToUtf8(), "Receiver/Ping");

    auto* take = zelkor::New<EventDelegate>(receiver, ZSTR("Take"));
    System::Array<EventDelegate::Parameter*>* parameters = take->get_parameters();
    ASSERT_NE(parameters, nullptr);
    ASSERT_EQ(parameters->Length(), 2);
    int32_t five = 5;
    (*parameters)[0]->set_value(reinterpret_cast<System::Object*>(zelkor_value_box(zelkor::ClassOf<int32_t>(), &five)));
    (*parameters)[1]->source = receiver->get_gameObject();
    (*parameters)[1]->memberName = ZSTR("name");
    EXPECT_TRUE(take->Execute());
    EXPECT_EQ(receiver->taken, 5);
    EXPECT_EQ(receiver->takenText->ToUtf8(), "Receiver");

    // A value that does not fit is logged and not passed.
    (*parameters)[0]->set_value(ZSTR("five"));
    EXPECT_TRUE(take->Execute());
    EXPECT_EQ(CountLogLines("does not fit"), 1);
    EXPECT_EQ(receiver->taken, 5);

    auto* answer = zelkor::New<EventDelegate>(receiver, ZSTR("Answer"));
    EXPECT_FALSE(answer->Execute());
    EXPECT_EQ(CountLogLines("must return nothing"), 1);
    auto* missing = zelkor::New<EventDelegate>(receiver, ZSTR("Nowhere"));
    EXPECT_FALSE(missing->Execute());
    EXPECT_EQ(CountLogLines("Could not find method"), 1);
}

TEST_F(EventDelegateTest, ADestroyedTargetMakesTheEntryInvalidAndCallsNothing)
{
    auto* receiver = Make("Receiver")->AddComponent<Receiver>();
    auto* entry = zelkor::New<EventDelegate>(receiver, ZSTR("Ping"));
    OrvexEngine::Object::DestroyNow(receiver->get_gameObject());
    Frame();
    ASSERT_FALSE(receiver->IsAlive());
    EXPECT_FALSE(entry->Execute());
    EXPECT_FALSE(entry->get_isValid());
    EXPECT_FALSE(entry->get_isEnabled());
}

TEST_F(EventDelegateTest, EqualsNoneOnlyForAnEmptyEntryAndRawEntriesMatchTheirOwnCallback)
{
    auto* receiver = Make("Receiver")->AddComponent<Receiver>();
    EXPECT_TRUE(zelkor::New<EventDelegate>()->Equals(nullptr));
    EXPECT_FALSE(zelkor::New<EventDelegate>(receiver, ZSTR("Ping"))->Equals(nullptr));
    auto* raw = zelkor::New<EventDelegate>(Of(&HeardA));
    EXPECT_FALSE(raw->Equals(nullptr));
    EXPECT_TRUE(raw->Equals(Of(&HeardA)));
    EXPECT_FALSE(raw->Equals(Of(&HeardB)));
    EXPECT_FALSE(raw->Equals(zelkor::New<EventDelegate>(Of(&HeardB))));
    EXPECT_TRUE(raw->get_isEnabled());
    EXPECT_EQ(raw->ToString()->ToUtf8(), "[delegate]");
    EXPECT_TRUE(
        zelkor::New<EventDelegate>(receiver, ZSTR("Ping"))->Equals(zelkor::New<EventDelegate>(receiver, ZSTR("Ping"))));
    EXPECT_EQ(raw->GetHashCode(), zelkor::New<EventDelegate>()->GetHashCode());
}

TEST_F(EventDelegateTest, AddingANamedEntryCopiesItOnceSharingItsArgumentSources)
{
    auto* receiver = Make("Receiver")->AddComponent<Receiver>();
    auto* take = zelkor::New<EventDelegate>(receiver, ZSTR("Take"));
    System::Array<EventDelegate::Parameter*>* sources = take->get_parameters();
    EventDelegate::Add(g_Running, take, true);
    EventDelegate::Add(g_Running, take);
    ASSERT_EQ(g_Running->Count(), 1);
    EventDelegate* copy = (*g_Running)[0];
    EXPECT_NE(copy, take);
    EXPECT_TRUE(copy->oneShot);
    EXPECT_EQ((*copy->get_parameters())[1], (*sources)[1]);
    EXPECT_TRUE(EventDelegate::Remove(g_Running, take));
    EXPECT_EQ(g_Running->Count(), 0);
}

} // namespace
