/*
 * Moves a clip's muscle data and its binding list between plain structs and the serialised stream,
 * with one Transfer template per struct serving both reading and writing.
 * ClipMuscleConstantStoredForm is the root of the muscle data: its Transfer descends through the
 * pose, clip and array records, which transfer their own members in turn.
 * AnimationClipBindingConstant is a second, separate root. The order of the TRANSFER calls, the
 * type strings and the member initialisers all shape what is written, so none of them can be
 * changed freely.
 */
#pragma once
// Stand-in for the clip's muscle clip and binding constant until the
// Animator's relocatable blocks exist: the three stored fields
// "m_MuscleClipSize", "m_MuscleClip" ("ClipMuscleConstant" version 2) and
// "m_ClipBindingConstant" ("AnimationClipBindingConstant") in exactly their
// stored form and type tree, held as plain records. A clip without one
// writes the defaults; AnimationClip::GetMuscleClip answers null while the
// stand-in is in place.
#include <algorithm>
#include <array>
#include <cstdint>

#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

// A fixed-capacity array stored as its count and elements; stored counts
// above the capacity are clamped, entries past a shorter stored count keep
// their values.
template <class T, uint32_t Capacity> struct StoredStaticVector
{
    // Value-initialised: a number element starts at zero, while a record element starts from its
    // own initialisers, such as the identity transform inside StoredHumanGoal.
    std::array<T, Capacity> values{};
    // Starts full, not empty, so an untouched array writes all its elements: the pose's m_DoFArray
    // writes 52 zeros.
    uint32_t count = Capacity;

    // The name is the same for every T and Capacity. The capacity is therefore not visible in the
    // type name, and only the stored count tells how many elements follow.
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// One child record, stored as "OffsetPtr" over "data".
template <class T> struct StoredOffsetPtr
{
    // Held by value, so there is no null state: a wrapper nobody filled still writes a complete
    // default child.
    T data;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(data); }
};

struct StoredFloat4
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
        TRANSFER(z);
        TRANSFER(w);
    }
};

struct StoredXform
{
    StoredFloat4 t;
    // The real part is last, so this is the identity rotation; four zeros would not be a rotation
    // at all. With t at zero and s at one, a default xform leaves points where they are.
    StoredFloat4 q{0, 0, 0, 1};
    StoredFloat4 s{1, 1, 1, 1};
    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(t);
        TRANSFER(q);
        TRANSFER(s);
    }
};

struct StoredHumanGoal
{
    StoredXform m_X;
    float m_WeightT = 0, m_WeightR = 0;
    StoredFloat4 m_HintT;
    float m_HintWeightT = 0;
    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_X);
        TRANSFER(m_WeightT);
        TRANSFER(m_WeightR);
        TRANSFER(m_HintT);
        TRANSFER(m_HintWeightT);
    }
};

struct StoredHandPose
{
    StoredXform m_GrabX;
    StoredStaticVector<float, 20> m_DoFArray;
    float m_Override = 0, m_CloseOpen = 0, m_InOut = 0, m_Grab = 0;
    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_GrabX);
        TRANSFER(m_DoFArray);
        TRANSFER(m_Override);
        TRANSFER(m_CloseOpen);
        TRANSFER(m_InOut);
        TRANSFER(m_Grab);
    }
};

// Written from its defaults, a pose takes 12 + 4 + 4 floats for the root and look-at members, 4
// goals of 19, 2 hands of 36, then 52 and 7 x 4: 248 floats in all, plus the counts of five
// arrays.
struct StoredHumanPose
{
    StoredXform m_RootX;
    StoredFloat4 m_LookAtPosition;
    StoredFloat4 m_LookAtWeight;
    StoredStaticVector<StoredHumanGoal, 4> m_GoalArray;
    StoredHandPose m_LeftHandPose;
    StoredHandPose m_RightHandPose;
    StoredStaticVector<float, 52> m_DoFArray;
    StoredStaticVector<StoredFloat4, 7> m_TDoFArray;
    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_RootX);
        TRANSFER(m_LookAtPosition);
        TRANSFER(m_LookAtWeight);
        TRANSFER(m_GoalArray);
        TRANSFER(m_LeftHandPose);
        TRANSFER(m_RightHandPose);
        TRANSFER(m_DoFArray);
        TRANSFER(m_TDoFArray);
    }
};

struct StoredValueConstant
{
    uint32_t m_ID = 0, m_TypeID = 0, m_Type = 0, m_Index = 0;
    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ID);
        TRANSFER(m_TypeID);
        TRANSFER(m_Type);
        TRANSFER(m_Index);
    }
};

struct StoredValueArrayConstant
{
    StoredValueArrayConstant() = default;
    dynamic_array<StoredValueConstant> m_ValueArray;
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_ValueArray); }
};

struct StoredStreamedClip
{
    StoredStreamedClip() = default;
    dynamic_array<uint32_t> data;
    uint32_t curveCount = 0;
    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(data);
        TRANSFER(curveCount);
    }
};

struct StoredDenseClip
{
    StoredDenseClip() = default;
    // The frame and curve counts are stored beside m_SampleArray, which carries its own length as
    // well. Transfer passes them through unchanged and derives none from another, so code that
    // replaces the samples has to update the counts too.
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0, m_BeginTime = 0;
    dynamic_array<float> m_SampleArray;
    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_FrameCount);
        TRANSFER(m_CurveCount);
        TRANSFER(m_SampleRate);
        TRANSFER(m_BeginTime);
        TRANSFER(m_SampleArray);
    }
};

struct StoredConstantClip
{
    StoredConstantClip() = default;
    dynamic_array<float> data;
    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(data); }
};

