#pragma once
// The 2D physics module brought up the way engine start-up does it: the
// object model with the 2D classes, the module's manager, and the settings
// manager in its slot.
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Physics2D/Physics2DTimeSupport.h"

#include <gtest/gtest.h>

namespace physics2dtest
{
using namespace objecttest;

inline std::vector<ExtraClass> Physics2DClasses()
{
    std::vector<ExtraClass> classes = StandardTestClasses();
    classes.push_back(
        ClassOf<Physics2DSettings>(&Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass));
    classes.push_back(ClassOf<Collider2D>(&Collider2D::InitializeClass));
    classes.push_back(ClassOf<BoxCollider2D>());
    classes.push_back(ClassOf<Rigidbody2D>(&Rigidbody2D::InitializeClass));
    return classes;
}

class Physics2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectEngine(Physics2DClasses());
        Physics2DModuleInitialize();
        settings = static_cast<Physics2DSettings*>(CreateGameManager(kClassIDPhysics2DSettings));
        SetGameManager(kPhysics2DSettings, settings);
        StartClock(0.02f);
    }
    void TearDown() override
    {
        StopObjectEngine();
        Physics2DModuleCleanup();
        frames.Stop();
    }

    b2World& World() { return *GetPhysics2DWorld()->world; }
    Physics2DManager& Manager() { return *GetPhysics2DManager(); }

    // One frame of one fixed step as the player loop will run it: the
    // frame advance, then hook slot 8 while the fixed clock is current.
    void FixedStep()
    {
        frames.Frame(double(frames.Time().GetFixedTimestep()), [] { Physics2DFixedUpdateHook(); });
    }

    // The time manager in its slot with the given stored fixed step, its
    // clocks at 0 on the virtual platform clock.
    void StartClock(float fixedTimestep)
    {
        frames.Start();
        LoadTimeSettings(frames.Time(), fixedTimestep);
    }

    VirtualFrameClock frames;

    b2Body* AddBody(b2BodyType type, float x, float y, bool sensor = false, float half = 0.5f)
    {
        b2BodyDef definition;
        definition.type = type;
        definition.position.Set(x, y);
        b2Body* body = World().CreateBody(&definition);
        b2PolygonShape box;
        box.SetAsBox(half, half);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.isSensor = sensor;
        body->CreateFixture(&fixture);
        return body;
    }

    // A game object at (x, y) with a box of the given size and, when asked,
    // a body.
    GameObject* NewBox(const char* name, float x, float y, bool withBody, Vector2f size = Vector2f(1.0f, 1.0f))
    {
        GameObject* gameObject = NewGameObject(name);
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, 0.0f));
        if (withBody)
            AddComponent<Rigidbody2D>(*gameObject);
        BoxCollider2D* box = AddComponent<BoxCollider2D>(*gameObject);
        box->SetSize(size);
        return gameObject;
    }
    static BoxCollider2D* BoxOf(GameObject& gameObject)
    {
        return static_cast<BoxCollider2D*>(gameObject.FindComponent(kClassIDBoxCollider2D));
    }
    static Rigidbody2D* BodyOf(GameObject& gameObject)
    {
        return static_cast<Rigidbody2D*>(gameObject.FindComponent(kClassIDRigidbody2D));
    }

    Physics2DSettings* settings = nullptr;
};
} // namespace physics2dtest
