/*
 * Holds the list of quality levels and the index of the chosen one, and passes part of that level
 * to the texture and LOD services. Levels come from Reset or Transfer; WakeAfterLoad then lets the
 * player's saved preference replace the index and applies the level. CheckConsistency brings
 * values into range and makes sure there is a level for the index to select. Four setters store,
 * check and apply through SetAndApply, while pixel light count and shadow distance are only
 * written to the current level.
 */
#include "Runtime/Player/QualitySettings.h"

#include "Platform/OS/PreferencesStore.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <algorithm>

namespace
{
constexpr TransferMetaFlags kQualityMetaFlags = 0x800;
constexpr int kDefaultLevelCount = 6;
constexpr int kGoodLevel = 3;
// Besides naming the default levels, these are the field names of the levels in data up to version
// 3, and the names given to six levels read from version 4. The order must match the rows of
// kColumns.
constexpr const char* kLevelNames[kDefaultLevelCount] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

// Rounds down to 0, 2, 4 or 8 samples: 1 or a negative count gives 0, 3 gives 2, 6 gives 4 and 16
// gives 8.
int ClampAntiAliasing(int samples)
{
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}

void ClampLevel(QualitySetting& level)
{
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = std::clamp(level.shadows, 0, 2);
    level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
    level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
    level.shadowCascades = std::clamp(level.shadowCascades, 1, 4);
    // Three lies inside the clamped range but isn't a count this code keeps, so it drops to 2; a
    // stored 9 has already become 4 by now.
    if (level.shadowCascades == 3)
        level.shadowCascades = 2;
    level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
    // Written so that NaN from data becomes 0 as well.
    if (!(level.shadowDistance >= 0.0f))
        level.shadowDistance = 0.0f;
    if (!(level.shadowNearPlaneOffset >= 0.0f))
        level.shadowNearPlaneOffset = 0.0f;
    level.blendWeights = std::clamp(level.blendWeights, 1, 4);
    if (level.blendWeights == 3)
        level.blendWeights = 2;
    level.textureQuality = std::clamp(level.textureQuality, 0, 10);
    level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
    level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
    if (!(level.lodBias > 0.0f))
        level.lodBias = 0.0f;
    level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
}

// Gives callers a valid reference when no level can be selected. The one static object is reset on
// each call, so values written through an earlier reference are lost.
QualitySetting& ScratchLevel()
{
    static QualitySetting scratch;
    scratch = QualitySetting();
    return scratch;
}
} // namespace

QualitySetting::QualitySetting()
    : pixelLightCount(0), shadows(0), shadowResolution(0), shadowProjection(1), shadowCascades(1),
      shadowDistance(15.0f), shadowNearPlaneOffset(2.0f), shadowCascade2Split(1.0f / 3.0f),
      shadowCascade4Split(1.0f / 15.0f, 0.2f, 7.0f / 15.0f), blendWeights(1), textureQuality(1), anisotropicTextures(0),
      antiAliasing(0), softParticles(false), softVegetation(false), realtimeReflectionProbes(false),
      billboardsFaceCameraPosition(false), vSyncCount(0), lodBias(0.3f), maximumLODLevel(0), particleRaycastBudget(4)
{
}

// The order of the calls is the stored layout. Version 2 holds vSyncCount as a number, where
// version 1 data has a bool in its place.
template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kQualityMetaFlags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kQualityMetaFlags);
    transfer.Transfer(shadows, "shadows", kQualityMetaFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kQualityMetaFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kQualityMetaFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kQualityMetaFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kQualityMetaFlags);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", kQualityMetaFlags);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kQualityMetaFlags);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kQualityMetaFlags);
    transfer.Transfer(blendWeights, "blendWeights", kQualityMetaFlags);
    transfer.Transfer(textureQuality, "textureQuality", kQualityMetaFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kQualityMetaFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kQualityMetaFlags);
    transfer.Transfer(softParticles, "softParticles", kQualityMetaFlags);
    transfer.Transfer(softVegetation, "softVegetation", 0x801);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kQualityMetaFlags);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kQualityMetaFlags);
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Older levels only said whether to wait for the display.
        bool syncToVBL = vSyncCount != 0;
        // The count is replaced only if the field was really read, so data without it leaves a
        // count of 2 alone instead of flattening it to 1.
        transfer.Transfer(syncToVBL, "syncToVBL");
        if (transfer.DidReadLastField())
            vSyncCount = syncToVBL ? 1 : 0;
    }
    else
        transfer.Transfer(vSyncCount, "vSyncCount", kQualityMetaFlags);
    transfer.Transfer(lodBias, "lodBias", kQualityMetaFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kQualityMetaFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kQualityMetaFlags);
    transfer.Align();
}

