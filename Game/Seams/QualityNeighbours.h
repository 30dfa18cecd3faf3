#pragma once
// Stand-ins for what the shader keywords and the quality material switcher
// use of parts not in the tree: the small UI utility that gives a renderer's
// material a shader and a tint, the panel-clipped renderer's set-up, and the
// two mode components the keyword controller finds by type (an image-effect
// mode component on the camera's image effect and on the UI kit's event
// camera; the services library has none). Journal: QualityNeighboursJournal().
#include "Game/Seams/SeamJournal.h"

#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

SeamJournal& QualityNeighboursJournal();

class UiFormatUtil final : public System::Object
{
    ZELKOR_CLASS(UiFormatUtil, System::Object)

    // The renderer's material with a tint and four shader values:
    // "UiFormatUtil.SetShaderAndTint r g b a / v1 v2 v3 v4".
    static void SetShaderAndTint(OrvexEngine::Renderer* renderer, OrvexEngine::Color colour, float valueA, float valueB,
                                 float valueC, float valueD);
};

class PanelClippedRenderer : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PanelClippedRenderer, OrvexEngine::ZelkorBehaviour)

    // "PanelClippedRenderer.Setup".
    void Setup();

    int32_t setupCount;
};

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
