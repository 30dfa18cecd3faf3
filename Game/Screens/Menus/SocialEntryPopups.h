#pragma once
// The press of a menu entry that needs the social platform: offline, signed
// out or unsupported each shows its numbered popup; true only when signed in,
// where the entry goes on with its own action.
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Flow/FlowHelpers.h"

namespace Quenmoor
{

inline bool ShowSocialStatusPopup(int32_t status, int32_t offlineCode, int32_t signedOutCode, int32_t unsupportedCode)
{
    switch (status)
    {
    case SocialStatus::kOffline:
        ErrorPopup::ShowForCode(offlineCode);
        return false;
    case SocialStatus::kSignedOut:
        ErrorPopup::ShowForCode(signedOutCode);
        return false;
    case SocialStatus::kUnsupported:
        ErrorPopup::ShowForCode(unsupportedCode);
        return false;
    default:
        return status == SocialStatus::kSignedIn;
    }
}

} // namespace Quenmoor
