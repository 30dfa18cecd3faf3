/*
 * Brings up the collector, the script runtime, the object model and the script bridge on the first
 * EnsureRig call, then hands every caller the same Rig. The Rig pairs engine pointers with their
 * script-side counterparts for one leaf object, so a benchmark can time the same operation from
 * either side. MakeGameObject builds the three objects of the hierarchy and can be used for more,
 * but only after EnsureRig, because it needs the registered classes. Callers should fetch the rig
 * before their timed loop, or the first one measures the bring-up.
 */
#pragma once
// The script runtime, the object model and the bridge, brought up once for
// every benchmark of the program, with a game object three levels deep.
#include "Runtime/Camera/Camera.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gc/gc.h>

namespace scriptingapibench
{
// Discards the message and its arguments. It is meant to be installed only for a short stretch,
// since real errors vanish with the rest.
inline int Quiet(int, const char*, va_list)
{
    return 0;
}

struct Rig
{
    Transform* engine = nullptr;
    OrvexEngine::Transform* script = nullptr;
    GameObject* engineGameObject = nullptr;
    OrvexEngine::GameObject* scriptGameObject = nullptr;
};

inline GameObject* MakeGameObject()
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // The Transform is added before the wake and the activation, so both act on an object that
    // already has one. Callers rely on this too, as they ask for GetTransform() straight away.
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    return gameObject;
}

inline Rig& EnsureRig()
{
    // Nothing inside this lambda may call EnsureRig, because re-entering the initialisation of a
    // static is undefined behaviour. MakeGameObject is fine here as it does not depend on the rig.
    static Rig s_Rig = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ScriptingAPIBenchmarks");
        // The physics classes, so the raycasts have a scene to query.
        // The camera classes, so the camera conversions have a camera.
        BringUpObjectModel({ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
                            ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
                            ClassOf<SphereCollider>(), ClassOf<Rigidbody>(&Rigidbody::InitializeClass),
                            // The shader and material assets, for the material benchmarks.
                            ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<TextAsset>(),
                            ClassOf<Shader>(), ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                            ClassOf<Mesh>(), ClassOf<RenderTexture>(), ClassOf<Camera>(&Camera::InitializeClass)});
        auto* physics = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
        SetGameManager(kPhysicsManager, physics);
        physics->WakeAfterLoad(kAwakeFromLoader);
        // Allocated on the heap and not deleted, so no static destructor tears the manager down at
        // exit while the bridge may still refer to it.
        static ScriptingManager* s_Manager = new ScriptingManager();
        SetConsoleHandler(&Quiet); // the full common table misses most classes here
        StartScriptBridge(*s_Manager);
        SetConsoleHandler(nullptr);
        Transform* top = MakeGameObject()->GetTransform();
        Transform* middle = MakeGameObject()->GetTransform();
        Transform* leaf = MakeGameObject()->GetTransform();
        middle->SetParent(top);
        leaf->SetParent(middle);
        // The root carries the position and the middle object the 30 degree turn, while the leaf
        // gets no local change of its own. The leaf's world transform therefore depends on both
        // parents.
        top->SetPosition(Vector3f(1, 2, 3));
        middle->SetLocalEulerAngles(Vector3f(0, 30, 0));
        Rig rig;
        rig.engine = leaf;
        // The cast is unchecked, so the script object made for the leaf must really be a script
        // Transform.
        rig.script = static_cast<OrvexEngine::Transform*>(ToZelkor(GetOrCreateScriptObject(leaf)));
        rig.engineGameObject = leaf->GetGameObjectPtr();
        rig.scriptGameObject =
            static_cast<OrvexEngine::GameObject*>(ToZelkor(GetOrCreateScriptObject(rig.engineGameObject)));
        return rig;
    }();
    return s_Rig;
}
} // namespace scriptingapibench
