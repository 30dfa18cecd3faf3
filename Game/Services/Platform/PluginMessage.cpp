/*
 * Leaves the separator and the splitting to PluginText, so both classes read the same format, and
 * joins by position itself.
 */
#include "Game/Services/Platform/PluginMessage.h"

#include "Game/Services/Platform/PluginText.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

ZELKOR_REGISTER_CLASS(Dravik::PluginMessage, "Dravik", "PluginMessage", "Game")
{
    ZELKOR_METHOD(Split);
    ZELKOR_METHOD(Join);
}

namespace Dravik
{

System::String* PluginMessage::Separator()
{
    return PluginText::PluginListSeparator();
}

System::Array<System::String*>* PluginMessage::Split(System::String* message)
{
    return PluginText::SplitMessageList(message);
}

System::String* PluginMessage::Join(System::Array<System::String*>* parts)
{
    auto* builder = zelkor::New<System::Text::StringBuilder>();
    if (parts)
        for (int32_t i = 0; i < parts->Length(); ++i)
        {
            // Tests the index and not the length written so far, so "" and "OK" give "<!--!>OK"
            // and the second title is still second after a split. A null item counts as empty.
            if (i)
                builder->Append(Separator());
            if ((*parts)[i])
                builder->Append((*parts)[i]);
        }
    return builder->ToString();
}

} // namespace Dravik
