/*
 * Drives the plug-in's sharing and mail entry points against simulated share, mail and alert
 * services. A test makes a request, then plays the user by picking a service, dismissing the sheet
 * or finishing the mail, and reads the outcome from the posted replies, the open sheet or draft,
 * and the captured log. Replies are collected in the fixture itself, so the sink has to be in
 * place before a request and gone before the fixture is. Files to share or attach are written
 * below a temporary data root, whose place on disk also decides which attachments are accepted.
 */
#include "Libraries/Plugins/iOS/DravikSocial/DravikSocial.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Device.h"
#include "Platform/Social/Social.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

class SocialPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        social::Reset();
        systemui::Reset();
        DravikSocial::ResetForTests();
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        // The sink captures the fixture by pointer, so TearDown must take it out before the object
        // is destroyed.
        DravikPlugins::SetReplySink(
            [this](const std::string& object, const std::string& method, const std::string& argument)
            { replies.push_back(object + " " + method + " " + argument); });
        // Write() opens its file without creating folders; if this one were absent, the write
        // would fail without a word.
        std::filesystem::create_directories(root.Root() + "/Documents");
    }
    void TearDown() override
    {
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DravikSocial::ResetForTests();
        OSDeviceSetModelIdentifier("");
        OSDeviceSetSystemVersion("");
        social::Reset();
        systemui::Reset();
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps bytes such as the \r\n of an image signature as they are. The stream
        // is a temporary that closes at the end of its statement, so the file is complete when the
        // path is returned.
        const std::string path = root.Root() + "/Documents/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static size_t Count(const Lines& lines, const std::string& part)
    {
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
    TemporaryDataRoot root;
    Lines replies;
};

TEST_F(SocialPluginTest, SharingATextIsSharingWithoutAnImageAfterItsOwnLine)
{
    DravikSocial_ShareStatus("I ran 900 m");
    const Lines lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "DravikSocial_ShareStatus: I ran 900 m");
    // Sharing plain text runs through the image variant with a null path, which is logged as
    // "(null)" and adds no image item.
    EXPECT_EQ(lines[1], "DravikSocial_ShareStatusWithImage: I ran 900 m - (null)");
    EXPECT_EQ(Count(lines, "adding image"), 0u);
    EXPECT_EQ(social::TakeJournal(), Lines{"Share.Present items=text excluded=6 popover=0"});
    ASSERT_TRUE(social::PickShareService("com.example.post"));
    EXPECT_EQ(replies, Lines{"DravikSocialManager OnShareSucceeded ****"});
}

TEST_F(SocialPluginTest, AnImageThatDoesNotLoadIsSkippedAndTheSheetStillOpens)
{
    // The eight signature bytes followed by junk are enough to count as an image here, while the
    // text file and the missing file are not.
    const std::string png = Write("shot.png", std::string("\x89PNG\r\n\x1a\n", 8) + "data");
    const std::string notImage = Write("shot.txt", "hello there");
    const struct
    {
        std::string path;
        bool image;
    } cases[] = {{png, true}, {notImage, false}, {root.Root() + "/Documents/missing.png", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Drops the lines of the previous case, so the count of "skipping" lines is this case's
        // alone.
        DravikPlugins::TakeSystemLogEntries();
        DravikSocial_ShareStatusWithImage("Look", c.path.c_str());
        ASSERT_TRUE(social::OpenShareSheet());
        EXPECT_EQ(social::OpenShareSheet()->hasImage, c.image);
        EXPECT_EQ(Count(DravikPlugins::TakeSystemLogEntries(), "Image is nil... skipping."), c.image ? 0u : 1u);
        ASSERT_TRUE(social::DismissShareSheet());
    }
    // Dismissed without a choice, and a service that did not do its work.
    DravikSocial_ShareStatusWithImage("Look", nullptr);
    ASSERT_TRUE(social::PickShareService("com.example.post", false));
    // Three dismissals in the loop and one service that reported failure make four replies, all of
    // them the same cancellation.
    EXPECT_EQ(replies, Lines(4, "DravikSocialManager OnShareCancelled ****"));
    const Lines lines = DravikPlugins::TakeSystemLogEntries();
    EXPECT_EQ(Count(lines, "Activity was not performed."), 1u);
}

TEST_F(SocialPluginTest, TheSheetExcludesMoreOnNewerSystemsAndIsAPopoverOnATablet)
{
    // Version and model have to be set before the share call, which reads them while it builds the
    // sheet. At 6.1 three activity types are excluded, against the six that the plain text test
    // sees on the default version.
    OSDeviceSetSystemVersion("6.1");
    OSDeviceSetModelIdentifier("iPad4,4");
    DravikSocial_ShareStatus("x");
    const auto sheet = social::OpenShareSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->excludedActivityTypes.size(), 3u);
    EXPECT_TRUE(sheet->popover);
}

TEST_F(SocialPluginTest, AMailRequestThatIsNoJsonObjectFailsAndShowsNothing)
{
    // The array and the bare string are valid JSON but not objects, the fourth text lacks its
    // closing brace, and the last has a character after a complete object. All get the same reply.
    for (const char* request : {"", "not json", "[\"SendTo\"]", "{\"SendTo\":\"a\"", "\"text\"", "{\"a\":1}x"})
    {
        SCOPED_TRACE(request);
        replies.clear();
        DravikSocial_SendEmail(request);
        EXPECT_EQ(replies, Lines{"DravikSocialManager OnEmailFailed Invalid json string"});
    }
    EXPECT_EQ(social::PresentedMailComposer(), 0);
    // The request is refused before the shared object is created, which shows because SetUp has
    // dropped any earlier one.
    EXPECT_FALSE(DravikSocial::HasSharedInstance());
}

