/*
 * Holds one set of graphics-quality values, converts it to and from JSON, and supplies the four
 * built-in presets and the choice of one for a level or a device. The preset array is built on
 * first use and then shared: ProfileForLevel, ClassifyDevice and DefaultForSecondTier hand out
 * copies, while Preset and HighestPreset hand out the shared objects, so a change made to one of
 * those shows up in later copies. A new quality field has to go into Ctor, CopyFrom,
 * FromDictionary, ToDictionary, Equals and the preset table together, or it is silently lost on
 * one of these paths.
 */
#include "Game/Settings/Quality/QualityProfile.h"

#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/SystemInfo.h"

// The names are given as text beside the enumerators, so a member that is added or renamed has to
// be changed here as well.
ZELKOR_REGISTER_ENUM(Quenmoor::TextureLimit, "", "TextureLimit", "Game")
{
    using Quenmoor::TextureLimit;
    b.Value("Full", TextureLimit::Full);
    b.Value("Half", TextureLimit::Half);
    b.Value("Quarter", TextureLimit::Quarter);
    b.Value("Eighth", TextureLimit::Eighth);
}

ZELKOR_REGISTER_ENUM(Quenmoor::RunnerDetailMode, "", "RunnerDetailMode", "Game")
{
    using Quenmoor::RunnerDetailMode;
    b.Value("None", RunnerDetailMode::None);
    b.Value("Simple", RunnerDetailMode::Simple);
    b.Value("Full", RunnerDetailMode::Full);
}

ZELKOR_REGISTER_ENUM(Quenmoor::DetailSwitch, "", "DetailSwitch", "Game")
{
    b.Value("Off", Quenmoor::DetailSwitch::Off);
    b.Value("On", Quenmoor::DetailSwitch::On);
}

ZELKOR_REGISTER_ENUM(Quenmoor::WorldDetailLevel, "", "WorldDetailLevel", "Game")
{
    using Quenmoor::WorldDetailLevel;
    b.Value("Minimal", WorldDetailLevel::Minimal);
    b.Value("Low", WorldDetailLevel::Low);
    b.Value("Medium", WorldDetailLevel::Medium);
    b.Value("High", WorldDetailLevel::High);
}

ZELKOR_REGISTER_CLASS(Quenmoor::QualityProfile, "", "QualityProfile", "Game")
{
    using Quenmoor::QualityProfile;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(level, Public);
    ZELKOR_FIELD(anisotropicFiltering, Public);
    ZELKOR_FIELD(masterTextureLimit, Public);
    ZELKOR_FIELD(textureFilterMode, Public);
    ZELKOR_FIELD(pixelLightCount, Public);
    ZELKOR_FIELD(blendWeights, Public);
    ZELKOR_FIELD(lodBias, Public);
    ZELKOR_FIELD(runnerDetailMode, Public);
    ZELKOR_FIELD(effectDetail, Public);
    ZELKOR_FIELD(trackDetail, Public);
    ZELKOR_FIELD(worldDetailLevel, Public);
    ZELKOR_FIELD(effectAmount, Public);
    ZELKOR_FIELD(extraDetail, Public);
    ZELKOR_METHOD(FromJson);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    // Equals also exists in the form taken over from System::Object, so the signature is spelled
    // out to pick the one that compares two profiles.
    ZELKOR_METHOD_OVERLOAD(Equals, bool(Quenmoor::QualityProfile*));
}

ZELKOR_REGISTER_CLASS(Quenmoor::QualityPresets, "", "QualityPresets", "Game")
{
    using Quenmoor::QualityPresets;
    b.Sealed();
    ZELKOR_STATIC_FIELD(presets, Public);
    ZELKOR_METHOD(ProfileForLevel);
    ZELKOR_METHOD(AutoDetect);
    ZELKOR_METHOD(ClassifyDevice);
    ZELKOR_METHOD(HighestPreset);
    ZELKOR_METHOD(DefaultForSecondTier);
}

