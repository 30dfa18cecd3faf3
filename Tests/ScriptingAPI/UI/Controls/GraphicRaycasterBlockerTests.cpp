// The graphic raycaster's blockers on a camera-space canvas: 3D and 2D
// colliders between the camera and a graphic stop its hit, colliders behind
// it do not.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/GraphicRaycaster.h"
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace uigraphicstest;
using api::BlockingObjectsMode;
using api::Graphic;
using api::GraphicRaycaster;

// The pointer: right of the screen's centre, so the ray leans along x and
// its 2D shadow (x, y only) has a direction.
constexpr float kPointerX = 600, kPointerY = 300;

// Holds one fixed pointer ray for the whole test. SetUp builds the camera, canvas and panel and
// stores the ray, Box3DAt and Box2DAt place colliders relative to that ray, and Cast asks the
// raycaster again under a given blocking mode. Moving the camera or canvas after SetUp would leave
// the stored ray pointing somewhere else than the raycaster's own.
class GraphicRaycasterBlockerTest : public UIGraphicsTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        UIGraphicsTest::AddMoreClasses(classes);
        for (const ExtraClass& extra :
             {ClassOf<Physics2DSettings>(&Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass),
              ClassOf<Collider2D>(&Collider2D::InitializeClass), ClassOf<BoxCollider2D>(),
              ClassOf<Rigidbody2D>(&Rigidbody2D::InitializeClass)})
            classes.push_back(extra);
    }
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        // The 2D module and its settings manager have to exist before a test adds a 2D collider,
        // so both come before the scene is built.
        Physics2DModuleInitialize();
        SetGameManager(kPhysics2DSettings, CreateGameManager(kClassIDPhysics2DSettings));
        viewer = NewCamera();
        canvas = NewCanvas();
        auto* engineCanvas = static_cast<Canvas*>(canvas->FindComponent(Canvas::kClassID));
        engineCanvas->SetRenderMode(kCanvasCameraMode);
        engineCanvas->SetCamera(static_cast<Camera*>(viewer->FindComponent(kClassIDCamera)));
        // Brings the canvas rect up to date once the mode and camera are set, before the panel is
        // created under it.
        engineCanvas->UpdateCanvasRectTransform(true);
        raycaster = AddScript<GraphicRaycaster>(*canvas);
        panel = NewGraphic<Graphic>("panel", canvas, 1000, 800);
        record = zelkor::New<api::PointerEventRecord>(nullptr);
        record->screenPosition = api::Vector2(kPointerX, kPointerY);
        hits = api::UIRaycastHitList::New();
        // The rebuild followed by the canvas update gives the panel its draw depth. A graphic
        // whose depth is still -1 is never hit, so without these two steps every cast would return
        // 0.
        RunRebuilds();
        engineCanvas->UpdateCanvas();
        // Taken from the same screen point as the event record, so a box placed on this ray lies
        // on the line the raycaster tests.
        ray = static_cast<Camera*>(viewer->FindComponent(kClassIDCamera))
                  ->ScreenPointToRay(Vector2f(kPointerX, kPointerY));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base goes first, while the 2D module that its remaining
        // colliders belong to is still running.
        UIGraphicsTest::TearDown();
        Physics2DModuleCleanup();
    }

    // Distance of the panel along the (normalized) pointer ray.
    float PanelDistance()
    {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. On a miss
        // the result is 0, which fails the caller's lower bound. The raycaster is left in mode
        // None.
        EXPECT_EQ(Cast(BlockingObjectsMode::None), 1);
        return hits->Count() ? (*hits)[0].distance : 0;
    }
    int32_t Cast(BlockingObjectsMode mode)
    {
        // The mode stays set on the raycaster after the call. The list is cleared because
        // RaycastPass appends to it, so the returned count belongs to this cast alone.
        raycaster->set_blockingObjects(mode);
        hits->Clear();
        raycaster->RaycastPass(record, hits);
        return hits->Count();
    }
    // The direction is normalized so that the argument is a distance in world units, the same
    // measure as the hit's distance.
    Vector3f PointOnRay(float distance) { return ray.m_Origin + Normalize(ray.m_Direction) * distance; }
    // A unit box collider centred on the ray at that distance.
    void Box3DAt(float distance)
    {
        GameObject* box = NewBox("box", 0);
        box->GetTransform()->SetPosition(PointOnRay(distance));
    }
    // A unit 2D box on the ray's x, y shadow, that far from the ray's origin in the plane.
    void Box2DAt(float planeDistance)
    {
        // Length of the direction's x, y part, used to turn it into a unit vector in the plane. It
        // would be 0 for a ray straight along z, and the divisions below would fail; the
        // off-centre pointer prevents that.
        const float length = std::sqrt(ray.m_Direction.x * ray.m_Direction.x + ray.m_Direction.y * ray.m_Direction.y);
        const Vector2f along(ray.m_Direction.x / length, ray.m_Direction.y / length);
        GameObject* box = objecttest::NewGameObject("box2d");
        box->GetTransform()->SetPosition(
            Vector3f(ray.m_Origin.x + along.x * planeDistance, ray.m_Origin.y + along.y * planeDistance, 0));
        AddComponentToGameObject(*box, kClassIDBoxCollider2D);
    }

    GameObject* viewer = nullptr;
    GameObject* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    Graphic* panel = nullptr;
    api::PointerEventRecord* record = nullptr;
    api::UIRaycastHitList* hits = nullptr;
    Ray ray{};
};

