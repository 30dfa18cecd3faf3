#pragma once
// The system alert: a title, a message and the buttons the scripts name in
// a separator list. The last item is the cancel button ("OK" when it is
// missing or empty), the others follow in list order. The dismissal goes to
// "DravikOSAlertManager" as "DismissAlert" with the list index and the
// button's title. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

// A listener told of each dismissal before the reply is posted.
class DravikOSAlertDelegate
{
public:
    virtual ~DravikOSAlertDelegate() = default;
    virtual void AlertViewClickedButtonAtIndexWithTitle(int32_t listIndex, const std::string& title) = 0;
};

class DravikOSAlert
{
public:
    // The one instance, made on first use and kept for the process.
    static DravikOSAlert& SharedInstance();
    static void SetSharedDelegate(DravikOSAlertDelegate* delegate);

    DravikOSAlertDelegate* GetDelegate() const { return m_Delegate; }
    void SetDelegate(DravikOSAlertDelegate* delegate) { m_Delegate = delegate; }
    const std::vector<std::string>& GetButtonStrings() const { return m_ButtonStrings; }
    void SetButtonStrings(std::vector<std::string> buttons) { m_ButtonStrings = std::move(buttons); }

    // The platform alert's buttons for a list: the cancel title first, then
    // items 0 to n-2.
    static std::vector<std::string> PlatformButtons(const std::vector<std::string>& list);
    // The platform's report with its button index (cancel 0, the others
    // from 1), mapped against the last list shown: the reply's payload.
    std::string DismissalPayload(int32_t platformIndex) const;
    void DidDismissWithButtonIndex(int32_t platformIndex);

    // Back to no listener and no list (tests).
    static void ResetForTests();

private:
    // The list index of a platform button index; -1 outside the last list.
    int32_t ListIndexOf(int32_t platformIndex) const;

    DravikOSAlertDelegate* m_Delegate = nullptr;
    std::vector<std::string> m_ButtonStrings;
};

extern "C"
{
    // buttons: the button texts joined by the plug-in list separator.
    void DravikOSAlert_Show(const char* title, const char* message, const char* buttons);
}
