#pragma once
// The content the game needs, as content ids (category x 1,000,000 + the
// record's own id), and the download of the bundle files of those ids that
// are not in the local cache yet: one overall progress, a finish event and
// a failure flag the flow turns into an error popup.
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{
class RemoteDataTable;
}

namespace Quenmoor
{

class RequiredContent;

// One bundle file missing from the cache, with the record that owns it.
class MissingBundle final : public System::Object
{
    ZELKOR_CLASS(MissingBundle, System::Object)

    void Ctor();

    System::String* bundleName;
    Dravik::RemoteDataTable* record;
    // The required id the file was found for; kept for the next download
    // when the file fails.
    int32_t contentId;
    bool finished;
    bool failed;
    RequiredContent* owner;

    // The content manager's answers for this file.
    void OnProgress(System::String* name, float fraction);
    void OnCompleted(System::String* name);
    void OnFailed(System::String* name, System::String* error);
};

class RequiredContent final : public System::Object
{
    ZELKOR_CLASS(RequiredContent, System::Object)

    using IdSet = System::Collections::Generic::Dictionary<int32_t, bool>;
    using BundleList = System::Collections::Generic::List<MissingBundle*>;
    using Handler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;

    static constexpr int32_t kCategoryScale = 1000000;
    static constexpr int32_t kRegionCategory = 1;
    static constexpr int32_t kContentItemCategory = 2;
    static constexpr int32_t kContentPackCategory = 3;
    static constexpr int32_t kPrefabSetCategory = 4;

    void Ctor();

    static void Create();
    static int32_t ComposeId(int32_t categoryBase, int32_t index) { return categoryBase + index; }
    // index keeps the sign of id; categoryBase = id - index.
    static void SplitId(int32_t id, int32_t& categoryBase, int32_t& index);

    // False when the id was already required.
    bool AddRequiredId(int32_t id);
    // The files of the ids not in the cache, in the order they were found,
    // each file once.
    BundleList* FindMissingBundles(IdSet* ids);
    bool IsContentPresent(IdSet* ids);
    // The number of files downloading; 0 when nothing was started (then
    // DownloadFinished was raised).
    int32_t DownloadMissing();
    bool TakeFailureFlag();
    void AddListeners(Handler* started, ProgressHandler* progress, Handler* finished);
    void RemoveListeners(Handler* started, ProgressHandler* progress, Handler* finished);
    void add_DownloadStarted(Handler* handler) { DownloadStarted += handler; }
    void remove_DownloadStarted(Handler* handler) { DownloadStarted -= handler; }
    void add_DownloadProgress(ProgressHandler* handler) { DownloadProgress += handler; }
    void remove_DownloadProgress(ProgressHandler* handler) { DownloadProgress -= handler; }
    void add_DownloadFinished(Handler* handler) { DownloadFinished += handler; }
    void remove_DownloadFinished(Handler* handler) { DownloadFinished -= handler; }
    void Reset();

    // A file of the current download answered (once each).
    void OnBundleProgress(MissingBundle* bundle, float fraction);
    void OnBundleDone(MissingBundle* bundle, bool failed);

    static RequiredContent* Instance;

    // The player settings' key of the content server's root URL (empty:
    // none), and the downloads' cache folder under the player's data.
    static System::String* ContentServerKey() { return ZSTR("ContentServerUrl"); }
    static System::String* ContentCacheFolder() { return ZSTR("ContentCache"); }

    IdSet* requiredIds;
    BundleList* pendingBundles;
    int32_t completedCount;
    bool downloadFailed;
    System::Event<void()> DownloadStarted;
    System::Event<void(float)> DownloadProgress;
    System::Event<void()> DownloadFinished;

private:
    bool IsCurrent(MissingBundle* bundle);
};

} // namespace Quenmoor
