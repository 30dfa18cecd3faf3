/*
 * Serializes the rendering configuration, resets its modes and warms up the listed shader variant
 * collections. GetGraphicsSettings finds the one instance through the game manager table.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

void GraphicsSettings::Reset()
{
    Super::Reset();
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
}

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Deferred);
    TRANSFER(m_DeferredReflections);
    TRANSFER(m_LegacyDeferred);
    TRANSFER(m_AlwaysIncludedShaders);
    transfer.Align();
    TRANSFER(m_PreloadedShaders);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(GraphicsSettings)

void GraphicsSettings::WarmUpPreloadedShaders()
{
    // Empty entries and references that no longer resolve are skipped, so one lost collection does
    // not stop the others.
    for (const PPtr<ShaderVariantCollection>& reference : m_PreloadedShaders)
        if (ShaderVariantCollection* collection = reference.Dereference())
            collection->WarmUp();
}

GraphicsSettings* GetGraphicsSettings()
{
    GameManager* manager = GetGameManager(kGraphicsSettings);
    // The slot holds a plain GameManager pointer, so the class is checked before the downcast;
    // callers must handle null.
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDGraphicsSettings)
               ? static_cast<GraphicsSettings*>(manager)
               : nullptr;
}
