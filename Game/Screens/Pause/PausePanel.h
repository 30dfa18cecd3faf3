#pragma once
// PausePanel: one panel of the pause screen's swipeable row, its content
// plus a frame whose two covers hide the content while the panel is not
// centred and let the player tap or drag to it. Shown: content and title
// fade in over 0.25 s and the covers stop taking touches; hidden: content
// and title fade out over 0.75 s and the covers come back over 1 s.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace OrvexEngine
{
class AudioClip;
class Collider;
} // namespace OrvexEngine

namespace Quenmoor
{

class UILabel;
class UIPressButton;
class UIScroller;

class PausePanelFrame : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PausePanelFrame, OrvexEngine::ZelkorBehaviour)

    static constexpr float kUncoverSeconds = 0.25f;
    static constexpr float kCoverSeconds = 1.0f;

    void CacheParts();
    void SetTexts(System::String* title, System::String* hint);
    // The row's scroll view, found once for every frame: a destroyed one is
    // searched for again.
    bool FindScroller();
    void UncoverPanel(bool instant);
    void CoverPanel(bool instant);
    void FadeTitleIn(float duration);
    void FadeTitleOut(float duration);
    // A tap on a cover centres the row on this frame's panel.
    void OnTapped();

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> unusedLabel;
    zelkor::EngineRef<UILabel> firstCover;
    zelkor::EngineRef<UILabel> secondCover;
    zelkor::EngineRef<OrvexEngine::AudioClip> tapSound;
    zelkor::EngineRef<UIPressButton> firstCoverButton;
    zelkor::EngineRef<UIPressButton> secondCoverButton;
    zelkor::EngineRef<OrvexEngine::Collider> firstCoverCollider;
    zelkor::EngineRef<OrvexEngine::Collider> secondCoverCollider;

    static zelkor::EngineRef<UIScroller> s_Scroller;

private:
    void Uncover(UILabel* cover, UIPressButton* button, OrvexEngine::Collider* collider, float duration);
    void Cover(UILabel* cover, OrvexEngine::Collider* collider, float duration);
};

class PausePanel : public ScreenBase
{
    ZELKOR_CLASS(PausePanel, ScreenBase)

    static constexpr float kShowSeconds = 0.25f;
    static constexpr float kHideSeconds = 0.75f;

    void Ctor();
    virtual void Initialize();
    virtual void Refresh();
    virtual void ShowPanel(bool instant);
    virtual void HidePanel(bool instant);
    virtual void OnPanelEvent(System::Object*) {}

    static void SetCurrent(PausePanel* panel) { s_Current = panel; }
    static PausePanel* GetCurrent() { return s_Current.Get(); }
    static System::String* FormatNumber(int64_t value);

    System::String* framePrefabPath;
    zelkor::EngineRef<PausePanelFrame> frame;
    System::String* panelTitle;
    System::String* panelHint;
    zelkor::EngineRef<OrvexEngine::GameObject> contentRoot;

    static zelkor::EngineRef<PausePanel> s_Current;
};

} // namespace Quenmoor
