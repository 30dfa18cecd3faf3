/*
 * Feeds GUI events to the OnGUI callbacks of scripts and to registered native clients. Once
 * started, the module fills two player loop steps: one takes events from the input queue, the
 * other sends a repaint built from the last event seen. Both go through Dispatch, which first runs
 * a layout pass to learn each client's depth and then delivers the real event in depth order.
 * RunBehaviourGUI wraps a single callback in its clip and control ID setup and teardown, also when
 * the callback throws. The passes share the global GUI state, which Dispatch saves before and
 * restores after.
 */
#include "Runtime/IMGUI/IMGUIManager.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Textures/GUIEventManager.h"
#include "Runtime/Zelkor/GUIBehaviourList.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// Set between Startup and Shutdown and null otherwise; the player loop steps test it before use.
IMGUIManager* g_Manager = nullptr;
constexpr const char* kLibrary = "orvex_imgui";

// Stands for one script behaviour and holds its instance ID, not a pointer, so a behaviour
// destroyed between passes, or during one, is found missing instead of being used after it is
// freed.
class ScriptBehaviourClient final : public IMGUIClient
{
public:
    explicit ScriptBehaviourClient(int instanceID) : m_InstanceID(instanceID) {}
    int GetInstanceID() const override { return m_InstanceID; }
    // Scripts have no way to turn GUI layout off.
    bool UsesGUILayout() const override { return true; }
    ScriptingExceptionPtr CallOnGUI() override
    {
        ZelkorBehaviour* behaviour = Behaviour();
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            return nullptr;
        behaviour->CallLazyStart();
        ScriptingMethodPtr method = behaviour->GetMethod(kSlotOnGUI);
        // The instance is tested again because CallLazyStart runs script code, which may have
        // destroyed it.
        if (method == nullptr || behaviour->GetInstance() == nullptr)
            return nullptr;
        ScriptingInvocationNoArgs invocation(method);
        invocation.object = behaviour->GetInstance();
        invocation.logContext = behaviour;
        // Logging is left to RunBehaviourGUI, which first asks the script side whether the
        // exception is one it handles.
        invocation.logException = false;
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        return exception;
    }
    const Object* GetLogContext() const override { return Behaviour(); }

private:
    ZelkorBehaviour* Behaviour() const
    {
        Object* object = FindLiveObject(m_InstanceID);
        return object != nullptr && object->IsDerivedFromClass(ZelkorBehaviour::kClassID)
                   ? static_cast<ZelkorBehaviour*>(object)
                   : nullptr;
    }
    int m_InstanceID;
};

// The script methods the pass calls by name, looked up until found.
ScriptingMethodPtr GUIUtilityMethod(const char* name)
{
    return FindMethodByName("OrvexEngine.dll", "OrvexEngine", "GUIUtility", name);
}

struct PassMethods
{
    ScriptingMethodPtr begin = nullptr, end = nullptr, endFromException = nullptr, mouseMoved = nullptr;
    void Find()
    {
        // Only methods still null are looked up, so a found method is kept and a missing one is
        // tried again at the next callback.
        if (begin == nullptr)
            begin = GUIUtilityMethod("BeginGUI");
        if (end == nullptr)
            end = GUIUtilityMethod("EndGUI");
        if (endFromException == nullptr)
            endFromException = GUIUtilityMethod("EndGUIFromException");
        if (mouseMoved == nullptr)
            mouseMoved = FindMethodByName("OrvexEngine.dll", "OrvexEngine", "SendMouseEvents", "SetMouseMoved");
    }
};
PassMethods g_Methods;
} // namespace

