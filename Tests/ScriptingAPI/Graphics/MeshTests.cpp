/*
 * Checks the managed mesh classes and above all the bone weight, a value type whose fields must
 * line up with the engine's own influence record. The layout is pinned twice: at compile time
 * through sizes and offsets, and at run time through the field names the runtime reports. The
 * remaining tests cover its two kinds of equality and its hash, with values built by one helper
 * that goes through the setters.
 */
#include "Runtime/Meshes/Mesh.h"
#include "ScriptingAPI/Graphics/BoneWeight.h"
#include "ScriptingAPI/Graphics/Mesh.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using OrvexEngine::BoneWeight;

// The engine copies bone weights as its own influence records.
static_assert(sizeof(BoneWeight) == sizeof(BoneInfluence) &&
              offsetof(BoneWeight, m_Weight0) == offsetof(BoneInfluence, weight) &&
              offsetof(BoneWeight, m_BoneIndex0) == offsetof(BoneInfluence, boneIndex) &&
              offsetof(BoneWeight, m_BoneIndex3) == offsetof(BoneInfluence, boneIndex) + 3 * sizeof(int32_t));

// Takes the four weights first, then the four bone indices in the same order, so w2 belongs with
// b2. Nothing is normalised: the weights needn't add up to 1.
BoneWeight MakeWeight(float w0, float w1, float w2, float w3, int32_t b0, int32_t b1, int32_t b2, int32_t b3)
{
    BoneWeight weight;
    weight.set_weight0(w0);
    weight.set_weight1(w1);
    weight.set_weight2(w2);
    weight.set_weight3(w3);
    weight.set_boneIndex0(b0);
    weight.set_boneIndex1(b1);
    weight.set_boneIndex2(b2);
    weight.set_boneIndex3(b3);
    return weight;
}

// The iterator must start as null. The runtime keeps its place in it between calls and returns a
// null field at the end. Names are kept in the order reported, since the caller compares order as
// well as content.
std::vector<std::string> FieldNames(ZelkorClass* klass)
{
    std::vector<std::string> names;
    void* iterator = nullptr;
    while (ZelkorField* field = zelkor_class_get_fields(klass, &iterator))
        names.push_back(zelkor_field_get_name(field));
    return names;
}

TEST(MeshApi, ClassesAndTheBoneWeightLayout)
{
    ZelkorClass* mesh = zelkor::ClassOf<OrvexEngine::Mesh>();
    EXPECT_EQ(zelkor_class_get_parent(mesh), zelkor::ClassOf<OrvexEngine::Object>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<OrvexEngine::MeshFilter>()),
              zelkor::ClassOf<OrvexEngine::Component>());
    EXPECT_NE(zelkor_class_get_method_from_name(mesh, ".ctor", 0, 0), nullptr);
    // The 2 is the parameter count, which is part of the lookup along with the name.
    EXPECT_NE(zelkor_class_get_method_from_name(mesh, "SetUVInternalOverload2", 2, 0), nullptr);

    ZelkorClass* klass = zelkor::ClassOf<BoneWeight>();
    EXPECT_TRUE(zelkor_class_is_valuetype(klass));
    EXPECT_STREQ(zelkor_class_get_name(klass), "BoneWeight");
    EXPECT_EQ(FieldNames(klass),
              (std::vector<std::string>{"m_Weight0", "m_Weight1", "m_Weight2", "m_Weight3", "m_BoneIndex0",
                                        "m_BoneIndex1", "m_BoneIndex2", "m_BoneIndex3"}));
    const BoneWeight weight = MakeWeight(0.5f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 4);
    EXPECT_EQ(weight.get_weight2(), 0.125f);
    EXPECT_EQ(weight.get_boneIndex3(), 4);
}

TEST(MeshApi, BoneWeightEqualityHasATolerantAndAnExactForm)
{
    const BoneWeight a = MakeWeight(0.5f, 0.25f, 0.25f, 0.0f, 3, 7, 9, 0);
    // 1e-6 is about 17 float steps above 0.5, so the stored weight really differs. == accepts the
    // difference, while Equals compares exactly and does not.
    const BoneWeight near = MakeWeight(0.5f + 1e-6f, 0.25f, 0.25f, 0.0f, 3, 7, 9, 0);
    // Only the third bone index differs, 8 instead of 9. The tolerance is for weights: an index
    // that is off by one makes both forms unequal.
    const BoneWeight otherBone = MakeWeight(0.5f, 0.25f, 0.25f, 0.0f, 3, 7, 8, 0);
    EXPECT_TRUE(a == near);
    EXPECT_FALSE(a != near);
    EXPECT_FALSE(a.Equals(zelkor::Box(near)));
    EXPECT_TRUE(a.Equals(zelkor::Box(a)));
    EXPECT_FALSE(a == otherBone);
    EXPECT_TRUE(a != otherBone);
    EXPECT_FALSE(a.Equals(zelkor::Box(otherBone)));
    // Equals wants a boxed bone weight.
    EXPECT_FALSE(a.Equals(nullptr));
    // The vector holds the same four floats as the weights, so it is the boxed type that decides.
    EXPECT_FALSE(a.Equals(zelkor::Box(OrvexEngine::Vector4(0.5f, 0.25f, 0.25f, 0.0f))));
    // A NaN weight: Equals treats NaN as equal to NaN, == does not.
    const BoneWeight nan = MakeWeight(std::nanf(""), 0, 0, 0, 1, 1, 1, 1);
    EXPECT_TRUE(nan.Equals(zelkor::Box(nan)));
    EXPECT_FALSE(nan == nan);
}

TEST(MeshApi, BoneWeightHashCombinesShiftedFields)
{
    EXPECT_EQ(BoneWeight().GetHashCode(), 0);
    struct Case
    {
        BoneWeight weight;
        int32_t hash;
    };
    // Most cases set a single field, which isolates its shift. Indices 0 to 3 use none, << 2, >> 2
    // and >> 1; weights 0 to 3 enter as raw float bits (1.0f is 0x3F800000) with << 5, << 4, >> 4
    // and >> 3. The last case sets two fields to show that the parts are joined by exclusive or: 5
    // ^ 20 is 17, where a sum would be 25.
    const Case cases[] = {
        {MakeWeight(0, 0, 0, 0, 1, 0, 0, 0), 1},
        {MakeWeight(0, 0, 0, 0, 0, 1, 0, 0), 4},
        {MakeWeight(0, 0, 0, 0, 0, 0, -8, 0), -2}, // right shifts keep the sign
        {MakeWeight(0, 0, 0, 0, 0, 0, 0, -8), -4},
        {MakeWeight(1.0f, 0, 0, 0, 0, 0, 0, 0), 0x3F800000 << 5},
        {MakeWeight(0, 1.0f, 0, 0, 0, 0, 0, 0), int32_t(0xF8000000u)}, // 0x3F800000 << 4 wraps
        {MakeWeight(0, 0, 1.0f, 0, 0, 0, 0, 0), 0x3F800000 >> 4},
        {MakeWeight(0, 0, 0, -1.0f, 0, 0, 0, 0), int32_t(0xBF800000u) >> 3},
        {MakeWeight(0, 0, 0, 0, 5, 5, 0, 0), 5 ^ 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.weight.GetHashCode(), c.hash);
}
} // namespace
