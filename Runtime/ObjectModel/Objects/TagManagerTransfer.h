#pragma once
// The tag manager's transfer routine, for the file that instantiates it with
// the engine's kinds and for kinds defined elsewhere. Version 2 stores
// "tags" (the names of tags 20000 to 30000), "layers" (all 32 names) and
// "m_SortingLayers"; version 1 held one string field per layer instead of
// "layers", which only the type-checked read meets. That read may find a
// field missing: what was not read registers nothing.
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <cstdio>

// Meta flags of the two string lists.
constexpr TransferMetaFlags kTagManagerStringListMetaFlags = 0x800;

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Names and numbers only: nothing to remap.
    }
    else if constexpr (TransferFunction::IsReading())
    {
        Reset();
        StringList tags;
        transfer.Transfer(tags, "tags", kTagManagerStringListMetaFlags);
        if (transfer.DidReadLastField())
            RegisterStoredTags(tags);

        if (transfer.IsVersionSmallerOrEqual(1))
        {
            for (int layer = 0; layer < kLayerCount; ++layer)
            {
                char fieldName[32];
                std::snprintf(fieldName, sizeof(fieldName),
                              layer < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", layer);
                std::string name = m_LayerNames[layer];
                transfer.Transfer(name, fieldName);
                if (layer >= kFirstUserLayer && transfer.DidReadLastField())
                    RegisterLayer(layer, name);
            }
        }
        else
        {
            StringList layers(m_LayerNames, m_LayerNames + kLayerCount);
            transfer.Transfer(layers, "layers", kTagManagerStringListMetaFlags);
            if (transfer.DidReadLastField())
                RegisterStoredLayers(layers);
        }

        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        EnsureDefaultSortingLayer();
    }
    else
    {
        StringList tags;
        CollectStoredTags(tags);
        transfer.Transfer(tags, "tags", kTagManagerStringListMetaFlags);
        StringList layers(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", kTagManagerStringListMetaFlags);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}