TEST_F(GraphicRaycasterBlockerTest, WithoutBlockersTheCameraCanvasGraphicIsHitAtItsDistance)
{
    const float distance = PanelDistance();
    // Leaves room for the unit boxes: at 0.5 of more than 50 units a box centre is over 25 units
    // from both the camera and the panel.
    EXPECT_GT(distance, 50);
    for (BlockingObjectsMode mode :
         {BlockingObjectsMode::Colliders3D, BlockingObjectsMode::Colliders2D, BlockingObjectsMode::AllColliders})
        EXPECT_EQ(Cast(mode), 1) << int(mode);
}

TEST_F(GraphicRaycasterBlockerTest, ColliderInFrontBlocksAndBehindDoesNot)
{
    struct Case
    {
        const char* what;
        BlockingObjectsMode mode;
        // The 3D fraction is measured along the ray, the 2D one along its shadow in the plane. The
        // shadow is shorter than the ray, so a 2D box needs a small fraction such as 0.1 to count
        // as in front.
        float box3D, box2D; // fractions of the panel's distance; 0 for none
        int32_t hits;
    };
    using M = BlockingObjectsMode;
    // The single-kind rows show that a mode ignores colliders of the other kind. In the last row
    // both kinds are present: the 3D box at half the distance would block, but the 2D box at 1.5
    // sets the limit, so the panel is still hit.
    const Case cases[] = {
        {"3D in front", M::Colliders3D, 0.5f, 0, 0},
        {"3D behind", M::Colliders3D, 1.5f, 0, 1},
        {"3D in front, 2D mode", M::Colliders2D, 0.5f, 0, 1},
        {"2D in front", M::Colliders2D, 0, 0.1f, 0},
        {"2D behind", M::Colliders2D, 0, 1.5f, 1},
        {"2D in front, 3D mode", M::Colliders3D, 0, 0.1f, 1},
        {"both: 3D in front", M::AllColliders, 0.5f, 0, 0},
        {"both: 2D in front", M::AllColliders, 0, 0.1f, 0},
        {"both: 3D and 2D behind", M::AllColliders, 1.5f, 1.5f, 1},
        {"both: a farther 2D hit decides", M::AllColliders, 0.5f, 1.5f, 1},
    };
    const float distance = PanelDistance();
    for (const Case& c : cases)
    {
        if (c.box3D > 0)
            Box3DAt(distance * c.box3D);
        if (c.box2D > 0)
            Box2DAt(distance * c.box2D);
        EXPECT_EQ(Cast(c.mode), c.hits) << c.what;
        if (c.hits == 1)
        {
            EXPECT_EQ((*hits)[0].get_gameObject(), panel->get_gameObject()) << c.what;
        }
        // Clear the colliders for the next case.
        for (int classID : {int(kClassIDBoxCollider), int(kClassIDBoxCollider2D)})
        {
            // IDs are collected first and looked up again one by one, so an object that is already
            // gone gives null and is skipped. A box left over would block the rows that follow.
            dynamic_array<int> ids;
            Object::FindObjectIDsOfType(classID, ids, false);
            for (int id : ids)
                if (auto* component = static_cast<::Component*>(FindLiveObject(id)))
                    DestroyObjectHighLevel(component->GetGameObjectPtr());
        }
    }
}

} // namespace
