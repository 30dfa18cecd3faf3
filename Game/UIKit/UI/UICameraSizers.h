#pragma once
// Two camera behaviours of the kit. UIOrthoSizer keeps an orthographic
// camera's size at half its viewport height in pixels (one unit, one
// pixel). UIViewportFitter makes a camera draw into the screen rectangle
// that two transforms span as another camera sees them.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Camera;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIOrthoSizer final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIOrthoSizer, OrvexEngine::ZelkorBehaviour)

    void Start();
    void Update();

    zelkor::EngineRef<OrvexEngine::Camera> camera;
    zelkor::EngineRef<OrvexEngine::Transform> cachedTransform;
};

class UIViewportFitter final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIViewportFitter, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Start();
    void LateUpdate();

    zelkor::EngineRef<OrvexEngine::Camera> sourceCamera;
    zelkor::EngineRef<OrvexEngine::Transform> topLeft;
    zelkor::EngineRef<OrvexEngine::Transform> bottomRight;
    float fullSize;
    zelkor::EngineRef<OrvexEngine::Camera> camera;
};

} // namespace Quenmoor
