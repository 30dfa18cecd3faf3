/*
 * Checks how script objects that own a native pointer are made, used and released: culling groups,
 * gradients and the touch screen keyboard. Culling events enter through the engine's send hook,
 * cross into script code and end in a static list that the tests compare. Keyboard calls run the
 * other way, from the script object through the natives into a recording backend that the tests
 * also drive as the user. The list is static and the backend is a fixture member, so set-up
 * empties the one and tear-down resets the keyboard functions before the other is destroyed. The
 * last test leaves release to the collector and runs the queued finalizers through a player step.
 */
#include "BridgeTestSupport.h"

#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/Platform/iOS/Keyboard.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/RenderLoops/CullingGroup.h"
#include "Runtime/Zelkor/CullingGroupBindings.h"
#include "Runtime/Zelkor/PlayerLoopScriptSteps.h"
#include "ScriptingAPI/Core/LocalNotification.h"
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"
#include "ScriptingAPI/Graphics/CullingGroup.h"
#include "ScriptingAPI/Graphics/Gradient.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using bridgetest::RaisedMessage;
using OrvexEngine::TouchScreenKeyboard;
using OrvexEngine::TouchScreenKeyboardType;
using ScriptCullingGroup = OrvexEngine::CullingGroup;
using ScriptGradient = OrvexEngine::Gradient;

// Searched for as a substring of the log, so it has to match the logged text character for
// character, including the single space where the two literals join.
constexpr const char* kNotDisposed = "Culling group was not disposed. You have to call Dispose explicitly from the "
                                     "main thread. This will likely result in a crash.";

// Each handle class keeps its native pointer where the bindings read it.
TEST(NativeHandleLayout, TheNativePointerIsTheFirstFieldAfterTheHeader)
{
    for (ZelkorClass* klass :
         {zelkor::ClassOf<ScriptCullingGroup>(), zelkor::ClassOf<ScriptGradient>(),
          zelkor::ClassOf<TouchScreenKeyboard>(), zelkor::ClassOf<OrvexEngine::iOS::LocalNotification>()})
    {
        // A null iterator starts the enumeration, so the first call returns the class's first
        // field.
        void* iterator = nullptr;
        ZelkorField* first = zelkor_class_get_fields(klass, &iterator);
        ASSERT_NE(first, nullptr) << zelkor_class_get_name(klass);
        // An offset equal to the header size means that nothing lies between the object header and
        // the pointer. A field added in front of it would shift the pointer and fail here.
        EXPECT_EQ(zelkor_field_get_offset(first), uint32_t(ZELKOR_OBJECT_HEADER_SIZE)) << zelkor_class_get_name(klass);
    }
}

// Handlers are bound as plain functions without a context object, so what they receive goes into a
// static list instead of a fixture member.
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
        // Packs index and new state into one number: index 3 with state 0x81 (129) gives 3 * 1000
        // + 129 = 3129. The previous state is left out.
        Seen().push_back(event.m_Index * 1000 + event.m_ThisState);
    }
    void SetUp() override
    {
        BridgeTest::SetUp();
        // The list outlives the fixture, so events from an earlier test would otherwise show up in
        // this one.
        Seen().clear();
    }
};

TEST_F(CullingGroupBindingTest, TheEngineDeliversEventsToTheHandlerThroughSendEvents)
{
    ScriptCullingGroup* group = zelkor::New<ScriptCullingGroup>();
    auto* native = static_cast<CullingGroup*>(group->m_Ptr);
    ASSERT_NE(native, nullptr);
    // The link runs both ways: the script object holds the native pointer, and the native group
    // knows its script object, which is how the send hook finds the handler's owner.
    EXPECT_EQ(native->GetScriptObject(), reinterpret_cast<ScriptingObjectPtr>(group));
    ASSERT_EQ(GetCullingGroupSendEvents(), &SendCullingGroupEventsToScript);

    // The members are index, previous state and new state. The recorder turns these two events
    // into 3129 and 9002.
    const CullingGroupEvent events[] = {{3, 0, 0x81}, {9, 0x81, 0x02}};
    GetCullingGroupSendEvents()(*native, events, 2);
    EXPECT_TRUE(Seen().empty()) << "no handler yet";
    group->set_onStateChanged(ScriptCullingGroup::StateChanged::Bind(&Record));
    // The handler is bound by now, so an empty list after this call is due to the count of 0 and
    // not to a missing handler.
    GetCullingGroupSendEvents()(*native, events, 0);
    EXPECT_TRUE(Seen().empty()) << "count 0 calls nothing";
    GetCullingGroupSendEvents()(*native, events, 2);
    EXPECT_EQ(Seen(), (std::vector<int>{3129, 9002}));

    group->Dispose();
    EXPECT_EQ(group->m_Ptr, nullptr);
    // The first Dispose cleared the pointer, so the second one finds nothing to release.
    group->Dispose();
    MessageLog log;
    group->Finalize();
    EXPECT_FALSE(log.Contains("not disposed")) << "a disposed group finalizes quietly";
}

