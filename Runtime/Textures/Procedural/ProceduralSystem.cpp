#include "Runtime/Textures/Procedural/ProceduralSystem.h"

#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Textures/Procedural/ProceduralCache.h"
#include "Runtime/Player/PlayerLoopSteps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>

namespace
{
ProceduralSystem* s_System = nullptr;

bool IsConstantInput(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

bool IsIntegerInput(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}
} // namespace

ProceduralSystem* GetProceduralSystem()
{
    return s_System;
}

void SetProceduralSystem(ProceduralSystem* system)
{
    s_System = system;
}

void ProceduralTexturesUpdate()
{
    if (ProceduralSystem* system = GetProceduralSystem())
        system->Update(false);
}

void RegisterProceduralModule()
{
    GetPlayerSteps().Fill(PlayerStep::kProceduralTextures, &ProceduralTexturesUpdate, "orvex_procedural");
}

// --- Queues and resources ----------------------------------------------------

void ProceduralQueue::Push(const ProceduralMessage& message)
{
    // Doubling from 1, so a queue's storage follows its largest batch.
    if (m_Messages.size() == m_Messages.capacity())
        m_Messages.reserve(m_Messages.capacity() == 0 ? 1 : m_Messages.capacity() * 2);
    m_Messages.push_back(message);
}

void ProceduralQueue::Reset()
{
    if (m_Messages.size() > kProceduralQueueKeepLimit)
        std::vector<ProceduralMessage>().swap(m_Messages);
    else
        m_Messages.clear();
}

uint32_t ProceduralBudgetBytes(int index, bool active)
{
    static const uint32_t kBudgets[] = {0x4000000u, 0x8000000u, 0x10000000u, 0u};
    const uint32_t bytes = index >= 0 && index <= 3 ? kBudgets[index] : 1u;
    return active && bytes == 1u ? kBudgets[0] : bytes;
}

void BuildProceduralResources(int processorUsage, int processorCount, uint32_t budget, uint8_t record[88])
{
    std::memset(record, 0, ProceduralKit::kResourcesSize);
    const int half = std::max(1, processorCount / 2);
    for (int core = 0; core < 32; ++core)
    {
        const bool offLimits = (processorUsage == 1 && core > 0) || (processorUsage == 2 && core >= half);
        record[4 + core] = offLimits ? 1 : 9;
    }
    for (int i = 0; i < 4; ++i)
        record[68 + i] = uint8_t(budget >> (8 * i));
}

namespace
{
// Freed result blocks of some size wait for the next result of about their
// size: a fresh large block is mapped and faulted in page by page, which
// costs a cache hit or an upload as much as reading its pixels.
constexpr size_t kRecycleMinimum = 256 * 1024;
constexpr size_t kRecycleMaximum = 16 * 1024 * 1024;
constexpr int kRecycleSlots = 4;
struct RecycledBlock
{
    void* block = nullptr;
    size_t size = 0;
};
std::mutex s_RecycleMutex;
RecycledBlock s_Recycled[kRecycleSlots];

void* TakeRecycled(size_t size, size_t alignment)
{
    if (size < kRecycleMinimum || size > kRecycleMaximum)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_RecycleMutex);
    for (RecycledBlock& slot : s_Recycled)
        if (slot.block != nullptr && slot.size >= size && slot.size <= size * 2 &&
            reinterpret_cast<uintptr_t>(slot.block) % alignment == 0)
        {
            void* block = slot.block;
            slot = RecycledBlock();
            return block;
        }
    return nullptr;
}

bool KeepRecycled(void* block)
{
    const size_t size = malloc_usable_size(block);
    if (size < kRecycleMinimum || size > kRecycleMaximum)
        return false;
    std::lock_guard<std::mutex> lock(s_RecycleMutex);
    for (RecycledBlock& slot : s_Recycled)
        if (slot.block == nullptr)
        {
            slot = RecycledBlock{block, size};
            return true;
        }
    return false;
}

void ReleaseRecycled()
{
    std::lock_guard<std::mutex> lock(s_RecycleMutex);
    for (RecycledBlock& slot : s_Recycled)
    {
        std::free(slot.block);
        slot = RecycledBlock();
    }
}
} // namespace

