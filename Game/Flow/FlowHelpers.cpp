/*
 * Answers small questions of the game flow without keeping state of its own. The score service's
 * status is worked out from a chain of checks, and signing in repeats the same chain but reports
 * problems in popups. The rest reads the save data, sets texture filters, builds the information
 * text, and loads remote tuning lines once their requirements hold.
 */
#include "Game/Flow/FlowHelpers.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SocialStatus, "", "SocialStatus", "Game")
{
    using Quenmoor::SocialStatus;
    b.Sealed();
    ZELKOR_METHOD(GetStatus);
    ZELKOR_METHOD(GetStatusWithEnabled);
    ZELKOR_METHOD(GetStatusWithCapability);
    ZELKOR_METHOD(SignIn);
    ZELKOR_METHOD(RemoveSignInListeners);
}

ZELKOR_REGISTER_CLASS(Quenmoor::FlowHelpers, "", "FlowHelpers", "Game")
{
    using Quenmoor::FlowHelpers;
    b.Sealed();
    ZELKOR_METHOD(ApplyTextureFilter);
    ZELKOR_METHOD(GetSaveCounter);
    ZELKOR_METHOD(QuerySaveData);
    ZELKOR_METHOD(BuildInfoText);
    ZELKOR_METHOD(RefreshRemote);
    ZELKOR_METHOD(ApplyRemoteLine);
    ZELKOR_METHOD(RequirementsMet);
}

namespace Quenmoor
{

using Dravik::SocialScoreService;

using Dravik::DeviceRequirement;
using Dravik::ScheduleCondition;
using System::String;

// The first check that fails decides, so an offline device reports kOffline even where the service
// is unsupported.
int32_t SocialStatus::GetStatus()
{
    if (!Dravik::ReachabilityMonitor::IsInternetReachable())
        return kOffline;
    if (!SocialScoreService::IsSupported())
        return kUnsupported;
    if (SocialScoreService::IsAuthenticated())
        return kSignedIn;
    return kSignedOut;
}

// Only a signed-in status can change here: a disabled service turns it into kUnsupported, and the
// other codes pass through.
int32_t SocialStatus::GetStatusWithEnabled()
{
    const int32_t status = GetStatus();
    return status == kSignedIn && !SocialScoreService::IsEnabled() ? kUnsupported : status;
}

int32_t SocialStatus::GetStatusWithCapability()
{
    const int32_t status = GetStatus();
    return status == kSignedIn && !SocialScoreService::HasCapability() ? kUnsupported : status;
}

// The results are numbered apart from the status codes: 1 is unsupported here but signed out in
// GetStatus(). The handlers are registered only when 2 is returned, so a caller that gets 3 must
// go on by itself.
int32_t SocialStatus::SignIn(AuthHandler* onSuccess, AuthHandler* onFailure)
{
    Dravik::DravikLog::LogInfo(LogTag(), ZSTR("Signing in to the score service"));
    if (!Dravik::ReachabilityMonitor::IsInternetReachable())
    {
        ErrorPopup::ShowForCode(kOfflinePopupCode);
        return 0;
    }
    if (!SocialScoreService::IsSupported())
    {
        ErrorPopup::ShowForCode(kUnsupportedPopupCode);
        return 1;
    }
    if (SocialScoreService::IsAuthenticated())
        return 3;
    // Added before authentication starts, so that a quick answer is heard too.
    // RemoveSignInListeners() takes them off again.
    SocialScoreService::AddAuthListeners(onSuccess, onFailure);
    SocialScoreService::Authenticate(false);
    return 2;
}

void SocialStatus::RemoveSignInListeners(AuthHandler* onSuccess, AuthHandler* onFailure)
{
    SocialScoreService::RemoveAuthListeners(onSuccess, onFailure);
}

// Reaches only textures loaded at the time of the call, which is why BeginRun() calls it for each
// run.
void FlowHelpers::ApplyTextureFilter()
{
    if (OrvexEngine::Application::get_isEditor())
        return;
    const auto mode = static_cast<OrvexEngine::FilterMode>(DeviceSettings::GetTextureFilterMode());
    System::Array<OrvexEngine::Texture*>* textures = OrvexEngine::Object::FindObjectsOfType<OrvexEngine::Texture>();
    if (textures)
        for (OrvexEngine::Texture* texture : *textures)
            if (OrvexEngine::Object::op_Implicit(texture))
                texture->set_filterMode(mode);
}

// Without save data the answer is 0, the same as for a counter that stands at 0.
int32_t FlowHelpers::GetSaveCounter()
{
    SaveData* save = GameDataManager::GetSaveData();
    return save ? save->saveCounter : 0;
}

bool FlowHelpers::QuerySaveData(int32_t regionId, int32_t zoneId)
{
    SaveData* save = GameDataManager::GetSaveData();
    return save && save->IsTutorialFinished(regionId, zoneId);
}

String* FlowHelpers::BuildInfoText()
{
    String* text = String::Concat(ZSTR("Quenmoor 2"), ZSTR(" | "), ZSTR("build "), ZSTR("9 | "),
                                  OrvexEngine::Application::get_orvexVersion());
    // Replaces every bar, also one within the engine version, which gives "Quenmoor 2 / build 9 /
    // " and then the version.
    return text->Replace(ZSTR("|"), ZSTR("/"));
}

void FlowHelpers::RefreshRemote()
{
    if (RemoteTuning* tuning = RemoteTuning::GetInstance())
        tuning->Refresh();
}

// The line is cut at each semicolon, so the JSON in the fifth part must not contain one. The first
// two parts are not read here, and parts after the fifth are ignored.
bool FlowHelpers::ApplyRemoteLine(String* text)
{
    RemoteTuning* tuning = RemoteTuning::GetInstance();
    if (!tuning || !text)
        return false;
    System::Array<String*>* parts = text->Split(u';');
    if (parts->Length() < kRemoteLineParts)
        return false;
    // An unmet requirement is a line dealt with, not a failure.
    if (!RequirementsMet((*parts)[2], (*parts)[3]))
        return true;
    return tuning->LoadJson((*parts)[4]);
}

// Both conditions must hold, the device's first and then the time window at the current local
// time. Without a data manager the answer is false, before its context is asked for.
bool FlowHelpers::RequirementsMet(String* requirementJson, String* windowJson)
{
    if (!GameDataManager::GetInstance())
        return false;
    if (!zelkor::New<DeviceRequirement>(requirementJson)->IsMet(GameDataManager::GetDataContext()))
        return false;
    return zelkor::New<ScheduleCondition>(windowJson)->Evaluate(System::DateTime::get_Now());
}

} // namespace Quenmoor
