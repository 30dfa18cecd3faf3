#pragma once
// The run HUD's coin counter anchor. Its other small parts are the widget
// family's: the pause highlight a FadingPanel, the head-start options
// ThresholdButtons, the milestone read-out a NumberBanner, the tutorial
// prompts a KeyedBannerSet of TimedBanners, the head-start group's
// animation a TweenGroup.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

// The coin counter's anchor: flying coins are parented under it and end
// their flight at its origin. Its scale sizes them against the interface, whose
// units are the 360-unit view's, so a coin stays a small mark at the counter.
class CoinCounter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CoinCounter, OrvexEngine::ZelkorBehaviour)
};

} // namespace Quenmoor
