/*
 * Routes a finished download or a forced message to the popup queue and the UI. Both handlers are
 * stateless and look the queue up again on each call, so a missing queue turns a download down,
 * while a forced update popup still goes ahead without one.
 */
#include "Game/Data/Queue/ServerDownloadHandler.h"

#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ServerDownloadHandler, "", "ServerDownloadHandler", "Game")
{
    using Quenmoor::ServerDownloadHandler;
    b.Sealed();
    ZELKOR_METHOD(OnDownloadFinished);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ForcedMessageHandler, "", "ForcedMessageHandler", "Game")
{
    using Quenmoor::ForcedMessageHandler;
    b.Sealed();
    ZELKOR_METHOD(OnMessage);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using System::String;

namespace
{
CategorizedItemStore* Queue()
{
    return GameRegistry::storeItemsComponent ? GameRegistry::storeItemsComponent.Get() : nullptr;
}
} // namespace

String* ServerDownloadHandler::KeyOf(String* name)
{
    if (!name)
        return String::Empty();
    // For example "serverMessage#12:3" is cut at index 13 and gives "serverMessage"; a name with
    // neither mark is returned as it is.
    const std::u16string_view text = name->View();
    const size_t cut = text.find_first_of(u"#:");
    return cut == std::u16string_view::npos ? name : name->Substring(0, static_cast<int32_t>(cut));
}

bool ServerDownloadHandler::OnDownloadFinished(Strings* args)
{
    // A null or empty argument array gives a null name and so an empty key, which ends in the
    // error log below.
    String* name = args && args->Length() > 0 ? (*args)[0] : nullptr;
    String* key = KeyOf(name);
    CategorizedItemStore* queue = Queue();
    if (String::Equals(key, settingsName()))
        return queue && queue->OnConfigReceived(args);
    if (String::Equals(key, messageName()))
    {
        // Reaching this branch means the name came out of args, so args is not null here. The
        // message needs at least three arguments.
        if (!queue || args->Length() <= kMessageArgument)
            return false;
        // Text that does not parse leaves the item inactive, so IsEligible turns it down.
        auto* message = zelkor::New<ServerMessageItem>((*args)[kMessageArgument]);
        if (!message->IsEligible() || queue->IsAlreadySeen(message))
            return false;
        queue->AddItem(message);
        return true;
    }
    DravikLog::LogError(GameRegistry::LogTag(), unknownDownloadMessage(), name ? name : String::Empty());
    return false;
}

bool ForcedMessageHandler::OnMessage(String* text)
{
    Dravik::JsonObject* message = JsonDict::ParseObject(text);
    // Unparsable text or an absent flag ends here, before the queue is touched.
    if (!message || !JsonDict::GetBool(message, requiresUpdateKey(), false))
        return false;
    // The queue is paused before the popup is requested; nothing in this handler resumes it.
    if (CategorizedItemStore* queue = Queue())
        queue->Pause();
    if (ScreenManagerBase* ui = GameRegistry::uiManager ? GameRegistry::uiManager.Get() : nullptr)
        ui->ShowUpdateRequired(JsonDict::GetString(message, titleKey(), String::Empty()),
                               JsonDict::GetString(message, versionKey(), String::Empty()),
                               JsonDict::GetBool(message, systemAlertKey(), false));
    return true;
}

} // namespace Quenmoor
