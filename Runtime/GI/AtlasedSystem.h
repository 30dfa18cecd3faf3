#pragma once
// The engine's GI system: the kit writes its output straight into the
// shared atlas textures, at the system's block, instead of memory of its
// own. The update manager's factory makes one per registered system; the
// kit destroys it (possibly on its worker) when the system is removed.
#include "Kits/GIKit/GIKit.h"

struct GIAtlasRecord;

class AtlasedSystem : public GIKit::CpuSystem
{
public:
    AtlasedSystem() = default;
    // One user of the atlas record fewer per output that holds an address.
    ~AtlasedSystem() override;
    AtlasedSystem(const AtlasedSystem&) = delete;
    AtlasedSystem& operator=(const AtlasedSystem&) = delete;

    // The block inside the runtime manager's atlas texture for the output
    // (null without a runtime manager, mapping entry or atlas, or when the
    // block does not fit the atlas).
    void* AcquireOutput(int type) override;
    void* GetOutputAddress(int type) const override;
    int GetOutputPitch(int type) const override;
    void SetOutputUpdated(int type, bool flag) override;
    // Output 1 marks the directional texture dirty, the others the
    // irradiance texture.
    void MarkUpdatedOutputs() override;

    GIAtlasRecord* GetAtlasRecord() const { return m_AtlasRecord; }

private:
    GIAtlasRecord* m_AtlasRecord = nullptr;
    void* m_OutputAddress[GIKit::kOutputTypeCount] = {};
    int m_OutputPitch[GIKit::kOutputTypeCount] = {};
};
