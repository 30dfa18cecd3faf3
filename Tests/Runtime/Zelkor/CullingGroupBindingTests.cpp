#include "BridgeTestSupport.h"

#include "Platform/OS/Keyboard.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/RenderLoops/CullingGroup.h"
#include "Runtime/Zelkor/CullingGroupBindings.h"
#include "ScriptingAPI/Core/LocalNotification.h"
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"
#include "ScriptingAPI/Graphics/CullingGroup.h"
#include "ScriptingAPI/Graphics/Gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using bridgetest::RaisedMessage;
using OrvexEngine::TouchScreenKeyboard;
using OrvexEngine::TouchScreenKeyboardType;
using ScriptCullingGroup = OrvexEngine::CullingGroup;
using ScriptGradient = OrvexEngine::Gradient;

constexpr const char* kNotDisposed = "Culling group was not disposed. You have to call Dispose explicitly from the "
                                     "main thread. This will likely result in a crash.";

// Each handle class keeps its native pointer where the bindings read it.
TEST(NativeHandleLayout, TheNativePointerIsTheFirstFieldAfterTheHeader)
{
    for (ZelkorClass* klass :
         {zelkor::ClassOf<ScriptCullingGroup>(), zelkor::ClassOf<ScriptGradient>(),
          zelkor::ClassOf<TouchScreenKeyboard>(), zelkor::ClassOf<OrvexEngine::iOS::LocalNotification>()})
    {
        void* iterator = nullptr;
        ZelkorField* first = zelkor_class_get_fields(klass, &iterator);
        ASSERT_NE(first, nullptr) << zelkor_class_get_name(klass);
        EXPECT_EQ(zelkor_field_get_offset(first), uint32_t(ZELKOR_OBJECT_HEADER_SIZE)) << zelkor_class_get_name(klass);
    }
}

class CullingGroupBindingTest : public bridgetest::BridgeTest
{
protected:
    static std::vector<int>& Seen()
    {
        static std::vector<int> seen;
        return seen;
    }
    static void Record(OrvexEngine::CullingGroupEvent event)
    {
        Seen().push_back(event.m_Index * 1000 + event.m_ThisState);
    }
    void SetUp() override
    {
        BridgeTest::SetUp();
        Seen().clear();
    }
};

TEST_F(CullingGroupBindingTest, TheEngineDeliversEventsToTheHandlerThroughSendEvents)
{
    ScriptCullingGroup* group = zelkor::New<ScriptCullingGroup>();
    auto* native = static_cast<CullingGroup*>(group->m_Ptr);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetScriptObject(), reinterpret_cast<ScriptingObjectPtr>(group));
    ASSERT_EQ(GetCullingGroupSendEvents(), &SendCullingGroupEventsToScript);

    const CullingGroupEvent events[] = {{3, 0, 0x81}, {9, 0x81, 0x02}};
    GetCullingGroupSendEvents()(*native, events, 2);
    EXPECT_TRUE(Seen().empty()) << "no handler yet";
    group->set_onStateChanged(ScriptCullingGroup::StateChanged::Bind(&Record));
    GetCullingGroupSendEvents()(*native, events, 0);
    EXPECT_TRUE(Seen().empty()) << "count 0 calls nothing";
    GetCullingGroupSendEvents()(*native, events, 2);
    EXPECT_EQ(Seen(), (std::vector<int>{3129, 9002}));

    group->Dispose();
    EXPECT_EQ(group->m_Ptr, nullptr);
    group->Dispose();
    MessageLog log;
    group->Finalize();
    EXPECT_FALSE(log.Contains("not disposed")) << "a disposed group finalizes quietly";
}

TEST_F(CullingGroupBindingTest, AHandlerThatClearsItselfMakesTheNextEventRaise)
{
    static ScriptCullingGroup* s_Group = nullptr;
    s_Group = zelkor::New<ScriptCullingGroup>();
    s_Group->set_onStateChanged(ScriptCullingGroup::StateChanged::Bind(+[](OrvexEngine::CullingGroupEvent event)
                                                                       {
                                                                           Record(event);
                                                                           s_Group->set_onStateChanged(nullptr);
                                                                       }));
    const CullingGroupEvent events[] = {{1, 0, 0x80}, {2, 0, 0x80}};
    EXPECT_EQ(RaisedMessage<System::NullReferenceException>(
                  [&] { ScriptCullingGroup::SendEvents(s_Group, const_cast<CullingGroupEvent*>(events), 2); }),
              "");
    EXPECT_EQ(Seen(), (std::vector<int>{1128}));
    EXPECT_EQ(RaisedMessage<System::NullReferenceException>(
                  [&] { ScriptCullingGroup::SendEvents(nullptr, const_cast<CullingGroupEvent*>(events), 2); }),
              "");

    // Through the engine's path the exception is reported, not unwound.
    s_Group->set_onStateChanged(ScriptCullingGroup::StateChanged::Bind(+[](OrvexEngine::CullingGroupEvent)
                                                                       { s_Group->set_onStateChanged(nullptr); }));
    {
        ConsoleCapture console;
        GetCullingGroupSendEvents()(*static_cast<CullingGroup*>(s_Group->m_Ptr), events, 2);
        EXPECT_NE(console.Text().find("NullReferenceException"), std::string::npos);
    }
    s_Group->Dispose();
    s_Group = nullptr;
}

