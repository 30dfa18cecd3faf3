/*
 * Adds a launch hook to the shell's application delegate before main, so the plug-ins take part in
 * launch without being called by name. The initialiser of the global at the end runs Load, which
 * fills the hook with the functions below; they are then called back as launch and notification
 * registration proceed. The one piece of state is s_Loaded, which keeps a second Load from adding
 * the hook again.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikAppController.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikMarketingSdk.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Application.h"

namespace
{
// Initialised with a constant, so it already holds false when the global's initialiser calls Load
// before main.
bool s_Loaded = false;

void Log(const std::string& line)
{
    DravikUtilities_Log(line.c_str());
}
} // namespace

namespace DravikAppController
{

void Load()
{
    if (s_Loaded)
        return;
    s_Loaded = true;
    Log("Custom OrvexAppController load...");
    ApplicationLaunchHook hook;
    hook.willFinishLaunching = &WillFinishLaunching;
    hook.didFinishLaunching = &DidFinishLaunching;
    hook.didRegisterUserNotificationSettings = &DidRegisterUserNotificationSettings;
    hook.handleActionWithIdentifier = &HandleActionWithIdentifier;
    hook.didRegisterForRemoteNotificationsWithDeviceToken = &DidRegisterForRemoteNotificationsWithDeviceToken;
    hook.didFailToRegisterForRemoteNotificationsWithError = &DidFailToRegisterForRemoteNotificationsWithError;
    AddApplicationLaunchHook(hook);
}

void WillFinishLaunching()
{
    Log("Custom OrvexAppController willFinishLaunchingWithOptions...");
    DravikMarketingSdk_Stop();
}

void DidFinishLaunching()
{
    Log("Custom OrvexAppController didFinishLaunchingWithOptions...");
    // Registration has two forms. Where the settings call exists, the types go to it and remote
    // notifications are registered separately without any; otherwise a single call carries the
    // types.
    if (ApplicationRespondsToRegisterUserNotificationSettings())
    {
        Log("Custom OrvexAppController registerUserNotificationSettings...");
        ApplicationRegisterUserNotificationSettings(kNotificationTypes);
        ApplicationRegisterForRemoteNotifications();
    }
    else
    {
        Log("Custom OrvexAppController registerForRemoteNotificationTypes...");
        ApplicationRegisterForRemoteNotificationTypes(kNotificationTypes);
    }
}

void DidRegisterUserNotificationSettings(unsigned types)
{
    Log("didRegisterUserNotificationSettings: " + std::to_string(types));
}

void HandleActionWithIdentifier(const std::string& identifier, const OSNotificationValue&, void (*completion)())
{
    Log("handleActionWithIdentifier: " + identifier);
    // iOS expects this handler to be called once the action is dealt with. Nothing else is done
    // here, so it runs at once; a null handler is skipped.
    if (completion)
        completion();
}

void DidRegisterForRemoteNotificationsWithDeviceToken(const std::string&)
{
    // The token addresses this device: it stays out of the log.
    Log("didRegisterForRemoteNotificationsWithDeviceToken: ***");
}

void DidFailToRegisterForRemoteNotificationsWithError(const std::string& localizedDescription)
{
    Log("didFailToRegisterForRemoteNotificationsWithError: " + localizedDescription);
}

bool IsLoaded()
{
    return s_Loaded;
}

void ResetForTests()
{
    // Clears only the flag: a hook still installed stays, and the next Load would add another
    // beside it.
    s_Loaded = false;
}

} // namespace DravikAppController

// Class load: before main, in every program that links the plug-ins (the
// shared utilities refer to this flag, which keeps this file linked).
extern const bool g_DravikAppControllerLoaded = (DravikAppController::Load(), true);