namespace Quenmoor
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonObject;
using OrvexEngine::AnisotropicFiltering;
using OrvexEngine::BlendWeights;
using OrvexEngine::FilterMode;
using System::String;

// Null until Presets() first builds the array. ResetForTests sets it back to null, and the next
// use then builds new profile objects.
System::Array<QualityProfile*>* QualityPresets::presets = nullptr;

namespace
{

template <class E> System::Object* BoxEnum(E value)
{
    return zelkor::Box(value);
}

} // namespace

// FromDictionary passes the same values as its fallbacks, so the two lists have to change
// together. They match none of the presets: Low comes nearest, but has Quarter textures, Simple
// runner detail and Low world detail where this has Half, None and Minimal.
void QualityProfile::Ctor()
{
    name = String::Empty();
    level = 0;
    anisotropicFiltering = AnisotropicFiltering::Disable;
    masterTextureLimit = TextureLimit::Half;
    textureFilterMode = FilterMode::Bilinear;
    pixelLightCount = 0;
    blendWeights = BlendWeights::OneBone;
    lodBias = 0.3f;
    runnerDetailMode = RunnerDetailMode::None;
    effectDetail = DetailSwitch::Off;
    trackDetail = DetailSwitch::Off;
    worldDetailLevel = WorldDetailLevel::Minimal;
    effectAmount = 0.5f;
    extraDetail = DetailSwitch::Off;
}

void QualityProfile::Ctor(QualityProfile* source)
{
    Ctor();
    CopyFrom(zelkor::NotNull(source));
}

// The result of FromJson is dropped, so a refused text gives no error here. The defaults are set
// first because FromJson leaves the fields alone when it refuses a text, and they would otherwise
// never be set.
void QualityProfile::Ctor(String* json)
{
    Ctor();
    FromJson(json);
}

// Copies name and level too, although Equals ignores both. Only the reference to the name is
// copied, so both profiles then point to the same string object.
void QualityProfile::CopyFrom(QualityProfile* source)
{
    zelkor::NotNull(source);
    name = source->name;
    level = source->level;
    anisotropicFiltering = source->anisotropicFiltering;
    masterTextureLimit = source->masterTextureLimit;
    textureFilterMode = source->textureFilterMode;
    pixelLightCount = source->pixelLightCount;
    blendWeights = source->blendWeights;
    lodBias = source->lodBias;
    runnerDetailMode = source->runnerDetailMode;
    effectDetail = source->effectDetail;
    trackDetail = source->trackDetail;
    worldDetailLevel = source->worldDetailLevel;
    effectAmount = source->effectAmount;
    extraDetail = source->extraDetail;
}

bool QualityProfile::FromJson(String* json)
{
    // A text that does not parse, or parses as anything but an object, is
    // refused and leaves the profile as it was.
    JsonObject* dictionary = nullptr;
    // Only the parsing is guarded. An exception thrown later, inside FromDictionary, goes on to
    // the caller.
    try
    {
        dictionary = zelkor::As<JsonObject>(Dravik::Json::Deserialize(json));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return false;
    }
    // The null test comes first because FromDictionary throws on a null dictionary instead of
    // returning false.
    return dictionary && FromDictionary(dictionary);
}

String* QualityProfile::ToJson()
{
    JsonObject* dictionary = ToDictionary();
    return dictionary ? Dravik::Json::SerializeWithOption(dictionary, false) : String::Empty();
}

