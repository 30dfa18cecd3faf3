/*
 * Tests the halo manager without drawing: its place among the render queues, its list of records,
 * and the vertices it builds from them. The records are a plain list in order of creation, changed
 * by handle. WriteHaloVertices takes such records with a view matrix and a layer mask, leaves out
 * those not to be seen, and returns the number of halos written, not of vertices. The tests of
 * that step pass in records of their own and need no manager, device or camera.
 */
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <vector>

using namespace cameratest;

namespace
{
std::vector<int> HandlesOf(const HaloManager& manager)
{
    std::vector<int> handles;
    for (const HaloRecord& record : manager.GetRecords())
        handles.push_back(record.handle);
    return handles;
}

// A halo straight ahead of an identity view (the view looks down -z).
HaloRecord HaloAt(float z, float size, uint32_t layerBit = 1u)
{
    return HaloRecord{Vector3f(1.0f, 2.0f, z), ColorRGBA32(200, 100, 50, 255), size, 1, layerBit};
}

Matrix4x4f Identity()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}
} // namespace

TEST_F(CameraTest, TheRenderManagerKeepsTheHaloManagerAmongTheTransparentQueues)
{
    HaloManager* manager = GetHaloManagerPtr();
    ASSERT_NE(manager, nullptr);
    const auto& renderables = GetRenderManager().GetRenderables();
    const auto found = renderables.find(HaloManager::kRenderQueue);
    ASSERT_NE(found, renderables.end());
    EXPECT_EQ(found->second, manager);
}

TEST(HaloManagerRecords, HandlesCountOnFromTheLastAndDeletionKeepsTheOthersInOrder)
{
    HaloManager manager;
    // A new handle is the one of the last record plus one, starting at 1. After 2 is deleted the
    // list ends in 3 and the next is 4; after 4 and 3 are deleted it ends in 1, so 2 is given out
    // again.
    EXPECT_EQ(manager.AddHalo(), 1);
    EXPECT_EQ(manager.AddHalo(), 2);
    EXPECT_EQ(manager.AddHalo(), 3);
    // A reference into the list, good only until a record is added or removed, so it is used up
    // before the first deletion.
    const HaloRecord& fresh = manager.GetRecords()[0];
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerBit, 1u);
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));

    manager.DeleteHalo(2);
    EXPECT_EQ(HandlesOf(manager), (std::vector<int>{1, 3}));
    EXPECT_EQ(manager.AddHalo(), 4);
    manager.DeleteHalo(4);
    manager.DeleteHalo(3);
    EXPECT_EQ(manager.AddHalo(), 2) << "past the last record";
    // A handle that is not in the list is ignored by deletion and update alike.
    manager.DeleteHalo(77);
    manager.UpdateHalo(77, Vector3f(1, 1, 1), ColorRGBA32(1, 2, 3, 4), 5.0f, 8u);
    EXPECT_EQ(HandlesOf(manager), (std::vector<int>{1, 2}));

    manager.UpdateHalo(2, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 5.0f, 8u);
    const HaloRecord& updated = manager.GetRecords()[1];
    EXPECT_EQ(updated.position.z, 3.0f);
    EXPECT_EQ(updated.color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(updated.size, 5.0f);
    EXPECT_EQ(updated.layerBit, 8u);
    EXPECT_EQ(manager.GetRecords()[0].size, 1.0f);
}

TEST(HaloManagerRecords, NoHandleIsGivenPastTheLargestOne)
{
    HaloManager manager;
    manager.AddHalo();
    // Counting up to the largest handle takes too long: the record is put
    // where a very long session would leave it.
    std::vector<HaloRecord>& records = const_cast<std::vector<HaloRecord>&>(manager.GetRecords());
    records.back().handle = 2147483647;
    // One more would overflow an int; 0 reports the failure, which no halo has as its handle, and
    // the list does not grow.
    EXPECT_EQ(manager.AddHalo(), 0);
    EXPECT_EQ(manager.GetRecords().size(), 1u);
}