std::vector<QualitySetting> FillDefaultQualityLevels()
{
    // One row per level, with only the values set level by level. The rest flag feeds
    // softVegetation, realtimeReflectionProbes and billboardsFaceCameraPosition. Fields without a
    // column, such as shadowProjection 1 and shadowNearPlaneOffset 2.0, keep what the constructor
    // gave them.
    struct Column
    {
        int pixelLights, shadows, shadowResolution, cascades;
        float distance;
        int blendWeights, textureQuality, anisotropic, antiAliasing;
        bool softParticles, rest;
        int vSync;
        float lodBias;
        int raycastBudget;
    };
    constexpr Column kColumns[kDefaultLevelCount] = {
        {0, 0, 0, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 4},
        {0, 0, 0, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 16},
        {1, 1, 0, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 64},
        {2, 2, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 256},
        {3, 2, 2, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 1024},
        {4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 4096},
    };
    std::vector<QualitySetting> levels(kDefaultLevelCount);
    for (int i = 0; i < kDefaultLevelCount; ++i)
    {
        QualitySetting& level = levels[size_t(i)];
        const Column& column = kColumns[i];
        level.name = kLevelNames[i];
        level.pixelLightCount = column.pixelLights;
        level.shadows = column.shadows;
        level.shadowResolution = column.shadowResolution;
        level.shadowCascades = column.cascades;
        level.shadowDistance = column.distance;
        level.blendWeights = column.blendWeights;
        level.textureQuality = column.textureQuality;
        level.anisotropicTextures = column.anisotropic;
        level.antiAliasing = column.antiAliasing;
        level.softParticles = column.softParticles;
        level.softVegetation = column.rest;
        level.realtimeReflectionProbes = column.rest;
        level.billboardsFaceCameraPosition = column.rest;
        level.vSyncCount = column.vSync;
        level.lodBias = column.lodBias;
        level.particleRaycastBudget = column.raycastBudget;
    }
    return levels;
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = FillDefaultQualityLevels();
    m_CurrentQuality = kDefaultLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    // Must come before the index clamp: an empty list would make the upper bound -1, below the
    // lower one, which std::clamp doesn't allow. The substitute is the default level at index 3.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(FillDefaultQualityLevels()[kGoodLevel]);
    for (QualitySetting& level : m_QualitySettings)
        ClampLevel(level);
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // A stored empty list would leave no level to select.
    if (m_QualitySettings.empty())
        CheckConsistency();
    const int chosen = GetStandardUserDefaults().GetInt(kPreferenceKey, m_CurrentQuality);
    // The stored choice may not fit this list: 7 with six levels selects 5. The list has an entry
    // by now, so the upper limit is at least 0.
    m_CurrentQuality = chosen < 0 ? 0 : std::min(chosen, int(m_QualitySettings.size()) - 1);
    ApplyCurrentLevel();
}

