// Transform.position read and written through the scripting API beside the
// same engine calls made directly, on a transform two levels down.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

namespace
{
int Quiet(int, const char*, va_list)
{
    return 0;
}

struct Rig
{
    Transform* engine = nullptr;
    OrvexEngine::Transform* script = nullptr;
};

GameObject* MakeGameObject()
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    return gameObject;
}

Rig& EnsureRig()
{
    static Rig s_Rig = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ScriptingAPIBenchmarks");
        BringUpObjectModel();
        static ScriptingManager* s_Manager = new ScriptingManager();
        SetConsoleHandler(&Quiet); // the full common table misses most classes here
        StartScriptBridge(*s_Manager);
        SetConsoleHandler(nullptr);
        Transform* top = MakeGameObject()->GetTransform();
        Transform* middle = MakeGameObject()->GetTransform();
        Transform* leaf = MakeGameObject()->GetTransform();
        middle->SetParent(top);
        leaf->SetParent(middle);
        top->SetPosition(Vector3f(1, 2, 3));
        middle->SetLocalEulerAngles(Vector3f(0, 30, 0));
        Rig rig;
        rig.engine = leaf;
        rig.script = static_cast<OrvexEngine::Transform*>(ToZelkor(GetOrCreateScriptObject(leaf)));
        return rig;
    }();
    return s_Rig;
}

void TransformPositionGet_Script(benchmark::State& state)
{
    OrvexEngine::Transform* script = EnsureRig().script;
    for (auto _ : state)
        benchmark::DoNotOptimize(script->get_position());
}
BENCHMARK(TransformPositionGet_Script);

void TransformPositionGet_Engine(benchmark::State& state)
{
    Transform* engine = EnsureRig().engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->GetPosition());
}
BENCHMARK(TransformPositionGet_Engine);

void TransformPositionSet_Script(benchmark::State& state)
{
    OrvexEngine::Transform* script = EnsureRig().script;
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.5f;
        script->set_position(OrvexEngine::Vector3(x, 1.0f, 2.0f));
    }
}
BENCHMARK(TransformPositionSet_Script);

void TransformPositionSet_Engine(benchmark::State& state)
{
    Transform* engine = EnsureRig().engine;
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.5f;
        engine->SetPosition(Vector3f(x, 1.0f, 2.0f));
    }
}
BENCHMARK(TransformPositionSet_Engine);
} // namespace
