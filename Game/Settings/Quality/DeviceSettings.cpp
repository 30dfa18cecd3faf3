/*
 * Applies a quality profile to the engine's quality settings and keeps the live profile in step
 * with it, telling listeners about each completed copy. ApplyQuality is the one path for changes:
 * the level, startup and toggle methods all build or pick a profile and pass it there. Two
 * PlayerPrefs keys, written before the engine is touched and deleted afterwards, act as a guard,
 * so a run that dies midway leaves them behind. ChooseAtStartup looks for that guard before it
 * considers a saved level or detection.
 */
#include "Game/Settings/Quality/DeviceSettings.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <algorithm>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::DeviceSettings, "", "DeviceSettings", "Game")
{
    using Quenmoor::DeviceSettings;
    b.Sealed();
    ZELKOR_STATIC_FIELD(current, Public);
    ZELKOR_STATIC_FIELD(applying, Public);
    ZELKOR_STATIC_FIELD(QualityChanged, Public);
    ZELKOR_STATIC_FIELD(persistentDataPath, Public);
    ZELKOR_STATIC_FIELD(tintMode, Public);
    ZELKOR_METHOD(ApplyQuality);
    ZELKOR_METHOD(ApplyLevel);
    ZELKOR_METHOD(ChooseAtStartup);
    ZELKOR_METHOD(GetCurrentCopy);
    ZELKOR_METHOD(GetLevel);
    ZELKOR_METHOD(CycleRunnerDetailMode);
    ZELKOR_METHOD(ToggleEffectDetail);
    ZELKOR_METHOD(AddQualityChangedListener);
    ZELKOR_METHOD(RemoveQualityChangedListener);
    ZELKOR_METHOD(GetPersistentDataPath);
}

