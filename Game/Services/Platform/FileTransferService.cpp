/*
 * Stands in for a device's file-transfer service, with the outcome set by switches instead of
 * hardware. FileTransferControl writes the switches in one shared control state; the service's
 * methods read them, append a journal line and raise the static events. A transfer is journalled
 * when requested and again when it completes, with one frame between. Listeners belong to the
 * class, not to the instance, so dropping the instance alone would leave them attached.
 */
#include "Game/Services/Platform/FileTransferService.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"

ZELKOR_REGISTER_CLASS(Dravik::FileTransferService, "Dravik", "FileTransferService", "Game")
{
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(QueryAvailability);
    ZELKOR_METHOD(Transfer);
}

namespace Dravik
{

using System::String;

FileTransferService* FileTransferService::instance = nullptr;
System::Event<void(bool)> FileTransferService::availabilityAnswered;
System::Event<void()> FileTransferService::transferCompleted;

namespace
{

// The initial values are also what Reset returns to: not available, transfers complete, nothing
// journalled.
struct ControlState
{
    bool available = false;
    bool completes = true;
    std::vector<std::string> journal;
};

ControlState& Control()
{
    static ControlState s_State;
    return s_State;
}

void Record(const std::string& line)
{
    Control().journal.push_back(line);
}

} // namespace

FileTransferService* FileTransferService::GetInstance()
{
    if (!instance)
        instance = zelkor::New<FileTransferService>();
    return instance;
}

bool FileTransferService::IsAvailable()
{
    Record("IsAvailable");
    return Control().available;
}

void FileTransferService::QueryAvailability()
{
    Record("QueryAvailability");
    // Handlers run inside this call, so a listener has to be added before the query is made; one
    // added afterwards misses the answer.
    availabilityAnswered.Raise(Control().available);
}

// This is a plain method around the coroutine, so the journal shows the request at the moment of
// the call, before the one-frame wait. A null path is recorded as an empty one.
System::Collections::IEnumerator* FileTransferService::Transfer(String* itemPath)
{
    Record("Transfer " + (itemPath ? itemPath->ToUtf8() : std::string()));
    return TransferRoutine(itemPath);
}

System::Collections::IEnumerator* FileTransferService::TransferRoutine(String* itemPath)
{
    // Without the platform service nothing is sent: with the control's
    // consent the transfer completes one frame later.
    co_yield nullptr;
    // The switch is read after the wait, so a change made during that frame still decides this
    // transfer. When it is off, the routine ends without a journal line or an event.
    if (!Control().completes)
        co_return;
    Record("Completed " + (itemPath ? itemPath->ToUtf8() : std::string()));
    transferCompleted.Raise();
}

void FileTransferService::ResetForTests()
{
    instance = nullptr;
    availabilityAnswered.Set(nullptr);
    transferCompleted.Set(nullptr);
}

void FileTransferControl::SetAvailable(bool available)
{
    Control().available = available;
}

void FileTransferControl::SetCompletesTransfers(bool completes)
{
    Control().completes = completes;
}

const std::vector<std::string>& FileTransferControl::Journal()
{
    return Control().journal;
}

int32_t FileTransferControl::CompletionListeners()
{
    auto* handlers = FileTransferService::transferCompleted.Get();
    return handlers ? handlers->GetInvocationCount() : 0;
}

void FileTransferControl::Reset()
{
    // The state is assigned over, not replaced, so a reference obtained from Journal stays valid
    // and now shows an empty list.
    Control() = ControlState();
    FileTransferService::ResetForTests();
}

} // namespace Dravik
