/*
 * Turns JSON text into a TargetingRequirement and tests it against a data version and a time in
 * seconds, with a null from FromJson standing for text that held no object.
 */
#include "Game/Services/Conditions/RowCondition.h"

#include "Game/Services/Core/JsonDict.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::RowCondition, "Dravik", "RowCondition", "Game")
{
    ZELKOR_FIELD(requirement, Public);
    ZELKOR_METHOD(FromJson);
    ZELKOR_METHOD(IsValid);
    ZELKOR_METHOD(Evaluate);
}

namespace Dravik
{

using System::DateTime;

void RowCondition::Ctor()
{
    requirement = zelkor::New<TargetingRequirement>();
}

RowCondition* RowCondition::FromJson(System::String* json)
{
    JsonObject* dictionary = ParseObjectOrNull(json);
    if (!dictionary)
        return nullptr;
    auto* condition = zelkor::New<RowCondition>();
    condition->requirement->FromDictionary(dictionary);
    return condition;
}

bool RowCondition::Evaluate(System::Object* context, System::Object*, int64_t now, System::Object*)
{
    // Seconds off the calendar leave the time unset, which every window passes.
    constexpr int64_t kLimit = 250000000000LL;
    const DateTime at =
        now > -kLimit && now < kLimit ? JsonDict::FromUnixSeconds(static_cast<double>(now)) : DateTime::MinValue();
    // The nulls stand for an unknown locale and unknown segment assignments: a locale filter
    // passes on null, while a segment filter fails, so a row that targets segments is not kept.
    return requirement->IsMet(zelkor::As<VersionNumber>(context), nullptr, at, nullptr);
}

} // namespace Dravik
