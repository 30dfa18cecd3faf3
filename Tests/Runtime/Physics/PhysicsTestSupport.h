#pragma once
// The 3D physics module under test: the object model with the physics
// classes, the physics manager woken in its slot, and game objects made the
// way loading makes them.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace physicstest
{
class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override { StartPhysics({}); }
    void TearDown() override { TearDownObjectModel(); }

    // The physics classes, then `extra`.
    void StartPhysics(const std::vector<ExtraClass>& extra)
    {
        std::vector<ExtraClass> classes{
            ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
            ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(), ClassOf<SphereCollider>(),
            ClassOf<Rigidbody>(&Rigidbody::InitializeClass)};
        classes.insert(classes.end(), extra.begin(), extra.end());
        BringUpObjectModel(classes);
        manager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
        SetGameManager(kPhysicsManager, manager);
        manager->WakeAfterLoad(kAwakeFromLoader);
    }

    // An active game object with a transform at `at` (world), under
    // `parent` when given; `extraComponentClassID` (when not 0) is added
    // before activation.
    GameObject* NewObject(const char* name, const Vector3f& at = Vector3f(0, 0, 0), GameObject* parent = nullptr,
                          int extraComponentClassID = 0)
    {
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        go->SetName(name);
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        if (parent)
            go->GetTransform()->SetParent(parent->GetTransform());
        go->GetTransform()->SetPosition(at);
        if (extraComponentClassID != 0)
            AddComponentToGameObject(*go, extraComponentClassID);
        go->Activate();
        return go;
    }
    GameObject* NewChild(const char* name, GameObject* parent) { return NewObject(name, Vector3f(0, 0, 0), parent); }

    // A component made in code and woken.
    template <class T> T* Add(GameObject& go)
    {
        T* c = static_cast<T*>(AddComponentToGameObject(go, T::kClassID));
        c->WakeAfterLoad(kAwakeMadeInCode);
        return c;
    }

    PhysicsManager* manager = nullptr;
};
} // namespace physicstest
