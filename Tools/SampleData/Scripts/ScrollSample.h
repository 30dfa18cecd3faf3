#pragma once
// On the sample's overlay canvas, in the upper right of the screen: a
// vertical scroll view of 20 rows stacked by a vertical layout group whose
// content size fitter makes the content as tall as the rows, with a
// vertical scroll bar that hides itself when the rows fit. Nothing of it
// draws: the view takes the replay's flick through a hit area with an
// empty mesh, and the rows and the bar have no graphics. The per-second
// report reads the normalized position and whether the bar shows.
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexEngine
{
class ScrollRect;
} // namespace OrvexEngine

namespace OrvexSample
{

// Where the view sits, in view points of the 1280 x 720 view the replay
// taps (y down): the replay's flick is placed from these.
inline constexpr float kScrollViewLeft = 900.0f;
inline constexpr float kScrollViewTop = 100.0f;
inline constexpr float kScrollViewWidth = 300.0f;
inline constexpr float kScrollViewHeight = 200.0f;
inline constexpr int32_t kScrollRows = 20;

class ScrollSample : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScrollSample, OrvexEngine::ZelkorBehaviour)
    void Update();
    void Build();
    // Whether the vertical bar's object is active; false before it is made.
    bool BarVisible() const;

    bool made;
    OrvexEngine::ScrollRect* scroll;
};

} // namespace OrvexSample
