#pragma once
// Three small scene components: PathTrailGizmo records its object's world
// positions and draws them as gizmo lines (the most recent kMaxPoints only,
// so a long session does not grow without bound), ConstantRotator turns its
// object at a fixed rate in its own space, EmptyMarker only marks objects.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class PathTrailGizmo final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PathTrailGizmo, OrvexEngine::ZelkorBehaviour)

    // About three minutes of frames at 60 a second.
    static constexpr int32_t kMaxPoints = 10000;

    void Ctor();
    void Awake();
    void Update();
    void OnDrawGizmos();

    System::Object* unused;
    System::Collections::Generic::List<OrvexEngine::Vector3>* pathPoints;
    OrvexEngine::Color lineColor;
    bool singleColor;
    bool clearRequested;
    zelkor::EngineRef<OrvexEngine::Transform> cachedTransform;
};

class ConstantRotator final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ConstantRotator, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Update();
    void Start() {}

    System::Object* unused;
    OrvexEngine::Vector3 degreesPerSecond;
    OrvexEngine::Vector3 frameStep;
};

class EmptyMarker final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(EmptyMarker, OrvexEngine::ZelkorBehaviour)

    void Start() {}

    System::Object* first;
    System::Object* second;
};

} // namespace Quenmoor
