#pragma once
// ChallengeTierRow: one row of the challenge ladder: the tier's two texts,
// the theme's colours, the line joining it to the rows above and the tier's
// reward badge, made from a prefab on the first set-up and kept, standing at
// one of two slots beside the line (rows alternate sides). The lowest and
// the top row get end caps; passed rows lose their badge; the progress
// marker runs the callbacks queued on a row when it reaches it.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AnimationCurve;
class GameObject;
class ParticleSystem;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class EventDefinition;
class EventRewardTier;
class TierRewardBadge;
class UIAtlas;
class UIElement;
class UILabel;

class ChallengeTierRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChallengeTierRow, OrvexEngine::ZelkorBehaviour)

    using FinishedHandler = System::Delegate<void()>;

    static constexpr int32_t kPassSound = 20;
    static constexpr int32_t kCollectSound = 28;
    static constexpr float kCollectSeconds = 0.75f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kTopBadgeLift = 112.0f;

    void Ctor();
    // The atlas is the panel's choice for the reward sprite; the row does not
    // read it. sameSideAsTop puts the badge at firstSlot.
    void Setup(EventDefinition* challenge, EventRewardTier* tier, int32_t tierIndex, UIAtlas* atlas,
               bool sameSideAsTop);
    void MarkAsTop();
    void MarkAsBottom();
    void MarkPassed();
    void AnchorLineTo(OrvexEngine::Transform* target);
    void PlayPassEffect();
    void Collect();
    void DestroyBadge();
    void StopRewardIcon();
    void RestartRewardIcon();
    void SetBadgeHighlighted(bool pulse);
    void DimBadge();
    TierRewardBadge* GetBadge() { return badge.Get(); }
    int32_t GetTargetValue() { return targetValue; }
    void SetTargetValue(int32_t value) { targetValue = value; }

    void add_finished(FinishedHandler* handler) { finished += handler; }
    // Runs the queued callbacks once, oldest first, and clears them.
    void RunFinished();
    bool HasFinished() { return static_cast<bool>(finished); }

    float magnifyScale;
    float magnifyRange;
    zelkor::EngineRef<UIElement> lineWidget;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> detailLabel;
    System::Array<UIElement*>* lineAccents;
    zelkor::EngineRef<UIElement> accentA;
    zelkor::EngineRef<UIElement> accentB;
    zelkor::EngineRef<UIElement> accentC;
    zelkor::EngineRef<OrvexEngine::GameObject> firstSlot;
    zelkor::EngineRef<OrvexEngine::GameObject> secondSlot;
    zelkor::EngineRef<UIElement> topFrame;
    zelkor::EngineRef<UIElement> topFrameShadow;
    zelkor::EngineRef<OrvexEngine::GameObject> badgePrefab;
    OrvexEngine::AnimationCurve* collectCurve;
    zelkor::EngineRef<OrvexEngine::GameObject> bottomCap;
    // Wired in the prefab; the row's operations do not use it.
    zelkor::EngineRef<OrvexEngine::GameObject> spareObject;
    zelkor::EngineRef<OrvexEngine::GameObject> topCap;
    zelkor::EngineRef<OrvexEngine::ParticleSystem> passEffect;
    int32_t side;
    System::Event<void()> finished;
    zelkor::EngineRef<OrvexEngine::GameObject> badgeObject;
    zelkor::EngineRef<TierRewardBadge> badge;
    int32_t targetValue;

private:
    void StretchTopFrame(UIElement* frame, int32_t height, int32_t lineBreaks);
};

} // namespace Quenmoor
