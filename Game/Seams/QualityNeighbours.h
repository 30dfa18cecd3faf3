#pragma once
// Stand-ins for what the shader keywords use of parts not in the tree: the
// two mode components the keyword controller finds by type (an image-effect
// mode component on the camera's image effect and on the UI kit's event
// camera; the services library has none). Journal: QualityNeighboursJournal().
#include "Game/Seams/SeamJournal.h"

#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& QualityNeighboursJournal();

// An enabled flag (the behaviour's) and a mode; 9 is stored as 0.
class ImageEffectMode : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ImageEffectMode, OrvexEngine::ZelkorBehaviour)

    void SetMode(int32_t value) { mode = value == 9 ? 0 : value; }

    int32_t mode;
};

// The UI kit's event camera, searched for its mode component.
class UIEventCamera : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIEventCamera, OrvexEngine::ZelkorBehaviour)
};

} // namespace Quenmoor
