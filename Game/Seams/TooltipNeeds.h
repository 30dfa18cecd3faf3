#pragma once
// Stand-ins for what the tooltip reads of the event camera and the label
// until the event system and labels are built: the hovered object, the
// last pointer position in screen pixels and a label's printed size. They
// answer what they are given.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class UILabel;

class TooltipNeedsSeam final
{
public:
    static OrvexEngine::GameObject* HoveredObject();
    static OrvexEngine::Vector2 LastPointerPosition();
    static OrvexEngine::Vector2 PrintedSize(UILabel* label);

    static void SetHovered(OrvexEngine::GameObject* object);
    static void SetPointer(OrvexEngine::Vector2 position);
    // Every label prints at this size.
    static void SetPrintedSize(OrvexEngine::Vector2 size);
    static void ResetForTests();
};

} // namespace Quenmoor
