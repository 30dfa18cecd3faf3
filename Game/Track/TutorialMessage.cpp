/*
 * Builds a tutorial message that starts with no id and an empty text, so HasId stays false until a
 * real id is filled in.
 */
#include "Game/Track/TutorialMessage.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialMessage, "", "TutorialMessage", "Game")
{
    using Quenmoor::TutorialMessage;
    ZELKOR_FIELD(Id, Public);
    ZELKOR_FIELD(Text, Public);
    ZELKOR_FIELD(Style, Public);
    ZELKOR_FIELD(HoldRunner, Public);
    ZELKOR_METHOD(HasId);
}

namespace Quenmoor
{

void TutorialMessage::Ctor()
{
    ZelkorBehaviour::Ctor();
    Id = kNoId;
    Text = ZSTR("");
}

} // namespace Quenmoor
