#pragma once
// OrvexEngine.UI.UIObjectUtil: how the canvas UI destroys the objects it made.
#include "Platform/ScriptRuntime/Core/Object.h"

namespace OrvexEngine
{
class Object;

class UIObjectUtil final : public System::Object
{
    ZELKOR_CLASS(UIObjectUtil, System::Object)

    // While playing: a game object is detached first, then destroyed at the
    // end of the frame; otherwise at once, keeping assets.
    static void Destroy(OrvexEngine::Object* object);
    static void DestroyImmediate(OrvexEngine::Object* object);
};

} // namespace OrvexEngine
