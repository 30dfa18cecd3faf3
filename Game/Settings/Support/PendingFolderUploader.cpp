/*
 * Hands the folders left under the pending path to the transfer service, one after another. Begin
 * collects them into a queue, ProcessNext starts the transfer of the queue's head, and the
 * completion event leads through DropHead, which deletes the folder and removes the entry, back to
 * ProcessNext until the queue is empty. The head is therefore the item in transfer. When the
 * uploader does not exist yet, a static flag makes its Start repeat the Begin call.
 */
#include "Game/Settings/Support/PendingFolderUploader.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/FileTransferService.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::PendingFolderUploader, "", "PendingFolderUploader", "Game")
{
    using Quenmoor::PendingFolderUploader;
    b.Sealed();
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(enabledA, Public);
    ZELKOR_FIELD(enabledB, Public);
    ZELKOR_FIELD(lastDate, Public).NotSerialized();
    ZELKOR_FIELD(lastDateSeconds, Public);
    ZELKOR_FIELD(queue, Public).NotSerialized();
    ZELKOR_FIELD(m_CompletionHandler, Private).NotSerialized();
    ZELKOR_FIELD(m_AvailabilityHandler, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
    ZELKOR_METHOD(OnAvailabilityAnswered);
    ZELKOR_METHOD(OnTransferCompleted);
}

namespace Quenmoor
{

using Dravik::FileTransferService;
using System::String;
namespace fs = std::filesystem;

zelkor::EngineRef<PendingFolderUploader> PendingFolderUploader::instance;
bool PendingFolderUploader::beginWaiting = false;

namespace
{

String* LogTag()
{
    return ZSTR("PendingFolderUploader");
}

// Deletes what lies under folder without following a link: a link is
// removed as itself, never what it points at.
void RemoveTree(const fs::path& folder, std::error_code& error)
{
    // The children are listed completely before the first removal, so the directory is not changed
    // while it is being iterated.
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        children.push_back(it->path());
    if (error)
        return;
    for (const fs::path& child : children)
    {
        // symlink_status describes the link itself, so a link to a directory does not count as a
        // directory and goes to the plain remove below.
        const fs::file_status status = fs::symlink_status(child, error);
        if (error)
            return;
        if (fs::is_directory(status))
            RemoveTree(child, error);
        else
            fs::remove(child, error);
        if (error)
            return;
    }
    // remove takes only an empty directory, which this one is once every child is gone.
    fs::remove(folder, error);
}

// Only a direct sub-folder of the pending folder is ever deleted.
bool IsPendingSubFolder(const fs::path& folder)
{
    // The comparison works on normalised path text, without touching the disk. With the pending
    // folder /d/Pending, /d/Pending/a passes, while /d/Pending/a/b has another parent and
    // /d/Pending/../x becomes /d/x, so both are refused.
    const fs::path pending = fs::path(PendingFolderUploader::PendingFolderPath()->ToUtf8()).lexically_normal();
    const fs::path normal = folder.lexically_normal();
    const fs::path name = normal.filename();
    return !name.empty() && name != "." && name != ".." && normal.parent_path() == pending;
}

// Failures are logged, not returned: the caller drops its queue entry either way, and a folder
// left behind is collected again by a later Begin.
void DeleteFolder(String* folder)
{
    const fs::path path(folder->ToUtf8());
    if (!IsPendingSubFolder(path))
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Not deleting {0}: it is outside the pending folder"), folder);
        return;
    }
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return;
    if (fs::is_directory(status))
        RemoveTree(path, error);
    else
        fs::remove(path, error);
    if (error)
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Could not delete {0}: {1}"), folder,
                                    String::New(error.message().c_str()));
}

} // namespace

void PendingFolderUploader::Ctor()
{
    ZelkorBehaviour::Ctor();
    label = ZSTR("Pending uploads");
    enabledA = true;
    enabledB = true;
    lastDate = System::DateTime::MinValue();
    // Both delegates are created once and kept, so that unsubscribing passes the same delegate
    // that was subscribed.
    m_CompletionHandler = System::Delegate<void()>::Bind<&PendingFolderUploader::OnTransferCompleted>(this);
    m_AvailabilityHandler = System::Delegate<void(bool)>::Bind<&PendingFolderUploader::OnAvailabilityAnswered>(this);
}

// The uploader is the one on the registry's main prefab instance; an
// uploader anywhere else is never handed the pending folders.
PendingFolderUploader* PendingFolderUploader::GetInstance()
{
    if (!instance)
        if (OrvexEngine::GameObject* main = GameRegistry::GetMainPrefabInstance())
            instance = main->GetComponent<PendingFolderUploader>();
    return instance ? instance.Get() : nullptr;
}

