/*
 * Mixes animated values and motion from several inputs, then blends the results as layers. A mix
 * runs AccumulateValues once per input, with the written flags cleared beforehand, and then
 * FinishAccumulatedValues once, which tops up partial weights from the defaults and normalizes
 * rotations. BlendLayerValues lays a result over the output, using the untouched flags to tell
 * whether a value still has to start from its default. The motion functions follow the same
 * accumulate, finish and blend steps, gated by the pose mask. The remaining functions manage value
 * declarations and copy values between sets.
 */
#include "Runtime/Animator/Runtime/ValueBlending.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animator/Runtime/HumanMaths.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
// Gates m_PrevLeftFootX, and the bit after it m_PrevRightFootX, in the motion functions below.
constexpr int kFirstFootGoalBit = kMaskFirstGoalBit;      // goal 0
constexpr int kSecondFootGoalBit = kMaskFirstGoalBit + 1; // goal 1

uint32_t Least(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

// Any nonzero byte counts as set. The list must not be null and i must be in range; the callers
// check both first.
bool On(const OffsetPtr<uint8_t>& flags, uint32_t i)
{
    return flags[i] != 0;
}

// Where a declared value lives in its list, or null for an index outside it.
void* ValueAddress(const ValueArray& values, const ValueConstant& declared, size_t& bytes)
{
    // Counts within the list of the record's type, not within the declarations.
    const uint32_t i = declared.m_Index;
    switch (declared.m_Type)
    {
    case kFloatType:
        bytes = sizeof(float);
        return i < values.m_FloatCount && !values.m_FloatValues.IsNull() ? &values.m_FloatValues[i] : nullptr;
    case kIntType:
        bytes = sizeof(int32_t);
        return i < values.m_IntCount && !values.m_IntValues.IsNull() ? &values.m_IntValues[i] : nullptr;
    case kBoolType:
    // Triggers are stored in the bool list.
    case kTriggerType:
        bytes = sizeof(bool);
        return i < values.m_BoolCount && !values.m_BoolValues.IsNull() ? &values.m_BoolValues[i] : nullptr;
    case kPositionType:
        bytes = sizeof(float4);
        return i < values.m_PositionCount && !values.m_PositionValues.IsNull() ? &values.m_PositionValues[i] : nullptr;
    case kQuaternionType:
        bytes = sizeof(float4);
        return i < values.m_QuaternionCount && !values.m_QuaternionValues.IsNull() ? &values.m_QuaternionValues[i]
                                                                                   : nullptr;
    case kScaleType:
        bytes = sizeof(float4);
        return i < values.m_ScaleCount && !values.m_ScaleValues.IsNull() ? &values.m_ScaleValues[i] : nullptr;
    // Leaves bytes unset, so the size may be used only with a non-null result.
    default:
        return nullptr;
    }
}

// Copies one value between two sets that may keep it in different slots. The types must be equal,
// which also makes both lookups report the same size; a bool and a trigger are not copied to each
// other although they share a list.
void CopyDeclared(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    if (from.m_Type != to.m_Type)
        return;
    size_t bytes = 0;
    const void* a = ValueAddress(source, from, bytes);
    void* b = ValueAddress(destination, to, bytes);
    if (a != nullptr && b != nullptr)
        std::memcpy(b, a, bytes);
}

// The lists a mask, weights and two value sets share.
struct VectorList
{
    // Must not exceed the length of any list below; AccumulateValues passes the least of the five
    // counts.
    uint32_t count;
    OffsetPtr<float4>* out;
    const OffsetPtr<float4>* in;
    OffsetPtr<float>* weights;
    OffsetPtr<uint8_t>* written;
    const OffsetPtr<uint8_t>* inMask;
    // Set for quaternions, whose sign is aligned before summing.
    bool rotation;
};

// Adds w times each flagged input to a running sum. Nothing is averaged or normalized yet:
// positions 10 and 20 at weights 0.25 and 0.75 sum to 2.5 + 15 = 17.5, with 1.0 recorded as their
// weight.
void AccumulateVectors(const VectorList& list, float w)
{
    if (list.out->IsNull() || list.in->IsNull() || list.weights->IsNull() || list.written->IsNull() ||
        list.inMask->IsNull())
        return;
    OffsetPtr<float4>& out = *list.out;
    const OffsetPtr<float4>& in = *list.in;
    OffsetPtr<float>& weights = *list.weights;
    OffsetPtr<uint8_t>& written = *list.written;
    for (uint32_t i = 0; i < list.count; ++i)
    {
        if (!On(*list.inMask, i))
            continue;
        if (written[i] == 0)
        {
            // The first input to reach a slot resets it, so output or weights left from an earlier
            // mix do not leak into the sum, and only the written flags need clearing between
            // mixes.
            weights[i] = 0;
            out[i] = float4();
            written[i] = 1;
        }
        weights[i] += w;
        // q and -q are the same rotation, so an input on the far side of the sum is negated;
        // otherwise the two would partly cancel. Against an empty sum the dot is 0 and the input
        // keeps its sign.
        const float s = list.rotation && Dot4(out[i], in[i]) < 0 ? -1.0f : 1.0f;
        out[i] = out[i] + (s * w) * in[i];
    }
}

// Sums translation and sign-aligned rotation. The rotation is not of unit length until FinishX has
// run.
void AccumulateX(xform& out, const xform& in, float w)
{
    out.t = out.t + w * in.t;
    const float s = Dot4(in.q, out.q) < 0 ? -1.0f : 1.0f;
    out.q = out.q + (s * w) * in.q;
}

void FinishX(xform& x, float rest)
{
    x.q = QNormalize(x.q + MakeFloat4(0, 0, 0, rest));
}

// Moves out toward layer by w, linearly for translation and scale and by a normalized linear blend
// for rotation. At w 0.25 a translation of 8 toward 16 becomes 10.
void BlendX(xform& out, const xform& layer, float w)
{
    out.t = out.t + w * (layer.t - out.t);
    // Takes the sign of the layer's rotation that lies nearer to out, so the blend goes the
    // shorter way round.
    const float s = Dot4(layer.q, out.q) < 0 ? -1.0f : 1.0f;
    out.q = QNormalize(out.q + w * (s * layer.q - out.q));
    out.s = out.s + w * (layer.s - out.s);
}

// Works per component; where b is not greater, a is kept.
float4 Max4(const float4& a, const float4& b)
{
    return MakeFloat4(b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z, b.w > a.w ? b.w : a.w);
}
} // namespace