TEST_F(CullingGroupBindingTest, AHandlerThatClearsItselfMakesTheNextEventRaise)
{
    // Static because the handlers below are captureless lambdas, which the unary plus turns into
    // plain function pointers; they can reach the group only through a variable with static
    // storage.
    static ScriptCullingGroup* s_Group = nullptr;
    s_Group = zelkor::New<ScriptCullingGroup>();
    s_Group->set_onStateChanged(ScriptCullingGroup::StateChanged::Bind(+[](OrvexEngine::CullingGroupEvent event)
                                                                       {
                                                                           Record(event);
                                                                           s_Group->set_onStateChanged(nullptr);
                                                                       }));
    const CullingGroupEvent events[] = {{1, 0, 0x80}, {2, 0, 0x80}};
    // The handler is looked up again for the second event. Event one records 1 * 1000 + 128 = 1128
    // and clears the handler, so event two meets null and raises.
    EXPECT_EQ(RaisedMessage<System::NullReferenceException>(
                  [&] { ScriptCullingGroup::SendEvents(s_Group, const_cast<CullingGroupEvent*>(events), 2); }),
              "");
    EXPECT_EQ(Seen(), (std::vector<int>{1128}));
    // A null group raises the same exception type as a missing handler in the middle of a batch.
    EXPECT_EQ(RaisedMessage<System::NullReferenceException>(
                  [&] { ScriptCullingGroup::SendEvents(nullptr, const_cast<CullingGroupEvent*>(events), 2); }),
              "");

    // Through the engine's path the exception is reported, not unwound.
    s_Group->set_onStateChanged(ScriptCullingGroup::StateChanged::Bind(+[](OrvexEngine::CullingGroupEvent)
                                                                       { s_Group->set_onStateChanged(nullptr); }));
    {
        // The capture covers just this one call, so the exception text found in it must come from
        // the engine's path.
        ConsoleCapture console;
        GetCullingGroupSendEvents()(*static_cast<CullingGroup*>(s_Group->m_Ptr), events, 2);
        EXPECT_NE(console.Text().find("NullReferenceException"), std::string::npos);
    }
    // Disposed by hand, as an undisposed group would log an error when it is finalized.
    s_Group->Dispose();
    s_Group = nullptr;
}