// Replaces all fourteen fields and does not merge: a dictionary that holds only lodBias sets the
// other thirteen to their fallbacks. The result is true for every dictionary that is not null,
// even one without a single known key, so it does not tell whether anything was found.
bool QualityProfile::FromDictionary(JsonObject* dictionary)
{
    zelkor::NotNull(dictionary);
    bool found = false;
    name = JsonDict::TryGetString(dictionary, ZSTR("name"), found, String::Empty());
    level = JsonDict::TryGetInt(dictionary, ZSTR("level"), found, 0);
    anisotropicFiltering =
        GenericJson::GetEnum(dictionary, ZSTR("anisotropicFiltering"), AnisotropicFiltering::Disable);
    masterTextureLimit = GenericJson::GetEnum(dictionary, ZSTR("masterTextureLimit"), TextureLimit::Half);
    textureFilterMode = GenericJson::GetEnum(dictionary, ZSTR("textureFilterMode"), FilterMode::Bilinear);
    pixelLightCount = JsonDict::GetInt(dictionary, ZSTR("pixelLightCount"), 0);
    blendWeights = GenericJson::GetEnum(dictionary, ZSTR("blendWeights"), BlendWeights::OneBone);
    lodBias = JsonDict::GetFloat(dictionary, ZSTR("lodBias"), 0.3f);
    runnerDetailMode = GenericJson::GetEnum(dictionary, ZSTR("runnerDetailMode"), RunnerDetailMode::None);
    effectDetail = GenericJson::GetEnum(dictionary, ZSTR("effectDetail"), DetailSwitch::Off);
    trackDetail = GenericJson::GetEnum(dictionary, ZSTR("trackDetail"), DetailSwitch::Off);
    worldDetailLevel = GenericJson::GetEnum(dictionary, ZSTR("worldDetailLevel"), WorldDetailLevel::Minimal);
    effectAmount = JsonDict::GetFloat(dictionary, ZSTR("effectAmount"), 0.5f);
    extraDetail = GenericJson::GetEnum(dictionary, ZSTR("extraDetail"), DetailSwitch::Off);
    return true;
}

// The keys have to be spelled as in FromDictionary. A mismatch would raise no error there; the
// field would just come back as its fallback after a save and a load.
JsonObject* QualityProfile::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(ZSTR("name"), name);
    dictionary->Add(ZSTR("level"), zelkor::Box(level));
    dictionary->Add(ZSTR("anisotropicFiltering"), BoxEnum(anisotropicFiltering));
    dictionary->Add(ZSTR("masterTextureLimit"), BoxEnum(masterTextureLimit));
    dictionary->Add(ZSTR("textureFilterMode"), BoxEnum(textureFilterMode));
    dictionary->Add(ZSTR("pixelLightCount"), zelkor::Box(pixelLightCount));
    dictionary->Add(ZSTR("blendWeights"), BoxEnum(blendWeights));
    dictionary->Add(ZSTR("lodBias"), zelkor::Box(lodBias));
    dictionary->Add(ZSTR("runnerDetailMode"), BoxEnum(runnerDetailMode));
    dictionary->Add(ZSTR("effectDetail"), BoxEnum(effectDetail));
    dictionary->Add(ZSTR("trackDetail"), BoxEnum(trackDetail));
    dictionary->Add(ZSTR("worldDetailLevel"), BoxEnum(worldDetailLevel));
    dictionary->Add(ZSTR("effectAmount"), zelkor::Box(effectAmount));
    dictionary->Add(ZSTR("extraDetail"), BoxEnum(extraDetail));
    return dictionary;
}

// Two profiles with different names or levels can be equal, so this tells whether the settings
// match, not whether they are the same preset. High and Highest, for example, differ only in
// anisotropic filtering and texture filter.
bool QualityProfile::Equals(QualityProfile* other)
{
    zelkor::NotNull(other);
    return anisotropicFiltering == other->anisotropicFiltering && masterTextureLimit == other->masterTextureLimit &&
           textureFilterMode == other->textureFilterMode && pixelLightCount == other->pixelLightCount &&
           blendWeights == other->blendWeights && lodBias == other->lodBias &&
           runnerDetailMode == other->runnerDetailMode && effectDetail == other->effectDetail &&
           trackDetail == other->trackDetail && worldDetailLevel == other->worldDetailLevel &&
           effectAmount == other->effectAmount && extraDetail == other->extraDetail;
}

// ---- Presets ---------------------------------------------------------

