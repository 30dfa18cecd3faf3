#pragma once
// FileTransferService: hands a prepared folder (named by an item path inside
// it) to the device's file-transfer service. This platform has none: the
// base answers that it is not available, unless a test made it available
// through FileTransferControl, which also decides whether a transfer
// completes and keeps a journal of the calls.
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <string>
#include <vector>

namespace Dravik
{

class FileTransferService : public System::Object
{
    ZELKOR_CLASS(FileTransferService, System::Object)

    using AvailabilityHandler = System::Delegate<void(bool)>;
    using CompletionHandler = System::Delegate<void()>;

    // Made on first use; kept for the process (ResetForTests drops it).
    static FileTransferService* GetInstance();

    virtual bool IsAvailable();
    // Asks the service whether it is available; the answer comes through the
    // availability event (at once here).
    virtual void QueryAvailability();
    // The transfer of the folder of the item path, as a coroutine to start on
    // a behaviour; the completion event is raised when it is done.
    virtual System::Collections::IEnumerator* Transfer(System::String* itemPath);

    static void add_AvailabilityAnswered(AvailabilityHandler* handler) { availabilityAnswered += handler; }
    static void remove_AvailabilityAnswered(AvailabilityHandler* handler) { availabilityAnswered -= handler; }
    static void add_TransferCompleted(CompletionHandler* handler) { transferCompleted += handler; }
    static void remove_TransferCompleted(CompletionHandler* handler) { transferCompleted -= handler; }

    static void ResetForTests();

    static FileTransferService* instance;
    static System::Event<void(bool)> availabilityAnswered;
    static System::Event<void()> transferCompleted;

private:
    static System::Collections::IEnumerator* TransferRoutine(System::String* itemPath);
};

// The test-facing side of the service.
struct FileTransferControl
{
    static void SetAvailable(bool available);
    // Whether a started transfer completes, one frame after it started
    // (true by default).
    static void SetCompletesTransfers(bool completes);
    // "IsAvailable", "QueryAvailability", "Transfer <item path>",
    // "Completed <item path>", in call order.
    static const std::vector<std::string>& Journal();
    static int32_t CompletionListeners();
    static void Reset();
};

} // namespace Dravik
