#pragma once
// ChallengeSummaryCard: what the challenge page shows in place of the ladder
// while no challenge runs but one is coming: its title in the theme's title
// colour, its description, the countdown to its start and its top tier's
// reward with a caption.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class CaptionWidget;
class CountdownLabel;
class EventDefinition;
class ItemIcon;
class UIElement;
class UILabel;

class ChallengeSummaryCard : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChallengeSummaryCard, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kIconSize = 128;
    static constexpr int32_t kLargeIconSize = 160;
    static constexpr int32_t kFixedAmount = 8;

    void Ctor();
    void Awake();
    void Show(EventDefinition* challenge);

    zelkor::EngineRef<UIElement> ownWidget;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<CountdownLabel> countdown;
    zelkor::EngineRef<CaptionWidget> caption;
    zelkor::EngineRef<ItemIcon> rewardIcon;
    zelkor::EngineRef<OrvexEngine::GameObject> captionObject;
    // The kind the icon was last shown with (-2 when it could not be).
    int32_t shownKind;
};

} // namespace Quenmoor