String* QualityPresets::SecondTierIPadModel()
{
    return ZSTR("iPad5,1");
}

// Builds the array once and returns the same one from then on, so the profiles in it keep their
// identity between calls.
System::Array<QualityProfile*>* QualityPresets::Presets()
{
    if (presets)
        return presets;
    struct Row
    {
        const char* name;
        AnisotropicFiltering anisotropic;
        TextureLimit textureLimit;
        FilterMode filter;
        int32_t pixelLights;
        BlendWeights blend;
        float lodBias;
        RunnerDetailMode runnerDetail;
        DetailSwitch effect;
        DetailSwitch track;
        WorldDetailLevel world;
        float effectAmount;
        DetailSwitch extra;
    };
    using D = DetailSwitch;
    // The order of the rows is the preset index that ProfileForLevel, ClassifyDevice and
    // HighestPreset use as a plain number, so a row that moves changes what they return. With
    // fewer rows than kPresetCount the rest would be zeroed and have a null name.
    static constexpr Row kRows[kPresetCount] = {
        {"Low", AnisotropicFiltering::Disable, TextureLimit::Quarter, FilterMode::Bilinear, 0, BlendWeights::OneBone,
         0.3f, RunnerDetailMode::Simple, D::Off, D::Off, WorldDetailLevel::Low, 0.5f, D::Off},
        {"Medium", AnisotropicFiltering::Disable, TextureLimit::Full, FilterMode::Bilinear, 1, BlendWeights::TwoBones,
         1.0f, RunnerDetailMode::Simple, D::On, D::On, WorldDetailLevel::Medium, 1.0f, D::On},
        {"High", AnisotropicFiltering::Disable, TextureLimit::Full, FilterMode::Bilinear, 1, BlendWeights::TwoBones,
         2.0f, RunnerDetailMode::Full, D::On, D::On, WorldDetailLevel::High, 1.0f, D::On},
        {"Highest", AnisotropicFiltering::ForceEnable, TextureLimit::Full, FilterMode::Trilinear, 1,
         BlendWeights::TwoBones, 2.0f, RunnerDetailMode::Full, D::On, D::On, WorldDetailLevel::High, 1.0f, D::On},
    };
    auto* made = System::Array<QualityProfile*>::New(kPresetCount);
    for (int32_t i = 0; i < kPresetCount; ++i)
    {
        const Row& row = kRows[i];
        QualityProfile* preset = zelkor::New<QualityProfile>();
        preset->name = String::New(row.name);
        // The row's position becomes the level, so the copy returned by ProfileForLevel(2) is High
        // with level 2.
        preset->level = i;
        preset->anisotropicFiltering = row.anisotropic;
        preset->masterTextureLimit = row.textureLimit;
        preset->textureFilterMode = row.filter;
        preset->pixelLightCount = row.pixelLights;
        preset->blendWeights = row.blend;
        preset->lodBias = row.lodBias;
        preset->runnerDetailMode = row.runnerDetail;
        preset->effectDetail = row.effect;
        preset->trackDetail = row.track;
        preset->worldDetailLevel = row.world;
        preset->effectAmount = row.effectAmount;
        preset->extraDetail = row.extra;
        (*made)[i] = preset;
    }
    // Stored only once every slot is filled. If building a profile throws, presets stays null and
    // the next call starts afresh.
    presets = made;
    return presets;
}

QualityProfile* QualityPresets::Preset(int32_t index)
{
    System::Array<QualityProfile*>* all = Presets();
    return index >= 0 && index < all->get_Length() ? (*all)[index] : nullptr;
}

// Gives the caller a profile it can change without altering the shared preset. A null preset
// throws.
QualityProfile* QualityPresets::CopyOf(QualityProfile* preset)
{
    return zelkor::New<QualityProfile>(zelkor::NotNull(preset));
}

