/*
 * Checks the create-once, replace and destroy paths of the service singleton helpers against a
 * fake scene. A sample behaviour keeps its instance and its game object in static references and
 * hands its names and log texts to the shared helper; the tests then read back object counts, hide
 * flags and captured log lines. The last test sends addresses through the service hook and checks
 * what arrives at the system web view. These references and the fakes are process-wide, so the
 * fixture resets them before each test.
 */
#include "Game/Services/Platform/ServiceHook.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

namespace ServicesTests
{

// A logged, hidden service with one instance field and one static list.
class LoggedHiddenService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LoggedHiddenService, OrvexEngine::ZelkorBehaviour)

    void Ctor()
    {
        ZelkorBehaviour::Ctor();
        counter = 0;
    }

    static LoggedHiddenService* GetInstance()
    {
        Dravik::ServiceSingletonSteps steps;
        // The object name becomes the game object's name, while the tag shows up in brackets in
        // the log, as in "[LoggedHidden]-Info-Creating the service object".
        steps.objectName = ZSTR("LoggedHiddenService");
        steps.logTag = ZSTR("LoggedHidden");
        steps.creatingText = ZSTR("Creating the service object");
        steps.createdText = ZSTR("Service object created");
        steps.hidden = true;
        // The helper is given both statics: after one call the component is in instance and its
        // game object in instanceObject.
        return Dravik::GetServiceInstance<LoggedHiddenService, LoggedHiddenService>(instance, &instanceObject, steps);
    }
    static void DestroyInstance()
    {
        // With no instance the block is skipped, so a repeated call neither logs nor touches the
        // scene.
        if (instance)
        {
            Dravik::DravikLog::LogInfo(ZSTR("LoggedHidden"), ZSTR("Destroying the service object"));
            // The game object is reached through the component, so this has to run before the
            // reference is cleared.
            Dravik::DestroyServiceObject(instance->get_gameObject());
        }
        instance = nullptr;
    }

    int32_t counter;
    static zelkor::EngineRef<LoggedHiddenService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    // Belongs to the class, so it outlives a replaced instance, whereas counter starts again at 0.
    static int32_t staticCount;
};

zelkor::EngineRef<LoggedHiddenService> LoggedHiddenService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> LoggedHiddenService::instanceObject;
int32_t LoggedHiddenService::staticCount;

} // namespace ServicesTests

ZELKOR_REGISTER_CLASS(ServicesTests::LoggedHiddenService, "ServicesTests", "LoggedHiddenService", "ServicesTests")
{
    ZELKOR_FIELD(counter, Public);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
}

namespace
{

using ServicesTests::LoggedHiddenService;

// Gives each test a world without a service and with log capture on.
class ServiceSingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        LoggedHiddenService::instance = nullptr;
        LoggedHiddenService::instanceObject = nullptr;
        Dravik::ServiceHook::ResetForTests();
        systemui::Reset();
        // Echo goes off and capture on, so the log lines can be read back with
        // TakeSystemLogEntries.
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        // Undoes the log settings of SetUp, so later tests in the same process log as usual.
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
};

TEST_F(ServiceSingletonTest, OneObjectUntilDestroyedThenAFreshOne)
{
    LoggedHiddenService* first = LoggedHiddenService::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoggedHiddenService::GetInstance(), first);
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 1);
    EXPECT_EQ(fakescene::Get().gameObjectNames, std::vector<std::string>{"LoggedHiddenService"});
    EXPECT_EQ(fakescene::HideFlagsOf(LoggedHiddenService::instanceObject.Get()), 52);
    EXPECT_EQ(fakescene::GameObjectOf(first), LoggedHiddenService::instanceObject.Get());
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[LoggedHidden]-Info-Creating the service object");
    EXPECT_EQ(lines[1], "[LoggedHidden]-Info-Service object created");

    // One mark in the instance and one in the class: after the replacement the first reads 0 and
    // the second still 3.
    first->counter = 7;
    LoggedHiddenService::staticCount = 3;
    // Destroyed by other means (a scene change): the next call replaces it.
    fakescene::Destroy(LoggedHiddenService::instanceObject.Get());
    LoggedHiddenService* second = LoggedHiddenService::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->counter, 0);
    EXPECT_EQ(LoggedHiddenService::staticCount, 3);
    // Counts objects made, not objects alive: the destroyed one is still included.
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 2);
}

TEST_F(ServiceSingletonTest, DestroyInstanceWithoutOneLogsNothing)
{
    LoggedHiddenService::DestroyInstance();
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 0);

    LoggedHiddenService::GetInstance();
    // Drops the two creation lines, so the single entry counted below is the one from
    // DestroyInstance.
    DravikPlugins::TakeSystemLogEntries();
    LoggedHiddenService::DestroyInstance();
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries().size(), 1u);
    EXPECT_TRUE(LoggedHiddenService::instance == nullptr);
    LoggedHiddenService::DestroyInstance();
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
}

TEST_F(ServiceSingletonTest, ServiceHookOpensTheWebViewAndToleratesNoInstance)
{
    Dravik::ServiceHook::Notify(ZSTR("https://example.invalid/help"), true);
    Dravik::ServiceHook::Notify(ZSTR("https://example.invalid/news"), false);
    EXPECT_EQ(systemui::TakeJournal(),
              (std::vector<std::string>{"WebView.Show url=https://example.invalid/help controls=1",
                                        "WebView.Show url=https://example.invalid/news controls=0"}));
    // Both notifications went through one service object; the second call found the first one's
    // binding.
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 1);
    EXPECT_TRUE(zelkor::Is<Dravik::WebViewBinding>(Dravik::ServiceHook::instance.Get()));
    // A platform without a web view, or a failed creation: nothing, no failure.
    Dravik::ServiceHook::ResetForTests();
    // Makes the creation of the binding fail. The journal was emptied by the earlier TakeJournal,
    // so a single entry would show that a call still got through.
    fakescene::Get().failAddComponent = true;
    Dravik::ServiceHook::Notify(ZSTR("https://example.invalid/"), false);
    EXPECT_TRUE(systemui::TakeJournal().empty());
}

} // namespace
