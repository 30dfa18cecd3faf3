#pragma once
// The one builder operation the log line builder, the text layout and game
// code share.
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

namespace Dravik
{

class StringBuilderUtil final : public System::Object
{
    ZELKOR_CLASS(StringBuilderUtil, System::Object)

    // Length 0, the buffer kept for the next text; null is left alone.
    static void Clear(System::Text::StringBuilder* builder);
};

} // namespace Dravik
