#pragma once
// DeviceSettings: the process's one current quality profile, its apply with
// the crash guard around it, the start-up choice, the getters the game reads
// and the change event. Also the persistent-data folder and the characters'
// tint mode the game reads from here.
#include "Game/Settings/Quality/QualityProfile.h"

#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

class DeviceSettings final : public System::Object
{
    ZELKOR_CLASS(DeviceSettings, System::Object)

    using QualityChangedHandler = System::Delegate<void(QualityProfile*, QualityProfile*)>;

    static System::String* LogTag();
    // The crash guard's preference keys.
    static System::String* TargetLevelKey();
    static System::String* PreviousLevelKey();

    // False for a null profile or while an apply runs (a listener of
    // QualityChanged applying again).
    static bool ApplyQuality(QualityProfile* profile);
    static void ApplyLevel(int32_t level);
    static void ChooseAtStartup(bool hasSavedLevel, int32_t level);
    static QualityProfile* GetCurrentCopy();
    static QualityProfile* GetCurrent() { return Current(); }

    static System::String* GetName() { return Current()->name; }
    static int32_t GetLevel() { return Current()->level; }
    static OrvexEngine::FilterMode GetTextureFilterMode() { return Current()->textureFilterMode; }
    static RunnerDetailMode GetRunnerDetailMode() { return Current()->runnerDetailMode; }
    static DetailSwitch GetEffectDetail() { return Current()->effectDetail; }
    static DetailSwitch GetTrackDetail() { return Current()->trackDetail; }
    static WorldDetailLevel GetWorldDetailLevel() { return Current()->worldDetailLevel; }
    static float GetEffectAmount() { return Current()->effectAmount; }
    static DetailSwitch GetExtraDetail() { return Current()->extraDetail; }

    static int32_t CycleRunnerDetailMode();
    static int32_t ToggleEffectDetail();

    static void AddQualityChangedListener(QualityChangedHandler* handler);
    static void RemoveQualityChangedListener(QualityChangedHandler* handler);

    // The crash guard: both levels written and saved; the target's presence;
    // both deleted and saved.
    static void WriteGuard(int32_t targetLevel, int32_t previousLevel);
    static bool HasGuard();
    static void ClearGuard();

    // persistentDataPath when a test set one, else the application's.
    static System::String* GetPersistentDataPath();

    static QualityProfile* current;
    static bool applying;
    static System::Event<void(QualityProfile*, QualityProfile*)> QualityChanged;
    static System::String* persistentDataPath;
    // How characters are tinted; 2 tints the model's tint material. No
    // profile carries it: 0 unless set.
    static int32_t tintMode;
    static void ResetForTests();

private:
    static QualityProfile* Current()
    {
        if (!current) [[unlikely]]
            current = zelkor::New<QualityProfile>();
        return current;
    }
};

} // namespace Quenmoor