void PendingFolderUploader::Begin()
{
    if (!GameDataManager::GetInstance())
        return;
    PendingFolderUploader* uploader = GetInstance();
    // The saved game loads before the game level's registry makes its main
    // prefab: the uploader then begins when it starts.
    beginWaiting = !uploader;
    if (uploader)
        uploader->CollectPending();
}

void PendingFolderUploader::Start()
{
    // Only the registry's uploader reacts. Begin finds it this time and so clears the flag.
    if (beginWaiting && GetInstance() == this)
        Begin();
}

String* PendingFolderUploader::PendingFolderPath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), PendingFolderName());
}

// The date itself is not serialised; it travels as whole seconds and is rebuilt after loading. A
// stored 90 becomes the epoch plus a minute and a half.
void PendingFolderUploader::OnBeforeSerialize()
{
    lastDateSeconds = static_cast<int64_t>(Dravik::JsonDict::ToUnixSecondsAsIs(lastDate));
}

void PendingFolderUploader::OnAfterDeserialize()
{
    lastDate = Dravik::JsonDict::Epoch().AddSeconds(static_cast<double>(lastDateSeconds));
}

void PendingFolderUploader::CollectPending()
{
    const fs::path pending(PendingFolderPath()->ToUtf8());
    std::error_code error;
    // A missing pending folder ends the call quietly, and so does one that is a link. Below, loose
    // files and links among the entries are passed over too.
    if (!fs::is_directory(fs::symlink_status(pending, error)))
        return;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(pending, error), end; !error && it != end; it.increment(error))
        if (fs::is_directory(it->symlink_status(error)) && !error)
            folders.push_back(it->path());
    // The platform's listing order is arbitrary: hand the folders over by name.
    std::sort(folders.begin(), folders.end());
    if (!queue)
        queue = System::Collections::Generic::List<String*>::New();
    // The queue holds item paths, not folders. DropHead gets the folder back with
    // GetDirectoryName, so an item path has to lie directly in its folder.
    for (const fs::path& folder : folders)
        queue->Add(GameDataManager::GetPendingItemPath(String::New(folder.string().c_str())));
    ProcessNext();
}

String* PendingFolderUploader::Head()
{
    return queue && queue->get_Count() > 0 ? queue->get_Item(0) : nullptr;
}

void PendingFolderUploader::ProcessNext()
{
    // An empty queue ends the chain of transfers here.
    if (!GameDataManager::GetInstance() || !Head())
        return;
    if (!FileTransferService::GetInstance()->IsAvailable())
    {
        // Unsent folders stay on disk for the next Begin, which queues them
        // again.
        queue->Clear();
        return;
    }
    StartTransfer();
}

void PendingFolderUploader::StartTransfer()
{
    // Removing first keeps the handler subscribed once even if an earlier transfer never reported
    // back; subscribed twice, one completion could drop two entries. Subscribing comes before the
    // coroutine starts, so an early completion is not missed.
    FileTransferService::remove_TransferCompleted(m_CompletionHandler);
    FileTransferService::add_TransferCompleted(m_CompletionHandler);
    StartCoroutine(FileTransferService::GetInstance()->Transfer(Head()));
}

void PendingFolderUploader::DropHead()
{
    String* head = Head();
    if (!head)
        return;
    String* folder = System::IO::Path::GetDirectoryName(head);
    if (String::IsNullOrEmpty(folder))
        return;
    DeleteFolder(folder);
    // The entry has to go before ProcessNext, which would otherwise transfer the same item again.
    queue->RemoveAt(0);
    ProcessNext();
}

void PendingFolderUploader::OnTransferCompleted()
{
    // Unsubscribes before DropHead, because that may start the next transfer and subscribe again;
    // done afterwards, it would take away the new subscription.
    FileTransferService::remove_TransferCompleted(m_CompletionHandler);
    if (!String::IsNullOrEmpty(Head()))
        DropHead();
}

// Answers once per subscription: a yes starts the head's transfer, a no empties the queue. With
// nothing queued the answer is ignored.
void PendingFolderUploader::OnAvailabilityAnswered(bool available)
{
    FileTransferService::remove_AvailabilityAnswered(m_AvailabilityHandler);
    if (String::IsNullOrEmpty(Head()))
        return;
    if (available)
        StartTransfer();
    else
        queue->Clear(); // kept on disk, as in ProcessNext
}

} // namespace Quenmoor