// Declares count values of one type, with m_Index running from 0 so that record i refers to slot
// i. The IDs are all 0, so a lookup by ID cannot tell the records apart.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (constant == nullptr)
        return nullptr;
    ValueConstant* values = allocator.ConstructArray<ValueConstant>(count);
    // The caller still receives a constant to destroy, with count 0 and a null list.
    if (values == nullptr)
        return constant;
    for (uint32_t i = 0; i < count; ++i)
    {
        values[i].m_ID = 0;
        values[i].m_TypeID = 0;
        values[i].m_Type = type;
        values[i].m_Index = i;
    }
    constant->m_Count = count;
    constant->m_ValueArray.Set(values);
    return constant;
}

// Gives the clone its own list, so it and the source are destroyed separately. Null means the
// record could not be allocated; an empty constant can mean that only the list could not.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, Allocator& allocator)
{
    ValueArrayConstant* clone = allocator.Construct<ValueArrayConstant>();
    if (clone == nullptr)
        return nullptr;
    // Without a list m_Count is ignored, so no records are read through a null pointer.
    const uint32_t count = constant.m_ValueArray.IsNull() ? 0u : constant.m_Count;
    ValueConstant* values = allocator.ConstructArray<ValueConstant>(count);
    if (values == nullptr)
        return clone;
    std::memcpy(static_cast<void*>(values), constant.m_ValueArray.Get(), size_t(count) * sizeof(ValueConstant));
    clone->m_Count = count;
    clone->m_ValueArray.Set(values);
    return clone;
}

// Accepts null. The list is released before the record that holds its pointer.
void DestroyValueArrayConstant(ValueArrayConstant* constant, Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

// The map holds one source record number per destination record, so it needs
// destinationConstant.m_Count entries. With map {2, -1}, destination record 0 takes the value of
// source record 2 and record 1 keeps what it had. Entries number declarations; the list slot then
// comes from each record's m_Index.
void CopyValuesByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                const int32_t* map)
{
    if (map == nullptr || sourceConstant.m_ValueArray.IsNull() || destinationConstant.m_ValueArray.IsNull())
        return;
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const int32_t from = map[i];
        // A negative or too large entry means no counterpart and leaves the destination value
        // unchanged.
        if (from < 0 || uint32_t(from) >= sourceConstant.m_Count)
            continue;
        CopyDeclared(sourceConstant.m_ValueArray[from], source, destinationConstant.m_ValueArray[i], destination);
    }
}