void* ProceduralSystem::OnMalloc(size_t size, size_t alignment)
{
    void* block = nullptr;
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    if (void* recycled = TakeRecycled(size, alignment))
        return recycled;
    if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0)
    {
        LogError("Could not allocate memory in OnMalloc (ProceduralSystem)");
        return nullptr;
    }
    return block;
}

void ProceduralSystem::OnFree(void* block)
{
    if (block == nullptr || KeepRecycled(block))
        return;
    std::free(block);
}

// --- Life cycle ------------------------------------------------------------------

ProceduralSystem::ProceduralSystem(ProceduralHost& host) : m_Host(host)
{
    ProceduralKit::RenderCallbacks callbacks;
    callbacks.user = this;
    callbacks.allocate = [](void*, size_t size, size_t alignment) { return OnMalloc(size, alignment); };
    callbacks.release = [](void*, void* block) { OnFree(block); };
    callbacks.outputCompleted = &OnOutputCompleted;
    callbacks.imageInput = &OnImageInput;
    if (ProceduralKit::RenderContextCreate(callbacks, &m_KitContext) != 0)
        LogError("Failed to create the procedural material rendering context");
    m_ProcessorCount = GetProcessorCount();
    ProceduralMessage enable;
    enable.kind = kMsgEnableCompute;
    Post(m_Staging, enable);
    m_Worker.SetName("Procedural Materials");
    m_Worker.Run(&WorkerMain, this);
}

ProceduralSystem::~ProceduralSystem()
{
    // Let the worker finish its batch: it may wait for a texture input or
    // for the results lock, both of which only this thread serves.
    while (m_WorkerBusy.load() != 0)
    {
        ServeTextureInputRequest();
        if (m_ResultsWaiter.exchange(0) == 1)
            m_ResultsWait.Signal();
        Thread::Sleep(0.001);
    }
    m_Quit.store(true);
    m_WorkerWake.Signal();
    m_Worker.WaitForExit();

    auto drop = [](ProceduralQueue& queue)
    {
        for (size_t i = 0; i < queue.Size(); ++i)
        {
            ProceduralMessage& message = queue[i];
            delete message.copy;
            FreeOutputResult(message.result);
        }
        queue.Reset();
    };
    drop(m_Staging);
    drop(m_WorkerQueue);
    drop(m_Results);
    for (ProceduralMaterialData* copy : m_PendingLinks)
        delete copy;
    for (auto& entry : m_Uploads)
        for (UploadEntry& upload : entry.second)
            FreeOutputResult(upload.result);
    m_Uploads.clear();
    if (s_System == this)
        s_System = nullptr;
    ProceduralKit::RenderContextRelease(m_KitContext);
    ReleaseRecycled();
}

void* ProceduralSystem::WorkerMain(void* self)
{
    ProceduralSystem& system = *static_cast<ProceduralSystem*>(self);
    for (;;)
    {
        system.m_WorkerWake.WaitForSignal();
        if (system.m_Quit.load())
            break;
        system.ProcessMessages(system.m_WorkerQueue);
        system.m_WorkerBusy.store(0);
    }
    return nullptr;
}

// --- Posting ------------------------------------------------------------------

void ProceduralSystem::Post(ProceduralQueue& queue, const ProceduralMessage& message)
{
    m_InFlight.fetch_add(1);
    queue.Push(message);
}

void ProceduralSystem::TakeResultsLock()
{
    int expected = 0;
    while (!m_ResultsLock.compare_exchange_strong(expected, 1))
    {
        m_ResultsWaiter.store(1);
        m_ResultsWait.WaitForSignal();
        expected = 0;
    }
}

