#include "Runtime/GraphicsDevices/Threaded/ThreadedResources.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const ChannelInfoLayout& layout)
{
    auto found = m_Declarations.find(layout);
    if (found != m_Declarations.end())
        return found->second;
    VertexDeclaration* declaration = CreateDeclaration(layout);
    m_Declarations.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (auto& entry : m_Declarations)
        DestroyDeclaration(entry.second);
    m_Declarations.clear();
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateDeclaration(const ChannelInfoLayout&)
{
    return ORVEX_NEW(kMemGfxDevice, ThreadedVertexDeclaration);
}

void ThreadedVertexDeclarationCache::DestroyDeclaration(VertexDeclaration* declaration)
{
    if (declaration != nullptr)
        ORVEX_DELETE(kMemGfxDevice, static_cast<ThreadedVertexDeclaration*>(declaration));
}
