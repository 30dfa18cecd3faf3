#pragma once
// ServerDownloadHandler: where the game's finished downloads of popup
// settings and server messages reach the popup queue. The download's name
// (up to the first '#' or ':') picks the target: the settings go to
// OnConfigReceived with the download's arguments, a message (the third
// argument) is queued when it is eligible and not seen yet; another name is
// logged. ForcedMessageHandler: a message that requires an update pauses the
// queue and shows the update-required popup in its place.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class ServerDownloadHandler final : public System::Object
{
    ZELKOR_CLASS(ServerDownloadHandler, System::Object)

    using Strings = System::Array<System::String*>;

    static System::String* settingsName() { return ZSTR("popupSettings"); }
    static System::String* messageName() { return ZSTR("serverMessage"); }
    static System::String* unknownDownloadMessage() { return ZSTR("No handler for the download {0}"); }
    static constexpr int32_t kMessageArgument = 2;

    // True when the download was taken (settings applied, message queued).
    static bool OnDownloadFinished(Strings* args);
    // The name's table key: the text before the first '#' or ':'.
    static System::String* KeyOf(System::String* name);
};

class ForcedMessageHandler final : public System::Object
{
    ZELKOR_CLASS(ForcedMessageHandler, System::Object)

    static System::String* requiresUpdateKey() { return ZSTR("requiresUpdate"); }
    static System::String* titleKey() { return ZSTR("title"); }
    static System::String* versionKey() { return ZSTR("version"); }
    static System::String* systemAlertKey() { return ZSTR("useSystemAlert"); }

    // True when the message asked for the update popup.
    static bool OnMessage(System::String* text);
};

} // namespace Quenmoor