void ProceduralSystem::ReleaseResultsLock()
{
    m_ResultsLock.store(0);
    int waiter = 1;
    if (m_ResultsWaiter.compare_exchange_strong(waiter, 0))
        m_ResultsWait.Signal();
}

void ProceduralSystem::PostResult(const ProceduralMessage& message, bool lock)
{
    if (lock)
        TakeResultsLock();
    Post(m_Results, message);
    if (lock)
        ReleaseResultsLock();
}

void ProceduralSystem::PostError(const char* text, int materialID, uint32_t code)
{
    ProceduralMessage message;
    message.kind = kMsgError;
    message.text = text;
    message.instanceID = materialID;
    message.code = code;
    PostResult(message, true);
}

// --- The dispatcher -----------------------------------------------------------

void ProceduralSystem::ProcessMessages(ProceduralQueue& queue)
{
    for (size_t i = 0; i < queue.Size(); ++i)
    {
        ProcessMessage(queue[i]);
        m_InFlight.fetch_sub(1);
    }
    queue.Reset();
}

void ProceduralSystem::ProcessMessage(ProceduralMessage& message)
{
    switch (message.kind)
    {
        case kMsgAddHandleUser:
            m_HandleUsers[message.kitHandle].insert(message.instanceID);
            break;
        case kMsgFlushHandle:
            SetMemoryBudget(message.copy->linked, false);
            delete message.copy;
            break;
        case kMsgError:
        {
            const bool exists = m_Host.MaterialExists(message.instanceID, true);
            const std::string name = exists ? m_Host.MaterialName(message.instanceID) : std::string("INVALID");
            LogError(Format("%s Material(%s) Error Code (%u)", message.text, name.c_str(), message.code).c_str(),
                     exists ? m_Host.MaterialContext(message.instanceID) : nullptr);
            break;
        }
        case kMsgProcessLinks:
            ProcessPendingLinks();
            break;
        case kMsgNothing:
            break;
        case kMsgEnableCompute:
            m_ComputeEnabled.store(1);
            break;
        case kMsgCompute:
            ComputeMaterial(message.copy);
            break;
        case kMsgComputeAfterLink:
            if (m_Host.MaterialExists(message.instanceID, true))
                QueueComputation(message.instanceID, true);
            break;
        case kMsgLink:
            m_PendingLinks.push_back(message.copy);
            break;
        case kMsgLinkedThenCompute:
        {
            const int materialID = message.copy->materialID;
            const bool exists = m_Host.MaterialExists(materialID, true);
            if (exists)
                m_Host.ApplyResults(materialID, *message.copy);
            delete message.copy;
            if (exists)
                QueueComputation(materialID, false);
            break;
        }
        case kMsgReleaseKitHandle:
            ProceduralKit::HandleRelease(message.kitHandle);
            break;
        case kMsgApplyResults:
            if (m_Host.MaterialExists(message.copy->materialID, true))
                m_Host.ApplyResults(message.copy->materialID, *message.copy);
            delete message.copy;
            break;
        case kMsgUpload:
            m_Uploads[message.instanceID].push_back(UploadEntry{message.textureID, message.result});
            message.result = OutputResult();
            m_PendingUploads.fetch_add(1);
            break;
        case kMsgWaitFence:
            if (GfxDevice* device = GetUncheckedGfxDevice())
                device->WaitOnCPUFence(message.fence);
            m_FencesInFlight.fetch_sub(1);
            break;
        case kMsgNothingComputed:
            if (m_Host.MaterialExists(message.instanceID, false))
                m_Host.LowerInFlightCount(message.instanceID);
            break;
        default:
            break;
    }
}

// --- Main thread ------------------------------------------------------------------

bool ProceduralSystem::IsProcessing() const
{
    return m_InFlight.load() > 0 || m_PendingUploads.load() > 0 || m_FencesInFlight.load() > 0;
}

