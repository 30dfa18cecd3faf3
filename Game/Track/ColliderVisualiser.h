#pragma once
// Shows a box collider as a translucent red box: the component's children
// carry the box mesh, and the component's transform takes the collider's
// centre and half its size.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class BoxCollider;
class Material;
} // namespace OrvexEngine

namespace Quenmoor
{

class ColliderVisualiser final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ColliderVisualiser, OrvexEngine::ZelkorBehaviour)

    void Show(OrvexEngine::BoxCollider* collider);

    zelkor::EngineRef<OrvexEngine::Material> Material;
    zelkor::EngineRef<OrvexEngine::BoxCollider> Target;
};

} // namespace Quenmoor