const QualitySetting& QualitySettings::GetCurrentLevel() const
{
    if (m_CurrentQuality < 0 || size_t(m_CurrentQuality) >= m_QualitySettings.size())
        return ScratchLevel();
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

QualitySetting& QualitySettings::GetCurrentLevel()
{
    if (m_CurrentQuality < 0 || size_t(m_CurrentQuality) >= m_QualitySettings.size())
        return ScratchLevel();
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

void QualitySettings::ApplyCurrentLevel()
{
    const QualitySetting& level = GetCurrentLevel();
    PlayerTextures& textures = GetPlayerTextures();
    textures.SetGlobalAnisotropyMode(level.anisotropicTextures);
    textures.SetGlobalTextureLimit(level.textureQuality, true);
    PlayerLODGroups& lod = GetPlayerLODGroups();
    lod.SetLODBias(level.lodBias);
    // The higher of the two limits wins: with a stripped level of 2, a quality level asking for 0
    // still gets 2.
    lod.SetMaximumLODLevel(std::max(m_StrippedMaximumLODLevel, level.maximumLODLevel));
}

void QualitySettings::SetPixelLightCount(int count)
{
    GetCurrentLevel().pixelLightCount = count;
}

// The field argument is a pointer to member that picks the value in the current level. An
// unchanged value returns early and spares the services an update. The check has to sit between
// storing and applying: a texture quality of 12 is stored, limited to 10, and 10 is applied.
template <class Value> void QualitySettings::SetAndApply(Value QualitySetting::*field, Value value)
{
    Value& stored = GetCurrentLevel().*field;
    if (stored == value)
        return;
    stored = value;
    CheckConsistency();
    ApplyCurrentLevel();
}

void QualitySettings::SetTextureQuality(int quality)
{
    SetAndApply(&QualitySetting::textureQuality, quality);
}

void QualitySettings::SetAnisotropicTextures(int mode)
{
    SetAndApply(&QualitySetting::anisotropicTextures, mode);
}

void QualitySettings::SetLODBias(float bias)
{
    SetAndApply(&QualitySetting::lodBias, bias);
}

void QualitySettings::SetBlendWeights(int weights)
{
    SetAndApply(&QualitySetting::blendWeights, weights);
}

void QualitySettings::SetShadowDistance(float distance)
{
    // Negative distances become 0 here, because this path doesn't go through CheckConsistency.
    GetCurrentLevel().shadowDistance = std::max(distance, 0.0f);
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // The fields below hold no object references, so a remapping pass has nothing to visit after
    // the base class.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityMetaFlags);
    if (transfer.IsVersionSmallerOrEqual(4))
    {
        // One default per platform; the mobile one is this player's.
        int standalone = 3, webPlayer = 3, mobile = 2, editor = 3;
        // All four are transferred in order but only mobile is kept, and it replaces the index
        // transferred above. It starts at 2.
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
        transfer.Transfer(mobile, "m_DefaultMobileQuality");
        transfer.Transfer(editor, "m_EditorQuality");
        m_CurrentQuality = mobile;
    }
    if (transfer.IsVersionSmallerOrEqual(3))
    {
        // Up to version 3 each level is a separate field named from kLevelNames, not an entry in a
        // list. Starting from the defaults gives fields missing from the data a fitting value.
        std::vector<QualitySetting> levels = FillDefaultQualityLevels();
        for (int i = 0; i < kDefaultLevelCount; ++i)
            transfer.Transfer(levels[size_t(i)], kLevelNames[i]);
        // Done after the levels are read, so that 0 replaces both the default of 1 and whatever
        // the data held.
        if (transfer.IsVersionSmallerOrEqual(2))
            for (QualitySetting& level : levels)
                level.shadowProjection = 0;
        m_QualitySettings = levels;
    }
    else
    {
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kQualityMetaFlags);
        // In effect this means version 4, since older data took the branch above. Six levels are
        // named by position; a list of another length keeps the names it was read with.
        if (transfer.IsVersionSmallerOrEqual(4) && m_QualitySettings.size() == size_t(kDefaultLevelCount))
            for (int i = 0; i < kDefaultLevelCount; ++i)
                m_QualitySettings[size_t(i)].name = kLevelNames[i];
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

ORVEX_IMPLEMENT_TRANSFER(QualitySettings)

QualitySettings* GetQualitySettingsIfExists()
{
    GameManager* manager = GetGameManagerIfExists(kQualitySettings);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDQualitySettings)
               ? static_cast<QualitySettings*>(manager)
               : nullptr;
}

QualitySettings* GetQualitySettings()
{
    return GetQualitySettingsIfExists();
}
