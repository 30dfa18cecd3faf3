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
    // The native side writes the 64-bit value low word first, so the low
    // word is the unsigned half: (0, -1) is 4,294,967,295, (-1, -1) is -1.
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date; // seconds since 1970-01-01 UTC
    System::String* formattedValue;
    System::String* playerID;
    int32_t rank;

    int64_t Value() const { return int64_t(uint64_t(uint32_t(valueHigh)) << 32 | uint32_t(valueLow)); }
    SocialScore* ToScore() const;
};

} // namespace OrvexEngine::SocialPlatforms::GameCenter

ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcUserProfileData);
ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData);
ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcAchievementData);
ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::GameCenter::GcScoreData);
