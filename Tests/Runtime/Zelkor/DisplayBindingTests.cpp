/*
 * Checks the script list of displays against the native display manager. The manager's state
 * reaches script code when the deferred events are delivered; that rebuilds the list and, for a
 * later change, raises the update callback. Requests go the opposite way, from a Display object
 * through its native handle into the manager, whose journal the tests read. The list, the manager
 * and the delivery state are shared by the whole process, so the fixture resets them before and
 * after a test.
 */
#include "BridgeTestSupport.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/Platform/iOS/DisplayManager.h"
#include "Runtime/Zelkor/DisplayBindings.h"
#include "ScriptingAPI/Graphics/Display.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

namespace
{
using OrvexEngine::Display;
using OrvexEngine::Vector3;

// Puts the script statics and the native manager back to their state before the first report.
class DisplayBindingTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        ResetDisplayManager();
        ResetDisplayListDelivery();
        // The class is initialised first; the direct Cctor call then rebuilds the static list,
        // whatever an earlier test left in it.
        zelkor_runtime_class_init(zelkor::ClassOf<Display>());
        Display::Cctor();
    }
    void TearDown() override
    {
        // Has to come before the base tear-down, because it makes script objects and needs the
        // runtime.
        Display::Cctor();
        ResetDisplayManager();
        ResetDisplayListDelivery();
        BridgeTest::TearDown();
    }
};

TEST_F(DisplayBindingTest, BeforeAnyReportThereIsOnePlaceholderDisplay)
{
    ASSERT_NE(Display::displays, nullptr);
    ASSERT_EQ(Display::displays->Length(), 1);
    EXPECT_EQ((*Display::displays)[0]->nativeDisplay, nullptr);
    EXPECT_EQ(Display::get_main(), (*Display::displays)[0]);
    // The placeholder's handle is no display: zeros, and nothing is made.
    EXPECT_EQ(Display::get_main()->get_renderingWidth(), 0);
    EXPECT_EQ(Display::get_main()->get_colorBuffer().m_BufferPtr, nullptr);
    // Asking the placeholder for its size and buffer must not create a surface for the real main
    // display as a side effect.
    EXPECT_FALSE(GetDisplayManager().HasDisplaySurface(GetDisplayManager().GetMainDisplayHandle()));
}

TEST_F(DisplayBindingTest, TheFrameSendsTheListAndAChangeRaisesTheCallback)
{
    static int s_Updates = 0;
    // The static counter outlives the test body, so it is set back for repeated runs.
    s_Updates = 0;
    // Kept in a variable because the same callback object is needed later to remove it.
    Display::DisplaysUpdatedCallback* handler = Display::DisplaysUpdatedCallback::Bind(+[]() { ++s_Updates; });
    Display::add_onDisplaysUpdated(handler);

    DeliverDeferredDisplayEvents();
    ASSERT_EQ(Display::displays->Length(), 1);
    Display* main = Display::get_main();
    EXPECT_EQ(reinterpret_cast<NativeDisplayHandle>(main->nativeDisplay), GetDisplayManager().GetMainDisplayHandle());
    EXPECT_EQ(s_Updates, 0) << "the first list is no change";

    // Sizes make the surface; system and rendering sizes are the same.
    EXPECT_FALSE(GetDisplayManager().HasDisplaySurface(GetDisplayManager().GetMainDisplayHandle()));
    // Reading a size is what creates the surface: it is missing in the check before this line and
    // present in the check after it.
    EXPECT_EQ(main->get_systemWidth(), GLESPlatform::GetDisplayWidth());
    EXPECT_TRUE(GetDisplayManager().HasDisplaySurface(GetDisplayManager().GetMainDisplayHandle()));
    EXPECT_EQ(main->get_renderingWidth(), main->get_systemWidth());
    EXPECT_EQ(main->get_renderingHeight(), GLESPlatform::GetDisplayHeight());
    EXPECT_EQ(main->get_depthBuffer().m_RenderTextureInstanceID, 0);

    // Marks a change; the next delivery rebuilds the list and raises the callback once, and the
    // delivery after that finds nothing new.
    GetDisplayManager().RecordDisplayChange();
    DeliverDeferredDisplayEvents();
    EXPECT_EQ(s_Updates, 1);
    // A Display taken from the old list is no longer the main one, so code must fetch it again
    // after an update.
    EXPECT_NE(Display::get_main(), main) << "the list was made again";
    DeliverDeferredDisplayEvents();
    EXPECT_EQ(s_Updates, 1);

    Display::remove_onDisplaysUpdated(handler);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(s_Updates, 1);
}