void ProceduralSystem::Update(bool fromLoading)
{
    if (m_LinkRequests.exchange(0) > 0)
    {
        ProceduralMessage links;
        links.kind = kMsgProcessLinks;
        Post(m_Staging, links);
    }

    // Never wait for the worker here: results it still holds come next frame.
    int expected = 0;
    if (m_ResultsLock.compare_exchange_strong(expected, 1))
    {
        ProcessMessages(m_Results);
        ReleaseResultsLock();
    }

    int idle = 0;
    if (!m_Staging.Empty() && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        m_Staging.Swap(m_WorkerQueue);
        m_WorkerWake.Signal();
    }

    ServeTextureInputRequest();

    if (!m_Waiting && !fromLoading && m_Host.IsSimulating())
    {
        const float time = m_Host.CurrentTime();
        for (size_t i = 0; i < m_Animated.size();)
        {
            if (m_Host.MaterialExists(m_Animated[i], false))
            {
                m_Host.UpdateAnimation(m_Animated[i], time);
                ++i;
            }
            else
                m_Animated.erase(m_Animated.begin() + long(i));
        }
    }

    UploadResults();
}

void ProceduralSystem::UploadResults()
{
    const int count = std::min<int>(kProceduralUploadsPerUpdate, int(m_Uploads.size()));
    for (int i = 0; i < count; ++i)
    {
        auto entry = m_Uploads.begin();
        const int materialID = entry->first;
        std::vector<UploadEntry>& results = entry->second;
        if (m_Host.MaterialExists(materialID, false))
        {
            std::vector<OutputResult> uploaded;
            for (UploadEntry& upload : results)
            {
                if (m_Host.TextureExists(upload.textureID))
                {
                    m_Host.UploadResult(upload.textureID, upload.result);
                    uploaded.push_back(upload.result);
                }
                else
                    FreeOutputResult(upload.result);
                m_PendingUploads.fetch_sub(1);
            }
            const uint32_t flags = m_Host.MaterialFlags(materialID);
            if (flags & kProceduralNewlyLinked)
            {
                m_Host.SetMaterialFlags(materialID, flags & ~uint32_t(kProceduralNewlyLinked));
                if (LinkedProceduralData* linked = m_Host.MaterialLinked(materialID))
                    linked->RemoveUser();
            }
            m_Host.LowerInFlightCount(materialID);
            for (OutputResult& result : uploaded)
                FreeOutputResult(result);
        }
        else
        {
            for (UploadEntry& upload : results)
                FreeOutputResult(upload.result);
            m_PendingUploads.fetch_sub(int(results.size()));
        }
        m_Uploads.erase(entry);
    }

    // The worker's next batch waits until the device has consumed these pixels.
    if (count >= 1 && m_PendingUploads.load() == 0)
    {
        m_FencesInFlight.fetch_add(1);
        ProceduralMessage fence;
        fence.kind = kMsgWaitFence;
        if (GfxDevice* device = GetUncheckedGfxDevice())
            fence.fence = device->InsertCPUFence();
        Post(m_Staging, fence);
    }
}

void ProceduralSystem::ServeTextureInputRequest()
{
    int requested = 1;
    if (!m_InputRequest.flag.compare_exchange_strong(requested, 0))
        return;
    ProceduralTextureInput& image = *m_InputRequest.image;
    const TextureInputStatus status = m_Host.ExtractTextureInput(m_InputRequest.textureID, image);
    if (status == TextureInputStatus::kExtracted)
    {
        // The kit reads rows top first.
        const size_t row = size_t(image.width) * 4;
        for (int y = 0; y < image.height / 2; ++y)
            std::swap_ranges(image.pixels.begin() + long(y * row), image.pixels.begin() + long((y + 1) * row),
                             image.pixels.begin() + long((image.height - 1 - y) * row));
    }
    else
    {
        if (status != TextureInputStatus::kMissing)
        {
            const std::string name = m_Host.MaterialName(m_InputRequest.materialID);
            const char* text =
                status == TextureInputStatus::kNotInMemory
                    ? "ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport"
                    : "ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should "
                      "switch it to RAW, then reimport the material";
            LogError(Format(text, name.c_str()).c_str(), m_Host.TextureContext(m_InputRequest.textureID));
        }
        if (image.width <= 0 || image.height <= 0)
            image.width = image.height = 1;
        image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
        for (size_t i = 0; i < image.pixels.size(); i += 4)
        {
            image.pixels[i + 0] = 255;
            image.pixels[i + 1] = 0;
            image.pixels[i + 2] = 0;
            image.pixels[i + 3] = 255;
        }
    }
    m_InputServed.store(true);
    m_ResultsWait.Signal();
}

