/*
 * Turns the calls of the service fronts into calls of the native plug-ins, converting each text to
 * UTF-8 on the way. The review and badge operations test the platform first and elsewhere do
 * nothing or answer 0; the overlay, alert and locale calls go to the plug-in without that test.
 * Only the locale binding keeps state: the last locale read, which it reuses until a refresh is
 * asked for.
 */
#include "Game/Services/Platform/PlatformBindings.h"

#include "Game/Services/Platform/LocaleInfo.h"
#include "Game/Services/Platform/PluginMessage.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSServices.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"

#include <cstdlib>
#include <string>

ZELKOR_REGISTER_CLASS(Dravik::ActivityViewBinding, "Dravik", "ActivityViewBinding", "Game")
{
    ZELKOR_METHOD(OnShow);
    ZELKOR_METHOD(OnHide);
}
ZELKOR_REGISTER_CLASS(Dravik::OSAlertBinding, "Dravik", "OSAlertBinding", "Game")
{
    ZELKOR_METHOD(OnShow);
}
ZELKOR_REGISTER_CLASS(Dravik::RateAppBinding, "Dravik", "RateAppBinding", "Game")
{
    ZELKOR_METHOD(OnAskForReviewNow);
    ZELKOR_METHOD(OnAskForReview);
}
ZELKOR_REGISTER_CLASS(Dravik::LocaleBinding, "Dravik", "LocaleBinding", "Game")
{
    ZELKOR_FIELD(current, Private);
    ZELKOR_METHOD(OnGetLocaleInfo);
}
ZELKOR_REGISTER_CLASS(Dravik::NotificationSettingsBinding, "Dravik", "NotificationSettingsBinding", "Game")
{
    ZELKOR_METHOD(OnGetBadgeNumber);
    ZELKOR_METHOD(OnCheckBadgeSetting);
}

namespace Dravik
{

using System::String;

namespace
{
// Null becomes an empty string, so the plug-ins are never handed a null pointer from here. The
// result is a temporary at the call sites: its c_str pointer lasts until the plug-in call returns
// and no longer.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}
} // namespace

void ActivityViewBinding::OnShow(String* title, String* message, float alpha, bool animated, bool)
{
    DravikOSActivityView_Show(Utf8(title).c_str(), Utf8(message).c_str(), alpha, animated);
}

void ActivityViewBinding::OnHide(bool animated)
{
    DravikOSActivityView_Hide(animated);
}

void OSAlertBinding::OnShow(String* title, String* message, System::Collections::Generic::List<String*>* buttons)
{
    // The plug-in takes the buttons as one string, so they are joined first; a null list is
    // treated as an empty one.
    System::Array<String*>* parts = buttons ? buttons->ToArray() : System::Array<String*>::New(0);
    DravikOSAlert_Show(Utf8(title).c_str(), Utf8(message).c_str(), Utf8(PluginMessage::Join(parts)).c_str());
}

void RateAppBinding::OnAskForReviewNow(String* title, String* message, String* appId)
{
    if (OrvexEngine::Application::get_platform() == kIPhonePlatform)
        DravikRateApp_AskForReviewNow(Utf8(title).c_str(), Utf8(message).c_str(), Utf8(appId).c_str());
}

// The two counts come first here but last in the plug-in's parameter list, so the arguments must
// not be passed on in the same order.
void RateAppBinding::OnAskForReview(int32_t eventCount, int32_t hoursBetween, String* title, String* message,
                                    String* appId)
{
    if (OrvexEngine::Application::get_platform() == kIPhonePlatform)
        DravikRateApp_AskForReview(Utf8(title).c_str(), Utf8(message).c_str(), Utf8(appId).c_str(), eventCount,
                                   hoursBetween);
}

LocaleInfo* LocaleBinding::OnGetLocaleInfo(bool refresh)
{
    // The plug-in is asked on the first call and on each refresh; other calls return the same
    // object again, so a change made to it is seen by everyone who holds it.
    if (!refresh && current)
        return current;
    char* json = DravikLocale_GetAlpha3CountryCode();
    // A null answer is turned into an empty text, so a LocaleInfo is still built from it.
    String* text = String::New(json ? json : "");
    std::free(json);
    current = zelkor::New<LocaleInfo>(text);
    // The new locale is stored before the change is announced, so code that asks without refresh
    // during the announcement gets it from the cache. The announcement follows every read from the
    // plug-in, the first one and those that bring the same codes included.
    OnLocaleChanged();
    return current;
}

int32_t NotificationSettingsBinding::OnGetBadgeNumber()
{
    // Off the iPhone player the plug-in is not called and the badge number is 0.
    return OrvexEngine::Application::get_platform() == kIPhonePlatform ? DravikUtilities_GetBadgeNumber() : 0;
}

void NotificationSettingsBinding::OnCheckBadgeSetting(int32_t value)
{
    if (OrvexEngine::Application::get_platform() == kIPhonePlatform)
        DravikUtilities_CanBadge(value);
}

} // namespace Dravik
