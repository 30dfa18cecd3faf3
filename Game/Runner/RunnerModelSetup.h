#pragma once
// What the runner's model set-up makes besides the model: one renderer group
// per attached item, its renderers, object, store record and own animation.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"

namespace OrvexEngine
{
class Animation;
class GameObject;
class Renderer;
} // namespace OrvexEngine

namespace Quenmoor
{

class RendererGroup final : public System::Object
{
    ZELKOR_CLASS(RendererGroup, System::Object)

    static RendererGroup* New(System::Array<OrvexEngine::Renderer*>* renderers, OrvexEngine::GameObject* owner,
                              System::Object* record, OrvexEngine::Animation* animation);

    System::Array<OrvexEngine::Renderer*>* renderers;
    zelkor::EngineRef<OrvexEngine::GameObject> gameObject;
    System::Object* itemRecord;
    zelkor::EngineRef<OrvexEngine::Animation> animation;
};

} // namespace Quenmoor
