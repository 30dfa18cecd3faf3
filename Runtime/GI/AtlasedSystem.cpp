#include "Runtime/GI/AtlasedSystem.h"

#include "Runtime/GI/GIAtlas.h"
#include "Runtime/GI/GIRuntimeManager.h"

namespace
{
bool ValidType(int type)
{
    return type >= 0 && type < GIKit::kOutputTypeCount;
}
} // namespace

AtlasedSystem::~AtlasedSystem()
{
    for (int type = 0; type < GIKit::kOutputTypeCount; ++type)
    {
        if (m_OutputAddress[type] != nullptr && m_AtlasRecord != nullptr)
            m_AtlasRecord->users.fetch_sub(1);
        m_OutputAddress[type] = nullptr;
        m_OutputPitch[type] = 0;
        m_OutputUpdated[type] = 0;
    }
}

void* AtlasedSystem::AcquireOutput(int type)
{
    if (!ValidType(type))
        return nullptr;
    GIRuntimeManager* manager = GetGIRuntimeManager();
    if (manager == nullptr)
        return nullptr;
    const Hash128 guid = GIGuidToHash(m_Guid);
    GIAtlasRecord* record = nullptr;
    void* address = AcquireAtlasOutput(*manager, guid, record, type);
    if (address == nullptr)
        return nullptr;
    m_OutputPitch[type] = GetAtlasRowPitch(guid);
    m_OutputAddress[type] = address;
    m_AtlasRecord = record;
    return address;
}

void* AtlasedSystem::GetOutputAddress(int type) const
{
    return ValidType(type) ? m_OutputAddress[type] : nullptr;
}

int AtlasedSystem::GetOutputPitch(int type) const
{
    return ValidType(type) ? m_OutputPitch[type] : 0;
}

void AtlasedSystem::SetOutputUpdated(int type, bool flag)
{
    if (ValidType(type))
        m_OutputUpdated[type] = flag ? 1 : 0;
}

void AtlasedSystem::MarkUpdatedOutputs()
{
    for (int type = 0; type < GIKit::kOutputTypeCount; ++type)
    {
        if (m_OutputUpdated[type] == 0)
            continue;
        m_OutputUpdated[type] = 0;
        if (m_AtlasRecord != nullptr)
            m_AtlasRecord->dirty[type == GIKit::kOutputDirectional ? 1 : 0].store(1);
    }
}