TEST_F(CullingGroupBindingTest, AnUndisposedGroupLogsOnceWhenFinalizedAndIsFreed)
{
    ScriptCullingGroup* group = zelkor::New<ScriptCullingGroup>();
    // Counted after the group was made, so the group is included and its release must bring the
    // size to one less.
    const int groupsBefore = GetCullingGroupList().Size();
    MessageLog log;
    group->Finalize();
    // The second call finds the pointer already cleared, which is why the message may appear just
    // once.
    group->Finalize();
    size_t count = 0;
    // Counts the occurrences by searching again from one character past the last hit until nothing
    // is found.
    for (size_t at = log.Text().find(kNotDisposed); at != std::string::npos; at = log.Text().find(kNotDisposed, at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(group->m_Ptr, nullptr);
    EXPECT_EQ(GetCullingGroupList().Size(), groupsBefore - 1) << "the native group left the list";
    // Both natives have to accept a null pointer, since a group that was already released has no
    // other value to pass.
    CullingGroup_CUSTOM_Dispose(nullptr);
    CullingGroup_CUSTOM_FinalizerFailure(nullptr);
}

// The default gradient has two colour keys and two alpha keys, all opaque white, at the two ends 0
// and 65535 of the time range. The test then releases it through both clean-up paths.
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

    // The values are exact binary fractions, so comparing the floats with plain equality is
    // correct here.
    const OrvexEngine::GradientColorKey key(OrvexEngine::Color(1, 0.5f, 0.25f, 1), 0.75f);
    EXPECT_EQ(key.color.g, 0.5f);
    EXPECT_EQ(key.time, 0.75f);
    const OrvexEngine::GradientAlphaKey alpha(0.5f, 1);
    EXPECT_EQ(alpha.alpha, 0.5f);
}

// The shell's keyboard as the natives see it: what it was opened with, its
// text and flags; "type", done and cancel stand for the user.
class RecordingKeyboard final : public KeyboardBackend
{
public:
    // Copies the strings, with null read as empty, so later checks do not depend on the caller's
    // buffers. It sets every recorded option anew and marks the keyboard active, so nothing from
    // an earlier open is left over.
    void setKeyboardParams(const KeyboardParams& params) override
    {
        type = params.keyboardType;
        // The parameter counts the other way round: 0 means that autocorrection is on.
        autocorrection = params.autocorrectionType == 0;
        multiline = params.multiline;
        secure = params.secure;
        alert = params.keyboardAppearance == 1;
        placeholder = params.placeholder != nullptr ? params.placeholder : "";
        text = params.text != nullptr ? params.text : "";
        isActive = true;
        isDone = isCanceled = false;
    }
    void show() override
    {
        isActive = true;
        isDone = isCanceled = false;
    }
    // Hiding also counts as done. The cancel flag is left alone, and that lets Cancel build on
    // this method.
    void hide() override
    {
        isActive = false;
        isDone = true;
    }
    void setText(const std::string& value) override { text = value; }
    std::string getText() const override { return text; }
    bool active() const override { return isActive; }
    bool done() const override { return isDone; }
    bool canceled() const override { return isCanceled; }
    void updateInputHidden() override {}
    // A cancelled keyboard is inactive, done and cancelled at once; show or a new open clears the
    // last two flags.
    void Cancel()
    {
        hide();
        isCanceled = true;
    }

    // No open passes -1 here, so a test can tell an untouched backend from one that was opened.
    int32_t type = -1;
    bool autocorrection = false, multiline = false, secure = false, alert = false;
    std::string placeholder, text;
    bool isActive = false, isDone = false, isCanceled = false;
};

// Runs the keyboard natives against a backend that is a member of the fixture.
class KeyboardBindingTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        ResetKeyboardFunctions();
        // Installed after the reset, so that the reset cannot undo it.
        SetKeyboardBackend(&keyboard);
    }
    void TearDown() override
    {
        // Runs while the backend still exists, because the natives hold its address and the member
        // dies with the fixture.
        ResetKeyboardFunctions();
        BridgeTest::TearDown();
    }
    RecordingKeyboard keyboard;
};

TEST_F(KeyboardBindingTest, TheShortestOpenPassesNoSecureNoAlertAndAnEmptyPlaceholder)
{
    TouchScreenKeyboard* opened =
        TouchScreenKeyboard::Open(ZSTR("Ada"), TouchScreenKeyboardType::NamePhonePad, true, true);
    // The script enumerator has to arrive as the same number, here 6, in the backend and in the
    // native record checked below.
    EXPECT_EQ(keyboard.type, 6);
    EXPECT_TRUE(keyboard.autocorrection);
    EXPECT_TRUE(keyboard.multiline);
    EXPECT_FALSE(keyboard.secure);
    EXPECT_FALSE(keyboard.alert);
    EXPECT_EQ(keyboard.placeholder, "");
    const auto* record = static_cast<TouchScreenKeyboardRecord*>(opened->m_Ptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->keyboardType, 6);
    EXPECT_EQ(record->secure, 0);
    EXPECT_EQ(opened->get_text()->ToUtf8(), "Ada");
    EXPECT_TRUE(opened->get_active());

    // The last three arguments are secure, alert and placeholder, the ones left to their defaults
    // in the first call.
    TouchScreenKeyboard::Open(ZSTR(""), TouchScreenKeyboardType::Default, false, false, true, true, ZSTR("PIN"));
    EXPECT_TRUE(keyboard.secure);
    EXPECT_TRUE(keyboard.alert);
    EXPECT_EQ(keyboard.placeholder, "PIN");
    // Alert was true in the previous open, so reading false shows that the default is really
    // passed on. The null text must arrive as an empty string.
    TouchScreenKeyboard::Open(nullptr, TouchScreenKeyboardType::URL, false, false, true);
    EXPECT_FALSE(keyboard.alert);
    EXPECT_EQ(KeyboardGetText(), "");
}

