#pragma once
// Stand-in for what the tooltip reads of a label until labels are built:
// its printed size. It answers what it is given.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace Quenmoor
{

class UILabel;

class TooltipNeedsSeam final
{
public:
    static OrvexEngine::Vector2 PrintedSize(UILabel* label);

    // Every label prints at this size.
    static void SetPrintedSize(OrvexEngine::Vector2 size);
    static void ResetForTests();
};

} // namespace Quenmoor
