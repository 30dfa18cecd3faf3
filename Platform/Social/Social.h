#pragma once
// The share sheet and the mail composer: one of each on screen at a time,
// presented by the caller and closed by the control, which answers through
// the completion the caller gave. A journal lists what was shown. Main
// thread; the journal and the control are safe from any thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace social
{

// "Share.Present items=text,image excluded=3 popover=1", "Mail.Present
// to=a@b subject=S body=B html=0 attachments=x.txt,y.txt", "Share.Closed ...",
// "Mail.Closed result=2", "Mail.NotConfigured": in call order.
std::vector<std::string> TakeJournal();

// The share sheet. activityType is empty when the sheet closed without a
// choice; completed tells whether the chosen service did its work.
struct ShareSheet
{
    std::string text;
    bool hasImage = false;
    std::vector<std::string> excludedActivityTypes;
    bool popover = false; // at the centre of the presenting view, any arrow
};
using ShareCompleted = std::function<void(const std::string& activityType, bool completed)>;
// Replaces a sheet still open without answering it.
void PresentShareSheet(ShareSheet sheet, ShareCompleted completed);
std::optional<ShareSheet> OpenShareSheet();
// Control: the service picked and whether it did its work; false without a sheet.
bool PickShareService(const std::string& activityType, bool performed = true);
// Control: closed without a choice; false without a sheet.
bool DismissShareSheet();

// The mail composer.
constexpr int32_t kMailCancelled = 0;
constexpr int32_t kMailSaved = 1;
constexpr int32_t kMailSent = 2;
constexpr int32_t kMailFailed = 3;

struct MailAttachment
{
    std::string fileName;
    std::string mimeType;
    std::string data;
};
struct MailDraft
{
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    bool bodyIsHtml = false;
    std::vector<MailAttachment> attachments;
};
// result: one of the values above (the control may give others); error:
// the failure's description, none without one.
using MailFinished = std::function<void(int32_t composerId, int32_t result, const std::optional<std::string>& error)>;

// Whether a mail account is set up (the switch; on at start).
bool CanSendMail();
void SetMailAccountConfigured(bool configured);
// Presents a composer and answers its id (from 1). A composer still open
// is replaced without answering.
int32_t PresentMailComposer(MailDraft draft, MailFinished finished);
std::optional<MailDraft> OpenMailComposer();
// Control: finishes the open composer; false without one.
bool FinishMail(int32_t result, const std::optional<std::string>& error = std::nullopt);
// The caller takes the composer off the screen.
void DismissMailComposer(int32_t composerId);
int32_t PresentedMailComposer(); // 0 when none

// Back to the start state (tests).
void Reset();

} // namespace social
