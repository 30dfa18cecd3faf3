#include "Platform/Social/Social.h"

#include <mutex>
#include <utility>

namespace social
{
namespace
{

struct State
{
    std::mutex mutex;
    std::vector<std::string> journal;
    std::optional<ShareSheet> sheet;
    ShareCompleted shareCompleted;
    bool mailConfigured = true;
    int32_t nextComposer = 1;
    int32_t composerId = 0; // presented
    bool composerAnswered = false;
    std::optional<MailDraft> draft;
    MailFinished mailFinished;
};

State& Get()
{
    static State s_State;
    return s_State;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out;
}

} // namespace

std::vector<std::string> TakeJournal()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::exchange(state.journal, {});
}

void PresentShareSheet(ShareSheet sheet, ShareCompleted completed)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back(std::string("Share.Present items=text") + (sheet.hasImage ? ",image" : "") +
                            " excluded=" + std::to_string(sheet.excludedActivityTypes.size()) +
                            " popover=" + (sheet.popover ? "1" : "0"));
    state.sheet = std::move(sheet);
    state.shareCompleted = std::move(completed);
}

std::optional<ShareSheet> OpenShareSheet()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.sheet;
}

namespace
{
bool CloseSheet(const std::string& activityType, bool performed)
{
    State& state = Get();
    ShareCompleted completed;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.sheet)
            return false;
        state.sheet.reset();
        completed = std::exchange(state.shareCompleted, nullptr);
        state.journal.push_back("Share.Closed type=" + activityType + " completed=" + (performed ? "1" : "0"));
    }
    if (completed)
        completed(activityType, performed);
    return true;
}
} // namespace

bool PickShareService(const std::string& activityType, bool performed)
{
    return CloseSheet(activityType, performed);
}

bool DismissShareSheet()
{
    return CloseSheet(std::string(), false);
}

bool CanSendMail()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.mailConfigured;
}

void SetMailAccountConfigured(bool configured)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.mailConfigured = configured;
}

int32_t PresentMailComposer(MailDraft draft, MailFinished finished)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<std::string> names;
    for (const MailAttachment& attachment : draft.attachments)
        names.push_back(attachment.fileName);
    state.journal.push_back("Mail.Present to=" + Joined(draft.recipients) + " subject=" + draft.subject + " body=" +
                            draft.body + " html=" + (draft.bodyIsHtml ? "1" : "0") + " attachments=" + Joined(names));
    state.composerId = state.nextComposer++;
    state.composerAnswered = false;
    state.draft = std::move(draft);
    state.mailFinished = std::move(finished);
    return state.composerId;
}

std::optional<MailDraft> OpenMailComposer()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.composerId && !state.composerAnswered ? state.draft : std::nullopt;
}

bool FinishMail(int32_t result, const std::optional<std::string>& error)
{
    State& state = Get();
    MailFinished finished;
    int32_t id = 0;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.composerId || state.composerAnswered)
            return false;
        state.composerAnswered = true;
        id = state.composerId;
        finished = std::exchange(state.mailFinished, nullptr);
        state.journal.push_back("Mail.Closed result=" + std::to_string(result));
    }
    if (finished)
        finished(id, result, error);
    return true;
}

void DismissMailComposer(int32_t composerId)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.composerId != composerId)
        return;
    state.composerId = 0;
    state.draft.reset();
    state.mailFinished = nullptr;
}

int32_t PresentedMailComposer()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.composerId;
}

void Reset()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.clear();
    state.sheet.reset();
    state.shareCompleted = nullptr;
    state.mailConfigured = true;
    state.composerId = 0;
    state.composerAnswered = false;
    state.draft.reset();
    state.mailFinished = nullptr;
}

} // namespace social
