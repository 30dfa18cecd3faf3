/*
 * Registers the component base and the remote tuning singleton with the script runtime, and
 * defines the singleton's two calls and the journal they share. Both calls leave an entry in that
 * journal; Refresh then only counts, while LoadJson keeps its text and tries to parse it.
 */
#include "Game/Settings/Support/ComponentBase.h"

#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Support/FlowBases.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::ComponentBase, "", "ComponentBase", "Game")
{
    using Quenmoor::ComponentBase;
    ZELKOR_METHOD(TearDown);
    ZELKOR_METHOD(SetUp);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RemoteTuning, "", "RemoteTuning", "Game")
{
    using Quenmoor::RemoteTuning;
    b.Sealed();
    ZELKOR_FIELD(refreshCount, Public);
    ZELKOR_FIELD(lastJson, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(LoadJson);
}

namespace Quenmoor
{

RemoteTuning* RemoteTuning::instance = nullptr;

SeamJournal& SettingsJournal()
{
    // Built on the first call, so callers need no start-up order.
    static SeamJournal s_Journal;
    return s_Journal;
}

void RemoteTuning::Refresh()
{
    SettingsJournal().Record("RemoteTuning.Refresh");
    ++refreshCount;
}

bool RemoteTuning::LoadJson(System::String* json)
{
    SettingsJournal().Record("RemoteTuning.LoadJson " + (json ? json->ToUtf8() : std::string()));
    // Kept before parsing, so lastJson holds the newest text even when the answer is false.
    lastJson = json;
    try
    {
        // Null, text that parses to something other than an object, and a System::Exception while
        // parsing all end in false.
        return json && zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(json)) != nullptr;
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return false;
    }
}

} // namespace Quenmoor