// Reads the map the other way: one destination record number per source record, so it needs
// sourceConstant.m_Count entries. When two source records name the same destination, the later one
// wins.
void CopyValuesBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                           const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    if (map == nullptr || sourceConstant.m_ValueArray.IsNull() || destinationConstant.m_ValueArray.IsNull())
        return;
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const int32_t to = map[i];
        if (to < 0 || uint32_t(to) >= destinationConstant.m_Count)
            continue;
        CopyDeclared(sourceConstant.m_ValueArray[i], source, destinationConstant.m_ValueArray[to], destination);
    }
}

// Overwrites the flagged values and leaves the others as they were.
void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    auto copy = [](uint32_t count, const auto& from, uint32_t fromCount, auto& to, uint32_t maskCount,
                   const OffsetPtr<uint8_t>& flags)
    {
        if (from.IsNull() || to.IsNull() || flags.IsNull())
            return;
        // The shortest of the three lengths, so sets of different sizes can be combined without
        // indexing past a list.
        const uint32_t n = Least(Least(count, fromCount), maskCount);
        for (uint32_t i = 0; i < n; ++i)
            if (On(flags, i))
                to[i] = from[i];
    };
    copy(destination.m_PositionCount, source.m_PositionValues, source.m_PositionCount, destination.m_PositionValues,
         mask.m_PositionCount, mask.m_PositionValues);
    copy(destination.m_QuaternionCount, source.m_QuaternionValues, source.m_QuaternionCount,
         destination.m_QuaternionValues, mask.m_QuaternionCount, mask.m_QuaternionValues);
    copy(destination.m_ScaleCount, source.m_ScaleValues, source.m_ScaleCount, destination.m_ScaleValues,
         mask.m_ScaleCount, mask.m_ScaleValues);
    copy(destination.m_FloatCount, source.m_FloatValues, source.m_FloatCount, destination.m_FloatValues,
         mask.m_FloatCount, mask.m_FloatValues);
    copy(destination.m_IntCount, source.m_IntValues, source.m_IntCount, destination.m_IntValues, mask.m_IntCount,
         mask.m_IntValues);
    // A mask from CreateValueArrayMask has no bool flags, so with it no bool is copied.
    copy(destination.m_BoolCount, source.m_BoolValues, source.m_BoolCount, destination.m_BoolValues, mask.m_BoolCount,
         mask.m_BoolValues);
}

