/*
 * Writes each ad request as a line of text to one shared journal and answers from plain fields,
 * without showing an ad. get_Instance makes the single manager on first use; the pause and
 * availability flags live on it, while the video events are static. The calls do not check one
 * another: Show consults neither CanShow nor the pause flag.
 */
#include "Game/Seams/AdMediation.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::AdMediationManager, "", "AdMediationManager", "Game")
{
    using Quenmoor::AdMediationManager;
    b.Sealed();
    ZELKOR_FIELD(paused, Public);
    ZELKOR_FIELD(available, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(get_Instance);
    ZELKOR_METHOD(SetPaused);
    ZELKOR_METHOD(CanShow);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(RewardedVideoA);
    ZELKOR_METHOD(RewardedVideoB);
    ZELKOR_METHOD(RewardedVideoC);
    ZELKOR_METHOD(ConfigurePlacements);
}

namespace Quenmoor
{

AdMediationManager* AdMediationManager::instance = nullptr;
AdMediationManager::VideoEvent AdMediationManager::videoEvents[10];

void AdMediationManager::RewardedVideoA(System::String* location, int32_t adType)
{
    // A null location is written as nothing, so the line then has two spaces before the ad type.
    AdJournal().Record("AdMediationManager.VideoA " + (location ? location->ToUtf8() : std::string()) + " " +
                       std::to_string(adType));
}

void AdMediationManager::RewardedVideoB(System::String* location)
{
    AdJournal().Record("AdMediationManager.VideoB " + (location ? location->ToUtf8() : std::string()));
}

void AdMediationManager::RewardedVideoC(System::String* placement, int32_t adType)
{
    AdJournal().Record("AdMediationManager.VideoC " + (placement ? placement->ToUtf8() : std::string()) + " " +
                       std::to_string(adType));
}

void AdMediationManager::ConfigurePlacements(bool flag, System::Collections::Generic::List<System::String*>* placements)
{
    std::string line = std::string("AdMediationManager.ConfigurePlacements ") + (flag ? "true" : "false") + " ";
    if (placements)
        for (int32_t i = 0; i < placements->get_Count(); ++i)
        {
            System::String* name = placements->get_Item(i);
            // The comma goes before each name but the first, and a null name leaves its place
            // empty: a, null, c gives "a,,c". With a null list the line ends after the flag and
            // its space.
            line += (i ? "," : "") + (name ? name->ToUtf8() : std::string());
        }
    AdJournal().Record(line);
}

SeamJournal& AdJournal()
{
    // A function-local static is built on the first call, so the journal is ready even for code
    // that runs during static initialisation.
    static SeamJournal s_Journal;
    return s_Journal;
}

AdMediationManager* AdMediationManager::get_Instance()
{
    if (!instance)
    {
        AdJournal().Record("AdMediationManager.Create");
        instance = zelkor::New<AdMediationManager>();
    }
    return instance;
}

void AdMediationManager::SetPaused(bool value)
{
    AdJournal().Record(std::string("AdMediationManager.SetPaused ") + (value ? "true" : "false"));
    paused = value;
}

namespace
{
std::string Placement(System::String* placement)
{
    // Unlike the rewarded-video lines, a null placement is spelled out here, which keeps it
    // distinct from an empty one.
    return placement ? placement->ToUtf8() : std::string("<null>");
}
} // namespace

bool AdMediationManager::CanShow(System::String* placement, int32_t kind)
{
    AdJournal().Record("AdMediationManager.CanShow " + Placement(placement) + " " + std::to_string(kind));
    // The placement and kind only reach the journal; the answer is the same for all of them.
    return available;
}

void AdMediationManager::Show(bool flag, System::String* placement, int32_t kind)
{
    AdJournal().Record(std::string("AdMediationManager.Show ") + (flag ? "true " : "false ") + Placement(placement) +
                       " " + std::to_string(kind));
}

} // namespace Quenmoor
