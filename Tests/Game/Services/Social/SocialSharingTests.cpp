/*
 * Drives the sharing wrapper and the native plug-in together against a fake scene and a fake
 * social framework. A call goes down through the plug-in to a mail composer or share sheet, the
 * test finishes that by hand, and the reply comes back through the sink to the wrapper's handlers
 * and on to its subscribers. Opened addresses, posted replies and raised events all go into one
 * list, so a test can compare their order as well as their content. Platform and reachability are
 * switched in the fake scene to reach the paths for offline use and for other platforms.
 */
#include "Game/Services/Social/SocialSharing.h"
#include "Libraries/Plugins/iOS/DravikSocial/DravikSocial.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Social/Social.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Zelkor.h"

namespace
{

using namespace Dravik;
using System::String;
using Lines = std::vector<std::string>;

// Shared by the plain functions and captureless lambdas that act as callbacks, none of which can
// carry a pointer to the fixture. SetUp empties it for each test.
Lines s_Calls;

String* S(const char* text)
{
    return text ? String::New(text) : nullptr;
}
// Shows null as "<null>", so a null argument differs from an empty text in the recorded lines.
std::string U(String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}
void OpenUrl(String* url)
{
    s_Calls.push_back("open " + U(url));
}
void Text(const char* what, String* text)
{
    s_Calls.push_back(std::string(what) + " " + U(text));
}

SocialSharing::Paths* Paths(std::initializer_list<const char*> items)
{
    auto* list = SocialSharing::Paths::New();
    for (const char* item : items)
        list->Add(S(item));
    return list;
}

class SocialSharingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        // Starts each test online; tests of the offline path set this to 0.
        fakescene::Get().reachability = 1;
        zelkor_add_internal_call("OrvexEngine.Application::OpenURL", reinterpret_cast<const void*>(&OpenUrl));
        SocialSharing::ResetForTests();
        DravikSocial::ResetForTests();
        social::Reset();
        s_Calls.clear();
        DravikPlugins::SetSystemLogEcho(false);
        // The plug-in's messages reach the hidden object's handlers as the
        // send-message queue would deliver them.
        DravikPlugins::SetReplySink(
            [](const std::string& object, const std::string& method, const std::string& argument)
            {
                // Recorded before the handler runs, so in the list each post stands directly ahead
                // of the event it causes.
                s_Calls.push_back("post " + object + " " + method + " " + argument);
                // Reads the existing instance and does not create one: a reply is expected only
                // after the wrapper has been used.
                SocialSharing* sharing = SocialSharing::instance.Get();
                String* text = S(argument.c_str());
                if (method == "OnShareSucceeded")
                    sharing->OnShareSucceeded(text);
                else if (method == "OnShareCancelled")
                    sharing->OnShareCancelled(text);
                else if (method == "OnEmailSent")
                    sharing->OnEmailSent(text);
                else if (method == "OnEmailFailed")
                    sharing->OnEmailFailed(text);
            });
    }
    void TearDown() override
    {
        // The sink goes first, so no reply can reach the wrapper's instance while it is being
        // reset.
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogEcho(true);
        SocialSharing::ResetForTests();
        social::Reset();
    }
    // The unary plus turns each lambda into a plain function pointer for Bind. EmailSent carries
    // no text, so its line is just "sent" even though the plug-in's message has an argument.
    static void Subscribe()
    {
        SocialSharing::add_ShareSucceeded(
            SocialSharing::TextCallback::Bind(+[](String* text) { Text("succeeded", text); }));
        SocialSharing::add_ShareCancelled(
            SocialSharing::TextCallback::Bind(+[](String* text) { Text("cancelled", text); }));
        SocialSharing::add_EmailSent(SocialSharing::Callback::Bind(+[] { s_Calls.push_back("sent"); }));
        SocialSharing::add_EmailFailed(
            SocialSharing::TextCallback::Bind(+[](String* text) { Text("mail failed", text); }));
    }
};

