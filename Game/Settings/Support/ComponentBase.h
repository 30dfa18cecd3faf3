#pragma once
// Stand-ins for what the flow and the track use of the game's settings,
// input and helpers (subsystem 13) until those are built: the component base with its set-up and tear-down, and the
// remote tuning singleton. ComponentBase and RemoteTuning stay (nothing later
// builds them as classes of their own). Journal: SettingsJournal().
#include "Game/Data/SeamJournal.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace Quenmoor
{

class QMGameRunner;
class RegionManager;

SeamJournal& SettingsJournal();

// The base of the game's components that their creator sets up right after
// making them and tears down right before destroying them.
class ComponentBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ComponentBase, OrvexEngine::ZelkorBehaviour)

    virtual void TearDown() {}
    virtual void SetUp() {}
};

// The remote tuning singleton, whose values a remote line can override.
class RemoteTuning final : public System::Object
{
    ZELKOR_CLASS(RemoteTuning, System::Object)

    static RemoteTuning* GetInstance() { return instance; }
    void Refresh();
    // Whether the text read as a JSON object.
    bool LoadJson(System::String* json);

    int32_t refreshCount;
    System::String* lastJson;

    static RemoteTuning* instance;
};

} // namespace Quenmoor
