// Sends by name: each script class answers with its own method (bases
// included, misses too) even after a lookup was remembered, a class that
// gains a method later is heard, and names are matched whole, whatever
// their length or characters.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

#include <string>

namespace BridgeTests
{
// Gains methods at run time, in these tests alone.
class GrowingListener : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GrowingListener, OrvexEngine::ZelkorBehaviour)
    void Ping() { Report("Listener Ping"); }
};
} // namespace BridgeTests

ZELKOR_REGISTER_CLASS(BridgeTests::GrowingListener, "BridgeTests", "GrowingListener", "ZelkorBridgeTests")
{
    ZELKOR_METHOD(Ping);
}

using namespace scriptmanagertest;

namespace
{

// The method a class gains at run time; it journals its own name.
System::Object* JournalOwnName(ZelkorMethod* method, System::Object*, void**)
{
    BridgeTests::Report(zelkor_method_get_name(method));
    return nullptr;
}

ZelkorMethod* AddJournallingMethod(ScriptingClassPtr klass, const char* name)
{
    return zelkor::detail::AddMethod(klass, name, ZELKOR_METHOD_ATTR_PUBLIC, zelkor::TypeOf<void>(), {},
                                     &JournalOwnName);
}

System::String* Text(const std::string& utf8)
{
    return System::String::New(utf8.c_str());
}

class MessageSendTest : public ScriptManagerTest
{
protected:
    void Send(OrvexEngine::GameObject* target, System::String* name)
    {
        target->SendMessage(name, nullptr, OrvexEngine::SendMessageOptions::DontRequireReceiver);
    }
};

TEST_F(MessageSendTest, EachClassAnswersWithItsOwnMethodAndNamesAreMatchedWhole)
{
    GameObject* plain = objecttest::NewGameObject("Plain");
    AddScript(*plain, "FailingUpdate");
    GameObject* base = objecttest::NewGameObject("Base");
    AddScript(*base, "Lifecycle");
    GameObject* derived = objecttest::NewGameObject("Derived");
    AddScript(*derived, "DerivedLifecycle");
    GameObject* mixed = objecttest::NewGameObject("Mixed");
    AddScript(*mixed, "FailingUpdate");
    AddScript(*mixed, "DerivedLifecycle");
    AddScript(*mixed, "Lifecycle");

    // Twice over, so the second round answers from what the first found.
    for (int round = 0; round < 2; ++round)
    {
        Journal().clear();
        EXPECT_FALSE(SendMessageToGameObject(*plain, "Ping", nullptr));
        EXPECT_TRUE(SendMessageToGameObject(*base, "Ping", nullptr));
        EXPECT_TRUE(SendMessageToGameObject(*derived, "Ping", nullptr)); // the base's method
        EXPECT_TRUE(SendMessageToGameObject(*mixed, "Ping", nullptr));
        EXPECT_FALSE(SendMessageToGameObject(*base, "Pin", nullptr));
        EXPECT_FALSE(SendMessageToGameObject(*base, "Pings", nullptr));
        EXPECT_FALSE(SendMessageToGameObject(*base, "ping", nullptr));
        EXPECT_FALSE(SendMessageToGameObject(*base, "", nullptr));
        EXPECT_EQ(Journal(), (std::vector<std::string>{"Ping", "Ping", "Ping", "Ping"})) << "round " << round;
    }
}

TEST_F(MessageSendTest, AMethodAClassGainsAfterAMissIsHeard)
{
    GameObject* gameObject = objecttest::NewGameObject("Late");
    AddScript(*gameObject, "GrowingListener");
    Journal().clear();
    EXPECT_FALSE(SendMessageToGameObject(*gameObject, "HeardOnlyOnceAdded", nullptr));
    AddJournallingMethod(TestClass("GrowingListener"), "HeardOnlyOnceAdded");
    EXPECT_TRUE(SendMessageToGameObject(*gameObject, "HeardOnlyOnceAdded", nullptr));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"HeardOnlyOnceAdded"}));
}

TEST_F(MessageSendTest, EveryScriptOfAGameObjectWithManyComponentsHearsTheSend)
{
    GameObject* gameObject = objecttest::NewGameObject("Crowd");
    for (int i = 0; i < 40; ++i)
        AddScript(*gameObject, "Lifecycle");
    Journal().clear();
    EXPECT_TRUE(SendMessageToGameObject(*gameObject, "Ping", nullptr));
    EXPECT_EQ(Journal(), std::vector<std::string>(40, "Ping"));
}

TEST_F(MessageSendTest, AScriptSideSendMatchesLongAndNonAsciiNamesWhole)
{
    auto* target = zelkor::New<OrvexEngine::GameObject>(ZSTR("Target"));
    auto* engineTarget = static_cast<GameObject*>(target->GetCachedPtr());
    ASSERT_NE(engineTarget, nullptr);
    AddScript(*engineTarget, "GrowingListener");
    const std::string longName = "Long" + std::string(300, 'g');
    AddJournallingMethod(TestClass("GrowingListener"), longName.c_str());
    AddJournallingMethod(TestClass("GrowingListener"), "Grüße");
    Journal().clear();

    Send(target, Text(longName));
    Send(target, Text(longName + "g"));
    Send(target, Text(longName.substr(0, longName.size() - 1)));
    Send(target, Text("Grüße"));
    Send(target, Text("Grüsse"));
    Send(target, ZSTR("Ping"));
    Send(target, nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{longName, "Grüße", "Listener Ping"}));
}

} // namespace
