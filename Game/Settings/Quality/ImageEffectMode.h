#pragma once
// A stand-in for what the shader keywords use of parts not in the tree: the
// image-effect mode component the keyword controller finds beside the
// camera's image effect and beside the UI kit's event camera (the services
// library has none). Journal: QualityNeighboursJournal().
#include "Game/Data/SeamJournal.h"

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

} // namespace Quenmoor
