#pragma once
// The game's quality levels and the one in use. Applying a level pushes
// only the texture limits and the level-of-detail globals; every other
// reader reads the current level itself. Global manager of slot 11.
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <string>
#include <vector>

constexpr int kClassIDQualitySettings = 47;

struct QualitySetting
{
    // The "Fastest" values.
    QualitySetting();

    std::string name;
    int pixelLightCount;
    int shadows;
    int shadowResolution;
    int shadowProjection;
    int shadowCascades;
    float shadowDistance;
    float shadowNearPlaneOffset;
    float shadowCascade2Split;
    Vector3f shadowCascade4Split;
    int blendWeights;
    int textureQuality;
    int anisotropicTextures;
    int antiAliasing;
    bool softParticles;
    bool softVegetation;
    bool realtimeReflectionProbes;
    bool billboardsFaceCameraPosition;
    int vSyncCount;
    float lodBias;
    int maximumLODLevel;
    int particleRaycastBudget;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(QualitySettings, GlobalGameManager, kClassIDQualitySettings)
public:
    static constexpr const char* kPreferenceKey = "OrvexGraphicsQuality";

    // Six levels, "Fastest" to "Fantastic", the last current.
    void Reset() override;
    void CheckConsistency() override;
    // The player's stored choice overrides the stored index; then applied.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    bool IsDependencyLeaf() const override { return true; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void ApplyCurrentLevel();

    // Before the wake-up or consistency check of data that left no level at
    // the index, a scratch level with the "Fastest" values.
    const QualitySetting& GetCurrentLevel() const;
    QualitySetting& GetCurrentLevel();
    int GetCurrentIndex() const { return m_CurrentQuality; }
    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    // Scripting setters on the current level. A changed texture quality,
    // anisotropy, LOD bias or blend weight count is checked and applied.
    void SetPixelLightCount(int count);
    void SetTextureQuality(int quality);
    void SetAnisotropicTextures(int mode);
    void SetLODBias(float bias);
    void SetBlendWeights(int weights);
    float GetShadowDistance() const { return GetCurrentLevel().shadowDistance; }
    // For one render pass; applies nothing.
    void SetShadowDistance(float distance);

private:
    template <class Value> void SetAndApply(Value QualitySetting::*field, Value value);

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;
};

// The six default levels.
std::vector<QualitySetting> FillDefaultQualityLevels();

// The manager of slot 11; null while the slot is empty (or holds another
// class).
QualitySettings* GetQualitySettings();
QualitySettings* GetQualitySettingsIfExists();
