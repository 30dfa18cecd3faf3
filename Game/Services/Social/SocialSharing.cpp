/*
 * Routes share and mail requests from static entry points to one component made on first use, and
 * turns the plug-in's outcome messages into static events. On the iPhone platform that component
 * is the device subclass, which converts the texts to UTF-8 and calls the native plug-in;
 * elsewhere the base class ignores shares and opens a mail URL. Callers subscribe before they ask,
 * because an offline mail request raises its failure event before the call returns.
 */
#include "Game/Services/Social/SocialSharing.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Platform/PlatformBindings.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikSocial/DravikSocial.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::SocialSharing, "Dravik", "SocialSharing", "Game")
{
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(offlineText, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(shareSucceeded, Private);
    ZELKOR_STATIC_FIELD(shareCancelled, Private);
    ZELKOR_STATIC_FIELD(shareFailed, Private);
    ZELKOR_STATIC_FIELD(emailCancelled, Private);
    ZELKOR_STATIC_FIELD(emailSaved, Private);
    ZELKOR_STATIC_FIELD(emailSent, Private);
    ZELKOR_STATIC_FIELD(emailFailed, Private);
    ZELKOR_METHOD(Instance);
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(ShareStatus);
    ZELKOR_METHOD(ShareStatusWithImage);
    ZELKOR_METHOD(ShareWithOptions);
    ZELKOR_METHOD(SendEmail);
    ZELKOR_METHOD(BuildEmailJson);
    ZELKOR_METHOD(OpenMailUrl);
    ZELKOR_METHOD(OnIsAvailable);
    ZELKOR_METHOD(OnShareStatus);
    ZELKOR_METHOD(OnShareStatusWithImage);
    ZELKOR_METHOD(OnShareWithOptions);
    ZELKOR_METHOD(OnSendEmail);
    ZELKOR_METHOD(OnShareSucceeded);
    ZELKOR_METHOD(OnShareCancelled);
    ZELKOR_METHOD(OnShareFailed);
    ZELKOR_METHOD(OnEmailCancelled);
    ZELKOR_METHOD(OnEmailSaved);
    ZELKOR_METHOD(OnEmailSent);
    ZELKOR_METHOD(OnEmailFailed);
}
ZELKOR_REGISTER_CLASS(Dravik::SocialSharingDevice, "Dravik", "SocialSharingDevice", "Game")
{
    // OnShareWithOptions is not among the overrides, so on the device it keeps the base's empty
    // body.
    ZELKOR_METHOD(OnIsAvailable);
    ZELKOR_METHOD(OnShareStatus);
    ZELKOR_METHOD(OnShareStatusWithImage);
    ZELKOR_METHOD(OnSendEmail);
}

namespace Dravik
{

using System::String;

String* SocialSharing::logTag = ZSTR("SocialSharing");
String* SocialSharing::offlineText = ZSTR("No internet connection");
zelkor::EngineRef<SocialSharing> SocialSharing::instance;
zelkor::EngineRef<OrvexEngine::GameObject> SocialSharing::instanceObject;
System::Event<void(String*)> SocialSharing::shareSucceeded;
System::Event<void(String*)> SocialSharing::shareCancelled;
System::Event<void(String*)> SocialSharing::shareFailed;
System::Event<void()> SocialSharing::emailCancelled;
System::Event<void()> SocialSharing::emailSaved;
System::Event<void()> SocialSharing::emailSent;
System::Event<void(String*)> SocialSharing::emailFailed;

namespace
{
// Null becomes an empty string, so c_str() on the result hands the plug-in "" and not a null
// pointer.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

bool OnDevice()
{
    return OrvexEngine::Application::get_platform() == kIPhonePlatform;
}
} // namespace

// The platform is read only while no instance is cached, so the class picked by the first call
// serves the later ones. Callers in this class still test the result for null before they use it.
SocialSharing* SocialSharing::Instance()
{
    if (instance)
        return instance.Get();
    ServiceSingletonSteps steps;
    // The plug-in posts its outcomes to the object of this name; under another name they would not
    // reach the message methods below.
    steps.objectName = ZSTR("DravikSocialManager");
    steps.hidden = true;
    if (OnDevice())
        return GetServiceInstance<SocialSharing, SocialSharingDevice>(instance, &instanceObject, steps);
    return GetServiceInstance<SocialSharing, SocialSharing>(instance, &instanceObject, steps);
}

// Makes the manager if there is none yet. False means no instance or an implementation that cannot
// share; the base always says so.
bool SocialSharing::IsAvailable()
{
    SocialSharing* sharing = Instance();
    return sharing && sharing->OnIsAvailable();
}

void SocialSharing::ShareStatus(String* text)
{
    if (SocialSharing* sharing = Instance())
        sharing->OnShareStatus(text);
}

void SocialSharing::ShareStatusWithImage(String* text, String* imagePath)
{
    if (SocialSharing* sharing = Instance())
        sharing->OnShareStatusWithImage(text, imagePath);
}

void SocialSharing::ShareWithOptions(System::Object* a, System::Object* b, System::Object* c)
{
    if (SocialSharing* sharing = Instance())
        sharing->OnShareWithOptions(a, b, c);
}

void SocialSharing::SendEmail(String* to, String* subject, String* body, Paths* attachments)
{
    // The connection is tested before Instance(), so an offline request makes no manager and fails
    // at once through emailFailed. The test covers the mail URL path too.
    if (!ReachabilityMonitor::IsInternetReachable())
    {
        emailFailed.Raise(offlineText);
        return;
    }
    if (SocialSharing* sharing = Instance())
        sharing->OnSendEmail(to, subject, body, attachments);
}

String* SocialSharing::BuildEmailJson(String* to, String* subject, String* body, Paths* attachments)
{
    JsonObject* json = JsonObject::New();
    json->Set(ZSTR("SendTo"), to);
    json->Set(ZSTR("Subject"), subject);
    json->Set(ZSTR("Body"), body);
    // The key is written only for a list with entries, so null and an empty list give the same
    // JSON with just SendTo, Subject and Body.
    if (attachments && attachments->get_Count() > 0)
    {
        JsonList* list = JsonList::New();
        for (int32_t i = 0; i < attachments->get_Count(); ++i)
            list->Add(attachments->get_Item(i));
        json->Set(ZSTR("Attachments"), list);
    }
    return Json::SerializeWithOption(json, false);
}

void SocialSharing::OpenMailUrl(String* to, String* subject, String* body)
{
    String* url = String::Concat(ZSTR("mailto:"), to, ZSTR("?subject="));
    url = String::Concat(url, subject, ZSTR("&body="));
    url = String::Concat(url, body);
    // The replacement runs over the finished URL, so it covers all three parts. Address "x",
    // subject "My game" and body "Hi all" give "mailto:x?subject=My%20game&body=Hi%20all".
    OrvexEngine::Application::OpenURL(url->Replace(ZSTR(" "), ZSTR("%20")));
}

bool SocialSharing::OnIsAvailable()
{
    return false;
}

// The base shares raise no event either: off the device a caller that waits for success, cancel or
// failure hears nothing, so it asks IsAvailable first.
void SocialSharing::OnShareStatus(String*) {}
void SocialSharing::OnShareStatusWithImage(String*, String*) {}
void SocialSharing::OnShareWithOptions(System::Object*, System::Object*, System::Object*) {}

// The attachments are dropped, as the mail URL is built from the address, subject and body alone.
// No email event follows from here.
void SocialSharing::OnSendEmail(String* to, String* subject, String* body, Paths*)
{
    OpenMailUrl(to, subject, body);
}

void SocialSharing::OnShareSucceeded(String* message)
{
    shareSucceeded.Raise(message);
}

void SocialSharing::OnShareCancelled(String* message)
{
    shareCancelled.Raise(message);
}

void SocialSharing::OnShareFailed(String* message)
{
    shareFailed.Raise(message);
}

// Cancelled, saved and sent mails take the plug-in's text but drop it, because their events carry
// no argument; only a failed mail passes its text on.
void SocialSharing::OnEmailCancelled(String*)
{
    emailCancelled.Raise();
}

void SocialSharing::OnEmailSaved(String*)
{
    emailSaved.Raise();
}

void SocialSharing::OnEmailSent(String*)
{
    emailSent.Raise();
}

void SocialSharing::OnEmailFailed(String* message)
{
    emailFailed.Raise(message);
}

// Lets go of the references without destroying the game object, and removes every subscriber so
// that none carries over into the next test.
void SocialSharing::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    shareSucceeded.Set(nullptr);
    shareCancelled.Set(nullptr);
    shareFailed.Set(nullptr);
    emailCancelled.Set(nullptr);
    emailSaved.Set(nullptr);
    emailSent.Set(nullptr);
    emailFailed.Set(nullptr);
}

// Availability on the device means a reachable internet connection; the plug-in itself is not
// asked.
bool SocialSharingDevice::OnIsAvailable()
{
    return ReachabilityMonitor::IsInternetReachable();
}

void SocialSharingDevice::OnShareStatus(String* text)
{
    // An object of this class that was made directly on another platform does nothing here.
    if (OnDevice())
        DravikSocial_ShareStatus(Utf8(text).c_str());
}

void SocialSharingDevice::OnShareStatusWithImage(String* text, String* imagePath)
{
    if (!OnDevice())
        return;
    const std::string path = Utf8(imagePath);
    // A null path stays a null pointer while an empty one arrives as "", so the plug-in can tell
    // them apart; a null text becomes "". The named string owns the path's bytes during the call.
    DravikSocial_ShareStatusWithImage(Utf8(text).c_str(), imagePath ? path.c_str() : nullptr);
}

void SocialSharingDevice::OnSendEmail(String* to, String* subject, String* body, Paths* attachments)
{
    // The UTF-8 temporary lives until the end of this statement, so the pointer is valid during
    // the plug-in call and not after it.
    DravikSocial_SendEmail(Utf8(BuildEmailJson(to, subject, body, attachments)).c_str());
}

} // namespace Dravik