void ProceduralSystem::WaitForCompletion()
{
    m_Waiting = true;
    while (IsProcessing())
    {
        if (CurrentThreadIsMainThread())
            Update(false);
        Thread::Sleep(0.001);
    }
    m_Waiting = false;
}

void ProceduralSystem::QueueLink(int materialID)
{
    if (m_Host.MaterialFlags(materialID) & kProceduralFailed)
        return;
    const LinkedProceduralData* linked = m_Host.MaterialLinked(materialID);
    if (linked != nullptr && linked->kitHandle != nullptr)
        return;
    for (size_t i = 0; i < m_Staging.Size(); ++i)
        if (m_Staging[i].kind == kMsgLink && m_Staging[i].copy->materialID == materialID)
            return;
    ProceduralMessage message;
    message.kind = kMsgLink;
    message.copy = new ProceduralMaterialData();
    m_Host.CopyMaterialData(materialID, *message.copy);
    Post(m_Staging, message);
    m_LinkRequests.fetch_add(1);
}

void ProceduralSystem::QueueComputation(int materialID, bool flushHandle)
{
    const uint32_t flags = m_Host.MaterialFlags(materialID);
    if (flags & kProceduralFailed)
        return;
    LinkedProceduralData* linked = m_Host.MaterialLinked(materialID);
    if (linked == nullptr || linked->kitHandle == nullptr)
    {
        const int behavior = m_Host.LoadingBehavior(materialID);
        if (m_Host.IsSimulating() && (behavior == 0 || behavior == 5))
            m_Host.SetMaterialFlags(materialID, flags | kProceduralGenerateAfterLink);
        QueueLink(materialID);
        return;
    }
    ProceduralMessage message;
    if (flushHandle)
    {
        auto users = m_HandleUsers.find(linked->kitHandle);
        if (users != m_HandleUsers.end())
            for (int user : users->second)
                m_Host.ReleaseTextureInputs(user);
        for (size_t i = 0; i < m_Staging.Size(); ++i)
            if (m_Staging[i].kind == kMsgFlushHandle && m_Staging[i].copy->linked == linked)
                return;
        message.kind = kMsgFlushHandle;
    }
    else
    {
        // Requests for one material coalesce while the first still waits.
        for (size_t i = 0; i < m_Staging.Size(); ++i)
            if (m_Staging[i].kind == kMsgCompute && m_Staging[i].copy->materialID == materialID)
            {
                m_Host.LowerInFlightCount(materialID);
                return;
            }
        message.kind = kMsgCompute;
    }
    message.copy = new ProceduralMaterialData();
    m_Host.CopyMaterialData(materialID, *message.copy);
    Post(m_Staging, message);
}

void ProceduralSystem::RegisterAnimatedMaterial(int materialID, uint32_t flags)
{
    if ((flags & kProceduralAnimated) && std::find(m_Animated.begin(), m_Animated.end(), materialID) == m_Animated.end())
        m_Animated.push_back(materialID);
}

