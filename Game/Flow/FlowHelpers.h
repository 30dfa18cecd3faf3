#pragma once
// Class-wide helpers of the game flow: the social platform's status and
// sign-in, the texture filter of the device, the save data's counter, the
// build's information text and the remote tuning's override lines.
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class SocialStatus final : public System::Object
{
    ZELKOR_CLASS(SocialStatus, System::Object)

    using AuthHandler = System::Delegate<void()>;

    // Codes of the status queries and of SignIn.
    static constexpr int32_t kOffline = 0;
    static constexpr int32_t kSignedOut = 1;
    static constexpr int32_t kUnsupported = 2;
    static constexpr int32_t kSignedIn = 3;
    static constexpr int32_t kOfflinePopupCode = 5001;
    static constexpr int32_t kUnsupportedPopupCode = 3001;

    static int32_t GetStatus();
    static int32_t GetStatusWithEnabled();
    static int32_t GetStatusWithCapability();
    // 0 offline, 1 unsupported, 3 signed in already, 2 authentication started.
    static int32_t SignIn(AuthHandler* onSuccess, AuthHandler* onFailure);
    static void RemoveSignInListeners(AuthHandler* onSuccess, AuthHandler* onFailure);

    static System::String* LogTag() { return ZSTR("Social"); }
};

class FlowHelpers final : public System::Object
{
    ZELKOR_CLASS(FlowHelpers, System::Object)

    // Outside the editor: every loaded texture takes the device's filter.
    static void ApplyTextureFilter();
    static int32_t GetSaveCounter();
    // The save data's finished-tutorial query; false without save data.
    static bool QuerySaveData(int32_t regionId, int32_t zoneId);
    static System::String* BuildInfoText();

    static void RefreshRemote();
    // A remote override line: "id;name;requirement;window;json". False when
    // there is no tuning or the line has fewer than five parts; true
    // without loading when the requirements are not met.
    static bool ApplyRemoteLine(System::String* text);
    static bool RequirementsMet(System::String* requirementJson, System::String* windowJson);

    static constexpr int32_t kRemoteLineParts = 5;
};

} // namespace Quenmoor
