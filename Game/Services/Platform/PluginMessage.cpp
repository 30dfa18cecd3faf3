#include "Game/Services/Platform/PluginMessage.h"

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
    return ZSTR("<!--!>");
}

System::Array<System::String*>* PluginMessage::Split(System::String* message)
{
    if (!message)
        return nullptr;
    return message->Split(System::Array<System::String*>::New({Separator()}), System::StringSplitOptions::None);
}

System::String* PluginMessage::Join(System::Array<System::String*>* parts)
{
    auto* builder = zelkor::New<System::Text::StringBuilder>();
    if (parts)
        for (int32_t i = 0; i < parts->Length(); ++i)
        {
            if (i)
                builder->Append(Separator());
            if ((*parts)[i])
                builder->Append((*parts)[i]);
        }
    return builder->ToString();
}

} // namespace Dravik