struct StoredClip
{
    StoredStreamedClip m_StreamedClip;
    StoredDenseClip m_DenseClip;
    StoredConstantClip m_ConstantClip;
    // Wrapped, unlike the three clips above, which gives the stored form one more level here.
    // Using the bare record instead would change the type tree.
    StoredOffsetPtr<StoredValueArrayConstant> m_Binding;
    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StreamedClip);
        TRANSFER(m_DenseClip);
        TRANSFER(m_ConstantClip);
        TRANSFER(m_Binding);
    }
};

struct StoredValueDelta
{
    float m_Start = 0, m_Stop = 0;
    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Start);
        TRANSFER(m_Stop);
    }
};

struct ClipMuscleConstantStoredForm
{
    StoredHumanPose m_DeltaPose;
    StoredXform m_StartX, m_LeftFootStartX, m_RightFootStartX;
    StoredFloat4 m_AverageSpeed;
    StoredOffsetPtr<StoredClip> m_Clip;
    // These initialisers reach the stream whenever a default record is written, so a default clip
    // is stored with the range 0 to 1, not an empty one.
    float m_StartTime = 0, m_StopTime = 1, m_OrientationOffsetY = 0, m_Level = 0, m_CycleOffset = 0,
          m_AverageAngularSpeed = 0;
    StoredStaticVector<int32_t, 155> m_IndexArray;
    dynamic_array<StoredValueDelta> m_ValueArrayDelta;
    // m_KeepOriginalPositionY is the one flag that starts out true.
    bool m_Mirror = false, m_LoopTime = false, m_LoopBlend = false, m_LoopBlendOrientation = false,
         m_LoopBlendPositionY = false, m_LoopBlendPositionXZ = false, m_KeepOriginalOrientation = false,
         m_KeepOriginalPositionY = true, m_KeepOriginalPositionXZ = false, m_HeightFromFeet = false;

    // Replaces the zeros of the array's own initialiser, since 0 could pass for a real index. A
    // fresh record that reads only 150 stored entries keeps -1 in entries 150 to 154.
    ClipMuscleConstantStoredForm() { m_IndexArray.values.fill(-1); }

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    ObjectReference script;
    // The narrow members come last and fill 2 + 1 + 1 = 4 bytes, so the record ends without an
    // Align call. Class IDs run up to 320 in the binding tables and need the two bytes; custom
    // types stay below 25 and fit in one.
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(path);
        TRANSFER(attribute);
        TRANSFER(script);
        TRANSFER(classID);
        TRANSFER(customType);
        TRANSFER(isPPtrCurve);
    }
};

struct AnimationClipBindingConstant
{
    AnimationClipBindingConstant() = default;
    dynamic_array<GenericBinding> genericBindings;
    dynamic_array<ObjectReference> pptrCurveMapping;
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(genericBindings);
        TRANSFER(pptrCurveMapping);
    }
};

template <class T, uint32_t Capacity>
template <class TransferFunction>
void StoredStaticVector<T, Capacity>::Transfer(TransferFunction& transfer)
{
    // Through a growable array, so a stored count beyond the capacity never
    // reaches the fixed storage.
    dynamic_array<T> items;
    // Taken when writing and for any other pass that does not read. The count is a public member
    // that a caller may set too high, so it is clamped before it serves as a range end.
    if constexpr (!TransferFunction::IsReading())
        items.assign(values.data(), values.data() + std::min(count, Capacity));
    // On reading, this consumes every stored element, even those that are dropped below, so the
    // next field starts at the right place in the stream.
    transfer.TransferSTLStyleArray(items);
    if constexpr (TransferFunction::IsReading())
    {
        // With a capacity of 20, a stored count of 12 replaces values 0 to 11 and leaves 12 to 19
        // alone; a stored count of 25 fills all 20 and drops the last five.
        const uint32_t stored = std::min<uint32_t>(items.size(), Capacity);
        for (uint32_t i = 0; i < stored; ++i)
            values[i] = items[i];
        // The array counts as full again after any read, so a clip read with 12 of 20 elements is
        // written back with 20.
        count = Capacity;
    }
}

template <class TransferFunction> void ClipMuscleConstantStoredForm::Transfer(TransferFunction& transfer)
{
    // Has to come before the version test further down, which compares the version of the data
    // being read with the one declared here.
    transfer.SetVersion(2);
    TRANSFER(m_DeltaPose);
    TRANSFER(m_StartX);
    TRANSFER(m_LeftFootStartX);
    TRANSFER(m_RightFootStartX);
    TRANSFER(m_AverageSpeed);
    TRANSFER(m_Clip);
    TRANSFER(m_StartTime);
    TRANSFER(m_StopTime);
    TRANSFER(m_OrientationOffsetY);
    TRANSFER(m_Level);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_AverageAngularSpeed);
    TRANSFER(m_IndexArray);
    TRANSFER(m_ValueArrayDelta);
    TRANSFER(m_Mirror);
    TRANSFER(m_LoopTime);
    // Must be transferred before the version test that copies it. Tested earlier, an old clip
    // would take over the value this flag had before the read, false in a fresh record.
    TRANSFER(m_LoopBlend);
    // Version 1 had no loop-time flag of its own: the loop blend carried it.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_LoopTime = m_LoopBlend;
    TRANSFER(m_LoopBlendOrientation);
    TRANSFER(m_LoopBlendPositionY);
    TRANSFER(m_LoopBlendPositionXZ);
    TRANSFER(m_KeepOriginalOrientation);
    TRANSFER(m_KeepOriginalPositionY);
    TRANSFER(m_KeepOriginalPositionXZ);
    TRANSFER(m_HeightFromFeet);
    // The ten bools in a row need not end on an alignment boundary; padding here lets whatever
    // follows the record start on one.
    transfer.Align();
}