// Adds one input to the mix. Vectors and floats become weighted sums, while an int is taken whole
// from the input of greatest weight. One mix needs the same output, weights and written in each
// call, with written cleared before the first.
void AccumulateValues(ValueArray& output, ValueArrayWeights& weights, ValueArrayMask& written, const ValueArray& input,
                      const ValueArrayMask& inputMask, float weight)
{
    auto vectors = [&](uint32_t outCount, OffsetPtr<float4>& out, uint32_t inCount, const OffsetPtr<float4>& in,
                       uint32_t weightCount, OffsetPtr<float>& w, uint32_t writtenCount, OffsetPtr<uint8_t>& flags,
                       uint32_t inMaskCount, const OffsetPtr<uint8_t>& inFlags, bool rotation)
    {
        const uint32_t n = Least(Least(Least(outCount, inCount), Least(weightCount, writtenCount)), inMaskCount);
        AccumulateVectors(VectorList{n, &out, &in, &w, &flags, &inFlags, rotation}, weight);
    };
    vectors(output.m_PositionCount, output.m_PositionValues, input.m_PositionCount, input.m_PositionValues,
            weights.m_PositionCount, weights.m_PositionValues, written.m_PositionCount, written.m_PositionValues,
            inputMask.m_PositionCount, inputMask.m_PositionValues, false);
    vectors(output.m_QuaternionCount, output.m_QuaternionValues, input.m_QuaternionCount, input.m_QuaternionValues,
            weights.m_QuaternionCount, weights.m_QuaternionValues, written.m_QuaternionCount,
            written.m_QuaternionValues, inputMask.m_QuaternionCount, inputMask.m_QuaternionValues, true);
    vectors(output.m_ScaleCount, output.m_ScaleValues, input.m_ScaleCount, input.m_ScaleValues, weights.m_ScaleCount,
            weights.m_ScaleValues, written.m_ScaleCount, written.m_ScaleValues, inputMask.m_ScaleCount,
            inputMask.m_ScaleValues, false);

    if (!output.m_FloatValues.IsNull() && !input.m_FloatValues.IsNull() && !weights.m_FloatValues.IsNull() &&
        !written.m_FloatValues.IsNull() && !inputMask.m_FloatValues.IsNull())
    {
        const uint32_t n = Least(
            Least(Least(output.m_FloatCount, input.m_FloatCount), Least(weights.m_FloatCount, written.m_FloatCount)),
            inputMask.m_FloatCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!On(inputMask.m_FloatValues, i))
                continue;
            // Same reset on first touch as in AccumulateVectors.
            if (written.m_FloatValues[i] == 0)
            {
                weights.m_FloatValues[i] = 0;
                output.m_FloatValues[i] = 0;
                written.m_FloatValues[i] = 1;
            }
            // The weight is summed beside the value so that FinishAccumulatedValues can see how
            // much is missing.
            weights.m_FloatValues[i] += weight;
            output.m_FloatValues[i] += weight * input.m_FloatValues[i];
        }
    }

    if (!output.m_IntValues.IsNull() && !input.m_IntValues.IsNull() && !weights.m_IntValues.IsNull() &&
        !written.m_IntValues.IsNull() && !inputMask.m_IntValues.IsNull())
    {
        const uint32_t n =
            Least(Least(Least(output.m_IntCount, input.m_IntCount), Least(weights.m_IntCount, written.m_IntCount)),
                  inputMask.m_IntCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!On(inputMask.m_IntValues, i))
                continue;
            if (written.m_IntValues[i] == 0)
            {
                // Below any weight, so the first input always takes the value.
                weights.m_IntValues[i] = -1.0f;
                output.m_IntValues[i] = 0;
                written.m_IntValues[i] = 1;
            }
            // Strictly less, so on a tie the earlier input stays: weights 0.3, 0.6 and 0.6 keep
            // the second input's value. Averaging instead could give an int that no input had.
            if (weights.m_IntValues[i] < weight)
            {
                weights.m_IntValues[i] = weight;
                output.m_IntValues[i] = input.m_IntValues[i];
            }
        }
    }
}

