#pragma once
// Stand-in for the kit's draw call until draw calls are built: the refill
// flag, the first and last widget depth it holds, its render hook and the
// buffers its panel's fill pass appends widget geometry to. Nothing is
// uploaded or drawn.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Quenmoor
{

class UIDrawCall final : public System::Object
{
    ZELKOR_CLASS(UIDrawCall, System::Object)

    using RenderHook = System::Delegate<void(OrvexEngine::Material*)>;

    void Ctor();
    void ClearBuffers();

    bool isDirty;
    int32_t firstDepth;
    int32_t lastDepth;
    RenderHook* onRender;
    // Fills since the draw call was made.
    int32_t uploads;
    UiKitList<OrvexEngine::Vector3>* positions;
    UiKitList<OrvexEngine::Vector2>* texCoords;
    UiKitList<OrvexEngine::Color32>* colours;
};

} // namespace Quenmoor