namespace Quenmoor
{

using OrvexEngine::PlayerPrefs;
using OrvexEngine::QualitySettings;
using System::String;

QualityProfile* DeviceSettings::current = nullptr;
bool DeviceSettings::applying = false;
System::Event<void(QualityProfile*, QualityProfile*)> DeviceSettings::QualityChanged;
String* DeviceSettings::persistentDataPath = nullptr;
int32_t DeviceSettings::tintMode = 0;

String* DeviceSettings::LogTag()
{
    return ZSTR("Quality");
}

String* DeviceSettings::TargetLevelKey()
{
    return ZSTR("QualityTargetLevel");
}

String* DeviceSettings::PreviousLevelKey()
{
    return ZSTR("QualityPreviousLevel");
}

void DeviceSettings::ResetForTests()
{
    // Clears the static state, listeners included, but leaves PlayerPrefs alone, so guard keys
    // already stored survive this call.
    current = nullptr;
    applying = false;
    QualityChanged.Set(nullptr);
    persistentDataPath = nullptr;
    tintMode = 0;
}

void DeviceSettings::WriteGuard(int32_t targetLevel, int32_t previousLevel)
{
    PlayerPrefs::SetInt(TargetLevelKey(), targetLevel);
    PlayerPrefs::SetInt(PreviousLevelKey(), previousLevel);
    // Saved at once, because values still only in memory would be lost if the process died during
    // the apply, and the next start would see no guard.
    PlayerPrefs::Save();
}

namespace
{

// A key that holds something other than an int counts as absent: no int
// stored can answer both defaults.
bool ReadLevelKey(String* key, int32_t& level)
{
    if (!PlayerPrefs::HasKey(key))
        return false;
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    // Reads twice with different defaults to tell a stored minimum from a failed read. A stored
    // minimum answers kLow both times and counts as present; a value of another type answers kLow,
    // then kHigh, and counts as absent. In that last case level has still been overwritten with
    // kLow.
    level = PlayerPrefs::GetInt(key, kLow);
    return level != kLow || PlayerPrefs::GetInt(key, kHigh) != kHigh;
}

} // namespace

bool DeviceSettings::HasGuard()
{
    int32_t level = 0;
    // The target key alone decides; a missing previous level is dealt with in ChooseAtStartup.
    return ReadLevelKey(TargetLevelKey(), level);
}

void DeviceSettings::ClearGuard()
{
    PlayerPrefs::DeleteKey(TargetLevelKey());
    PlayerPrefs::DeleteKey(PreviousLevelKey());
    PlayerPrefs::Save();
}

bool DeviceSettings::ApplyQuality(QualityProfile* profile)
{
    // A null profile is refused, and so is a call made while another apply runs, such as one from
    // a listener. Neither touches the guard or the settings.
    if (!profile || applying)
        return false;
    // Must be a copy taken before the assignments below, since they overwrite the live profile in
    // place and listeners need the old values.
    QualityProfile* previous = zelkor::New<QualityProfile>(Current());
    applying = true;
    WriteGuard(profile->level, previous->level);

    QualityProfile* target = Current();
    target->name = profile->name;
    target->level = profile->level;
    QualitySettings::set_anisotropicFiltering(profile->anisotropicFiltering);
    target->anisotropicFiltering = profile->anisotropicFiltering;
    QualitySettings::set_masterTextureLimit(static_cast<int32_t>(profile->masterTextureLimit));
    target->masterTextureLimit = profile->masterTextureLimit;
    // Only recorded in the profile, with no engine setter called here; the same goes for the
    // detail fields further down.
    target->textureFilterMode = profile->textureFilterMode;
    QualitySettings::set_pixelLightCount(profile->pixelLightCount);
    target->pixelLightCount = profile->pixelLightCount;
    QualitySettings::set_blendWeights(profile->blendWeights);
    target->blendWeights = profile->blendWeights;
    QualitySettings::set_lodBias(profile->lodBias);
    target->lodBias = profile->lodBias;
    target->runnerDetailMode = profile->runnerDetailMode;
    target->effectDetail = profile->effectDetail;
    target->trackDetail = profile->trackDetail;
    target->worldDetailLevel = profile->worldDetailLevel;
    // Also a NaN becomes 0: the effects compare it with 1.
    const float amount = profile->effectAmount;
    // Clamps to 0..1: 1.7 gives 1, 0.4 stays 0.4 and -2 gives 0. A NaN fails both comparisons and
    // so falls through to 0.
    target->effectAmount = amount >= 1.0f ? 1.0f : amount > 0.0f ? amount : 0.0f;
    target->extraDetail = profile->extraDetail;

    if (QualityChanged)
    {
        // A listener that fails is reported; the apply still completes, so
        // the guard keys go and later applies are not refused.
        try
        {
            // Listeners get copies, so changing either argument does not alter the live profile.
            // The applying flag is still set here.
            QualityChanged.Raise(previous, zelkor::New<QualityProfile>(profile));
        }
        catch (const zelkor::Thrown<System::Exception>& failure)
        {
            Dravik::DravikLog::LogError(LogTag(), ZSTR("A quality listener failed: {0}"),
                                        failure.Exception()->get_Message());
        }
    }
    ClearGuard();
    applying = false;
    return true;
}

void DeviceSettings::ApplyLevel(int32_t level)
{
    // The result is dropped, so a refused apply goes unnoticed by the caller.
    ApplyQuality(QualityPresets::ProfileForLevel(level));
}

void DeviceSettings::ChooseAtStartup(bool hasSavedLevel, int32_t level)
{
    QualityProfile* chosen = nullptr;
    // A leftover guard outranks the saved level, which may be the very one that failed.
    if (HasGuard())
    {
        // The last run died inside an apply: go back to where it started, or
        // to the lowest profile when that is unknown or was the target.
        int32_t target = -1;
        int32_t previous = -1;
        ReadLevelKey(TargetLevelKey(), target);
        if (!ReadLevelKey(PreviousLevelKey(), previous))
            previous = -1;
        // With target 3 and previous 1 this picks level 1; with target 2 and previous 2, or no
        // readable previous, it picks level 0.
        chosen = previous < 0 || previous == target ? QualityPresets::ProfileForLevel(0)
                                                    : QualityPresets::ProfileForLevel(previous);
        ClearGuard();
    }
    else if (hasSavedLevel)
    {
        chosen = QualityPresets::ProfileForLevel(level);
    }
    else
    {
        chosen = QualityPresets::AutoDetect();
    }
    if (!chosen)
        chosen = QualityPresets::ProfileForLevel(0);
    ApplyQuality(chosen);
}

QualityProfile* DeviceSettings::GetCurrentCopy()
{
    return zelkor::New<QualityProfile>(Current());
}

int32_t DeviceSettings::CycleRunnerDetailMode()
{
    // Edits a copy, so the live profile changes only through ApplyQuality, which can then still
    // report the old values to listeners.
    QualityProfile* copy = GetCurrentCopy();
    copy->runnerDetailMode = static_cast<RunnerDetailMode>(
        QualityPresets::NextRunnerDetailMode(static_cast<int32_t>(copy->runnerDetailMode)));
    ApplyQuality(copy);
    // Read back from the live profile, so a refused apply returns the unchanged mode.
    return static_cast<int32_t>(Current()->runnerDetailMode);
}

int32_t DeviceSettings::ToggleEffectDetail()
{
    QualityProfile* copy = GetCurrentCopy();
    // Any value other than On turns to On.
    copy->effectDetail = copy->effectDetail == DetailSwitch::On ? DetailSwitch::Off : DetailSwitch::On;
    ApplyQuality(copy);
    return static_cast<int32_t>(Current()->effectDetail);
}

void DeviceSettings::AddQualityChangedListener(QualityChangedHandler* handler)
{
    QualityChanged += handler;
}

void DeviceSettings::RemoveQualityChangedListener(QualityChangedHandler* handler)
{
    QualityChanged -= handler;
}

String* DeviceSettings::GetPersistentDataPath()
{
    // A path set in the static field wins; otherwise the engine is asked on each call and its
    // answer is not stored.
    return persistentDataPath ? persistentDataPath : OrvexEngine::Application::get_persistentDataPath();
}

} // namespace Quenmoor
