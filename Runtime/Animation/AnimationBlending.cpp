// Turns the playing states into values: every bound slot receives the
// weighted blend, by layer, of the curves the states have for it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

namespace
{
constexpr float kWeightEpsilon = 0.0001f;

bool IsActiveState(const AnimationState& state)
{
    // The comparison is strict, so a state with a weight of exactly 0.0001 is not active.
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kWeightEpsilon;
}

// The scratch of one pass: on the stack for the usual handful of states.
template <class T> class Scratch
{
public:
    explicit Scratch(size_t count)
    {
        // For int and float the inline array holds 2000 / 12 = 166 entries; a larger count moves
        // to the heap. Inline entries start uninitialised, so users must write them before
        // reading.
        if (count > kInline)
        {
            m_Heap.resize(count);
            m_Data = m_Heap.data();
        }
    }
    T* data() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    static constexpr size_t kInline = 2000 / (2 * sizeof(T) + sizeof(int));
    T m_Inline[kInline];
    T* m_Data = m_Inline;
    std::vector<T> m_Heap;
};
} // namespace

void Animation::SortStates()
{
    // Highest layer first, then names in descending order. CalculateWeights needs this order:
    // states of a layer must be neighbours, and higher layers must take their share before lower
    // ones.
    std::stable_sort(m_States.begin(), m_States.end(),
                     [](const AnimationState* a, const AnimationState* b)
                     {
                         if (a->GetLayer() != b->GetLayer())
                             return a->GetLayer() > b->GetLayer();
                         return a->GetName() > b->GetName();
                     });
}

bool Animation::UpdateActiveStates()
{
    int count = 0;
    bool changed = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (!IsActiveState(*state))
            continue;
        // More active states than the array and the 32-bit masks can hold: the caller then uses
        // BlendAllStates, which needs neither.
        if (count == kMaxActiveStates)
            return false;
        // Compared position by position, so the same states in another order also count as a
        // change; bit k of a mask stands for position k.
        if (m_ActiveStates[count] != state)
            changed = true;
        m_ActiveStates[count++] = state;
    }
    if (!changed && count == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = count;
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
    {
        uint32_t mask = 0;
        for (int k = 0; k < count; ++k)
        {
            const void** table = m_ActiveStates[k]->GetCurves();
            // The bit is set only if the state has a curve for this slot. With curves in states 0
            // and 2 the mask is 5.
            if (table != nullptr && table[slot] != nullptr)
                mask |= 1u << k;
        }
        m_BoundCurves[slot].stateMask = mask;
    }
    return true;
}

// states in sorted order; with slot < 0 the mask selects them (fast
// form), else each takes part when active with a curve for the slot.
void Animation::CalculateWeights(AnimationState* const* states, int count, uint32_t mask, int slot, float* weights)
{
    Scratch<int> groups{size_t(count)};
    // One entry more than there are states, since the group number can in principle rise at every
    // state.
    Scratch<float> sums{size_t(count) + 1};
    for (int i = 0; i <= count; ++i)
        sums[size_t(i)] = 0.0f;
    int group = 0;
    int previous = count > 0 ? states[0]->GetLayer() : 0;
    for (int i = 0; i < count; ++i)
    {
        const AnimationState& state = *states[i];
        bool takesPart;
        if (slot < 0)
            takesPart = (mask & (1u << i)) != 0;
        else
        {
            const void** table = state.GetCurves();
            takesPart = IsActiveState(state) && table != nullptr && table[slot] != nullptr;
        }
        if (takesPart)
        {
            if (state.GetLayer() != previous)
                ++group;
            groups[size_t(i)] = group;
            weights[i] = state.GetWeight();
            sums[size_t(group)] += weights[i];
        }
        else
        {
            // Group 0 is just a valid index here; the zero weight keeps the state out of the
            // result.
            groups[size_t(i)] = 0;
            weights[i] = 0.0f;
        }
        previous = state.GetLayer();
    }
    Scratch<float> factors{size_t(group) + 1};
    float remaining = 1.0f;
    for (int n = 0; n <= group; ++n)
    {
        // A layer whose weights sum to more than 1 is scaled down, and lower layers share what is
        // left. An upper layer at 0.4 over a lower one at 1.0 gives 0.4 and 0.6. Two upper states
        // at 1.0 get 0.5 each and leave nothing below.
        factors[size_t(n)] = remaining / std::max(1.0f, sums[size_t(n)]);
        remaining = std::max(remaining * (1.0f - sums[size_t(n)]), 0.0f);
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        weights[i] *= factors[size_t(groups[size_t(i)])];
        total += weights[i];
    }
    // The weights are stretched to sum to 1, so a lone state at 0.3 writes its full value. A total
    // at or below the threshold gives all zeros instead of a division by almost nothing.
    const float scale = total > kWeightEpsilon ? 1.0f / total : 0.0f;
    for (int i = 0; i < count; ++i)
        weights[i] = total > kWeightEpsilon ? weights[i] * scale : 0.0f;
}

