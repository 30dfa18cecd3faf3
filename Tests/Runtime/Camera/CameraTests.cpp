/*
 * Checks a camera's own state without rendering: viewport and aspect, value clamping, projections
 * and point conversions, stored fields, and its place in the render manager. Two small structs
 * play the part of older stored data; they are converted into a live camera, which keeps its own
 * values for fields they lack. Many expected numbers rest on the fixture's 800 x 600 screen and on
 * the defaults of 60 degrees field of view, near 0.3 and orthographic size 5.
 */
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <cmath>
#include <limits>

using namespace cameratest;

namespace
{
// Camera data from before "orthographic" had its current name.
struct OldCameraData
{
    // Both values differ from a new camera's, so finding them after the load proves they were
    // read.
    bool orthographic = true;
    float size = 3.0f;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The old spelling is the point of the test, so it must stay exactly as it is.
        transfer.Transfer(orthographic, "is ortho graphic");
        // The bool takes one byte, and the alignment puts the float after it back on its boundary.
        transfer.Align();
        transfer.Transfer(size, "orthographic size");
    }
};

// A stored form holding only a depth.
struct StoredDepth
{
    // Differs from the default depth of 0, so a read that took effect is visible.
    float m_Depth = 10.0f;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Depth); }
};

void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST_F(CameraTest, DefaultsAndTheViewportClippedToTheTarget)
{
    Camera* camera = NewCamera("viewer");
    EXPECT_EQ(camera->GetClassIDVirtual(), 20);
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetClearFlags(), 1u);
    EXPECT_FLOAT_EQ(camera->GetFov(), 60.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 800.0f / 600.0f);

    camera->SetNormalizedViewportRect(Rectf(-0.25f, 0.5f, 1.0f, 1.0f));
    // Across, -0.25 to 0.75 of 800 is -200 to 600, clipped to 0 to 600. Upwards, 0.5 to 1.5 of 600
    // is 300 to 900, clipped to 300 to 600. The aspect follows the clipped size, 600 / 300 = 2.
    ExpectRect(camera->GetScreenViewportRect(), 0.0f, 300.0f, 600.0f, 300.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
    camera->SetNormalizedViewportRect(Rectf(1.5f, 0.0f, 1.0f, 1.0f));
    // The left edge, 1.5 x 800 = 1200, lies beyond the screen. The width stops at 0 instead of
    // going negative, and the aspect becomes 0.
    ExpectRect(camera->GetScreenViewportRect(), 1200.0f, 0.0f, 0.0f, 600.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 0.0f);

    // A target texture gives the size.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    camera->SetTargetTexture(NewRenderTexture(256, 64));
    ExpectRect(camera->GetScreenViewportRect(), 0.0f, 0.0f, 128.0f, 64.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
    // An aspect set by hand outlasts viewport changes: the full 256 x 64 target would otherwise
    // give 4.
    camera->SetAspect(0.5f);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 0.5f);
}

TEST_F(CameraTest, ConsistencyClampsNearFarAndPathAndReplacesNonFiniteValues)
{
    Camera* camera = NewCamera("viewer");
    camera->SetNear(0.0f);
    camera->SetFar(0.0f);
    camera->SetRenderingPath(7);
    camera->CheckConsistency();
    // A perspective camera needs a near plane above zero, so 0 is raised to 0.01, and far is then
    // kept beyond it at 0.02. The rendering path is clamped at both ends, 7 to 3 here and -4 to -1
    // below.
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 0.02f);
    EXPECT_EQ(camera->GetStoredRenderingPath(), 3);

    camera->SetOrthographic(true);
    camera->SetNear(-2.0f);
    camera->SetFar(10.0f);
    camera->SetRenderingPath(-4);
    camera->CheckConsistency();
    // An orthographic camera may have its near plane behind it, so -2 is kept.
    EXPECT_FLOAT_EQ(camera->GetNear(), -2.0f);
    EXPECT_EQ(camera->GetStoredRenderingPath(), -1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    camera->SetOrthographic(false);
    // Non-finite values are replaced by the defaults instead of clamped, since NaN has no nearest
    // valid value. All fields are spoiled in each pass, so one bad value cannot hide behind
    // another.
    for (float bad : {nan, inf, -inf})
    {
        camera->SetNear(bad);
        camera->SetFar(bad);
        camera->SetFov(bad);
        camera->SetOrthographicSize(bad);
        camera->SetDepth(bad);
        camera->SetNormalizedViewportRect(Rectf(bad, 0.0f, 1.0f, 1.0f));
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(camera->GetNear(), 0.3f) << bad;
        EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f) << bad;
        EXPECT_FLOAT_EQ(camera->GetFov(), 60.0f) << bad;
        EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 5.0f) << bad;
        EXPECT_FLOAT_EQ(camera->GetDepth(), 0.0f) << bad;
        EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 1.0f, 1.0f)) << bad;
        // The matrix is derived from these fields, so finite entries show that no bad value
        // survived in it.
        const Matrix4x4f& clip = camera->GetWorldToClipMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(clip[i])) << bad;
    }
}