TEST_F(SocialPluginTest, TheComposerCarriesTheRequestAndItsResultIsPosted)
{
    const std::string save = Write("save.dat", "SAVE-BYTES");
    const std::string request = "{\"SendTo\":\"help@example.invalid\",\"Subject\":\"Help \\u00e9\",\"Body\":"
                                "\"Line 1\\nLine 2\",\"Attachments\":[\"" +
                                save + "\"]}";
    DravikSocial_SendEmail(request.c_str());
    const auto draft = social::OpenMailComposer();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->recipients, Lines{"help@example.invalid"});
    EXPECT_EQ(draft->subject, "Help \xc3\xa9");
    EXPECT_EQ(draft->body, "Line 1\nLine 2");
    EXPECT_FALSE(draft->bodyIsHtml);
    ASSERT_EQ(draft->attachments.size(), 1u);
    // The attachment keeps its full path as its file name, not just the last part.
    EXPECT_EQ(draft->attachments[0].fileName, save);
    EXPECT_EQ(draft->attachments[0].mimeType, "text/plain");
    EXPECT_EQ(draft->attachments[0].data, "SAVE-BYTES");

    // The result picks the reply's name and an error text, if there is one, replaces the
    // asterisks. An error does not turn a sent mail into a failed one, and a result outside the
    // known ones, such as 7, is reported as a failure with its own marker.
    const struct
    {
        int32_t result;
        std::optional<std::string> error;
        const char* reply;
    } cases[] = {
        {social::kMailSent, std::nullopt, "OnEmailSent ***"},
        {social::kMailSaved, std::nullopt, "OnEmailSaved ***"},
        {social::kMailCancelled, std::nullopt, "OnEmailCancelled ***"},
        {social::kMailFailed, std::nullopt, "OnEmailFailed ***"},
        {social::kMailFailed, std::string("The network is down"), "OnEmailFailed The network is down"},
        {7, std::nullopt, "OnEmailFailed ***UNKNOWN***"},
        {social::kMailSent, std::string("Odd"), "OnEmailSent Odd"},
    };
    bool first = true;
    for (const auto& c : cases)
    {
        // The first case finishes the composer opened above. Finishing dismisses it, so each later
        // case must open a new one.
        if (!first)
            DravikSocial_SendEmail("{\"SendTo\":\"a@b\"}");
        first = false;
        replies.clear();
        ASSERT_TRUE(social::FinishMail(c.result, c.error));
        EXPECT_EQ(replies, Lines{std::string("DravikSocialManager ") + c.reply});
        EXPECT_EQ(social::PresentedMailComposer(), 0); // dismissed
        EXPECT_EQ(DravikSocial::SharedInstance().GetMailComposer(), 0);
    }
}

TEST_F(SocialPluginTest, WithoutRecipientOrAttachmentsTheComposerIsEmptyOfThem)
{
    // A recipient of the wrong type counts as none: the composer still opens, and the request is
    // not refused.
    DravikSocial_SendEmail("{\"Subject\":\"S\",\"Body\":\"B\",\"SendTo\":5}");
    const auto draft = social::OpenMailComposer();
    ASSERT_TRUE(draft);
    EXPECT_TRUE(draft->recipients.empty());
    EXPECT_TRUE(draft->attachments.empty());
}

TEST_F(SocialPluginTest, WithoutAMailAccountTheAlertShowsAndNoComposer)
{
    social::SetMailAccountConfigured(false);
    DravikSocial_SendEmail("{\"SendTo\":\"a@b\"}");
    EXPECT_EQ(replies, Lines{"DravikSocialManager OnEmailFailed Email not configured"});
    EXPECT_EQ(social::PresentedMailComposer(), 0);
    EXPECT_TRUE(systemui::IsAlertOpen());
    EXPECT_EQ(systemui::OpenAlertButtons(), Lines{"OK"});
    EXPECT_TRUE(systemui::PickAlertButton(0));
    // The failure was posted when the alert opened; closing the alert must not post a second one.
    EXPECT_TRUE(replies.size() == 1u);
}

TEST_F(SocialPluginTest, AttachmentsOutsideTheGameDataAreSkippedWithOneLineEach)
{
    const std::string save = Write("save.dat", "S");
    std::filesystem::create_directories(root.Folder() + "/outside");
    // The file really exists and can be read, so if it is skipped, that is because of where it
    // lies.
    std::ofstream(root.Folder() + "/outside/secret") << "x";
    // Seven paths: one outside the root, one that climbs out through "..", one with a zero
    // character inside, one relative, one in a sibling folder whose name merely begins like the
    // root's, the good one, and one inside the root that does not exist. The first five are logged
    // as outside and the last as unreadable, which leaves a single attachment.
    const std::string request = "{\"SendTo\":\"a@b\",\"Attachments\":[\"" + root.Folder() + "/outside/secret\",\"" +
                                root.Root() + "/Documents/../../outside/secret\",\"" + root.Root() +
                                "/Documents/save.dat\\u0000.txt\",\"Documents/save.dat\",\"" + root.Root() +
                                "x/save.dat\",\"" + save + "\",\"" + root.Root() + "/Documents/none.dat\"]}";
    DravikPlugins::TakeSystemLogEntries();
    DravikSocial_SendEmail(request.c_str());
    const auto draft = social::OpenMailComposer();
    ASSERT_TRUE(draft);
    ASSERT_EQ(draft->attachments.size(), 1u);
    EXPECT_EQ(draft->attachments[0].fileName, save);
    const Lines lines = DravikPlugins::TakeSystemLogEntries();
    EXPECT_EQ(Count(lines, "skipped an attachment outside"), 5u);
    EXPECT_EQ(Count(lines, "skipped an attachment that cannot be read"), 1u);
}

} // namespace
