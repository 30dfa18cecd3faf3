#pragma once
// The immediate-mode GUI module: the manager that replays queued input
// events to the GUI behaviours (front to back, stopping at the first that
// uses one) and repaints them (back to front), and the module's two player
// hooks. Main thread only.
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <memory>
#include <unordered_map>
#include <vector>

class Object;

// One behaviour with a GUI callback.
class IMGUIClient
{
public:
    virtual ~IMGUIClient() = default;
    virtual int GetInstanceID() const = 0;
    virtual bool UsesGUILayout() const = 0;
    // Runs the GUI callback; the exception it raised, or null.
    virtual ScriptingExceptionPtr CallOnGUI() = 0;
    virtual const Object* GetLogContext() const { return nullptr; }
    BehaviourControlIDs controlIDs;
};

// The module's interface, in slot order.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    virtual bool RunBehaviourGUI(IMGUIClient& behaviour, int layoutType, int skinMode) = 0;
    virtual void Register(IMGUIClient& behaviour) = 0;
    virtual void Unused3() {}
    virtual void Unused4() {}
    virtual int Unused5() { return 0; }
};

class IMGUIManager final : public IIMGUI
{
public:
    bool RunBehaviourGUI(IMGUIClient& behaviour, int layoutType, int skinMode) override;
    // Registered clients run after the script behaviours, in order.
    void Register(IMGUIClient& behaviour) override;
    void Unregister(IMGUIClient& behaviour);

    void Dispatch(Event& event, bool frontToBack);
    void ProcessQueuedInputEvents();
    void Repaint();

    const Event& GetLastEvent() const { return m_LastEvent; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    double GetLastInputTime() const { return m_LastInputTime; }
    // OnGUI calls since start (the sample's report).
    int GetCallCount() const { return m_CallCount; }

private:
    struct Record
    {
        IMGUIClient* client;
        int32_t order;
    };
    void CollectClients(std::vector<IMGUIClient*>& out);

    std::vector<IMGUIClient*> m_Registered;
    // The script behaviours' clients by instance ID: their IDs outlive a pass.
    std::unordered_map<int, std::unique_ptr<IMGUIClient>> m_ScriptClients;
    std::vector<IMGUIClient*> m_Clients;
    std::vector<Record> m_Records;
    Event m_LastEvent;
    bool m_MouseUsed = false;
    double m_LastInputTime = 0;
    int m_CallCount = 0;
};

// Null before the module's start-up and after its shutdown.
IMGUIManager* GetIMGUIManager();

namespace IMGUIModule
{
void ProcessQueuedInputEvents();
void Repaint();
void Startup();
void Shutdown();
} // namespace IMGUIModule

// The module's registration with the module registry.
void RegisterIMGUIModule();