void ProceduralSystem::RemoveHandleUser(ProceduralKit::RenderHandle* handle, int materialID)
{
    auto users = m_HandleUsers.find(handle);
    if (users == m_HandleUsers.end())
        return;
    users->second.erase(materialID);
    if (users->second.empty())
        m_HandleUsers.erase(users);
}

void ProceduralSystem::DestroyLinked(LinkedProceduralData* linked)
{
    if (linked->kitHandle != nullptr)
        m_HandleUsers.erase(linked->kitHandle);
    LinkedProceduralData* active = linked;
    m_ActiveHandle.compare_exchange_strong(active, nullptr);
    if (linked->kitHandle != nullptr)
    {
        // Never under a computation the worker runs on it.
        if (CurrentThreadIsMainThread() && m_WorkerBusy.load() > 0)
        {
            ProceduralMessage release;
            release.kind = kMsgReleaseKitHandle;
            release.kitHandle = linked->kitHandle;
            Post(m_Staging, release);
        }
        else
            ProceduralKit::HandleRelease(linked->kitHandle);
    }
    if (linked->package != nullptr)
        linked->package->Release();
    delete linked;
}

// --- Worker -----------------------------------------------------------------------

void ProceduralSystem::ProcessPendingLinks()
{
    if (m_PendingLinks.empty())
        return;
    PackProceduralMaterials(*this, m_PendingLinks);
    int lastComputeAfterLink = 0;
    bool any = false;
    for (ProceduralMaterialData* copy : m_PendingLinks)
    {
        const bool quiet = copy->loadingBehavior == 0 || copy->loadingBehavior == 5;
        uint32_t kind = kMsgLinkedThenCompute;
        if (copy->flags & kProceduralFailed)
            kind = kMsgApplyResults;
        else if (copy->flags & kProceduralGenerateAfterLink)
            kind = kMsgLinkedThenCompute;
        else if (m_Host.IsSimulating() && quiet)
            kind = kMsgApplyResults;
        if (kind == kMsgLinkedThenCompute && !quiet)
            any = true;
        lastComputeAfterLink = copy->materialID;
        ProceduralMessage message;
        message.kind = kind;
        message.copy = copy;
        PostResult(message, true);
    }
    if (any)
    {
        ProceduralMessage message;
        message.kind = kMsgComputeAfterLink;
        message.instanceID = lastComputeAfterLink;
        PostResult(message, true);
    }
    m_PendingLinks.clear();
}

void ProceduralSystem::ComputeMaterial(ProceduralMaterialData* copy)
{
    if (m_ComputeEnabled.load() == 0)
    {
        delete copy;
        return;
    }
    m_Computing = copy;
    m_ComputedOutputs.clear();
    const bool computed = StartComputation(*copy);
    m_OutputsByUID.clear();
    const int materialID = copy->materialID;

    TakeResultsLock();
    ProceduralMessage apply;
    apply.kind = kMsgApplyResults;
    apply.copy = copy;
    Post(m_Results, apply);
    if (computed)
    {
        for (auto& output : m_ComputedOutputs)
        {
            ProceduralMessage upload;
            upload.kind = kMsgUpload;
            upload.instanceID = materialID;
            upload.textureID = output.first;
            upload.result = output.second;
            Post(m_Results, upload);
        }
    }
    else
    {
        for (auto& output : m_ComputedOutputs)
            FreeOutputResult(output.second);
        ProceduralMessage nothing;
        nothing.kind = kMsgNothingComputed;
        nothing.instanceID = materialID;
        Post(m_Results, nothing);
    }
    m_ComputedOutputs.clear();
    ReleaseResultsLock();
    m_Computing = nullptr;
}

