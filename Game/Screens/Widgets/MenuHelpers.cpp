#include "Game/Screens/Widgets/MenuHelpers.h"

#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DailyCountdownLabel, "", "DailyCountdownLabel", "Game")
{
    using Quenmoor::DailyCountdownLabel;
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(running, Private).NotSerialized();
    ZELKOR_FIELD(secondAccumulator, Private).NotSerialized();
    ZELKOR_METHOD(Begin);
    ZELKOR_METHOD(Stop);
    ZELKOR_METHOD(Refresh);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MenuParticleEffect, "", "MenuParticleEffect", "Game")
{
    using Quenmoor::MenuParticleEffect;
    ZELKOR_FIELD(root, Public);
    ZELKOR_FIELD(systems, Private).NotSerialized();
    ZELKOR_METHOD(SetScale);
    ZELKOR_METHOD(SetEmitting);
}

namespace Quenmoor
{

using System::DateTime;
using System::TimeSpan;

void DailyCountdownLabel::Begin()
{
    Refresh();
    running = true;
}

void DailyCountdownLabel::Stop()
{
    running = false;
}

void DailyCountdownLabel::Update()
{
    if (!running)
        return;
    secondAccumulator += OrvexEngine::Time::get_unscaledDeltaTime();
    if (secondAccumulator >= 1.0f)
    {
        secondAccumulator -= 1.0f;
        Refresh();
    }
}

void DailyCountdownLabel::Refresh()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    DateTime now = DateTime::get_Now();
    DateTime today = now.get_Date();
    // The daily entries are the challenge schedule's: a streak day gone by
    // drops the slots that ran out.
    if (profile->lastStreakDate < today)
    {
        ChallengeSchedule::RemoveExpired();
        CancelInvoke(RefreshMethodName());
        return;
    }
    // The next local midnight through the zone: a day with a clock change
    // is 23 or 25 hours long.
    DateTime midnight = DateTime::SpecifyKind(today.AddDays(1.0), System::DateTimeKind::Local).ToUniversalTime();
    TimeSpan remaining = midnight - DateTime::get_UtcNow();
    if (remaining < TimeSpan())
        remaining = TimeSpan();
    if (label)
        label->set_text(Dravik::DateTimeUtil::FormatDuration(remaining, DayText()));
}

void MenuParticleEffect::Awake()
{
    systems = root ? root->GetComponentsInChildren<OrvexEngine::ParticleSystem>(false) : nullptr;
}

void MenuParticleEffect::Update()
{
    if (OrvexEngine::Time::get_timeScale() > 0.0f || !systems)
        return;
    float step = OrvexEngine::Time::get_unscaledDeltaTime();
    for (int32_t i = 0; i < systems->Length(); ++i)
        if ((*systems)[i])
            (*systems)[i]->Simulate(step, false, false);
}

void MenuParticleEffect::SetScale(float factor)
{
    if (root)
    {
        OrvexEngine::Transform* t = root->get_transform();
        t->set_localScale(t->get_localScale() * factor);
        t->set_localPosition(t->get_localPosition() * factor);
    }
    for (int32_t i = 0; systems && i < systems->Length(); ++i)
    {
        OrvexEngine::ParticleSystem* system = (*systems)[i];
        if (!system)
            continue;
        system->set_startSize(system->get_startSize() * factor);
        system->set_startSpeed(system->get_startSpeed() * factor);
    }
}

void MenuParticleEffect::SetEmitting(bool on)
{
    for (int32_t i = 0; systems && i < systems->Length(); ++i)
        if ((*systems)[i])
            (*systems)[i]->set_enableEmission(on);
}

} // namespace Quenmoor
