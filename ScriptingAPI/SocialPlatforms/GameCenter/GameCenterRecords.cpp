/*
 * Describes the four Game Center records to the script runtime, field by field, and turns each
 * record into a newly created social object. The conversions leave the record unchanged and share
 * one time helper; integer flags become bools on the way. AddToArray adds a bounds check, so that
 * one misplaced profile is logged instead of stopping the delivery.
 */
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterRecords.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"

#define GAMECENTER_NAMESPACE "OrvexEngine.SocialPlatforms.GameCenter"

// The fields are listed in the order in which the struct declares them; keep both lists in step
// when a field changes.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcUserProfileData, GAMECENTER_NAMESPACE,
                           "GcUserProfileData", "OrvexEngine")
{
    ZELKOR_FIELD(userName, Public);
    ZELKOR_FIELD(userID, Public);
    ZELKOR_FIELD(isFriend, Public);
    ZELKOR_FIELD(image, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData, GAMECENTER_NAMESPACE,
                           "GcAchievementDescriptionData", "OrvexEngine")
{
    ZELKOR_FIELD(identifier, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(image, Public);
    ZELKOR_FIELD(achievedDescription, Public);
    ZELKOR_FIELD(unachievedDescription, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(points, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcAchievementData, GAMECENTER_NAMESPACE,
                           "GcAchievementData", "OrvexEngine")
{
    ZELKOR_FIELD(identifier, Public);
    ZELKOR_FIELD(percentCompleted, Public);
    ZELKOR_FIELD(completed, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(lastReportedDate, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcScoreData, GAMECENTER_NAMESPACE, "GcScoreData",
                           "OrvexEngine")
{
    ZELKOR_FIELD(category, Public);
    // The halves are registered separately; the joined score exists only as the result of Value().
    ZELKOR_FIELD(valueLow, Public);
    ZELKOR_FIELD(valueHigh, Public);
    ZELKOR_FIELD(date, Public);
    ZELKOR_FIELD(formattedValue, Public);
    ZELKOR_FIELD(playerID, Public);
    ZELKOR_FIELD(rank, Public);
}

namespace OrvexEngine::SocialPlatforms::GameCenter
{

using System::Array;

int64_t TicksFromUnixSeconds(int32_t seconds)
{
    // DateTime ticks are 100 ns long and start at 0001-01-01, which lies 719,162 days before
    // 1970-01-01.
    constexpr int64_t kUnixEpochTicks = 621355968000000000;
    constexpr int64_t kTicksPerSecond = 10000000;
    // 0 gives the epoch constant itself, and 86,400 gives 621,356,832,000,000,000. The product
    // needs 64 bits, as 215 seconds already exceed the 32-bit range; with them, every int32_t
    // input fits, negative ones included.
    return kUnixEpochTicks + int64_t(seconds) * kTicksPerSecond;
}

SocialUserProfile* GcUserProfileData::ToUserProfile() const
{
    // Only exactly 1 means friend, whereas the hidden and completed flags below accept any
    // non-zero value. The record holds no presence state, so the default is used.
    return zelkor::New<SocialUserProfile>(userName, userID, isFriend == 1, SocialUserProfile::kDefaultState,
                                          image.Get());
}

// The reference is never reassigned, so the array does not grow here. A repeated index replaces
// the earlier profile.
void GcUserProfileData::AddToArray(Array<SocialUserProfile*>*& array, int32_t index) const
{
    Array<SocialUserProfile*>* target = zelkor::NotNull(array);
    // With length 3, indices 0 to 2 pass while -1 and 3 are logged; an empty array refuses every
    // index. The profile is created after this check, so a refused record allocates none.
    if (index < 0 || index >= target->get_Length())
    {
        Debug::Log(System::String::New(kBadIndexNotice));
        return;
    }
    (*target)[index] = ToUserProfile();
}

SocialAchievementDescription* GcAchievementDescriptionData::ToAchievementDescription() const
{
    return zelkor::New<SocialAchievementDescription>(identifier, title, image.Get(), achievedDescription,
                                                     unachievedDescription, hidden != 0, points);
}

SocialAchievement* GcAchievementData::ToAchievement() const
{
    // The percentage and the completed flag are passed on independently; neither is derived from
    // the other.
    return zelkor::New<SocialAchievement>(identifier, percentCompleted, completed != 0, hidden != 0,
                                          TicksFromUnixSeconds(lastReportedDate));
}

SocialScore* GcScoreData::ToScore() const
{
    // Value() joins the halves: high 1 and low 5 give 4,294,967,301.
    return zelkor::New<SocialScore>(category, Value(), playerID, TicksFromUnixSeconds(date), formattedValue, rank);
}

} // namespace OrvexEngine::SocialPlatforms::GameCenter
