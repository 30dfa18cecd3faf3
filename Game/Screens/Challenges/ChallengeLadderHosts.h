#pragma once
// The ladder of the running challenge outside the challenge page: in a
// popup (ChallengeLadderPopup) and in a panel that slides in from the side
// with the last run's progress still to reveal (ChallengeLadderSlider),
// whose tap area slides it out again.
#include "Game/Screens/Manager/PanelPopupBase.h"
#include "Game/Screens/Manager/SlidingPanelBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ChallengeTierPanel;
class EventDefinition;
class UIAnchoredRect;
class UIPressButton;

class ChallengeLadderPopup : public PanelPopupBase
{
    ZELKOR_CLASS(ChallengeLadderPopup, PanelPopupBase)

    void Ctor();
    void Open(Dravik::JsonObject* context) override;
    void RefreshAndRelease();
    void Refresh();
    // Its close button and the back key close it, back to the screen below.
    void OnCloseButton();
    void OnBack() override { OnCloseButton(); }

    static System::String* PanelPath() { return ZSTR("UI/Challenges/ChallengeLadder"); }
    static System::String* SubtitleText() { return ZSTR("Climb the ladder for rewards"); }

    ChallengeTierPanel* ladder;
};

class ChallengeLadderSlider : public SlidingPanelBase
{
    ZELKOR_CLASS(ChallengeLadderSlider, SlidingPanelBase)

    void Ctor();
    void SetClosedCallback(Callback* callback) override;
    void Show(int32_t direction) override;
    void Hide(int32_t direction, bool destroyAfter) override;
    void OnSlideFinished() override;
    void OnTapped();
    void Close();
    void Refresh();

    static System::Collections::IEnumerator* HideTapAreaNextFrame(ChallengeLadderSlider* self);

    zelkor::EngineRef<UIAnchoredRect> anchor;
    ChallengeTierPanel* ladder;
    zelkor::EngineRef<UIPressButton> tapArea;
    bool firstShow;
};

// The challenge page's button that slides the running challenge's ladder in,
// and out again on the next press (the slider's tap area only answers after
// its first show): the slider is made from its prefab under the page at the
// first press and kept.
class LadderSliderButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LadderSliderButton, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void OnClick();
    bool SliderShown();

    zelkor::EngineRef<OrvexEngine::GameObject> sliderPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> sliderParent;
    zelkor::EngineRef<ChallengeLadderSlider> slider;
    zelkor::EngineRef<UIPressButton> button;
};

// The running challenge the hosts show, or null.
EventDefinition* CurrentChallengeOfService();
// The player's stored progress for the challenge (0 without a record).
int32_t StoredChallengeProgress(EventDefinition* challenge);

} // namespace Quenmoor