TEST_F(CameraTest, ProjectionAndPointConversionsRoundTrip)
{
    Camera* camera = NewCamera("viewer");
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // The camera looks down its transform's +z.
    ExpectNear(camera->WorldToScreenPoint(Vector3f(1.0f, 2.0f, 13.0f)), Vector3f(400.0f, 300.0f, 10.0f));
    // The third component of a screen point is the distance along the view direction in world
    // units, not a depth buffer value, so 10 leads back to z = 3 + 10.
    ExpectNear(camera->ScreenToWorldPoint(Vector3f(400.0f, 300.0f, 10.0f)), Vector3f(1.0f, 2.0f, 13.0f));
    const Vector3f corner = camera->ScreenToWorldPoint(Vector3f(800.0f, 600.0f, 5.0f));
    // The tolerance is wider here because these are pixels, where a small world error grows.
    ExpectNear(camera->WorldToScreenPoint(corner), Vector3f(800.0f, 600.0f, 5.0f), 1e-2f);
    ExpectNear(camera->WorldToViewportPoint(corner), Vector3f(1.0f, 1.0f, 5.0f), 1e-4f);
    // tan(30°) × 5 at the top edge.
    EXPECT_NEAR(corner.y - 2.0f, 5.0f * std::tan(30.0f * 3.14159265f / 180.0f), 1e-3f);

    Vector3f out;
    // The camera's own position is at view distance 0 and has no projection, so this overload
    // reports failure through its result.
    EXPECT_FALSE(camera->WorldToScreenPoint(Vector3f(1.0f, 2.0f, 3.0f), out));
    const Ray ray = camera->ScreenPointToRay(Vector2f(400.0f, 300.0f));
    // Rays start on the near plane, not at the camera: 3 + 0.3 = 3.3.
    ExpectNear(ray.m_Origin, Vector3f(1.0f, 2.0f, 3.3f));
    ExpectNear(ray.m_Direction, Vector3f(0.0f, 0.0f, 1.0f));

    camera->SetOrthographic(true);
    const Ray flat = camera->ScreenPointToRay(Vector2f(800.0f, 300.0f));
    // In orthographic mode the origin moves across the view while the direction stays the same.
    // The right edge lies 5 x 4/3, about 6.67, from the center.
    ExpectNear(flat.m_Origin, Vector3f(1.0f + 5.0f * 800.0f / 600.0f, 2.0f, 3.3f));
    ExpectNear(flat.m_Direction, Vector3f(0.0f, 0.0f, 1.0f));
    // This is the full width, twice the half width above, and in orthographic mode it doesn't grow
    // with distance.
    EXPECT_NEAR(camera->GetFrustumWidthAtFar(), 10.0f * 800.0f / 600.0f, 1e-3f);

    // Moving the transform dirties the view.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    // A view matrix still cached from the earlier position would show a translation here.
    ExpectNear(camera->GetWorldToCameraMatrix().GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(CameraTest, ACustomProjectionCullsWithItOnlyWithoutObliqueTerms)
{
    Camera* camera = NewCamera("viewer");
    const Matrix4x4f regular = camera->GetProjectionMatrix();

    Matrix4x4f custom;
    custom.SetPerspective(30.0f, 1.0f, 1.0f, 50.0f);
    camera->SetProjectionMatrix(custom);
    EXPECT_FALSE(camera->IsImplicitProjection());
    EXPECT_EQ(camera->GetCullingProjectionMatrix().Get(0, 0), custom.Get(0, 0));
    // Near and far are recovered from the matrix itself, 1 and 50, while the camera's fields still
    // hold their defaults.
    EXPECT_NEAR(camera->GetProjectionNear(), 1.0f, 1e-4f);
    EXPECT_NEAR(camera->GetProjectionFar(), 50.0f, 1e-2f);

    Matrix4x4f oblique = custom;
    // One term off the diagonal is enough. Rendering keeps the matrix as given, but culling falls
    // back to the projection built from the camera's fields, which is why it is compared with
    // regular.
    oblique.Get(2, 0) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_EQ(camera->GetProjectionMatrix().Get(2, 0), 0.25f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera->GetCullingProjectionMatrix()[i], regular[i]) << i;
    // Off-diagonal terms: the fields answer.
    EXPECT_FLOAT_EQ(camera->GetProjectionNear(), 0.3f);

    camera->ResetProjectionMatrix();
    EXPECT_TRUE(camera->IsImplicitProjection());
    EXPECT_EQ(camera->GetProjectionMatrix().Get(0, 0), regular.Get(0, 0));
}

TEST_F(CameraTest, OldOrthographicNameLoadsIntoOrthographic)
{
    Camera* camera = NewCamera("viewer");
    OldCameraData old;
    convertingtest::ConvertIntoObject(old, *camera);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 3.0f);
}

TEST_F(CameraTest, StoredFieldsFollowTheBehaviourInOrder)
{
    Camera* camera = NewCamera("viewer");
    TypeTree tree;
    // Describes the fields as a tree instead of writing their values, so names, types and flags
    // can be checked without data.
    TypeTreeTransfer describe(tree, 0);
    camera->VirtualTransfer(describe);
    std::vector<std::string> names;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.NextSibling())
        names.push_back(field.Name());
    const std::vector<std::string> expected = {"m_ClearFlags",
                                               "m_BackGroundColor",
                                               "m_NormalizedViewPortRect",
                                               "near clip plane",
                                               "far clip plane",
                                               "field of view",
                                               "orthographic",
                                               "orthographic size",
                                               "m_Depth",
                                               "m_CullingMask",
                                               "m_RenderingPath",
                                               "m_TargetTexture",
                                               "m_TargetDisplay",
                                               "m_TargetEye",
                                               "m_HDR",
                                               "m_OcclusionCulling",
                                               "m_StereoConvergence",
                                               "m_StereoSeparation",
                                               "m_StereoMirrorMode",
                                               "m_ClearStencilAfterLightingPass"};
    ASSERT_GE(names.size(), expected.size());
    // Only the tail is compared, because the fields of the base classes come first and are not
    // this test's concern.
    EXPECT_EQ(std::vector<std::string>(names.end() - expected.size(), names.end()), expected);
    EXPECT_EQ(std::string(tree.Root().Type()), "Camera");
    for (const char* flagged : {"m_ClearFlags", "field of view"})
        EXPECT_EQ(FindFieldByPath(tree.Root(), flagged).GetNode()->m_MetaFlag & 2048u, 2048u) << flagged;
    // The mask is stored as a structure with an m_Bits child, not as a bare integer, and readers
    // of stored data depend on that shape.
    EXPECT_EQ(std::string(FindFieldByPath(tree.Root(), "m_CullingMask").Type()), "BitField");
    EXPECT_FALSE(FindFieldByPath(tree.Root(), "m_CullingMask.m_Bits").IsNull());
}

