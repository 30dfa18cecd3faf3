#pragma once
// OrvexEngine.BoneWeight: up to four bone influences of one vertex, with the
// layout of the engine's BoneInfluence (four weights, then four indices).
// Computed on the script side.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <cstdint>
#include <type_traits>

namespace System
{
class Object;
}

namespace OrvexEngine
{

struct BoneWeight
{
    float m_Weight0;
    float m_Weight1;
    float m_Weight2;
    float m_Weight3;
    int32_t m_BoneIndex0;
    int32_t m_BoneIndex1;
    int32_t m_BoneIndex2;
    int32_t m_BoneIndex3;

    constexpr BoneWeight()
        : m_Weight0(0), m_Weight1(0), m_Weight2(0), m_Weight3(0), m_BoneIndex0(0), m_BoneIndex1(0), m_BoneIndex2(0),
          m_BoneIndex3(0)
    {
    }

    float get_weight0() const { return m_Weight0; }
    float get_weight1() const { return m_Weight1; }
    float get_weight2() const { return m_Weight2; }
    float get_weight3() const { return m_Weight3; }
    void set_weight0(float value) { m_Weight0 = value; }
    void set_weight1(float value) { m_Weight1 = value; }
    void set_weight2(float value) { m_Weight2 = value; }
    void set_weight3(float value) { m_Weight3 = value; }
    int32_t get_boneIndex0() const { return m_BoneIndex0; }
    int32_t get_boneIndex1() const { return m_BoneIndex1; }
    int32_t get_boneIndex2() const { return m_BoneIndex2; }
    int32_t get_boneIndex3() const { return m_BoneIndex3; }
    void set_boneIndex0(int32_t value) { m_BoneIndex0 = value; }
    void set_boneIndex1(int32_t value) { m_BoneIndex1 = value; }
    void set_boneIndex2(int32_t value) { m_BoneIndex2 = value; }
    void set_boneIndex3(int32_t value) { m_BoneIndex3 = value; }

    Vector4 Weights() const { return Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3); }
    bool SameBones(const BoneWeight& other) const
    {
        return m_BoneIndex0 == other.m_BoneIndex0 && m_BoneIndex1 == other.m_BoneIndex1 &&
               m_BoneIndex2 == other.m_BoneIndex2 && m_BoneIndex3 == other.m_BoneIndex3;
    }

    // Exact: the weights compared as boxed Vector4s (NaN equals NaN).
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;

    // The weights within the Vector4 tolerance, the bones exactly.
    friend bool operator==(const BoneWeight& l, const BoneWeight& r)
    {
        return l.SameBones(r) && l.Weights() == r.Weights();
    }
    friend bool operator!=(const BoneWeight& l, const BoneWeight& r) { return !(l == r); }
};

static_assert(sizeof(BoneWeight) == 32 && alignof(BoneWeight) == 4, "the engine's BoneInfluence");
static_assert(std::is_standard_layout_v<BoneWeight> && std::is_trivially_copyable_v<BoneWeight>,
              "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::BoneWeight);
