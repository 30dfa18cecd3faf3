#pragma once
// The records the native Game Center layer answers with, by value or in
// arrays, and their conversions into the social data objects.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace System
{
template <class T> class Array;
class String;
} // namespace System

namespace OrvexEngine
{
class Texture2D;
namespace SocialPlatforms
{
class SocialAchievement;
class SocialAchievementDescription;
class SocialScore;
class SocialUserProfile;
} // namespace SocialPlatforms
} // namespace OrvexEngine

namespace OrvexEngine::SocialPlatforms::GameCenter
{

// Seconds since 1970-01-01 UTC as System.DateTime ticks.
int64_t TicksFromUnixSeconds(int32_t seconds);

struct GcUserProfileData
{
    static constexpr const char* kBadIndexNotice =
        "A user profile arrived for an index outside the profile array; it is not stored.";

    System::String* userName;
    System::String* userID;
    int32_t isFriend; // 1: a friend
    zelkor::EngineRef<Texture2D> image;

    SocialUserProfile* ToUserProfile() const;
    // A null array raises NullReferenceException; an index outside it logs
    // the notice and stores nothing.
    void AddToArray(System::Array<SocialUserProfile*>*& array, int32_t index) const;
};

struct GcAchievementDescriptionData
{
    System::String* identifier;
    System::String* title;
    zelkor::EngineRef<Texture2D> image;
    System::String* achievedDescription;
    System::String* unachievedDescription;
    int32_t hidden; // non-zero: hidden
    int32_t points;

    SocialAchievementDescription* ToAchievementDescription() const;
};

struct GcAchievementData
{
    System::String* identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate; // seconds since 1970-01-01 UTC

    SocialAchievement* ToAchievement() const;
};

struct GcScoreData
{
    System::String* category;
    int64_t value;
    int32_t date; // seconds since 1970-01-01 UTC
    System::String* formattedValue;
    System::String* playerID;
    int32_t rank;

    SocialScore* ToScore() const;
};

} // namespace OrvexEngine::SocialPlatforms::GameCenter

ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcUserProfileData);
ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData);
ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcAchievementData);
ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcScoreData);
