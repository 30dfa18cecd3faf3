/*
 * Shows a system alert and turns the button pressed into a reply for the scripts. Show stores the
 * script's list in the shared instance, derives the platform's button order from it and hands the
 * host the titles with cancel last. The answer travels back from host index to platform index to
 * list index, then goes to the delegate and into the posted reply. That mapping reads the stored
 * list, so the list has to be set before the alert appears.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSAlert.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/SystemUI/SystemUI.h"

namespace
{
constexpr const char* kAlertManager = "DravikOSAlertManager";
constexpr const char* kDefaultCancelTitle = "OK";
} // namespace

DravikOSAlert& DravikOSAlert::SharedInstance()
{
    static DravikOSAlert* s_Instance = new DravikOSAlert();
    return *s_Instance;
}

void DravikOSAlert::SetSharedDelegate(DravikOSAlertDelegate* delegate)
{
    // The pointer is kept without ownership: a delegate has to be replaced or set to null here
    // before it is destroyed.
    SharedInstance().SetDelegate(delegate);
}

std::vector<std::string> DravikOSAlert::PlatformButtons(const std::vector<std::string>& list)
{
    std::vector<std::string> buttons;
    const size_t n = list.size();
    // "Yes", "Later", "No" becomes "No", "Yes", "Later". An empty list still yields one button,
    // "OK", so Show can take the front without a check.
    buttons.push_back(n >= 1 && !list[n - 1].empty() ? list[n - 1] : std::string(kDefaultCancelTitle));
    // Written as i + 1 < n because n - 1 would wrap round for an empty list.
    for (size_t i = 0; i + 1 < n; ++i)
        buttons.push_back(list[i]);
    return buttons;
}

int32_t DravikOSAlert::ListIndexOf(int32_t platformIndex) const
{
    // With three items, platform 0 gives 2, 1 gives 0 and 2 gives 1; 3 and negative numbers give
    // -1. An empty list gives -1 even for 0, since its "OK" is not an item of the list.
    const size_t count = m_ButtonStrings.size();
    if (count == 0 || platformIndex < 0 || static_cast<size_t>(platformIndex) >= count)
        return -1;
    return platformIndex == 0 ? static_cast<int32_t>(count) - 1 : platformIndex - 1;
}

std::string DravikOSAlert::DismissalPayload(int32_t platformIndex) const
{
    const int32_t listIndex = ListIndexOf(platformIndex);
    if (listIndex < 0)
        return "-1";
    return std::to_string(listIndex) + DravikPlugins::kPluginListSeparator + m_ButtonStrings[size_t(listIndex)];
}

void DravikOSAlert::DidDismissWithButtonIndex(int32_t platformIndex)
{
    if (m_Delegate)
    {
        const int32_t listIndex = ListIndexOf(platformIndex);
        m_Delegate->AlertViewClickedButtonAtIndexWithTitle(
            listIndex, listIndex < 0 ? std::string() : m_ButtonStrings[size_t(listIndex)]);
    }
    DravikPlugins::PostReply(kAlertManager, "DismissAlert", DismissalPayload(platformIndex));
}

void DravikOSAlert::ResetForTests()
{
    SharedInstance().m_Delegate = nullptr;
    SharedInstance().m_ButtonStrings.clear();
}

extern "C" void DravikOSAlert_Show(const char* title, const char* message, const char* buttons)
{
    DravikOSAlert& alert = DravikOSAlert::SharedInstance();
    alert.SetButtonStrings(DravikPlugins::SplitPluginList(buttons));
    const std::vector<std::string> platform = DravikOSAlert::PlatformButtons(alert.GetButtonStrings());
    // The alert host lists the buttons in the script's order with the
    // cancel button last; its answer is turned back into the platform's
    // numbering (cancel 0, the others from 1).
    std::vector<std::string> shown(platform.begin() + 1, platform.end());
    shown.push_back(platform.front());
    const int32_t cancelAt = static_cast<int32_t>(shown.size()) - 1;
    systemui::ShowAlert(title ? title : "", message ? message : "", shown,
                        [cancelAt](int32_t hostIndex, const std::string&)
                        {
                            // The host counts in the order shown. Of three buttons, 0 becomes
                            // platform 1 and so list item 0, while 2, the cancel button, becomes
                            // platform 0 and so list item 2.
                            const int32_t platformIndex = hostIndex == cancelAt ? 0 : hostIndex + 1;
                            DravikOSAlert::SharedInstance().DidDismissWithButtonIndex(platformIndex);
                        });
}
