#pragma once
// RowCondition: the targeting requirement after a data row's key ("key#{...}").
// A row with one is kept when the requirement carries a member and it holds
// for the data version at the load's time.
#include "Game/Services/Conditions/TargetingRequirement.h"

namespace Dravik
{

class RowCondition final : public System::Object
{
    ZELKOR_CLASS(RowCondition, System::Object)

    void Ctor();
    // Null for a text that is no JSON object.
    static RowCondition* FromJson(System::String* json);
    bool IsValid() { return requirement->HasAny(); }
    // context: the data version (a VersionNumber; anything else is none);
    // now: UTC seconds since the JSON epoch, tested as local time. No locale
    // and no segments are known when a table loads.
    bool Evaluate(System::Object* context, System::Object* sharedResource, int64_t now, System::Object* analytics);

    TargetingRequirement* requirement;
};

} // namespace Dravik
