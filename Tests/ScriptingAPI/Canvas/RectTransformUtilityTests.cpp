// The rect-transform utility's plane maths and layout mirroring over faked
// rect transforms (their values and children kept here, setter calls counted).
#include "ScriptingAPI/Canvas/RectTransformUtility.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using namespace OrvexEngine;

struct FakeRect
{
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{0, 0};
    Vector2 pivot{0.5f, 0.5f};
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::get_identity();
    std::vector<Transform*> children;
    int setterCalls = 0;
};
std::map<const void*, FakeRect>* s_Rects = nullptr;

FakeRect& Of(Transform* t)
{
    return s_Rects->at(t);
}

#define FAKE_VALUE(NAME)                                                                                               \
    void Get_##NAME(RectTransform* self, Vector2& out)                                                                 \
    {                                                                                                                  \
        out = Of(self).NAME;                                                                                           \
    }                                                                                                                  \
    void Set_##NAME(RectTransform* self, Vector2& value)                                                               \
    {                                                                                                                  \
        Of(self).NAME = value;                                                                                         \
        ++Of(self).setterCalls;                                                                                        \
    }
FAKE_VALUE(anchorMin)
FAKE_VALUE(anchorMax)
FAKE_VALUE(anchoredPosition)
FAKE_VALUE(sizeDelta)
FAKE_VALUE(pivot)
#undef FAKE_VALUE

void GetPosition(Transform* self, Vector3& out)
{
    out = Of(self).position;
}
void GetRotation(Transform* self, Quaternion& out)
{
    out = Of(self).rotation;
}
Vector3 InversePoint(Transform* self, Vector3& point)
{
    return point - Of(self).position;
}
int32_t ChildCount(Transform* self)
{
    return int32_t(Of(self).children.size());
}
Transform* Child(Transform* self, int32_t index)
{
    return Of(self).children.at(size_t(index));
}

// Stand-ins for the canvas natives the three internal calls reach.
bool ContainsScreenPoint(RectTransform*, Vector2& point, Camera* camera)
{
    return camera == nullptr && point.x < 10;
}
void AdjustPoint(Vector2& point, Transform*, Canvas*, Vector2& output)
{
    EXPECT_EQ(output, Vector2(0, 0));
    output = Vector2(point.x + 0.5f, point.y);
}
Rect AdjustRect(RectTransform* rect, Canvas*)
{
    return Rect(Of(rect).position.x, 0, 4, 8);
}

class RectTransformUtilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::pair<const char*, const void*> calls[] = {
#define NAMED(NAME)                                                                                                    \
    {"OrvexEngine.RectTransform::INTERNAL_get_" #NAME, reinterpret_cast<const void*>(&Get_##NAME)},                    \
        {"OrvexEngine.RectTransform::INTERNAL_set_" #NAME, reinterpret_cast<const void*>(&Set_##NAME)}
            NAMED(anchorMin),
            NAMED(anchorMax),
            NAMED(anchoredPosition),
            NAMED(sizeDelta),
            NAMED(pivot),
#undef NAMED
            {"OrvexEngine.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&GetPosition)},
            {"OrvexEngine.Transform::INTERNAL_get_rotation", reinterpret_cast<const void*>(&GetRotation)},
            {"OrvexEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
             reinterpret_cast<const void*>(&InversePoint)},
            {"OrvexEngine.Transform::get_childCount", reinterpret_cast<const void*>(&ChildCount)},
            {"OrvexEngine.Transform::GetChild", reinterpret_cast<const void*>(&Child)},
            {"OrvexEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
             reinterpret_cast<const void*>(&ContainsScreenPoint)},
            {"OrvexEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
             reinterpret_cast<const void*>(&AdjustPoint)},
            {"OrvexEngine.RectTransformUtility::PixelAdjustRect", reinterpret_cast<const void*>(&AdjustRect)},
        };
        for (const auto& [name, function] : calls)
            zelkor_add_internal_call(name, function);
    }
    void SetUp() override
    {
        s_Rects = &m_Rects;
    }
    void TearDown() override
    {
        s_Rects = nullptr;
    }

    template <class T> T* Make(FakeRect values = {})
    {
        auto* object = static_cast<T*>(static_cast<zelkor::EngineObject*>(zelkor_object_new(zelkor::ClassOf<T>())));
        object->m_CachedPtr = object;
        m_Rects[object] = values;
        return object;
    }
    std::map<const void*, FakeRect> m_Rects;
};

TEST_F(RectTransformUtilityTest, ScreenPointsMeetTheRectanglePlane)
{
    FakeRect at;
    at.position = Vector3(1, 2, 0);
    RectTransform* rect = Make<RectTransform>(at);
    Vector3 world(9, 9, 9);
    ASSERT_TRUE(RectTransformUtility::ScreenToRectPlaneWorldPoint(rect, Vector2(10, 20), nullptr, world));
    EXPECT_EQ(world, Vector3(10, 20, 0));
    Vector2 local(9, 9);
    ASSERT_TRUE(RectTransformUtility::ScreenToRectPlaneLocalPoint(rect, Vector2(10, 20), nullptr, local));
    EXPECT_EQ(local, Vector2(9, 18));

    // A destroyed camera counts as none.
    auto* camera =
        static_cast<Camera*>(static_cast<zelkor::EngineObject*>(zelkor_object_new(zelkor::ClassOf<Camera>())));
    const Ray ray = RectTransformUtility::ScreenPointToRay(camera, Vector2(3, 4));
    EXPECT_EQ(ray.origin, Vector3(3, 4, -100));
    EXPECT_EQ(ray.direction, Vector3(0, 0, 1));

    // Turned a quarter about y, the plane is parallel to the ray.
    Of(rect).rotation = Quaternion::Euler(0, 90, 0);
    world = Vector3(9, 9, 9);
    local = Vector2(9, 9);
    EXPECT_FALSE(RectTransformUtility::ScreenToRectPlaneWorldPoint(rect, Vector2(10, 20), nullptr, world));
    EXPECT_EQ(world, Vector3(0, 0, 0));
    EXPECT_FALSE(RectTransformUtility::ScreenToRectPlaneLocalPoint(rect, Vector2(10, 20), nullptr, local));
    EXPECT_EQ(local, Vector2(0, 0));

    EXPECT_THROW(RectTransformUtility::ScreenToRectPlaneWorldPoint(nullptr, Vector2(1, 1), nullptr, world),
                 zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(RectTransformUtilityTest, MirroringFlipsPivotThenPositionAndAnchors)
{
    FakeRect values;
    values.pivot = Vector2(0.25f, 0.5f);
    values.anchorMin = Vector2(0.2f, 0.1f);
    values.anchorMax = Vector2(0.7f, 0.9f);
    values.anchoredPosition = Vector2(5, 6);
    RectTransform* rect = Make<RectTransform>(values);

    RectTransformUtility::MirrorLayoutOnAxis(rect, 0, true, false);
    EXPECT_EQ(Of(rect).pivot, Vector2(0.75f, 0.5f));
    EXPECT_EQ(Of(rect).anchorMin, Vector2(0.2f, 0.1f));
    EXPECT_EQ(Of(rect).setterCalls, 1);

    RectTransformUtility::MirrorLayoutOnAxis(rect, 0, false, false);
    EXPECT_EQ(Of(rect).pivot, Vector2(0.25f, 0.5f));
    EXPECT_EQ(Of(rect).anchoredPosition, Vector2(-5, 6));
    EXPECT_FLOAT_EQ(Of(rect).anchorMin.x, 0.3f);
    EXPECT_FLOAT_EQ(Of(rect).anchorMax.x, 0.8f);
    EXPECT_EQ(Of(rect).anchorMin.y, 0.1f);
    EXPECT_EQ(Of(rect).setterCalls, 1 + 4); // each setter once

    EXPECT_THROW(RectTransformUtility::MirrorLayoutOnAxis(rect, 2, true, false),
                 zelkor::Thrown<System::IndexOutOfRangeException>);
    RectTransformUtility::MirrorLayoutOnAxis(nullptr, 0, false, true); // ignored
    rect->m_CachedPtr = nullptr;
    RectTransformUtility::SwapLayoutAxes(rect, false, true); // destroyed: ignored
    EXPECT_EQ(Of(rect).setterCalls, 5);
}

TEST_F(RectTransformUtilityTest, RecursionVisitsRectChildrenFirstWithoutKeepingPositions)
{
    FakeRect parentValues;
    parentValues.sizeDelta = Vector2(100, 40);
    parentValues.anchoredPosition = Vector2(1, 2);
    RectTransform* parent = Make<RectTransform>(parentValues);
    FakeRect childValues;
    childValues.anchoredPosition = Vector2(3, 4);
    childValues.sizeDelta = Vector2(10, 20);
    RectTransform* child = Make<RectTransform>(childValues);
    Transform* plain = Make<Transform>();
    Of(parent).children = {plain, child};

    RectTransformUtility::SwapLayoutAxes(parent, true, true);
    EXPECT_EQ(Of(parent).sizeDelta, Vector2(40, 100)); // swapped even when keeping positions
    EXPECT_EQ(Of(parent).anchoredPosition, Vector2(1, 2));
    EXPECT_EQ(Of(child).sizeDelta, Vector2(20, 10));
    EXPECT_EQ(Of(child).anchoredPosition, Vector2(4, 3)); // children never keep theirs
    EXPECT_EQ(Of(plain).setterCalls, 0);

    RectTransformUtility::MirrorLayoutOnAxis(parent, 1, true, true);
    EXPECT_EQ(Of(child).anchoredPosition, Vector2(4, -3));
    EXPECT_EQ(Of(parent).anchoredPosition, Vector2(1, 2));
}

TEST_F(RectTransformUtilityTest, HitTestsAndSnappingPassThroughToTheCanvasNatives)
{
    FakeRect at;
    at.position = Vector3(3, 0, 0);
    RectTransform* rect = Make<RectTransform>(at);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rect, Vector2(5, 5), nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rect, Vector2(50, 5), nullptr));
    EXPECT_EQ(RectTransformUtility::PixelAdjustPoint(Vector2(1, 2), rect, nullptr), Vector2(1.5f, 2));
    const Rect snapped = RectTransformUtility::PixelAdjustRect(rect, nullptr);
    EXPECT_EQ(snapped.x, 3.0f);
    EXPECT_EQ(snapped.height, 8.0f);
}

} // namespace