TEST_F(KeyboardBindingTest, NameEntryIsTypedAndFinishedOrCancelledAndDestroyLeavesNothingToRead)
{
    TouchScreenKeyboard* opened = TouchScreenKeyboard::Open(ZSTR(""), TouchScreenKeyboardType::Default, false, false);
    // Writing to the backend directly stands for the user typing; the script object must read the
    // new text without being told.
    keyboard.text += "Grace";
    EXPECT_EQ(opened->get_text()->ToUtf8(), "Grace");
    opened->set_text(ZSTR("Ada"));
    EXPECT_EQ(KeyboardGetText(), "Ada");
    EXPECT_FALSE(opened->get_done());
    keyboard.hide();
    EXPECT_TRUE(opened->get_done());
    EXPECT_FALSE(opened->get_active());
    // Activating again goes through the backend's show, which clears the done flag set by hide.
    opened->set_active(true);
    EXPECT_TRUE(opened->get_active());
    keyboard.Cancel();
    EXPECT_TRUE(opened->get_wasCanceled());

    // The keyboard is made active before the object is destroyed, so that the inactive reading
    // afterwards comes from the object and not from the keyboard.
    opened->set_active(true);
    opened->Destroy();
    opened->Destroy();
    // A destroyed keyboard object still returns a string, an empty one, so callers need no null
    // check.
    ASSERT_NE(opened->get_text(), nullptr);
    EXPECT_EQ(opened->get_text()->ToUtf8(), "");
    EXPECT_FALSE(opened->get_active());
    EXPECT_FALSE(opened->get_done());
    EXPECT_FALSE(opened->get_wasCanceled());
    EXPECT_TRUE(KeyboardIsActive()) << "destroying the object does not hide the keyboard";
    // The setters are ignored too: the shared keyboard keeps "Ada" from the earlier set_text and
    // stays active.
    opened->set_text(ZSTR("ignored"));
    opened->set_active(false);
    EXPECT_EQ(KeyboardGetText(), "Ada");
    EXPECT_TRUE(KeyboardIsActive());

    // No keyboard object is needed for the input switch.
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_TRUE(KeyboardPendingInputHidden());
    // Finalizing after Destroy must be harmless, since the collector can still finalize an object
    // that was destroyed by hand.
    opened->Finalize();
}

TEST_F(KeyboardBindingTest, SupportedOnThePlatformsWithAnOnScreenKeyboard)
{
    // The parameterless form asks for the running player's platform; the table below tests the
    // decision itself with explicit numbers, including 0 and -1.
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

TEST_F(CullingGroupBindingTest, TheFramesLastScriptStepFinalizesWhatTheCollectorFoundUnreachable)
{
    // Registers the script bridge's functions in the player steps; the Call further down relies on
    // it.
    FillScriptBridgePlayerSteps();
    const int before = GetCullingGroupList().Size();
    constexpr int kGroups = 100;
    // Made on a thread of their own, so no stale word on this stack holds one.
    std::thread maker(
        []
        {
            // A thread has to be attached to the runtime before it allocates script objects, and
            // is detached before it ends.
            ZelkorThread* attached = zelkor_thread_attach(zelkor_domain_get());
            for (int i = 0; i < kGroups; ++i)
                zelkor::New<ScriptCullingGroup>();
            zelkor_thread_detach(attached);
        });
    // Joined before counting, so that the 100 groups exist and the maker's stack is gone when the
    // collector looks for references.
    maker.join();
    ASSERT_EQ(GetCullingGroupList().Size(), before + kGroups);
    // Takes up the messages that the undisposed groups log when they are finalized.
    MessageLog log;
    zelkor_gc_collect();
    EXPECT_EQ(GetCullingGroupList().Size(), before + kGroups) << "collections queue finalizers, never run them";
    // The finalizers run as part of this player step, on the calling thread.
    GetPlayerSteps().Call(PlayerStep::kGameCenterCallback);
    // Leaves room for a few groups that a stray word keeps alive: of 100 groups, at most 100 / 10
    // = 10 may remain.
    EXPECT_LE(GetCullingGroupList().Size(), before + kGroups / 10) << "the frame's finalize step freed them";
    // Holds even if a few groups survived, because an object that is still reachable is not queued
    // for finalizing.
    EXPECT_FALSE(zelkor_gc_finalizers_pending());
}