TEST_F(SocialSharingTest, TheMailJsonHasAttachmentsOnlyWhenThereAreSome)
{
    EXPECT_EQ(U(SocialSharing::BuildEmailJson(S("a@b"), S("Help"), S("Hi"), Paths({}))),
              "{\"SendTo\":\"a@b\",\"Subject\":\"Help\",\"Body\":\"Hi\"}");
    // A null list and an empty one both leave the Attachments key out, while a null subject keeps
    // its key with the value null.
    EXPECT_EQ(U(SocialSharing::BuildEmailJson(S("a@b"), nullptr, S("Hi"), nullptr)),
              "{\"SendTo\":\"a@b\",\"Subject\":null,\"Body\":\"Hi\"}");
    EXPECT_EQ(U(SocialSharing::BuildEmailJson(S("a@b"), S("S"), S("B"), Paths({"/d/save.dat", "/d/log.txt"}))),
              "{\"SendTo\":\"a@b\",\"Subject\":\"S\",\"Body\":\"B\",\"Attachments\":[\"/d/save.dat\","
              "\"/d/log.txt\"]}");
}

TEST_F(SocialSharingTest, OfflineMailFailsOnceAndNeverReachesThePlugIn)
{
    Subscribe();
    fakescene::Get().reachability = 0;
    SocialSharing::SendEmail(S("a@b"), S("Help"), S("Hi"), Paths({}));
    // Exactly one failure event, and no "post" line: the wrapper raises it itself without a reply
    // from the plug-in.
    EXPECT_EQ(s_Calls, Lines{"mail failed No internet connection"});
    EXPECT_EQ(social::PresentedMailComposer(), 0);
    EXPECT_FALSE(DravikSocial::HasSharedInstance());
    EXPECT_FALSE(SocialSharing::instance); // not even made
}

TEST_F(SocialSharingTest, OnTheDeviceTheMailAndTheShareGoThroughThePlugInAndComeBackAsEvents)
{
    Subscribe();
    EXPECT_TRUE(SocialSharing::IsAvailable());
    // Asking for availability is enough to create the hidden object. Its name must match the one
    // the plug-in posts to, as in the lines expected below.
    EXPECT_EQ(fakescene::Get().gameObjectNames, Lines{"DravikSocialManager"});
    SocialSharing::SendEmail(S("help@example.invalid"), S("Help"), S("Body"), Paths({}));
    ASSERT_TRUE(social::OpenMailComposer());
    EXPECT_EQ(social::OpenMailComposer()->recipients, Lines{"help@example.invalid"});
    ASSERT_TRUE(social::FinishMail(social::kMailSent));
    SocialSharing::ShareStatusWithImage(S("My run"), nullptr);
    ASSERT_TRUE(social::DismissShareSheet());
    SocialSharing::ShareStatus(S("Again"));
    ASSERT_TRUE(social::PickShareService("post"));
    // Dismissing the sheet counts as cancelled and picking a service as succeeded. The texts with
    // asterisks are passed on to the share subscribers unchanged.
    EXPECT_EQ(s_Calls, (Lines{"post DravikSocialManager OnEmailSent ***", "sent",
                              "post DravikSocialManager OnShareCancelled ****", "cancelled ****",
                              "post DravikSocialManager OnShareSucceeded ****", "succeeded ****"}));

    fakescene::Get().reachability = 0;
    EXPECT_FALSE(SocialSharing::IsAvailable());
}

TEST_F(SocialSharingTest, OffTheDeviceSharingIsUnavailableAndMailOpensAMailUrl)
{
    fakescene::Get().platform = 11;
    EXPECT_FALSE(SocialSharing::IsAvailable());
    SocialSharing::ShareStatus(S("x"));
    SocialSharing::SendEmail(S("help@example.invalid"), S("Need help"), S("It broke"), Paths({"/d/save.dat"}));
    // Spaces are escaped as %20. The attachment has no place in the address and is left out, and
    // ShareStatus adds no line at all.
    EXPECT_EQ(s_Calls, Lines{"open mailto:help@example.invalid?subject=Need%20help&body=It%20broke"});
    EXPECT_FALSE(social::OpenShareSheet());
    EXPECT_EQ(social::PresentedMailComposer(), 0);
}

TEST_F(SocialSharingTest, AMessageWithoutSubscribersIsDropped)
{
    // Creates the object directly and calls its handlers by hand, since no event has a subscriber
    // here. Each handler must cope with an empty callback.
    SocialSharing* sharing = SocialSharing::Instance();
    sharing->OnShareSucceeded(S("****"));
    sharing->OnShareFailed(S("x"));
    sharing->OnEmailCancelled(S("***"));
    sharing->OnEmailSaved(S("***"));
    sharing->OnEmailSent(S("***"));
    sharing->OnEmailFailed(S("Email not configured"));
    EXPECT_TRUE(s_Calls.empty());
}

} // namespace
