#pragma once
// MeshFillBar: a progress bar drawn by a mesh whose length and texture
// coordinates follow the fill, flashing when the fill is set. A mesh with
// fewer than three texture coordinates cannot be a bar: it warns once and
// stays idle.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class MeshFilter;
}

namespace Quenmoor
{

class EventDelegate;
class TweenColor;

class MeshFillBar : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MeshFillBar, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kMinTexCoords = 3;

    void Ctor();
    void Start();
    // value from 0 to 1.
    void SetFill(float value);
    // The flash's first half ended: back to white.
    void OnFlashPeak();

    zelkor::EngineRef<OrvexEngine::MeshFilter> meshFilter;
    zelkor::EngineRef<TweenColor> flashTween;
    OrvexEngine::Vector3 baseScale;
    float uvSpan;
    System::Array<OrvexEngine::Vector2>* uvs;
    EventDelegate* flashCallback;
};

} // namespace Quenmoor
