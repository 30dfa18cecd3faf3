#pragma once
// QualityProfile: one graphics-quality level with the five engine values it
// applies and the eight game-side values the runner, the track, the world
// effects and the sound and effect helpers read. QualityPresets: the four
// built-in profiles, the device classification and the settings screen's
// next-value rules.
#include "Game/Services/Core/Json.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Texture.h"

namespace Quenmoor
{

// Textures at 1/2^n of their resolution.
enum class TextureLimit : int32_t
{
    Full = 0,
    Half = 1,
    Quarter = 2,
    Eighth = 3,
};

// The runner's detail objects: the first shows only at Full, the second
// only at Simple.
enum class RunnerDetailMode : int32_t
{
    None = 0,
    Simple = 1,
    Full = 2,
};

enum class DetailSwitch : int32_t
{
    Off = 0,
    On = 1,
};

enum class WorldDetailLevel : int32_t
{
    Minimal = 0,
    Low = 1,
    Medium = 2,
    High = 3,
};

class QualityProfile final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(QualityProfile, System::Object)

    void Ctor();
    // A copy of every field; a null source is a null-reference failure.
    void Ctor(QualityProfile* source);
    void Ctor(System::String* json);

    // False for a text that is not a JSON object.
    bool FromJson(System::String* json);
    // Empty when the dictionary form is null.
    System::String* ToJson();
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    // Every field but name and level; floats compared exactly.
    using System::Object::Equals;
    bool Equals(QualityProfile* other);
    void CopyFrom(QualityProfile* source);

    System::String* name;
    int32_t level;
    OrvexEngine::AnisotropicFiltering anisotropicFiltering;
    TextureLimit masterTextureLimit;
    OrvexEngine::FilterMode textureFilterMode;
    int32_t pixelLightCount;
    OrvexEngine::BlendWeights blendWeights;
    float lodBias;
    RunnerDetailMode runnerDetailMode;
    DetailSwitch effectDetail;
    DetailSwitch trackDetail;
    WorldDetailLevel worldDetailLevel;
    float effectAmount;
    DetailSwitch extraDetail;
};

class QualityPresets final : public System::Object
{
    ZELKOR_CLASS(QualityPresets, System::Object)

    static constexpr int32_t kPresetCount = 4;
    // The engine's code for an iPad it does not know.
    static constexpr int32_t kUnknownIPadGeneration = 10002;
    // The one unknown iPad that gets the second-highest profile.
    static System::String* SecondTierIPadModel();

    // Preset 0 for level 0 or less, 3 for 3 or more; a copy.
    static QualityProfile* ProfileForLevel(int32_t level);
    static QualityProfile* AutoDetect();
    static QualityProfile* ClassifyDevice();
    static int32_t PresetCount() { return kPresetCount; }
    // Preset 3 itself, not a copy.
    static QualityProfile* HighestPreset();
    static QualityProfile* DefaultForSecondTier();
    static bool Equals(QualityProfile* a, QualityProfile* b);
    // The preset at index 0 to 3 itself (null outside).
    static QualityProfile* Preset(int32_t index);

    // The settings screen's step of one field.
    static int32_t NextAnisotropicFiltering(int32_t value);
    static int32_t NextMasterTextureLimit(int32_t value);
    static int32_t NextTextureFilterMode(int32_t value);
    static int32_t NextBlendWeights(int32_t value);
    static int32_t NextRunnerDetailMode(int32_t value);
    static int32_t NextSwitch(int32_t value);
    static int32_t NextWorldDetailLevel(int32_t value);

    static System::Array<QualityProfile*>* presets;
    static void ResetForTests() { presets = nullptr; }

private:
    static System::Array<QualityProfile*>* Presets();
    static QualityProfile* CopyOf(QualityProfile* preset);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TextureLimit);
ZELKOR_ENUM(Quenmoor::RunnerDetailMode);
ZELKOR_ENUM(Quenmoor::DetailSwitch);
ZELKOR_ENUM(Quenmoor::WorldDetailLevel);