TEST(HaloVertices, AHaloNearerThanItsSizeIsNotDrawnAndFadesInUpToTwiceItsSize)
{
    struct Case
    {
        float z, size;
        bool drawn;
        // Red is 200 * (f + 1) / 256 in whole numbers: f = 255 keeps 200, f = 128 gives 100, and f
        // = 0 gives 0, a halo that is written but black.
        int red; // of 200
    } cases[] = {
        {-10.0f, 2.0f, true, 200},
        {-4.0f, 2.0f, true, 200},
        // -z / size = 1.5: f = floor(255 × 0.5 + 0.5) = 128, scale 129 / 256.
        {-3.0f, 2.0f, true, 200 * 129 / 256},
        // At exactly its size: f = 0, scale 1 / 256.
        {-2.0f, 2.0f, true, 0},
        {-1.9f, 2.0f, false, 0},
        {5.0f, 2.0f, false, 0},
        // Size 0 right at the camera: drawn at full colour, nothing divides.
        {0.0f, 0.0f, true, 200},
    };
    for (const Case& c : cases)
    {
        const HaloRecord record = HaloAt(c.z, c.size);
        std::vector<HaloVertex> out(HaloManager::kVerticesPerHalo);
        const size_t written = HaloManager::WriteHaloVertices(&record, 1, Identity(), ~0u, false, out.data());
        EXPECT_EQ(written, c.drawn ? 1u : 0u) << c.z;
        if (written == 1)
        {
            EXPECT_EQ(out[0].color.r, c.red) << c.z;
        }
    }
    // The mask has every bit but the halo's own, so the layer alone can be what hides it.
    const HaloRecord hidden = HaloAt(-10.0f, 1.0f, 1u << 5);
    std::vector<HaloVertex> out(HaloManager::kVerticesPerHalo);
    EXPECT_EQ(HaloManager::WriteHaloVertices(&hidden, 1, Identity(), ~(1u << 5), false, out.data()), 0u)
        << "a layer the camera does not render";
}

TEST(HaloVertices, EachHaloIsAFanStripAroundItsSquareFacingTheCamera)
{
    const HaloRecord record = HaloAt(-10.0f, 2.0f);
    std::vector<HaloVertex> v(HaloManager::kVerticesPerHalo);
    ASSERT_EQ(HaloManager::WriteHaloVertices(&record, 1, Identity(), ~0u, false, v.data()), 1u);
    // Centres alternate with the rim points at 2, 4 and so on to 18. The doubled centres at both
    // ends make triangles of no area, which lets the next halo follow in the same strip.
    const int centres[] = {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20};
    for (int i : centres)
    {
        EXPECT_FLOAT_EQ(v[size_t(i)].position.x, 1.0f) << i;
        // The centre is drawn towards the camera by a third of the size, here to -9.334, while the
        // rim stays at -10.
        EXPECT_FLOAT_EQ(v[size_t(i)].position.z, -10.0f + 0.333f * 2.0f) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].uv.x, 0.5f) << i;
    }
    // Rim points: from the middle of the left edge once around.
    EXPECT_FLOAT_EQ(v[2].position.x, -1.0f);
    EXPECT_FLOAT_EQ(v[2].position.y, 2.0f);
    EXPECT_FLOAT_EQ(v[2].position.z, -10.0f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.5f);
    // Three steps on from the left middle, past the top left corner and the top middle, is the top
    // right corner: (1 + 2, 2 + 2) = (3, 4).
    EXPECT_FLOAT_EQ(v[8].position.x, 3.0f);
    EXPECT_FLOAT_EQ(v[8].position.y, 4.0f);
    EXPECT_FLOAT_EQ(v[8].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(v[8].uv.y, 1.0f);
    // The ninth rim point repeats the first and closes the ring.
    EXPECT_FLOAT_EQ(v[18].position.x, -1.0f);
    EXPECT_FLOAT_EQ(v[18].position.y, 2.0f);

    // In linear space the colour is linear, alpha as it is.
    ASSERT_EQ(HaloManager::WriteHaloVertices(&record, 1, Identity(), ~0u, true, v.data()), 1u);
    EXPECT_EQ(v[0].color.r, 147); // 200 / 255 to linear ≈ 0.578
    EXPECT_EQ(v[0].color.a, 255);
}

TEST(HaloVertices, PastTheLimitOnlyTheFirstHalosInRecordOrderAreWritten)
{
    std::vector<HaloRecord> records;
    // One behind the camera first: the limit counts the halos drawn.
    records.push_back(HaloAt(5.0f, 1.0f));
    for (size_t i = 0; i < HaloManager::kMaxHalos + 5; ++i)
    {
        HaloRecord record = HaloAt(-10.0f, 1.0f);
        // The number in x tells the halos apart in the output.
        record.position.x = float(i);
        records.push_back(record);
    }
    // Room for exactly the limit, so one halo more would be written past the end.
    std::vector<HaloVertex> out(HaloManager::kMaxHalos * HaloManager::kVerticesPerHalo);
    EXPECT_EQ(HaloManager::WriteHaloVertices(records.data(), records.size(), Identity(), ~0u, false, out.data()),
              HaloManager::kMaxHalos);
    // The first halo written is number 0: the one behind the camera took no place. The very last
    // vertex is a centre, so its x is the plain number of its record, one less than the limit.
    EXPECT_FLOAT_EQ(out[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(out.back().position.x, float(HaloManager::kMaxHalos - 1));
}
