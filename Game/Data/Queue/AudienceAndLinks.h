#pragma once
// Stand-ins for the audience filter a server message carries and the link
// parameters its actions add: every audience matches, no parameter is known.
#include "Game/Services/Core/Json.h"

namespace Quenmoor
{

class AudienceFilter final
{
public:
    static bool Matches(Dravik::JsonObject*) { return true; }
};

class LinkParameterProvider final
{
public:
    // The value of a named link parameter; null when it is unknown.
    static System::String* ValueOf(System::String*) { return nullptr; }
};

} // namespace Quenmoor