TEST_F(CullingGroupBindingTest, AnUndisposedGroupLogsOnceWhenFinalizedAndIsFreed)
{
    ScriptCullingGroup* group = zelkor::New<ScriptCullingGroup>();
    const int groupsBefore = GetCullingGroupList().Size();
    MessageLog log;
    group->Finalize();
    group->Finalize();
    size_t count = 0;
    for (size_t at = log.Text().find(kNotDisposed); at != std::string::npos; at = log.Text().find(kNotDisposed, at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(group->m_Ptr, nullptr);
    EXPECT_EQ(GetCullingGroupList().Size(), groupsBefore - 1) << "the native group left the list";
    CullingGroup_CUSTOM_Dispose(nullptr);
    CullingGroup_CUSTOM_FinalizerFailure(nullptr);
}

TEST_F(CullingGroupBindingTest, ANewGradientOwnsTheDefaultGradientAndCleanupFreesItOnce)
{
    ScriptGradient* gradient = zelkor::New<ScriptGradient>();
    ASSERT_NE(gradient->m_Ptr, nullptr);
    const ::Gradient& native = *static_cast<::Gradient*>(gradient->m_Ptr);
    EXPECT_EQ(native.m_NumColorKeys, 2);
    EXPECT_EQ(native.m_NumAlphaKeys, 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(native.m_Keys[i], ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(native.m_ColorTimes[i], i == 0 ? 0 : 65535);
        EXPECT_EQ(native.m_AlphaTimes[i], i == 0 ? 0 : 65535);
    }
    // The collector's finalizer, then a second clean-up: the field is cleared, so nothing is freed twice.
    gradient->Finalize();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    Gradient_CUSTOM_Cleanup(nullptr);

    const OrvexEngine::GradientColorKey key(OrvexEngine::Color(1, 0.5f, 0.25f, 1), 0.75f);
    EXPECT_EQ(key.color.g, 0.5f);
    EXPECT_EQ(key.time, 0.75f);
    const OrvexEngine::GradientAlphaKey alpha(0.5f, 1);
    EXPECT_EQ(alpha.alpha, 0.5f);
}

class KeyboardBindingTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        OSResetKeyboard();
    }
    void TearDown() override
    {
        OSResetKeyboard();
        BridgeTest::TearDown();
    }
};

TEST_F(KeyboardBindingTest, TheShortestOpenPassesNoSecureNoAlertAndAnEmptyPlaceholder)
{
    TouchScreenKeyboard* keyboard =
        TouchScreenKeyboard::Open(ZSTR("Ada"), TouchScreenKeyboardType::NamePhonePad, true, true);
    const KeyboardConfiguration configuration = OSKeyboardGetConfiguration();
    EXPECT_EQ(configuration.type, 6);
    EXPECT_TRUE(configuration.autocorrection);
    EXPECT_TRUE(configuration.multiline);
    EXPECT_FALSE(configuration.secure);
    EXPECT_FALSE(configuration.alert);
    EXPECT_EQ(configuration.placeholder, "");
    const auto* record = static_cast<TouchScreenKeyboardRecord*>(keyboard->m_Ptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->keyboardType, 6);
    EXPECT_EQ(record->secure, 0);
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "Ada");
    EXPECT_TRUE(keyboard->get_active());

    TouchScreenKeyboard::Open(ZSTR(""), TouchScreenKeyboardType::Default, false, false, true, true, ZSTR("PIN"));
    EXPECT_TRUE(OSKeyboardGetConfiguration().secure);
    EXPECT_TRUE(OSKeyboardGetConfiguration().alert);
    EXPECT_EQ(OSKeyboardGetConfiguration().placeholder, "PIN");
    TouchScreenKeyboard::Open(nullptr, TouchScreenKeyboardType::URL, false, false, true);
    EXPECT_FALSE(OSKeyboardGetConfiguration().alert);
    EXPECT_EQ(KeyboardGetText(), "");
}

TEST_F(KeyboardBindingTest, NameEntryIsTypedAndFinishedOrCancelledAndDestroyLeavesNothingToRead)
{
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::Open(ZSTR(""), TouchScreenKeyboardType::Default, false, false);
    OSKeyboardType("Grace");
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "Grace");
    keyboard->set_text(ZSTR("Ada"));
    EXPECT_EQ(KeyboardGetText(), "Ada");
    EXPECT_FALSE(keyboard->get_done());
    OSKeyboardPressDone();
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_active());
    keyboard->set_active(true);
    EXPECT_TRUE(keyboard->get_active());
    OSKeyboardCancel();
    EXPECT_TRUE(keyboard->get_wasCanceled());

    keyboard->set_active(true);
    keyboard->Destroy();
    keyboard->Destroy();
    ASSERT_NE(keyboard->get_text(), nullptr);
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    EXPECT_TRUE(KeyboardIsActive()) << "destroying the object does not hide the keyboard";
    keyboard->set_text(ZSTR("ignored"));
    keyboard->set_active(false);
    EXPECT_EQ(KeyboardGetText(), "Ada");
    EXPECT_TRUE(KeyboardIsActive());

    // No keyboard object is needed for the input switch.
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_TRUE(KeyboardIsInputHidden());
    keyboard->Finalize();
}

TEST_F(KeyboardBindingTest, SupportedOnThePlatformsWithAnOnScreenKeyboard)
{
    EXPECT_TRUE(TouchScreenKeyboard::IsSupported()) << "the player reports platform 8";
    const struct
    {
        int32_t platform;
        bool supported;
    } cases[] = {{8, true},  {11, true}, {21, true},  {22, true},  {23, true}, {26, true},
                 {30, true}, {9, false}, {18, false}, {24, false}, {0, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TouchScreenKeyboard::IsSupportedPlatform(c.platform), c.supported) << c.platform;
}
} // namespace