TEST_F(DisplayBindingTest, RequestsPassTheirValuesAndUnknownHandlesMakeNothing)
{
    DeliverDeferredDisplayEvents();
    Display* main = Display::get_main();
    const std::string handle = std::to_string(GetDisplayManager().GetMainDisplayHandle());
    // Without arguments the request goes out as width 0, height 0 and rate 60, as the first
    // journal line shows.
    main->Activate();
    main->Activate(320, 240, 30);
    main->SetParams(1, 2, 3, 4);
    // Coordinates are cut toward zero, so 12.9 becomes 12 and -3.7 becomes -3.
    EXPECT_EQ(Display::RelativeMouseAt(Vector3(12.9f, -3.7f, 5.0f)), Vector3(0, 0, 0));
    // Values that do not fit an integer are made to fit: NaN becomes 0 and 1e20 stops at
    // 2147483647.
    Display::RelativeMouseAt(Vector3(std::nanf(""), 1e20f, 0));
    const std::vector<std::string> expected = {"Activate " + handle + " 0 0 60", "Activate " + handle + " 320 240 30",
                                               "SetParams " + handle + " 1 2 3 4", "RelativeMouseAt 12 -3",
                                               "RelativeMouseAt 0 2147483647"};
    EXPECT_EQ(GetDisplayManager().GetJournal(), expected);

    main->SetRenderingResolution(640, 480);
    int width = 0, height = 0;
    GetDisplayManager().GetRequestedRenderingResolution(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    // A handle that belongs to no display. It is compared and not followed as a pointer.
    Display* stale = zelkor::New<Display>(reinterpret_cast<void*>(0x1234));
    stale->SetRenderingResolution(1, 1);
    GetDisplayManager().GetRequestedRenderingResolution(width, height);
    EXPECT_EQ(width, 640) << "an unknown handle requests nothing";
    // Starting from 7 shows that the zeros are written by the call and were not there before.
    int w = 7, h = 7;
    Display_CUSTOM_GetRenderingExtImpl(reinterpret_cast<void*>(0x1234), &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Passes no place for either buffer; the call has to return without writing.
    Display_CUSTOM_GetRenderingBuffersImpl(main->nativeDisplay, nullptr, nullptr);
}

TEST_F(DisplayBindingTest, RecreateDisplayListRefusesNullAndEmptyLists)
{
    EXPECT_THROW(Display::RecreateDisplayList(nullptr), zelkor::Thrown<System::NullReferenceException>);
    // The new array is stored before its first element is read as the main display. An empty list
    // therefore raises and still replaces the old one, which the length of 0 below confirms.
    EXPECT_THROW(Display::RecreateDisplayList(System::Array<void*>::New(0)),
                 zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_EQ(Display::displays->Length(), 0) << "stored at once";
    // The handles 5 and 6 are plain numbers to tell the entries apart; the first entry becomes the
    // main display.
    auto* two = System::Array<void*>::New({reinterpret_cast<void*>(5), reinterpret_cast<void*>(6)});
    Display::RecreateDisplayList(two);
    ASSERT_EQ(Display::displays->Length(), 2);
    EXPECT_EQ((*Display::displays)[1]->nativeDisplay, reinterpret_cast<void*>(6));
    EXPECT_EQ(Display::get_main()->nativeDisplay, reinterpret_cast<void*>(5));
}
} // namespace