// Returns whether the event ended up used. Begin and end steps are paired around the callback, and
// a missing script method only skips its own step.
bool IMGUIManager::RunBehaviourGUI(IMGUIClient& behaviour, int layoutType, int skinMode)
{
    IMGUIState& state = GetIMGUIState();
    if (state.currentEvent == nullptr)
        SetGUIEvent(state, Event());
    Event& event = *state.currentEvent;
    g_Methods.Find();
    GUIClipBegin(state.clip, event, state.pixelsPerPoint);
    BeginBehaviourGUI(state, &behaviour.controlIDs);
    if (g_Methods.begin != nullptr)
    {
        ScriptingInvocation begin(g_Methods.begin);
        begin.AddInt(skinMode);
        begin.AddInt(behaviour.GetInstanceID());
        begin.AddInt(layoutType);
        begin.Invoke();
    }
    ++m_CallCount;
    ScriptingExceptionPtr exception = behaviour.CallOnGUI();
    if (exception == nullptr)
    {
        if (g_Methods.end != nullptr)
        {
            ScriptingInvocation end(g_Methods.end);
            end.AddInt(layoutType);
            end.Invoke();
        }
        EndBehaviourGUI(state);
        // Reads the event through the state again, because the callback may have put another one
        // in place with Internal_SetNativeEvent.
        GUIClipEnd(state.clip, *state.currentEvent);
        return state.currentEvent->type == kGUIUsed;
    }
    bool handled = false;
    if (g_Methods.endFromException != nullptr)
    {
        ScriptingInvocation end(g_Methods.endFromException);
        end.AddObject(reinterpret_cast<ScriptingObjectPtr>(exception));
        handled = end.InvokeBoolean();
    }
    // The callback may have stopped between pushing a clip and popping it, so the whole stack is
    // dropped instead of being ended as balanced.
    GUIClipClear(state.clip);
    EndBehaviourGUI(state);
    if (!handled)
    {
        LogScriptException(exception, behaviour.GetLogContext());
        // An unhandled exception counts as not used, even if the callback had already used the
        // event.
        return false;
    }
    return state.currentEvent->type == kGUIUsed;
}

void IMGUIManager::Register(IMGUIClient& behaviour)
{
    if (std::find(m_Registered.begin(), m_Registered.end(), &behaviour) == m_Registered.end())
        m_Registered.push_back(&behaviour);
}

void IMGUIManager::Unregister(IMGUIClient& behaviour)
{
    m_Registered.erase(std::remove(m_Registered.begin(), m_Registered.end(), &behaviour), m_Registered.end());
}

void IMGUIManager::CollectClients(std::vector<IMGUIClient*>& out)
{
    out.clear();
    std::vector<ZelkorBehaviour*> behaviours;
    CollectGUIBehaviours(behaviours);
    std::unordered_set<int> live;
    for (ZelkorBehaviour* behaviour : behaviours)
    {
        const int id = behaviour->GetInstanceID();
        live.insert(id);
        // Reusing the client by ID keeps its controlIDs from one pass to the next; a fresh client
        // per pass would lose them.
        std::unique_ptr<IMGUIClient>& client = m_ScriptClients[id];
        if (client == nullptr)
            client = std::make_unique<ScriptBehaviourClient>(id);
        out.push_back(client.get());
    }
    // Behaviours that left the list take their IDs with them.
    for (auto it = m_ScriptClients.begin(); it != m_ScriptClients.end();)
        it = live.count(it->first) != 0 ? std::next(it) : m_ScriptClients.erase(it);
    out.insert(out.end(), m_Registered.begin(), m_Registered.end());
}

