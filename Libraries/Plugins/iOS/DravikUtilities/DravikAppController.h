#pragma once
// The maker's launch work on the shell's application delegate, added as a
// launch hook so the shell stays as it is: the marketing client is stopped
// before any script runs, the application registers for badge, sound and
// alert notifications, and the registration callbacks are only logged (the
// device token never in the clear). Main thread.
#include <string>

struct OSNotificationValue;

namespace DravikAppController
{
constexpr unsigned kNotificationTypes = 7;

// Class load: installs the hook once; later calls do nothing. Runs at
// start-up of any program holding the plug-ins.
void Load();
void WillFinishLaunching();
void DidFinishLaunching();
void DidRegisterUserNotificationSettings(unsigned types);
void HandleActionWithIdentifier(const std::string& identifier, const OSNotificationValue& payload,
                                void (*completion)());
void DidRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken);
void DidFailToRegisterForRemoteNotificationsWithError(const std::string& localizedDescription);
// Tests: whether Load installed the hook.
bool IsLoaded();
// Tests, after ClearApplicationLaunchHooks: lets Load install it again.
void ResetForTests();
} // namespace DravikAppController

// Set by the class load at start-up.
extern const bool g_DravikAppControllerLoaded;
