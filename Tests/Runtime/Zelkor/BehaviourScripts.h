#pragma once
// Game-like scripts of the script-manager tests (image "ZelkorBridgeTests").
// They report what the engine calls into a journal of plain text.
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/ScriptableObject.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <string>
#include <vector>

namespace BridgeTests
{

std::vector<std::string>& ScriptJournal();
inline void Report(const std::string& entry)
{
    ScriptJournal().push_back(entry);
}

class Lifecycle : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Lifecycle, OrvexEngine::ZelkorBehaviour)
    void Awake() { Report("Awake"); }
    void OnEnable() { Report("OnEnable"); }
    void Start() { Report("Start"); }
    void Update() { Report("Update"); }
    void LateUpdate() { Report("LateUpdate"); }
    void FixedUpdate() { Report("FixedUpdate"); }
    void OnDisable() { Report("OnDisable"); }
    void OnDestroy() { Report("OnDestroy"); }
    void OnApplicationQuit() { Report("OnApplicationQuit"); }
    void Ping() { Report("Ping"); }
    void Take(int32_t value) { Report("Take " + std::to_string(value)); }
};

// Hides the base's Update.
class DerivedLifecycle : public Lifecycle
{
    ZELKOR_CLASS(DerivedLifecycle, Lifecycle)
    void Update() { Report("Derived Update"); }
};

// Raises from every Update.
class FailingUpdate : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(FailingUpdate, OrvexEngine::ZelkorBehaviour)
    void Update();
};

// Its Update switches the target game object off, when it has one.
class Deactivator : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Deactivator, OrvexEngine::ZelkorBehaviour)
    void Update()
    {
        Report("Deactivator Update");
        if (target)
            target->SetActive(false);
    }
    zelkor::EngineRef<OrvexEngine::GameObject> target;
};

class BadMessages : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(BadMessages, OrvexEngine::ZelkorBehaviour)
    void Update(int32_t) {}
    System::Collections::IEnumerator* Awake();
};

class CoroutineStart : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CoroutineStart, OrvexEngine::ZelkorBehaviour)
    void Main() { Report("Main"); }
    System::Collections::IEnumerator* Start();
    void Update() { Report("Update"); }
};

class AwakeDisabler : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AwakeDisabler, OrvexEngine::ZelkorBehaviour)
    void Awake()
    {
        Report("Awake");
        set_enabled(false);
    }
    void OnEnable() { Report("OnEnable"); }
};

// An engine-namespace class of the tests' image, which engine lookups skip.
class SecondImageClass : public System::Object
{
    ZELKOR_CLASS(SecondImageClass, System::Object)
};

// A request class with fields of its own before the base's pointer is read.
class RequestHandle : public OrvexEngine::AsyncOperation
{
    ZELKOR_CLASS(RequestHandle, OrvexEngine::AsyncOperation)
public:
    System::Object* asset;
    int32_t extra;
};

// Coroutines started by name from the tests.
class Routines : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Routines, OrvexEngine::ZelkorBehaviour)
    System::Collections::IEnumerator* EndOfFrame();
    System::Collections::IEnumerator* NextFrame();
    System::Collections::IEnumerator* Seconds();
    System::Collections::IEnumerator* FixedStep();
    System::Collections::IEnumerator* Instant();
    System::Collections::IEnumerator* Ticker(System::String* name);
    System::Collections::IEnumerator* AwaitFinished();
    System::Collections::IEnumerator* AwaitShared();
    System::Collections::IEnumerator* Chain(int32_t depth);
    System::Collections::IEnumerator* Throws();
    System::Collections::IEnumerator* AwaitOperation();
    System::Collections::IEnumerator* AwaitDownload();

    OrvexEngine::Coroutine* shared;
    OrvexEngine::YieldInstruction* operation;
    System::Object* download;
};

class DataAsset : public OrvexEngine::ScriptableObject
{
    ZELKOR_CLASS(DataAsset, OrvexEngine::ScriptableObject)
    void Awake() { Report("Data Awake"); }
    void OnEnable() { Report("Data OnEnable"); }
    void OnDisable() { Report("Data OnDisable"); }
};

// An image filter: reports each call.
class RenderImageFilter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RenderImageFilter, OrvexEngine::ZelkorBehaviour)
    void OnRenderImage(OrvexEngine::RenderTexture* source, OrvexEngine::RenderTexture* destination)
    {
        Report(std::string("OnRenderImage ") + (source != nullptr ? "source" : "none") + " " +
               (destination != nullptr ? "destination" : "none"));
    }
};

// The same filter, its class marked to run after the opaque geometry.
class OpaqueImageFilter : public RenderImageFilter
{
    ZELKOR_CLASS(OpaqueImageFilter, RenderImageFilter)
};

// The same filter, its class marked to leave an LDR image.
class LDRImageFilter : public RenderImageFilter
{
    ZELKOR_CLASS(LDRImageFilter, RenderImageFilter)
};

} // namespace BridgeTests
