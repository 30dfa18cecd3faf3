/*
 * Guards and shorthands for the tier panel: they test engine objects before use, start scale
 * tweens and read saved or localized values, with a fallback where something is absent. They keep
 * no state of their own.
 */
#pragma once
// Small helpers of the tier panel's two files.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Tween/Tweens.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor::laddersupport
{

inline bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

inline void SetShown(OrvexEngine::GameObject* object, bool shown)
{
    if (Live(object))
        object->SetActive(shown);
}

inline OrvexEngine::Vector3 Uniform(float s)
{
    return OrvexEngine::Vector3(s, s, s);
}

// Gives null when the target is not live or no tween starts, so callers must test the result
// before adding to it. A null curve leaves the tween's own curve in place.
inline TweenScale* ScaleBetween(OrvexEngine::GameObject* target, float duration, OrvexEngine::Vector3 from,
                                OrvexEngine::Vector3 to, float delay, OrvexEngine::AnimationCurve* curve)
{
    if (!Live(target))
        return nullptr;
    TweenScale* tween = TweenScale::Begin(target, duration, to);
    if (!tween)
        return nullptr;
    // Both ends are written after Begin, so the scale runs from the caller's start and not from
    // one chosen by Begin.
    tween->from = from;
    tween->to = to;
    tween->startDelay = delay;
    tween->useUnscaledTime = false;
    if (curve)
        tween->curve = curve;
    return tween;
}

inline GameUIManager* UiManager()
{
    return GameUIManager::Current().Get();
}

inline bool IntroductionShown()
{
    SaveData* save = GameDataManager::GetSaveData();
    // Without a local profile or save data the answer is false, the same as when the flag is
    // unset.
    return GameDataManager::GetLocalProfile() && save && save->eventFlagA;
}

// The shown text of a key of the game's language table; the key itself
// where no table is loaded.
inline System::String* Localized(System::String* key)
{
    System::String* text = Localization::Get(key);
    return text ? text : key;
}

inline int32_t TierCount(ChallengeTierPanel::TierList* tiers)
{
    return tiers ? tiers->get_Count() : 0;
}

} // namespace Quenmoor::laddersupport
