#pragma once
// Stands in for the model viewer of the screens' second half, which no
// screen built so far shows: the viewer's three operations. Journaled
// (ModelViewJournal(), beside the settings' model helpers).
#include "Game/Settings/Quality/ModelQuality.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class ModelViewer : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ModelViewer, OrvexEngine::ZelkorBehaviour)

    // "ModelViewer.Show <kind> <id> <width>", "ModelViewer.Reset",
    // "ModelViewer.ShowEntry <a> <b> <c> <d>".
    void Show(int32_t kind, int32_t id, int32_t width);
    void Reset();
    void ShowEntry(OrvexEngine::GameObject* first, OrvexEngine::GameObject* second, int32_t a, int32_t b, int32_t c,
                   int32_t d);
};

} // namespace Quenmoor