bool ProceduralSystem::StartComputation(ProceduralMaterialData& copy)
{
    if (copy.flags & kProceduralFailed)
        return true;
    if (copy.linked == nullptr || copy.linked->kitHandle == nullptr)
        return false;
    ProceduralKit::RenderHandle* handle = copy.linked->kitHandle;
    m_ReadFromCache.clear();
    if (LoadProceduralOutputsFromCache(copy, m_ComputedOutputs, m_ReadFromCache))
    {
        for (ProceduralInput& input : copy.inputs)
            input.flags &= ~uint32_t(kInputDirty);
        return true;
    }
    ActivateHandle(copy.linked);

    bool changed = false;
    std::set<uint32_t> altered;
    ApplyInputs(copy, 0, changed, altered);
    if (copy.flags & kProceduralReadable)
        for (const ProceduralOutputRecord& output : copy.outputs)
            altered.insert(output.PackageUID());
    ApplyOutputs(copy, 0, changed, altered);
    ApplyInputs(copy, 1, changed, altered);
    ApplyOutputs(copy, 1, changed, altered);

    if (!(copy.flags & kProceduralReadable) && !changed)
    {
        ProceduralKit::HandleEndBatch(handle, 9);
        return false;
    }
    if (int code = ProceduralKit::HandleStart(handle))
        PostError("Failed to start procedural material computation", copy.materialID, uint32_t(code));
    ProceduralKit::HandleEndBatch(handle, 13);
    SaveProceduralOutputsToCache(copy, m_ComputedOutputs, m_ReadFromCache);
    return true;
}