// The level is clamped before the lookup, so Preset gets an index inside the array: -2 gives 0
// (Low), 2 stays 2 (High) and 7 gives 3 (Highest).
QualityProfile* QualityPresets::ProfileForLevel(int32_t level)
{
    return CopyOf(Preset(level <= 0 ? 0 : level >= 3 ? 3 : level));
}

QualityProfile* QualityPresets::AutoDetect()
{
    return ClassifyDevice();
}

// Maps the engine's device generation number to a preset index and returns a copy of that preset,
// so each call makes a new profile.
QualityProfile* QualityPresets::ClassifyDevice()
{
    const int32_t generation = OrvexEngine::iOS::Device::get_generation();
    // Highest is the starting value, so a generation that no case lists, such as 13, gets preset
    // 3. The cases only ever lower it: 7 gives 0, 12 gives 1 and 14 gives 2.
    int32_t index = 3;
    switch (generation)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        index = 0;
        break;
    case 12:
        index = 1;
        break;
    case 10:
    case 11:
    case 14:
    case 15:
    case 16:
    case 19:
    case 20:
    case 23:
    case 28:
        index = 2;
        break;
    // The generation number alone cannot tell these devices apart, so the model text decides:
    // iPad5,1 gets preset 2 and the others keep 3.
    case kUnknownIPadGeneration:
        if (String::Equals(OrvexEngine::SystemInfo::get_deviceModel(), SecondTierIPadModel()))
            index = 2;
        break;
    default:
        break;
    }
    QualityProfile* chosen = Preset(index);
    return CopyOf(chosen ? chosen : Preset(3));
}

QualityProfile* QualityPresets::HighestPreset()
{
    return Preset(3);
}

// A copy of preset 1, Medium. Preset 3 stands in only if that slot of the array is null.
QualityProfile* QualityPresets::DefaultForSecondTier()
{
    QualityProfile* preset = Preset(1);
    return CopyOf(preset ? preset : Preset(3));
}

// Null on either side throws: a is checked here and b inside the profile's own Equals.
bool QualityPresets::Equals(QualityProfile* a, QualityProfile* b)
{
    return zelkor::NotNull(a)->Equals(b);
}

// Cycles 0, 1, 2 and back to 0. A value outside that range also goes to 0.
int32_t QualityPresets::NextAnisotropicFiltering(int32_t value)
{
    return value == 0 ? 1 : value == 1 ? 2 : 0;
}

// Steps from Full (0) to Eighth (3) and then back up through Quarter (2) and Half (1) to Full, so
// after the first step each one gives sharper textures. An unknown value goes to Half.
int32_t QualityPresets::NextMasterTextureLimit(int32_t value)
{
    switch (value)
    {
    case 0:
        return 3;
    case 3:
        return 2;
    case 2:
        return 1;
    case 1:
        return 0;
    default:
        return 1;
    }
}

// Switches between 1 and 2. Any other value, 0 included, goes to 1, so 0 is never offered.
int32_t QualityPresets::NextTextureFilterMode(int32_t value)
{
    return value == 1 ? 2 : 1;
}

// Cycles 1, 2, 4 and back to 1. There is no step to 3, and an unknown value goes to 1.
int32_t QualityPresets::NextBlendWeights(int32_t value)
{
    return value == 1 ? 2 : value == 2 ? 4 : 1;
}

// Cycles None, Simple, Full and back to None, which is also where an unknown value goes.
int32_t QualityPresets::NextRunnerDetailMode(int32_t value)
{
    return value == 0 ? 1 : value == 1 ? 2 : 0;
}

// Any value but 0 counts as on and goes to 0.
int32_t QualityPresets::NextSwitch(int32_t value)
{
    return value == 0 ? 1 : 0;
}

// Steps up from Minimal (0) to High (3) and wraps to 0. A negative value or one above 3 goes to 0
// as well.
int32_t QualityPresets::NextWorldDetailLevel(int32_t value)
{
    return value >= 0 && value < 3 ? value + 1 : 0;
}

} // namespace Quenmoor