void IMGUIManager::Dispatch(Event& event, bool frontToBack)
{
    IMGUIState& state = GetIMGUIState();
    SetGUIEvent(state, event);
    // Every path out of here must restore this, including the early return when there are no
    // clients.
    const IMGUISavedState saved = SaveIMGUIState(state);
    state.pixelsPerPoint = 1;
    // Callbacks may register or leave while the pass runs: walk a copy.
    std::vector<IMGUIClient*> clients;
    CollectClients(clients);
    if (clients.empty())
    {
        RestoreIMGUIState(state, saved);
        m_MouseUsed = false;
        return;
    }
    Event& current = *state.currentEvent;
    bool used = false;
    m_Records.clear();
    std::vector<IMGUIClient*> layout;
    for (IMGUIClient* client : clients)
    {
        if (client->UsesGUILayout())
            layout.push_back(client);
        else if (!used)
            used = RunBehaviourGUI(*client, 0, 0);
    }
    if (!layout.empty())
    {
        // Remembered because the layout pass overwrites the type; it is put back before the real
        // event is delivered.
        const int type = current.type;
        for (IMGUIClient* client : layout)
        {
            // Set again for each client, since the callback before may have changed it, for
            // instance to used.
            current.type = kGUILayout;
            RunBehaviourGUI(*client, 1, 0);
            m_Records.push_back(Record{client, state.drawDepth});
        }
        // Lowest depth first, with equal depths keeping client order. For depths 5 and 0, input
        // reaches 0 first, while a repaint walks backwards and draws 5 and then 0, so 0 ends up on
        // top.
        std::stable_sort(m_Records.begin(), m_Records.end(),
                         [](const Record& a, const Record& b) { return a.order < b.order; });
        current.type = type;
        if (frontToBack)
        {
            for (const Record& record : m_Records)
                if (!used)
                    used = RunBehaviourGUI(*record.client, 1, 0);
        }
        else
            for (auto it = m_Records.rbegin(); it != m_Records.rend(); ++it)
                RunBehaviourGUI(*it->client, 1, 0);
    }
    // Tests the caller's event, which keeps its incoming type until the end; the current one may
    // already read as used.
    if (event.type == kGUIMouseDown || event.type == kGUIMouseUp)
        state.mouseUsedThisPass |= used ? 1 : 0;
    // Both values are taken out before the restore, which may put back older ones.
    const bool mouseUsed = state.mouseUsedThisPass != 0;
    const int result = current.type;
    RestoreIMGUIState(state, saved);
    m_MouseUsed = mouseUsed;
    if (m_MouseUsed && g_Methods.mouseMoved != nullptr)
    {
        ScriptingInvocationNoArgs invocation(g_Methods.mouseMoved);
        invocation.Invoke();
    }
    event.type = result;
}

void IMGUIManager::ProcessQueuedInputEvents()
{
    GUIEventManager* queue = GetGUIEventManager();
    if (queue == nullptr)
        return;
    const int count = queue->GetEventCount();
    // Remembered before dispatch and kept while the queue is empty, so Repaint still has the
    // latest event, mouse moves included, to build on.
    if (count > 0)
        m_LastEvent = queue->GetEvent(count - 1);
    std::vector<int> usedEvents;
    for (int i = 0; i < count; ++i)
    {
        Event& event = queue->GetEvent(i);
        if (event.type == kGUIMouseMove)
            continue;
        if (event.type == kGUIMouseDown || event.type == kGUIMouseUp || event.type == kGUIKeyDown)
            m_LastInputTime = GetTimeSinceStartup();
        Dispatch(event, true);
        if (event.type == kGUIUsed)
            usedEvents.push_back(i);
    }
    // Removed from the back so that the remaining indexes stay right: with 1 and 3 used, taking 1
    // first would shift 3 to 2. Unused events stay queued.
    for (auto it = usedEvents.rbegin(); it != usedEvents.rend(); ++it)
        queue->RemoveEvent(*it);
}

void IMGUIManager::Repaint()
{
    Event event = m_LastEvent;
    // Works on a copy, so m_LastEvent keeps its own type for the next frame.
    event.type = kGUIRepaint;
    Dispatch(event, false);
}

IMGUIManager* GetIMGUIManager()
{
    return g_Manager;
}

namespace IMGUIModule
{
void ProcessQueuedInputEvents()
{
    if (g_Manager != nullptr)
        g_Manager->ProcessQueuedInputEvents();
}

void Repaint()
{
    if (g_Manager != nullptr)
        g_Manager->Repaint();
}

void Startup()
{
    if (g_Manager != nullptr)
        return;
    g_Manager = new IMGUIManager();
    CreateIMGUIState();
    SetIMGUIInterface(g_Manager);
    GetPlayerSteps().Fill(PlayerStep::kIMGUIInput, &IMGUIModule::ProcessQueuedInputEvents, kLibrary);
    GetPlayerSteps().Fill(PlayerStep::kIMGUIDraw, &IMGUIModule::Repaint, kLibrary);
}

void Shutdown()
{
    if (g_Manager == nullptr)
        return;
    // Unhooked before the manager is deleted, so the interface never points at freed memory. The
    // player loop steps stay filled and do nothing once g_Manager is null.
    SetIMGUIInterface(nullptr);
    DestroyIMGUIState();
    delete g_Manager;
    g_Manager = nullptr;
    ResetGUIStyleLookups();
}
} // namespace IMGUIModule

namespace
{
void NoRegistrationWork() {}
} // namespace

void RegisterIMGUIModule()
{
    RegisterModule(&NoRegistrationWork, &IMGUIModule::Startup, &IMGUIModule::Shutdown);
}
