#pragma once
// The game's own small JSON reader and writer (the services' value model):
// lenient about commas and duplicate keys, with an unsigned 64-bit fallback
// for integers past the signed range. The categorized store writes its item
// list with it. Nesting is bounded as the services' reader bounds it, so deep
// input fails instead of running out of stack.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class GameJson final : public System::Object
{
    ZELKOR_CLASS(GameJson, System::Object)

    enum class Token : int32_t
    {
        None = 0,
        CurlyOpen = 1,
        CurlyClose = 2,
        SquaredOpen = 3,
        SquaredClose = 4,
        Colon = 5,
        Comma = 6,
        String = 7,
        Number = 8,
        True = 9,
        False = 10,
        Null = 11,
    };

    static constexpr int32_t kMaxDepth = Dravik::Json::kMaxDepth;

    // Null for a null, empty or malformed text; text after one whole value
    // is ignored. A bad \u escape raises a format error.
    static System::Object* Deserialize(System::String* text);
    static System::String* Serialize(System::Object* value);
    static System::String* LogTag();
};

} // namespace Quenmoor
