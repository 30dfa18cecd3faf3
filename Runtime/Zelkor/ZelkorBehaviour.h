#pragma once
// The component that runs one script: it owns the script object of a script
// class, receives the engine's lifecycle and per-frame calls and forwards
// them to the script's message methods through the class's method cache.
// Without a game object it hosts a scriptable object and keeps its own
// name. Its script's fields are transferred by the script-field serializer.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"

#include <string>

namespace AudioKit
{
class DSP;
}
class AudioCustomFilter;
struct Coroutine;
class GameObject;
class ZelkorScript;

class ZelkorBehaviour : public Behaviour
{
    ORVEX_OBJECT_CLASS(ZelkorBehaviour, Behaviour, 114)
public:
    ZelkorBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~ZelkorBehaviour() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    uint32_t GetSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(DeactivateOperation operation) override;

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Script instance.
    void SetScript(PPtr<ZelkorScript> script, ScriptingObjectPtr existing = nullptr);
    void SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existing = nullptr);
    void CopyScriptFrom(ZelkorBehaviour& source);
    // Just produced by the loader, before its data is read: the script
    // reference, and the instance of the script's class (none without a
    // script or class). Loads nothing.
    void SetupScript(int scriptInstanceID, ZelkorScript* script);
    PPtr<ZelkorScript> GetScript() const { return m_Script; }
    ScriptingObjectPtr GetInstance() const { return GetCachedScriptingObject(); }
    ScriptingClassPtr GetClass() const { return m_Cache ? m_Cache->klass : nullptr; }
    ZelkorScriptCache* GetScriptCache() const { return m_Cache; }
    int GetScriptType() const { return m_Cache ? m_Cache->scriptType : -1; }
    ScriptingMethodPtr GetMethod(int slot) const { return m_Methods ? m_Methods[slot].method : nullptr; }
    std::string GetScriptDisplayName() const;
    // A state-machine template never gets update, message or lifecycle calls.
    bool IsTemplate() const;
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsScriptableObject() const { return GetScriptType() == 1 || GetScriptType() == 2; }

    // Calls; an exception is logged with the behaviour as context.
    bool CallMethod(ScriptingMethodPtr method);
    bool CallMethodByName(const char* name);
    // One argument matched to the parameter, or the script side's
    // conversion; an enumerator result starts as a coroutine.
    // Gives the started coroutine, if any.
    Coroutine* CallMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    // 0 Update, 1 LateUpdate, 2 FixedUpdate (after the lazy start).
    void CallUpdateMethod(int index);
    // Whether that call goes the short way: the first one found the method
    // callable while the behaviour is in that manager's list (tests).
    bool IsFrameCallPrepared(int index) const { return m_FrameCalls[index].prepared != nullptr; }
    void CallLazyStart();
    void CallGUI();
    void CallRenderObject();
    // Before an unused scriptable object or state-machine behaviour goes.
    void PrepareForUnload();
    // The kit DSP of the behaviour's script audio filter, made on first
    // request when the class has "OnAudioFilterRead"; null otherwise. The
    // filter is bypassed while the behaviour is not enabled and active.
    AudioKit::DSP* GetOrCreateAudioCustomFilterDSP();
    AudioKit::DSP* GetAudioCustomFilterDSP() const;

    // The animated m_Enabled.
    float GetEnabledForAnimation() const { return GetEnabled() ? 1.0f : 0.0f; }
    void SetEnabledFromAnimation(float value) { SetEnabled(value > 0.001f || value < -0.001f); }

    // Coroutines (Coroutine.cpp).
    Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method);
    ScriptingObjectPtr StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByRecord(Coroutine* record);
    void StopAllCoroutines();
    Coroutine* FirstCoroutine() const { return m_Coroutines; }

    // Delayed calls by name (Invoke).
    void InvokeDelayed(const char* name, float delay, float repeatRate);
    void CancelInvoke(const char* name);
    void CancelAllInvokes();
    bool IsInvoking(const char* name) const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    friend struct Coroutine;
    friend void LinkCoroutine(ZelkorBehaviour&, Coroutine&);
    friend void UnlinkCoroutine(Coroutine&);

    // One per-frame call (indexed as CallUpdateMethod): the node of its
    // manager's list and, next to it, the method a call in that list makes
    // without the checks of the first one. The pair sits at the front of
    // the behaviour's members, near the object's header, so that a pass
    // touches few cache lines per behaviour.
    struct FrameCall
    {
        explicit FrameCall(Behaviour* owner) : node(owner) {}
        BehaviourListNode node;
        ScriptingMethodPtr prepared = nullptr;
    };
    void CallFrameMethod(int index);
    void PrepareFrameCall(int index, ScriptingMethodPtr method);
    void ForgetFrameCalls();

    void ApplyScript(PPtr<ZelkorScript> script, ScriptingObjectPtr existing, bool loading);
    // On the loading thread only objects live or pending count.
    ZelkorScript* ResolveScript(bool loading) const;
    void RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr existing, ZelkorScript* script);
    void ReleaseScriptInstance();
    void CallAwake();
    bool ScriptAlive() const;
    bool GameObjectActive() const;
    void LeaveLists();
    // Into the image filters of the camera on this game object, when the
    // script has "OnRenderImage".
    void JoinImageFilters();
    void CancelLazyStart();
    void ReportMissingScriptClass() const;

    FrameCall m_FrameCalls[3];
    PPtr<ZelkorScript> m_Script;
    EngineString m_Name;
    ZelkorScriptCache* m_Cache = nullptr;
    ScriptMethodEntry* m_Methods = nullptr;
    Coroutine* m_Coroutines = nullptr;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
    // Joined the image filters of its camera and not left them since.
    bool m_InImageFilters = false;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
};

// The GUI and render-object lists, walked by their modules.
void CallGUIBehaviours();
void CallRenderObjectBehaviours();

// Send to every script of an active game object that has the method (also
// disabled ones); whether any receiver was found.
bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);

// The loader's hook: SetupScript with the found object when it is a script.
bool SetUpLoadedBehaviourScriptOf(Object* behaviour, int scriptInstanceID, Object* script);