// Tops up slots whose weights sum to less than 1 with the default value. A float of 8 at weight
// 0.25 accumulates to 2; with a default of 4 it finishes as 2 + 0.75 * 4 = 5. Run it once per mix,
// as a second call would add the defaults again. Ints need no step here, since they were taken
// whole.
void FinishAccumulatedValues(ValueArray& output, const ValueArrayMask& written, const ValueArrayWeights& weights,
                             const ValueArray* defaults)
{
    auto vectors = [&](uint32_t count, OffsetPtr<float4>& out, uint32_t writtenCount, const OffsetPtr<uint8_t>& flags,
                       uint32_t weightCount, const OffsetPtr<float>& w, uint32_t defaultCount,
                       const OffsetPtr<float4>* fallback, bool rotation)
    {
        if (out.IsNull() || flags.IsNull() || w.IsNull())
            return;
        const uint32_t n = Least(Least(count, writtenCount), weightCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!On(flags, i))
                continue;
            // Sums of 1 or more are not scaled down, and without a default for the slot a partial
            // sum is not topped up.
            if (fallback != nullptr && !fallback->IsNull() && i < defaultCount && w[i] < 1.0f)
            {
                const float4& d = (*fallback)[i];
                // Aligns the default to the sum, as the inputs were aligned before it.
                const float s = rotation && Dot4(out[i], d) < 0 ? -1.0f : 1.0f;
                out[i] = out[i] + (s * (1.0f - w[i])) * d;
            }
            // Needed even at full weight, because a weighted sum of differing unit quaternions is
            // shorter than 1.
            if (rotation)
                out[i] = QNormalize(out[i]);
        }
    };
    vectors(output.m_PositionCount, output.m_PositionValues, written.m_PositionCount, written.m_PositionValues,
            weights.m_PositionCount, weights.m_PositionValues, defaults ? defaults->m_PositionCount : 0,
            defaults ? &defaults->m_PositionValues : nullptr, false);
    vectors(output.m_QuaternionCount, output.m_QuaternionValues, written.m_QuaternionCount, written.m_QuaternionValues,
            weights.m_QuaternionCount, weights.m_QuaternionValues, defaults ? defaults->m_QuaternionCount : 0,
            defaults ? &defaults->m_QuaternionValues : nullptr, true);
    vectors(output.m_ScaleCount, output.m_ScaleValues, written.m_ScaleCount, written.m_ScaleValues,
            weights.m_ScaleCount, weights.m_ScaleValues, defaults ? defaults->m_ScaleCount : 0,
            defaults ? &defaults->m_ScaleValues : nullptr, false);
    // Without defaults the float sums are already final.
    if (defaults != nullptr && !output.m_FloatValues.IsNull() && !written.m_FloatValues.IsNull() &&
        !weights.m_FloatValues.IsNull() && !defaults->m_FloatValues.IsNull())
    {
        const uint32_t n = Least(Least(output.m_FloatCount, written.m_FloatCount),
                                 Least(weights.m_FloatCount, defaults->m_FloatCount));
        for (uint32_t i = 0; i < n; ++i)
            if (On(written.m_FloatValues, i) && weights.m_FloatValues[i] < 1.0f)
                output.m_FloatValues[i] += (1.0f - weights.m_FloatValues[i]) * defaults->m_FloatValues[i];
    }
}

