#pragma once
// Stand-in for the services library's string-builder helper, which comes
// with its plug-ins: emptying a builder keeps its storage, as the runtime's
// own Clear already does.
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

namespace Quenmoor
{

class StringBuilderUtil final
{
public:
    static void Clear(System::Text::StringBuilder* builder)
    {
        if (builder)
            builder->Clear();
    }
};

} // namespace Quenmoor
