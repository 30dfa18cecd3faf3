// Delivery to receivers over engine objects, and the event system's module
// choice and selection.
#include "Tests/ScriptingAPI/UI/EventSystem/UIEventScripts.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

namespace
{
using namespace uieventtest;
using namespace UIEventTests;
using Log = std::vector<std::string>;
namespace api = OrvexEngine;

class DispatchTest : public UIEventTest
{
protected:
    api::PointerEventRecord* Record() { return zelkor::New<api::PointerEventRecord>(nullptr); }
    bool Click(GameObject* target, api::EventRecord* record)
    {
        return api::EventDispatch::DeliverEvent(ScriptGameObject(target), record,
                                                api::EventDispatch::HandleClickEntry());
    }
};

TEST_F(DispatchTest, EveryLiveEnabledReceiverOnTheTargetRunsInComponentOrder)
{
    GameObject* target = objecttest::NewGameObject("t");
    auto* first = AddScript<PointerListener>(*target);
    AddScript<ClickOnly>(*target);
    EXPECT_TRUE(Click(target, Record()));
    EXPECT_EQ(Journal(), (Log{"t.click", "t.click"}));
    EXPECT_EQ(first->lastClickCount, 0);

    Journal().clear();
    first->set_enabled(false);
    EXPECT_TRUE(Click(target, Record()));
    EXPECT_EQ(Journal(), (Log{"t.click"})) << "the disabled one is skipped";

    Journal().clear();
    target->Deactivate(kDeactivateGameObject);
    EXPECT_FALSE(Click(target, Record()));
    EXPECT_FALSE(api::EventDispatch::DeliverEvent(nullptr, Record(), api::EventDispatch::HandleClickEntry()));
    GameObject* bare = objecttest::NewGameObject("bare");
    EXPECT_FALSE(Click(bare, Record()));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(DispatchTest, AThrowingReceiverIsLoggedAndTheNextStillRuns)
{
    GameObject* target = objecttest::NewGameObject("t");
    AddScript<ClickThrower>(*target);
    AddScript<ClickOnly>(*target);
    ConsoleCapture console;
    EXPECT_TRUE(Click(target, Record()));
    EXPECT_EQ(Journal(), (Log{"t.throw", "t.click"}));
    EXPECT_EQ(console.CountOf("receiver failed"), 1u);
}

TEST_F(DispatchTest, ARecordOfTheWrongClassRaisesToTheSender)
{
    GameObject* target = objecttest::NewGameObject("t");
    AddScript<PointerListener>(*target);
    auto* plain = zelkor::New<api::EventRecord>(nullptr);
    try
    {
        Click(target, plain);
        FAIL() << "no argument error";
    }
    catch (const zelkor::Thrown<System::ArgumentException>& failure)
    {
        const std::string message = failure.Exception()->get_Message()->ToUtf8();
        EXPECT_NE(message.find("EventRecord"), std::string::npos) << message;
        EXPECT_NE(message.find("PointerEventRecord"), std::string::npos) << message;
    }
    EXPECT_TRUE(Journal().empty());
    // Unchecked entries take any record.
    GameObject* navigable = objecttest::NewGameObject("n");
    AddScript<NavigationListener>(*navigable);
    EXPECT_TRUE(api::EventDispatch::DeliverEvent(ScriptGameObject(navigable), Record(),
                                                 api::EventDispatch::HandleSubmitEntry()));
    EXPECT_EQ(Journal(), (Log{"n.submit"}));
}

TEST_F(DispatchTest, HierarchyDeliveryStartsAtTheRootAndStopsAtTheFirstReceiver)
{
    GameObject* top = objecttest::NewGameObject("top");
    GameObject* parent = objecttest::NewGameObject("parent");
    GameObject* child = objecttest::NewGameObject("child");
    parent->GetTransform()->SetParent(top->GetTransform());
    child->GetTransform()->SetParent(parent->GetTransform());
    AddScript<PointerListener>(*top);
    AddScript<PointerListener>(*parent);
    AddScript<DropListener>(*child); // no click receiver of its own

    api::GameObject* reached = api::EventDispatch::DeliverUpHierarchy(ScriptGameObject(child), Record(),
                                                                      api::EventDispatch::HandleClickEntry());
    EXPECT_EQ(reached, ScriptGameObject(parent));
    EXPECT_EQ(Journal(), (Log{"parent.click"}));
    EXPECT_EQ(api::EventDispatch::FindReceiverObject<api::IClickReceiver>(ScriptGameObject(child)),
              ScriptGameObject(parent));
    EXPECT_EQ(api::EventDispatch::FindReceiverObject<api::IDropReceiver>(ScriptGameObject(child)),
              ScriptGameObject(child));
    EXPECT_EQ(api::EventDispatch::FindReceiverObject<api::IMoveReceiver>(ScriptGameObject(child)), nullptr);
    EXPECT_EQ(api::EventDispatch::DeliverUpHierarchy(nullptr, Record(), api::EventDispatch::HandleClickEntry()),
              nullptr);

    auto* chain = zelkor::New<System::Collections::Generic::List<api::Transform*>>();
    api::EventDispatch::CollectParentChain(ScriptGameObject(child), chain);
    ASSERT_EQ(chain->get_Count(), 3);
    EXPECT_EQ((*chain)[2]->get_gameObject(), ScriptGameObject(top));
}

TEST_F(DispatchTest, NestedDeliveryAndDestroyedReceiversLeaveTheOuterWalkIntact)
{
    // A receiver that delivers a click elsewhere: the outer walk still
    // reaches the receiver after it.
    GameObject* outer = objecttest::NewGameObject("outer");
    GameObject* inner = objecttest::NewGameObject("inner");
    auto* forwarder = AddScript<ClickForwarder>(*outer);
    forwarder->forwardTo = ScriptGameObject(inner);
    AddScript<ClickOnly>(*outer);
    AddScript<ClickOnly>(*inner);
    EXPECT_TRUE(Click(outer, Record()));
    EXPECT_EQ(Journal(), (Log{"outer.forward", "inner.click", "outer.click"}));

    // A receiver that destroys the next one: that one is skipped.
    Journal().clear();
    GameObject* target = objecttest::NewGameObject("t");
    auto* destroyer = AddScript<ClickDestroyer>(*target);
    destroyer->victim = AddScript<ClickOnly>(*target);
    AddScript<PointerListener>(*target);
    EXPECT_TRUE(Click(target, Record()));
    EXPECT_EQ(Journal(), (Log{"t.destroy", "t.click"})) << "only the listener after the destroyed one";
}

class EventSystemTest : public UIEventTest
{
protected:
    void SetUp() override
    {
        UIEventTest::SetUp();
        api::EventSystem::set_current(nullptr);
        holder = objecttest::NewGameObject("events");
        system = AddScript<api::EventSystem>(*holder);
    }
    void TearDown() override
    {
        api::EventSystem::set_current(nullptr);
        UIEventTest::TearDown();
    }
    ProbeModule* AddModule(const char* label)
    {
        auto* module = AddScript<ProbeModule>(*holder);
        module->label = System::String::New(label);
        return module;
    }
    GameObject* holder = nullptr;
    api::EventSystem* system = nullptr;
};

TEST_F(EventSystemTest, TheEarlierWillingModuleWinsAndTheSwitchingFrameProcessesNothing)
{
    EXPECT_EQ(api::EventSystem::get_current(), system);
    ProbeModule* a = AddModule("a");
    ProbeModule* b = AddModule("b");
    a->wants = b->wants = true;
    system->Update();
    EXPECT_EQ(Journal(), (Log{"a.activate"})) << "no processing in the frame of the change";
    Journal().clear();
    system->Update();
    system->Update();
    EXPECT_EQ(Journal(), (Log{"a.process", "a.process"}));

    // The active one stays while nobody else wants to take over.
    Journal().clear();
    a->wants = b->wants = false;
    system->Update();
    EXPECT_EQ(Journal(), (Log{"a.process"}));
    Journal().clear();
    b->wants = true;
    system->Update();
    EXPECT_EQ(Journal(), (Log{"a.deactivate", "b.activate"}));
    EXPECT_EQ(system->get_currentInputModule(), b);

    // Disabling the current system deactivates its module; no system stays
    // current, though another is enabled.
    GameObject* other = objecttest::NewGameObject("other events");
    auto* second = AddScript<api::EventSystem>(*other);
    Journal().clear();
    system->set_enabled(false);
    EXPECT_EQ(Journal(), (Log{"b.deactivate"}));
    EXPECT_EQ(api::EventSystem::get_current(), nullptr);
    EXPECT_EQ(system->get_currentInputModule(), nullptr);
    Journal().clear();
    second->Update();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EventSystemTest, WithNobodyWillingTheFirstSupportedModuleIsChosenOnce)
{
    ProbeModule* a = AddModule("a");
    ProbeModule* b = AddModule("b");
    a->supported = false;
    (void)b;
    system->Update();
    EXPECT_EQ(Journal(), (Log{"b.activate"}));
    Journal().clear();
    system->Update();
    EXPECT_EQ(Journal(), (Log{"b.process"}));

    // A disabled module leaves the list.
    b->set_enabled(false);
    Journal().clear();
    system->Update();
    EXPECT_EQ(system->get_currentInputModule(), b) << "the active module changes only through Update's choice";
}

TEST_F(EventSystemTest, SelectionSendsDeselectThenSelectAndRefusesReentry)
{
    GameObject* first = objecttest::NewGameObject("first");
    GameObject* second = objecttest::NewGameObject("second");
    GameObject* third = objecttest::NewGameObject("third");
    AddScript<NavigationListener>(*first);
    auto* grabby = AddScript<NavigationListener>(*second);
    grabby->selectAgain = ScriptGameObject(third);

    system->SetSelection(ScriptGameObject(first));
    EXPECT_EQ(Journal(), (Log{"first.select"}));
    Journal().clear();
    system->SetSelection(ScriptGameObject(first));
    EXPECT_TRUE(Journal().empty()) << "the selected object again sends nothing";

    ConsoleCapture console;
    system->SetSelection(ScriptGameObject(second));
    EXPECT_EQ(Journal(), (Log{"first.deselect", "second.select"}));
    EXPECT_EQ(console.CountOf(api::EventSystem::kSelectingSuffix), 1u);
    EXPECT_EQ(system->get_currentSelectedGameObject(), ScriptGameObject(second));
    EXPECT_FALSE(system->get_alreadySelecting());

    // Through a record.
    Journal().clear();
    auto* record = zelkor::New<api::EventRecord>(system);
    record->set_selectedObject(nullptr);
    EXPECT_EQ(Journal(), (Log{"second.deselect"}));
    EXPECT_EQ(record->get_selectedObject(), nullptr);
}

} // namespace
