#pragma once
// On the sample's overlay canvas, in the sky right of the debug overlay:
// a stencil mask whose plain image cuts a nine-sliced image (the writer's
// bordered sprite "FrameSprite"), a radially filled image, and the text
// "Quenmoor 2" under a rectangular mask narrower than the text. Made a few
// frames in, after the first canvas update (which the report pins); the
// per-second report reads the stencil cache's copies and how many of the
// rect mask's targets are clipped and culled.
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexEngine
{
class RectMask2D;
class RectTransform;
} // namespace OrvexEngine

namespace OrvexSample
{

inline constexpr const char* kFrameSpriteName = "FrameSprite";
// The frame the canvas graphics and the scroll view are made in.
inline constexpr int32_t kCanvasGraphicsFrame = 5;

class CanvasGraphicsSample : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CanvasGraphicsSample, OrvexEngine::ZelkorBehaviour)
    void Update();
    void Build();

    // The rect mask's targets clipped by a valid rectangle, and those of
    // them culled; -1 before the graphics are made.
    int32_t ClippedTargets() const;
    int32_t CulledTargets() const;

    bool made;
    OrvexEngine::RectMask2D* textClip;
};

// A rect under parent with a rect transform, its lower-left corner at
// (x, y) of the parent's lower-left corner and the given size, in the
// parent's units.
OrvexEngine::RectTransform* MakeSampleRect(System::String* name, OrvexEngine::RectTransform* parent, float x, float y,
                                           float width, float height);

} // namespace OrvexSample