// Applies one layer over what earlier calls left in the output, so the call order of layers
// matters. An override layer moves toward its value: 10 toward 20 at weight 0.25 gives 12.5. An
// additive layer adds its scaled value: 10 + 0.25 * 20 = 15. Slots whose mask flag is clear are
// skipped and keep their untouched flag.
void BlendLayerValues(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                      float weight, bool additive, ValueArray& output, ValueArrayMask& untouched)
{
    const float w = weight;
    auto vectors = [&](uint32_t count, OffsetPtr<float4>& out, uint32_t layerCount, const OffsetPtr<float4>& in,
                       uint32_t defaultCount, const OffsetPtr<float4>& fallback, uint32_t maskCount,
                       const OffsetPtr<uint8_t>& flags, uint32_t untouchedCount, OffsetPtr<uint8_t>& fresh,
                       bool rotation)
    {
        if (out.IsNull() || in.IsNull() || flags.IsNull())
            return;
        const uint32_t n = Least(Least(count, layerCount), maskCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!On(flags, i))
                continue;
            const bool atDefault = i < untouchedCount && !fresh.IsNull() && On(fresh, i);
            // The first layer to reach a slot starts from the default, since no layer has put a
            // result in the output yet; later layers start from the output. If the slot has no
            // default, the output is used in either case.
            const float4 base = atDefault && i < defaultCount && !fallback.IsNull() ? fallback[i] : out[i];
            const float4& value = in[i];
            if (rotation)
            {
                // Scaling x, y and z but not w, then normalizing, shrinks the added rotation:
                // weight 0 leaves no turn and weight 1 the full one. Quaternion products do not
                // commute, so base must stay on the left.
                if (additive)
                    out[i] = QMul(base, QNormalize(MakeFloat4(w * value.x, w * value.y, w * value.z, value.w)));
                else if (w < 1.0f)
                {
                    // Negates the layer's rotation when it lies on the far side of base, so the
                    // blend takes the shorter way. At full weight the value is stored unchanged
                    // and needs neither this nor normalizing.
                    const float s = Dot4(value, base) < 0 ? -1.0f : 1.0f;
                    out[i] = QNormalize(base + w * (s * value - base));
                }
                else
                    out[i] = value;
            }
            else if (additive)
                out[i] = base + w * value;
            else
                out[i] = w < 1.0f ? base + w * (value - base) : value;
            // From here on the next layer blends with this result instead of the default.
            if (i < untouchedCount && !fresh.IsNull())
                fresh[i] = 0;
        }
    };
    vectors(output.m_PositionCount, output.m_PositionValues, layer.m_PositionCount, layer.m_PositionValues,
            defaults.m_PositionCount, defaults.m_PositionValues, layerMask.m_PositionCount, layerMask.m_PositionValues,
            untouched.m_PositionCount, untouched.m_PositionValues, false);
    vectors(output.m_QuaternionCount, output.m_QuaternionValues, layer.m_QuaternionCount, layer.m_QuaternionValues,
            defaults.m_QuaternionCount, defaults.m_QuaternionValues, layerMask.m_QuaternionCount,
            layerMask.m_QuaternionValues, untouched.m_QuaternionCount, untouched.m_QuaternionValues, true);
    vectors(output.m_ScaleCount, output.m_ScaleValues, layer.m_ScaleCount, layer.m_ScaleValues, defaults.m_ScaleCount,
            defaults.m_ScaleValues, layerMask.m_ScaleCount, layerMask.m_ScaleValues, untouched.m_ScaleCount,
            untouched.m_ScaleValues, false);

    // Serves floats and ints alike; the integer argument selects the rule for combining.
    auto scalars = [&](uint32_t count, auto& out, uint32_t layerCount, const auto& in, uint32_t defaultCount,
                       const auto& fallback, uint32_t maskCount, const OffsetPtr<uint8_t>& flags,
                       uint32_t untouchedCount, OffsetPtr<uint8_t>& fresh, bool integer)
    {
        if (out.IsNull() || in.IsNull() || flags.IsNull())
            return;
        const uint32_t n = Least(Least(count, layerCount), maskCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!On(flags, i))
                continue;
            const bool atDefault = i < untouchedCount && !fresh.IsNull() && On(fresh, i);
            const auto base = atDefault && i < defaultCount && !fallback.IsNull() ? fallback[i] : out[i];
            // Ints are not mixed: above half weight the layer's value replaces base, while at 0.5
            // or below base stays, whether or not the layer is additive. Storing base still
            // matters, as it puts the default into a slot reached for the first time.
            if (integer)
                out[i] = w > 0.5f ? in[i] : base;
            else if (additive)
                out[i] = base + w * in[i];
            else
                out[i] = w < 1.0f ? w * in[i] + (1.0f - w) * base : in[i];
            if (i < untouchedCount && !fresh.IsNull())
                fresh[i] = 0;
        }
    };
    scalars(output.m_FloatCount, output.m_FloatValues, layer.m_FloatCount, layer.m_FloatValues, defaults.m_FloatCount,
            defaults.m_FloatValues, layerMask.m_FloatCount, layerMask.m_FloatValues, untouched.m_FloatCount,
            untouched.m_FloatValues, false);
    scalars(output.m_IntCount, output.m_IntValues, layer.m_IntCount, layer.m_IntValues, defaults.m_IntCount,
            defaults.m_IntValues, layerMask.m_IntCount, layerMask.m_IntValues, untouched.m_IntCount,
            untouched.m_IntValues, true);
}

// Adds one input's motion, scaled by weight. Nothing is reset on first touch, unlike in
// AccumulateValues, so the sums must be cleared before the first input.
void AccumulateMotion(MotionOutput& output, const MotionOutput& input, float weight, bool genericMotion, bool human,
                      const HumanPoseMask& mask)
{
    const float w = weight;
    const bool root = mask.Test(kMaskRootBit);
    // One test for both cases, so a human with generic motion adds these shared fields once, not
    // twice.
    if (genericMotion || (human && root))
    {
        output.m_Velocity = output.m_Velocity + w * input.m_Velocity;
        output.m_AngularVelocity = output.m_AngularVelocity + w * input.m_AngularVelocity;
        output.m_GravityWeight += w * input.m_GravityWeight;
    }
    if (genericMotion)
    {
        AccumulateX(output.m_DX, input.m_DX, w);
        AccumulateX(output.m_MotionStartX, input.m_MotionStartX, w);
        AccumulateX(output.m_MotionStopX, input.m_MotionStopX, w);
    }
    if (!human)
        return;
    if (root)
    {
        AccumulateX(output.m_PrevRootX, input.m_PrevRootX, w);
        AccumulateX(output.m_TargetX, input.m_TargetX, w);
    }
    if (mask.Test(kFirstFootGoalBit))
        AccumulateX(output.m_PrevLeftFootX, input.m_PrevLeftFootX, w);
    if (mask.Test(kSecondFootGoalBit))
        AccumulateX(output.m_PrevRightFootX, input.m_PrevRightFootX, w);
    // Summed for any human, whatever the mask holds; FinishAccumulatedMotion divides it by the
    // total weight.
    output.m_BlendedFloat += w * input.m_BlendedFloat;
    // The maximum is not scaled, so an input of small weight counts as much as one of full weight.
    output.m_FeetSpeed = Max4(output.m_FeetSpeed, input.m_FeetSpeed);
}

