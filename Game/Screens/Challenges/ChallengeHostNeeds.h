#pragma once
// Stand-ins for the ladder's popup and slide-in hosts and the challenge
// page: the second half of the screens' prefab-panel popup base and
// sliding-panel base, and of the challenge rules a challenge's progress
// state (the last revealed progress, the progress to reveal and whether the
// reveal is blocked, kept per challenge id), the challenge awaiting its
// reveal, the play status and the catalogue's readiness. Tests steer it.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Quenmoor
{

class EventDefinition;

struct ChallengeProgressState
{
    int32_t lastRevealedProgress = 0;
    int32_t progressToReveal = 0;
    bool revealBlocked = false;
};

class ChallengeHostNeeds final
{
public:
    static ChallengeProgressState StateOf(EventDefinition* challenge);
    static std::map<int64_t, ChallengeProgressState>& States();
    static void ResetForTests();

    // Of the challenge rules and the catalogue service, for the challenge
    // page: the challenge awaiting its reveal, the catalogue's readiness,
    // the play status (0-4), a challenge's needs-newer-version flag, the
    // profile's stat-3 total, and the error popups asked for (their codes).
    static EventDefinition* pendingReveal;
    static bool catalogueReady;
    static int32_t playStatus;
    static bool requiresUpdate;
    static int32_t statThreeTotal;
    static std::vector<int32_t>& ErrorCodes();
    static void ShowErrorPopup(int32_t code) { ErrorCodes().push_back(code); }
};

// A popup that loads a panel prefab by path under itself and shows it with
// an upper-cased title and a subtitle.
class PanelPopupBase : public ManagedScreen
{
    ZELKOR_CLASS(PanelPopupBase, ManagedScreen)

    void Ctor();
    void Ctor(System::String* path, System::String* titleText, System::String* subtitleText);
    void OpenPanel();
    // The step run when this popup is the current instance.
    void ReleaseIfCurrent();

    System::String* prefabPath;
    System::String* title;
    System::String* subtitle;
    zelkor::EngineRef<OrvexEngine::GameObject> panel;
    static zelkor::EngineRef<PanelPopupBase> current;
};

// A panel that slides in and out from a side over 0.333 s; the finished
// slide runs the stored callback.
class SlidingPanelBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SlidingPanelBase, OrvexEngine::ZelkorBehaviour)

    using Callback = System::Delegate<void()>;
    static constexpr float kSlideSeconds = 0.333f;

    void Ctor();
    virtual void SetClosedCallback(Callback* callback);
    virtual void Show(int32_t direction);
    virtual void Hide(int32_t direction, bool destroyAfter);
    virtual void OnSlideFinished();
    // The delayed end of a slide.
    void FinishSlide();

    Callback* closedCallback;
    bool sliding;
    bool destroyPending;
};

} // namespace Quenmoor
