#pragma once
// The bridge with text assets and a resource manager in slot 12, for the
// resource, text asset, rect transform, colour, operation and bundle tests.
// It leaves the text asset's header out: the bundle's header declares a
// class ID of its own under the same name.
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <memory>
#include <string>

namespace resourcestest
{
using namespace objecttest;

ExtraClass TextAssetClass();
// A text asset with the bytes.
Object* MakeTextAsset(const char* name, const std::string& bytes);

class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(TextAssetClass());
        StartObjectEngine(classes);
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        resources = static_cast<ResourceManager*>(CreateGameManager(kClassIDResourceManager));
        SetGameManager(kResourceManager, resources);
        manager = std::make_unique<ScriptingManager>();
        ConsoleCapture quiet; // the engine's full table misses most classes here
        StartScriptBridge(*manager);
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        StopObjectEngine();
        StopScriptBridge();
        manager.reset();
    }

    static Object* Text(const char* name, const std::string& bytes) { return MakeTextAsset(name, bytes); }
    void Add(const char* key, Object& object) { resources->GetContainer().emplace(key, PPtr<Object>(&object)); }

    template <class T> static T* ScriptOf(Object* object)
    {
        return static_cast<T*>(ToZelkor(GetOrCreateScriptObject(object)));
    }
    static System::String* S(const char* text) { return System::String::New(text); }

    ResourceManager* resources = nullptr;
    std::unique_ptr<ScriptingManager> manager;
};

template <class E, class F> std::string MessageOf(F&& call)
{
    return bridgetest::RaisedMessage<E>(std::forward<F>(call));
}
} // namespace resourcestest