TEST_F(CameraTest, TheStencilClearFlagRoundTripsAndOldDataReadsItClear)
{
    Camera* source = NewCamera("source");
    source->SetClearStencilAfterLightingPass(true);
    convertingtest::StoredSample layout;
    // A converting read needs both halves: the tree that describes the layout and the bytes
    // written in that layout.
    TypeTreeTransfer describe(layout.tree, 0);
    source->VirtualTransfer(describe);
    MemoryCacheWriter sink(layout.bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    source->VirtualTransfer(write);
    // Writing has to be completed before the bytes are read back below.
    write.GetCachedWriter().CompleteWriting();

    Camera* copy = NewCamera("copy");
    // The copy must start with the flag clear, or the later check would prove nothing about the
    // read.
    EXPECT_FALSE(copy->GetClearStencilAfterLightingPass());
    convertingtest::ReadConverted(layout, [&](TypeCheckedReadTransfer& transfer) { copy->VirtualTransfer(transfer); });
    EXPECT_TRUE(copy->GetClearStencilAfterLightingPass());

    // Stored before the flag existed: a fresh camera keeps it clear.
    Camera* old = NewCamera("old");
    StoredDepth stored;
    convertingtest::ConvertIntoObject(stored, *old);
    EXPECT_FALSE(old->GetClearStencilAfterLightingPass());
    // Shows that the old data was really read, so the clear flag isn't just the result of a load
    // that did nothing.
    EXPECT_FLOAT_EQ(old->GetDepth(), 10.0f);
}

TEST_F(CameraTest, ChangingTargetsKeepsTheCurrentCameraAndWakingReaddsIt)
{
    Camera* camera = NewCamera("viewer");
    Camera* other = NewCamera("other", 3.0f);
    RenderManager& manager = GetRenderManager();
    camera->SetTargetTexture(NewRenderTexture(32, 32));
    manager.SetCurrentCamera(camera);
    camera->SetTargetTexture(NewRenderTexture(16, 16));
    // Going from one texture to another must not drop the camera from its current role on the way.
    EXPECT_EQ(manager.GetCurrentCamera(), camera);
    // Losing the target: the current camera falls to the first screen camera.
    camera->SetTargetTexture(nullptr);
    EXPECT_EQ(manager.GetCurrentCamera(), other);

    // A depth written into the stored form takes effect on a wake that is
    // not from loading.
    StoredDepth stored;
    // Screen cameras are ordered by rising depth, so 0 comes before 3.
    ASSERT_EQ(manager.GetOnscreenCameras().front().GetInstanceID(), camera->GetInstanceID());
    convertingtest::ConvertIntoObject(stored, *camera);
    EXPECT_FLOAT_EQ(camera->GetDepth(), 10.0f);
    // Reading changes the field alone. The list keeps its old order, with a depth of 10 still at
    // the front.
    EXPECT_EQ(manager.GetOnscreenCameras().front().GetInstanceID(), camera->GetInstanceID());
    camera->WakeAfterLoad(kAwakeMadeInCode);
    // The wake adds the camera again under its new depth, and 10 now sorts after the other
    // camera's 3.
    EXPECT_EQ(manager.GetOnscreenCameras().front().GetInstanceID(), other->GetInstanceID());
}