// Blends slot from the states that take part (a weight above the
// threshold in the general form) and writes the result.
void Animation::WriteSlot(size_t slot, AnimationState* const* states, const float* weights, int count, bool general,
                          Object*& lastWoken)
{
    BoundCurve& bound = m_BoundCurves[slot];
    const int kind = bound.GetKind();
    if (kind == kBindNone)
        return;
    auto takesPart = [&](int k)
    {
        const void** table = states[k]->GetCurves();
        if (table == nullptr || table[slot] == nullptr)
            return false;
        if (general)
            return IsActiveState(*states[k]) && weights[k] > kWeightEpsilon;
        // In the fast form the slot's mask decides, and k must index m_ActiveStates, the array the
        // mask was built from.
        return (bound.stateMask & (1u << k)) != 0;
    };
    auto curveOf = [&](int k) { return const_cast<void*>(states[k]->GetCurves()[slot]); };
    bool any = false;
    if (kind == kBindPosition || kind == kBindScale)
    {
        Vector3f value(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < count; ++k)
            if (takesPart(k))
            {
                auto& curve = *static_cast<AnimationCurveVec3*>(curveOf(k));
                value += curve.EvaluateClamp(states[k]->GetWrappedTime()) * weights[k];
                any = true;
            }
        // Without a contributing state the target keeps its present value instead of being set to
        // zero; the rotation and float paths do the same.
        if (!any)
            return;
        Transform& transform = *static_cast<Transform*>(bound.targetObject);
        if (kind == kBindPosition)
        {
            transform.m_LocalPosition = value;
            // This only records the change; SampleInternal sends the notification once all slots
            // are written.
            transform.AddPendingChanges(kPositionChanged);
        }
        else
        {
            transform.m_LocalScale = value;
            transform.AddPendingChanges(kScaleChanged);
            transform.UpdateScaleKind();
        }
        return;
    }
    if (kind == kBindRotation)
    {
        Quaternionf target(0.0f, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < count; ++k)
            if (takesPart(k))
            {
                auto& curve = *static_cast<AnimationCurveQuat*>(curveOf(k));
                Quaternionf q = curve.EvaluateClamp(states[k]->GetWrappedTime());
                // q and -q are the same rotation, but adding opposite signs would cancel. Each
                // value is turned to the side of the sum so far; the first meets a zero sum and is
                // kept as it is.
                if (q.x * target.x + q.y * target.y + q.z * target.z + q.w * target.w < 0.0f)
                    q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
                const float w = weights[k];
                target = Quaternionf(target.x + w * q.x, target.y + w * q.y, target.z + w * q.z, target.w + w * q.w);
                any = true;
            }
        if (!any)
            return;
        const float length =
            std::sqrt(target.x * target.x + target.y * target.y + target.z * target.z + target.w * target.w);
        Transform& transform = *static_cast<Transform*>(bound.targetObject);
        // The weighted sum is not of unit length and must be normalised. A sum close to zero has
        // no direction, so the identity rotation is used.
        transform.m_LocalRotation =
            length < 0.00001f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)
                              : Quaternionf(target.x / length, target.y / length, target.z / length, target.w / length);
        transform.AddPendingChanges(kRotationChanged);
        return;
    }
    float value = 0.0f;
    for (int k = 0; k < count; ++k)
        if (takesPart(k))
        {
            value += static_cast<AnimationCurve*>(curveOf(k))->Evaluate(states[k]->GetWrappedTime()) * weights[k];
            any = true;
        }
    if (!any)
        return;
    if (kind == kBindFloat || kind == kBindBool)
    {
        // Objects whose fields changed are woken once each, when the walk
        // moves on to another object.
        if (lastWoken != nullptr && lastWoken != bound.targetObject)
            lastWoken->WakeAfterLoad(kAwakeMadeInCode);
        // The last object of the walk is still waiting when the loop ends, so both callers wake it
        // afterwards.
        lastWoken = bound.targetObject;
    }
    SetBoundCurveFloatValue(bound, value);
}

void Animation::BlendActiveStates()
{
    const int count = m_ActiveStateCount;
    float weights[kMaxActiveStates] = {};
    uint32_t weightsMask = 0;
    bool haveWeights = false;
    Object* lastWoken = nullptr;
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
    {
        const uint32_t mask = m_BoundCurves[slot].stateMask;
        if (mask == 0)
            continue;
        // The weights depend only on the mask during one pass, so neighbouring slots with the same
        // mask share one calculation.
        if (!haveWeights || mask != weightsMask)
        {
            CalculateWeights(m_ActiveStates, count, mask, -1, weights);
            weightsMask = mask;
            haveWeights = true;
        }
        WriteSlot(slot, m_ActiveStates, weights, count, false, lastWoken);
    }
    if (lastWoken != nullptr)
        lastWoken->WakeAfterLoad(kAwakeMadeInCode);
}

void Animation::BlendAllStates()
{
    const int count = int(m_States.size());
    std::vector<float> weights(static_cast<size_t>(count));
    Object* lastWoken = nullptr;
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
    {
        if (m_BoundCurves[slot].GetKind() == kBindNone)
            continue;
        // There are no masks in this form, so the weights are worked out again for each slot, over
        // all states.
        CalculateWeights(m_States.data(), count, 0, int(slot), weights.data());
        WriteSlot(slot, m_States.data(), weights.data(), count, true, lastWoken);
    }
    if (lastWoken != nullptr)
        lastWoken->WakeAfterLoad(kAwakeMadeInCode);
}

void Animation::SampleInternal()
{
    // Must come first, since it may drop the slots and raise the rebind flag tested next.
    ValidateBoundCurves();
    if ((m_DirtyFlags & kDirtyRebindCurves) != 0)
        RebuildBoundCurves();
    if ((m_DirtyFlags & kDirtyResortStates) != 0)
    {
        SortStates();
        // Mask bits follow the sorted order, so they are out of date after a sort; a count of 0
        // makes UpdateActiveStates build them again.
        m_ActiveStateCount = 0;
        m_DirtyFlags &= ~kDirtyResortStates;
    }
    if (m_BoundCurves.empty())
        return;
    if (!UpdateActiveStates())
        BlendAllStates();
    else if (m_ActiveStateCount != 0)
        BlendActiveStates();
    const int mask = int(m_AffectedMask) | (m_AnimatePhysics ? 0x10 : 0);
    // Sent once per topmost animated transform after all values are in place, not once per written
    // slot.
    for (Transform* root : m_AffectedRoots)
        root->NotifyChanged(mask);
}
