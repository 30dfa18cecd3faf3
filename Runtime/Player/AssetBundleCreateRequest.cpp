#include "Runtime/Player/AssetBundleCreateRequest.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Player/AssetBundleLoading.h"
#include "Runtime/Serialization/AssetBundle.h"

AssetBundleCreateRequest::AssetBundleCreateRequest(const uint8_t* bytes, size_t length)
{
    WebStreamHeader header;
    if (bytes == nullptr || ParseWebStreamHeader(header, bytes, bytes + length) != kWebStreamHeaderParsed)
    {
        LogMessage("The AssetBundle is incomplete and error happens when parsing the AssetBundle header.", 0, __FILE__,
                   __LINE__, kLogModeError);
        SetProgress(1.0f);
        SetStatus(kDone);
        return;
    }
    const uint32_t noVersion[4] = {};
    m_Archive = new WebStream(std::string(), noVersion, 0);
    m_Archive->Retain();
    m_Archive->GetThread().SetPriority(GetPreloadManager().GetPriority());
    m_Archive->FeedData(bytes, length, true);
    GetPreloadManager().AddToQueue(this);
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    if (m_Archive != nullptr)
        m_Archive->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    if (m_Archive == nullptr)
        return 1.0f;
    const float progress = m_Archive->GetProgress();
    SetProgress(progress);
    return progress;
}

void AssetBundleCreateRequest::LoadOnPreloadThread()
{
    if (m_Archive != nullptr)
        m_Archive->WaitAndUpdate();
}

void AssetBundleCreateRequest::FinishOnMainThread()
{
    if (m_Archive != nullptr)
        m_Archive->WaitAndUpdate();
    AssetBundle* bundle = LoadBundleFromArchive(m_Archive, "<unknown>", m_CheckCompatibility);
    m_Bundle.store(bundle != nullptr ? bundle->GetInstanceID() : 0, std::memory_order_seq_cst);
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const
{
    Object* object = LookupObjectByInstanceID(GetAssetBundleInstanceID());
    return object != nullptr && object->IsDerivedFromClass(kClassIDAssetBundle) ? static_cast<AssetBundle*>(object)
                                                                                : nullptr;
}
