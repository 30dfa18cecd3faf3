/*
 * Splits each share or mail request into a static operation that finds the single instance and a
 * virtual On... method that does the platform's work. Outcomes run the other way, from the
 * plug-in's message methods to static events, so a listener needs no reference to the component. A
 * new platform needs a subclass with its own overrides and a branch in Instance that picks it.
 */
#pragma once
// SocialSharing: the share sheet and the support mail, one component on a
// hidden game object ("DravikSocialManager", where the social plug-in posts
// its outcomes) reached through static operations, with seven static
// events. The base component answers off the device: sharing unavailable,
// mail through a mail URL; SocialSharingDevice calls the plug-in.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

// Not abstract: outside the iPhone platform this class itself is what Instance creates.
class SocialSharing : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SocialSharing, OrvexEngine::ZelkorBehaviour)

    using TextCallback = System::Delegate<void(System::String*)>;
    using Callback = System::Delegate<void()>;
    using Paths = System::Collections::Generic::List<System::String*>;

    // Makes the component on the first call and returns the cached one afterwards.
    static SocialSharing* Instance();
    static bool IsAvailable();
    static void ShareStatus(System::String* text);
    static void ShareStatusWithImage(System::String* text, System::String* imagePath);
    static void ShareWithOptions(System::Object* a, System::Object* b, System::Object* c);
    // Returns nothing; without a connection it raises EmailFailed before returning.
    static void SendEmail(System::String* to, System::String* subject, System::String* body, Paths* attachments);
    // Needs no instance, and the arguments alone decide the result.
    static System::String* BuildEmailJson(System::String* to, System::String* subject, System::String* body,
                                          Paths* attachments);
    static void OpenMailUrl(System::String* to, System::String* subject, System::String* body);

    // The events are static and keep their callbacks when the component goes away, so a listener
    // has to remove its own before it is discarded.
    static void add_ShareSucceeded(TextCallback* callback) { shareSucceeded += callback; }
    static void remove_ShareSucceeded(TextCallback* callback) { shareSucceeded -= callback; }
    static void add_ShareCancelled(TextCallback* callback) { shareCancelled += callback; }
    static void remove_ShareCancelled(TextCallback* callback) { shareCancelled -= callback; }
    static void add_ShareFailed(TextCallback* callback) { shareFailed += callback; }
    static void remove_ShareFailed(TextCallback* callback) { shareFailed -= callback; }
    static void add_EmailCancelled(Callback* callback) { emailCancelled += callback; }
    static void remove_EmailCancelled(Callback* callback) { emailCancelled -= callback; }
    static void add_EmailSaved(Callback* callback) { emailSaved += callback; }
    static void remove_EmailSaved(Callback* callback) { emailSaved -= callback; }
    static void add_EmailSent(Callback* callback) { emailSent += callback; }
    static void remove_EmailSent(Callback* callback) { emailSent -= callback; }
    static void add_EmailFailed(TextCallback* callback) { emailFailed += callback; }
    static void remove_EmailFailed(TextCallback* callback) { emailFailed -= callback; }

    virtual bool OnIsAvailable();
    virtual void OnShareStatus(System::String* text);
    virtual void OnShareStatusWithImage(System::String* text, System::String* imagePath);
    // Not overridden by SocialSharingDevice, so the call has no effect on either kind of platform.
    virtual void OnShareWithOptions(System::Object* a, System::Object* b, System::Object* c);
    virtual void OnSendEmail(System::String* to, System::String* subject, System::String* body, Paths* attachments);

    // The plug-in's messages.
    void OnShareSucceeded(System::String* message);
    void OnShareCancelled(System::String* message);
    void OnShareFailed(System::String* message);
    // This text and those of the saved and sent messages are dropped; the matching events have no
    // argument.
    void OnEmailCancelled(System::String* message);
    void OnEmailSaved(System::String* message);
    void OnEmailSent(System::String* message);
    void OnEmailFailed(System::String* message);

    static void ResetForTests();

    static System::String* logTag;
    // The text EmailFailed carries when there is no connection.
    static System::String* offlineText;
    // Instance passes both references to GetServiceInstance to be filled; ResetForTests clears
    // them.
    static zelkor::EngineRef<SocialSharing> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static System::Event<void(System::String*)> shareSucceeded;
    static System::Event<void(System::String*)> shareCancelled;
    static System::Event<void(System::String*)> shareFailed;
    static System::Event<void()> emailCancelled;
    static System::Event<void()> emailSaved;
    static System::Event<void()> emailSent;
    static System::Event<void(System::String*)> emailFailed;
};

// Made by Instance on the iPhone platform. It inherits the static state, so its outcomes reach the
// same subscribers as the base's.
class SocialSharingDevice : public SocialSharing
{
    ZELKOR_CLASS(SocialSharingDevice, SocialSharing)

    bool OnIsAvailable() override;
    void OnShareStatus(System::String* text) override;
    // A null image path is passed on as null, unlike a null text, which becomes empty.
    void OnShareStatusWithImage(System::String* text, System::String* imagePath) override;
    void OnSendEmail(System::String* to, System::String* subject, System::String* body, Paths* attachments) override;
};

} // namespace Dravik
