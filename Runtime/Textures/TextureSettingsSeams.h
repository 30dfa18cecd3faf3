#pragma once
// Stand-ins for the settings managers the textures ask: the player settings'
// colour space and the quality settings' texture values. The settings
// managers replace them.
namespace PlayerSettingsSeam
{
// 0 gamma, 1 linear; gamma until the player settings exist.
int ColorSpaceInUse();
void SetColorSpaceInUseForTests(int colorSpace);
} // namespace PlayerSettingsSeam

namespace QualitySettingsSeam
{
// The values a quality level applies: no texture limit, per-texture
// anisotropy.
inline int GetMasterTextureLimit()
{
    return 0;
}
inline int GetAnisotropicTextures()
{
    return 1;
}
// Applies the current quality level's texture values.
void ApplyTextureQuality();
} // namespace QualitySettingsSeam
