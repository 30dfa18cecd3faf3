#include "Game/Screens/Challenges/ChallengeHostNeeds.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PanelPopupBase, "", "PanelPopupBase", "Game")
{
    using Quenmoor::PanelPopupBase;
    ZELKOR_FIELD(prefabPath, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(subtitle, Public);
    ZELKOR_FIELD(panel, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::SlidingPanelBase, "", "SlidingPanelBase", "Game")
{
    using Quenmoor::SlidingPanelBase;
    ZELKOR_FIELD(closedCallback, Public).NotSerialized();
    ZELKOR_FIELD(sliding, Public).NotSerialized();
    ZELKOR_FIELD(destroyPending, Public).NotSerialized();
    ZELKOR_METHOD(FinishSlide);
}

namespace Quenmoor
{

using System::String;

zelkor::EngineRef<PanelPopupBase> PanelPopupBase::current;

EventDefinition* ChallengeHostNeeds::pendingReveal = nullptr;
bool ChallengeHostNeeds::catalogueReady = true;
int32_t ChallengeHostNeeds::playStatus = 0;
bool ChallengeHostNeeds::requiresUpdate = false;
int32_t ChallengeHostNeeds::statThreeTotal = 1;

std::vector<int32_t>& ChallengeHostNeeds::ErrorCodes()
{
    static std::vector<int32_t> s_Codes;
    return s_Codes;
}

void ChallengeHostNeeds::ResetForTests()
{
    States().clear();
    ErrorCodes().clear();
    pendingReveal = nullptr;
    catalogueReady = true;
    playStatus = 0;
    requiresUpdate = false;
    statThreeTotal = 1;
}

std::map<int64_t, ChallengeProgressState>& ChallengeHostNeeds::States()
{
    static std::map<int64_t, ChallengeProgressState> s_States;
    return s_States;
}

ChallengeProgressState ChallengeHostNeeds::StateOf(EventDefinition* challenge)
{
    if (!challenge)
        return {};
    auto found = States().find(challenge->id);
    return found == States().end() ? ChallengeProgressState{} : found->second;
}

void PanelPopupBase::Ctor()
{
    ManagedScreen::Ctor();
    prefabPath = title = subtitle = String::Empty();
}

void PanelPopupBase::Ctor(String* path, String* titleText, String* subtitleText)
{
    Ctor();
    prefabPath = path;
    title = titleText;
    subtitle = subtitleText;
}

void PanelPopupBase::OpenPanel()
{
    current = this;
    if (!panel && !String::IsNullOrEmpty(prefabPath))
    {
        auto* prefab =
            zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::Load<OrvexEngine::GameObject>(prefabPath));
        if (prefab)
        {
            panel = OrvexEngine::Object::Instantiate(prefab);
            if (panel)
                panel->get_transform()->SetParent(get_transform(), false);
        }
    }
    if (title)
        title = title->ToUpper();
    if (panel)
        panel->SetActive(true);
}

void PanelPopupBase::ReleaseIfCurrent()
{
    if (current.Get() == this)
        current = nullptr;
}

void SlidingPanelBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    closedCallback = nullptr;
    sliding = false;
    destroyPending = false;
}

void SlidingPanelBase::SetClosedCallback(Callback* callback)
{
    closedCallback = callback;
}

void SlidingPanelBase::Show(int32_t /*direction*/)
{
    get_gameObject()->SetActive(true);
    sliding = true;
    destroyPending = false;
    Invoke(ZSTR("FinishSlide"), kSlideSeconds);
}

void SlidingPanelBase::Hide(int32_t /*direction*/, bool destroyAfter)
{
    sliding = true;
    destroyPending = destroyAfter;
    Invoke(ZSTR("FinishSlide"), kSlideSeconds);
}

void SlidingPanelBase::FinishSlide()
{
    if (!sliding)
        return;
    sliding = false;
    const bool destroy = destroyPending;
    destroyPending = false;
    // The callback may still use this panel: it runs first, and once.
    OnSlideFinished();
    if (destroy)
        OrvexEngine::Object::DestroyNow(get_gameObject());
}

void SlidingPanelBase::OnSlideFinished()
{
    Callback* callback = closedCallback;
    if (callback)
        callback->Invoke();
}

} // namespace Quenmoor