void ProceduralSystem::ApplyInputs(ProceduralMaterialData& copy, int pass, bool& changed, std::set<uint32_t>& altered)
{
    ProceduralKit::RenderHandle* handle = copy.linked->kitHandle;
    size_t imageIndex = 0;
    for (ProceduralInput& input : copy.inputs)
    {
        const bool image = input.internalType == ProceduralKit::kInputImage;
        const size_t thisImage = image ? imageIndex++ : 0;
        if ((copy.flags & kProceduralConstSizeAndSeed) && IsConstantInput(input.name))
            continue;
        if (pass == 1)
        {
            if (input.flags & (kInputChanged | kInputHint))
            {
                if (!(input.flags & kInputNoHint))
                    if (int code = ProceduralKit::HandlePushInput(handle, input.internalIndex, input.internalType,
                                                                  nullptr, ProceduralKit::kOptionHintOnly))
                        PostError("Failed to apply procedural material input as hint", copy.materialID, uint32_t(code));
                changed = true;
                input.flags &= ~uint32_t(kInputChanged);
            }
            if (input.flags & kInputDirty)
            {
                changed = true;
                input.flags &= ~uint32_t(kInputDirty);
            }
            continue;
        }
        if (!(input.flags & (kInputChanged | kInputDirty)) && !image)
            continue;
        int code = 0;
        if (input.internalType >= 0 && input.internalType <= 3)
            code = ProceduralKit::HandlePushInput(handle, input.internalIndex, input.internalType, input.value.scalar, 0);
        else if (IsIntegerInput(input.internalType))
        {
            int32_t values[4];
            for (int c = 0; c < 4; ++c)
                values[c] = int32_t(input.value.scalar[c]);
            code = ProceduralKit::HandlePushInput(handle, input.internalIndex, input.internalType, values, 0);
        }
        else if (image)
        {
            if (thisImage >= copy.textureInputs.size())
                PostError("Failed to apply procedural material input image", copy.materialID, 0);
            else
            {
                copy.textureInputs[thisImage].materialID = copy.materialID;
                code = ProceduralKit::HandlePushInput(handle, input.internalIndex, input.internalType,
                                                      &copy.textureInputs[thisImage], 0);
            }
        }
        else
            PostError("Unsupported procedural material input type", copy.materialID, 0);
        if (code != 0)
            PostError("Failed to apply procedural material input", copy.materialID, uint32_t(code));
        altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

void ProceduralSystem::ApplyOutputs(ProceduralMaterialData& copy, int pass, bool& changed, std::set<uint32_t>& altered)
{
    if (pass == 0)
        for (const ProceduralOutputRecord& output : copy.outputs)
            if (output.textureID != 0 && !output.everFilled)
            {
                altered.insert(output.PackageUID());
                changed = true;
            }
    m_OutputsByUID.clear();
    std::vector<uint32_t> uids;
    for (const ProceduralOutputRecord& output : copy.outputs)
    {
        if (output.textureID == 0 || !altered.count(output.PackageUID()) || m_ReadFromCache.count(output.PackageUID()))
            continue;
        uids.push_back(output.LinkedUID());
        m_OutputsByUID[output.LinkedUID()] = &output;
    }
    if (uids.empty())
    {
        altered.clear();
        changed = false;
        return;
    }
    const uint32_t options = pass == 0 ? ProceduralKit::kOptionOutputUIDs
                                       : ProceduralKit::kOptionOutputUIDs | ProceduralKit::kOptionHintOnly;
    if (int code = ProceduralKit::HandlePushOutputs(copy.linked->kitHandle, uids.data(), uids.size(), options))
        PostError("Failed to apply procedural material texture outputs", copy.materialID, uint32_t(code));
}

void ProceduralSystem::ActivateHandle(LinkedProceduralData* linked)
{
    LinkedProceduralData* previous = m_ActiveHandle.exchange(nullptr);
    if (previous != nullptr && previous->kitHandle != linked->kitHandle)
        SetMemoryBudget(previous, false);
    SetMemoryBudget(linked, true);
    m_ActiveHandle.store(linked);
}

void ProceduralSystem::SetMemoryBudget(LinkedProceduralData* linked, bool active)
{
    if (linked == nullptr || linked->kitHandle == nullptr)
        return;
    uint8_t record[ProceduralKit::kResourcesSize];
    BuildProceduralResources(m_ProcessorUsage, m_ProcessorCount,
                             ProceduralBudgetBytes(active ? linked->activeBudget : linked->inactiveBudget, active),
                             record);
    if (ProceduralKit::HandlePushResources(linked->kitHandle, record) != 0)
        LogError("Failed to set procedural material memory budget");
    if (ProceduralKit::HandleStart(linked->kitHandle) != 0)
        LogError("Failed to update procedural material memory budget");
}

void ProceduralSystem::OnOutputCompleted(void* user, ProceduralKit::RenderHandle*, uint32_t outputUID,
                                         const ProceduralKit::OutputTexture& output)
{
    ProceduralSystem& system = *static_cast<ProceduralSystem*>(user);
    auto record = system.m_OutputsByUID.find(outputUID);
    if (system.m_Computing == nullptr || record == system.m_OutputsByUID.end())
        return;
    OutputResult result;
    result.pixels = static_cast<uint8_t*>(OnMalloc(output.size, 16));
    if (result.pixels == nullptr)
        return;
    std::memcpy(result.pixels, output.pixels, output.size);
    result.size = output.size;
    result.width = output.width;
    result.height = output.height;
    result.format[0] = output.format[0];
    result.format[1] = output.format[1];
    result.mipCount = output.mipCount;
    OutputResult& slot = system.m_ComputedOutputs[record->second->textureID];
    FreeOutputResult(slot);
    slot = result;
}

int ProceduralSystem::OnImageInput(void* user, ProceduralKit::RenderHandle*, void* image,
                                   ProceduralKit::ImageInput& result)
{
    ProceduralSystem& system = *static_cast<ProceduralSystem*>(user);
    ProceduralTextureInput& input = *static_cast<ProceduralTextureInput*>(image);
    system.m_InputRequest.materialID = input.materialID;
    system.m_InputRequest.textureID = input.textureID;
    system.m_InputRequest.image = &input;
    system.m_InputServed.store(false);
    system.m_InputRequest.flag.store(1);
    // The semaphore also wakes results-lock waiters: wait until served.
    while (!system.m_InputServed.load())
        system.m_ResultsWait.WaitForSignal();
    result.width = input.width;
    result.height = input.height;
    result.pixels = input.pixels.data();
    return 0;
}