// Turns the sums into results. It needs the flags and mask used while accumulating, and the total
// of the weights as weightSum. The gravity weight becomes an average: inputs 1 and 0 at weight
// 0.25 each sum to 0.25, and 0.25 / 0.5 = 0.5. Velocities are not divided, so a total weight of
// 0.5 leaves them at half strength.
void FinishAccumulatedMotion(MotionOutput& output, bool genericMotion, bool human, const HumanPoseMask& mask,
                             float weightSum)
{
    const bool root = mask.Test(kMaskRootBit);
    if ((genericMotion || (human && root)) && weightSum > 0)
        output.m_GravityWeight /= weightSum;
    // The clamp keeps a weight sum above 1 from subtracting identity from the rotations.
    const float rest = Clamp(1.0f - weightSum, 0.0f, 1.0f);
    if (genericMotion)
    {
        FinishX(output.m_DX, rest);
        FinishX(output.m_MotionStartX, rest);
        FinishX(output.m_MotionStopX, rest);
    }
    if (!human)
        return;
    if (root)
    {
        FinishX(output.m_PrevRootX, rest);
        FinishX(output.m_TargetX, rest);
    }
    if (mask.Test(kFirstFootGoalBit))
        FinishX(output.m_PrevLeftFootX, rest);
    if (mask.Test(kSecondFootGoalBit))
        FinishX(output.m_PrevRightFootX, rest);
    // A weight sum of 0 skips the division, which would otherwise be by zero.
    if (weightSum > 0)
        output.m_BlendedFloat /= weightSum;
}

// Blends one layer's motion over the output, again only for the fields that the flags and mask
// select. At weight 0.25 a gravity weight of 0 under a layer's 1 becomes 0.25.
void BlendLayerMotion(MotionOutput& output, const MotionOutput& layer, float weight, bool genericMotion, bool human,
                      const HumanPoseMask& mask)
{
    const float w = weight;
    // Full weight needs no blending and goes to the copy. Because the test is negated, a NaN
    // weight also ends up there and stays out of the arithmetic below.
    if (!(w < 1.0f))
    {
        CopyMotionOutput(&output, &layer, genericMotion, human, mask);
        return;
    }
    const bool root = mask.Test(kMaskRootBit);
    if (genericMotion || (human && root))
    {
        output.m_Velocity = output.m_Velocity + w * (layer.m_Velocity - output.m_Velocity);
        output.m_AngularVelocity = output.m_AngularVelocity + w * (layer.m_AngularVelocity - output.m_AngularVelocity);
        output.m_GravityWeight += w * (layer.m_GravityWeight - output.m_GravityWeight);
    }
    if (genericMotion)
    {
        BlendX(output.m_DX, layer.m_DX, w);
        BlendX(output.m_MotionStartX, layer.m_MotionStartX, w);
        BlendX(output.m_MotionStopX, layer.m_MotionStopX, w);
    }
    if (!human)
        return;
    if (root)
    {
        BlendX(output.m_PrevRootX, layer.m_PrevRootX, w);
        BlendX(output.m_TargetX, layer.m_TargetX, w);
    }
    if (mask.Test(kFirstFootGoalBit))
        BlendX(output.m_PrevLeftFootX, layer.m_PrevLeftFootX, w);
    if (mask.Test(kSecondFootGoalBit))
        BlendX(output.m_PrevRightFootX, layer.m_PrevRightFootX, w);
    output.m_BlendedFloat += w * (layer.m_BlendedFloat - output.m_BlendedFloat);
    // A maximum here as well, so a layer blended at partial weight can raise the feet speed but
    // not lower it.
    output.m_FeetSpeed = Max4(output.m_FeetSpeed, layer.m_FeetSpeed);
}
} // namespace animrt
