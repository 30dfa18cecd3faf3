/*
 * Empties a string builder for reuse by setting its length to zero, and treats a null builder as
 * nothing to do.
 */
#include "Game/Services/Reports/StringBuilderUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::StringBuilderUtil, "Dravik", "StringBuilderUtil", "Game")
{
    b.Sealed();
    ZELKOR_METHOD(Clear);
}

namespace Dravik
{

void StringBuilderUtil::Clear(System::Text::StringBuilder* builder)
{
    if (builder)
        builder->set_Length(0);
}

} // namespace Dravik
