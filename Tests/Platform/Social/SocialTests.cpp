/*
 * Checks the share sheet and the mail composer by presenting them, playing the user's answer and
 * comparing both the completions and the journal of events. A sheet closes as soon as it is
 * answered, whereas a composer stays presented after its answer until the caller dismisses it by
 * identifier. In both cases the completion runs once, and a second answer is refused with false.
 * The layer's state is shared by the whole program, so the fixture resets it around each test.
 */
#include "Platform/Social/Social.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class SocialLayerTest : public ::testing::Test
{
protected:
    void SetUp() override { social::Reset(); }
    void TearDown() override { social::Reset(); }
};

TEST_F(SocialLayerTest, TheShareSheetAnswersItsCompletionOnceWithThePickOrNone)
{
    std::vector<std::string> answers;
    // Each presentation appends its answer to the shared list, so the final comparison shows both
    // the order of the answers and that none came twice.
    const auto present = [&answers](bool image)
    {
        social::ShareSheet sheet;
        sheet.text = "My run";
        sheet.hasImage = image;
        sheet.excludedActivityTypes = {"print", "contact", "camera"};
        social::PresentShareSheet(sheet, [&answers](const std::string& type, bool done)
                                  { answers.push_back(type + (done ? " done" : " not done")); });
    };
    // With no sheet open there is nothing to dismiss, and the call reports false.
    EXPECT_FALSE(social::DismissShareSheet());
    present(true);
    EXPECT_EQ(social::OpenShareSheet()->text, "My run");
    EXPECT_TRUE(social::PickShareService("mail"));
    EXPECT_FALSE(social::PickShareService("mail")); // closed
    present(false);
    // Dismissing counts as an answer: the completion gets an empty type and false, which is
    // recorded as " not done".
    EXPECT_TRUE(social::DismissShareSheet());
    present(false);
    // A service can be picked and then not completed. The completion still receives its type,
    // unlike after a dismissal.
    EXPECT_TRUE(social::PickShareService("message", false));
    EXPECT_EQ(answers, (std::vector<std::string>{"mail done", " not done", "message not done"}));
    // The refused calls leave no line: three presentations give three pairs. The image is listed
    // only for the first sheet, and excluded=3 counts the three types set above.
    EXPECT_EQ(social::TakeJournal(),
              (std::vector<std::string>{
                  "Share.Present items=text,image excluded=3 popover=0", "Share.Closed type=mail completed=1",
                  "Share.Present items=text excluded=3 popover=0", "Share.Closed type= completed=0",
                  "Share.Present items=text excluded=3 popover=0", "Share.Closed type=message completed=0"}));
}

TEST_F(SocialLayerTest, TheComposerIsAnsweredOnceAndStaysUntilTheCallerDismissesIt)
{
    std::vector<std::string> answers;
    social::MailDraft draft;
    draft.recipients = {"help@example.invalid"};
    draft.subject = "Help";
    draft.body = "Hi";
    draft.attachments = {{"save.dat", "text/plain", "bytes"}};
    // Finishing without a presented composer is refused.
    EXPECT_FALSE(social::FinishMail(social::kMailSent));
    const int32_t id = social::PresentMailComposer(
        draft, [&answers](int32_t composer, int32_t result, const std::optional<std::string>& error)
        { answers.push_back(std::to_string(composer) + " " + std::to_string(result) + " " + error.value_or("-")); });
    EXPECT_EQ(social::OpenMailComposer()->attachments.at(0).data, "bytes");
    EXPECT_TRUE(social::FinishMail(social::kMailFailed, std::string("no network")));
    EXPECT_FALSE(social::FinishMail(social::kMailSent));
    // The answer has been given, yet the composer is still the presented one; only the dismissal
    // with its own identifier brings this to 0.
    EXPECT_EQ(social::PresentedMailComposer(), id);
    social::DismissMailComposer(id + 1); // another composer: nothing
    EXPECT_EQ(social::PresentedMailComposer(), id);
    social::DismissMailComposer(id);
    EXPECT_EQ(social::PresentedMailComposer(), 0);
    EXPECT_EQ(answers, std::vector<std::string>{std::to_string(id) + " 3 no network"});
    // The refused finishes and the dismissal for the wrong identifier add nothing, so one
    // presentation and one close remain.
    EXPECT_EQ(social::TakeJournal(),
              (std::vector<std::string>{"Mail.Present to=help@example.invalid subject=Help body=Hi html=0 "
                                        "attachments=save.dat",
                                        "Mail.Closed result=3"}));
    // Sending is possible until the account is marked as not configured.
    EXPECT_TRUE(social::CanSendMail());
    social::SetMailAccountConfigured(false);
    EXPECT_FALSE(social::CanSendMail());
}

} // namespace
