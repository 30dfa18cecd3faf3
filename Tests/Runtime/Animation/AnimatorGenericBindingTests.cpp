// The animator's binding build and writers: path hashes, the transform
// writers with their deferred notification, the root's own bindings.
#include "AnimationTestSupport.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"

#include <map>

#include "Runtime/Animator/Runtime/AvatarRecords.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Animator/Runtime/ValueArray.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

using namespace animtest;
using namespace animation;
using animrt::float4;
using animrt::MakeFloat4;

namespace
{
// A value array over the test's own lists.
struct Values
{
    std::vector<float4> positions, rotations, scales;
    std::vector<float> floats;
    animrt::ValueArray array;
    // The array only points into the vectors and copies nothing. Link must be called again after a
    // vector is resized, as both the address and the count may have changed.
    void Link()
    {
        array.m_PositionCount = uint32_t(positions.size());
        array.m_PositionValues.Set(positions.data());
        array.m_QuaternionCount = uint32_t(rotations.size());
        array.m_QuaternionValues.Set(rotations.data());
        array.m_ScaleCount = uint32_t(scales.size());
        array.m_ScaleValues.Set(scales.data());
        array.m_FloatCount = uint32_t(floats.size());
        array.m_FloatValues.Set(floats.data());
    }
};

// Binds four records by hand over root, "a" and "a/b", without a clip or a set, so that the
// writers can be tested alone. Bindings and values refer to members of the fixture, which stay in
// place for the whole test.
class TransformWriterTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        root = NewObject("root");
        a = NewObject("a", root);
        b = NewObject("b", a);
        records[0] = {kBoundPosition, a->GetTransform()};
        records[1] = {kBoundRotation, a->GetTransform()};
        records[2] = {kBoundScale, b->GetTransform()};
        records[3] = {kBoundPosition, root->GetTransform()};
        bindings.m_TransformBindingCount = 4;
        bindings.m_TransformBindings = records;
        // This counts within the position values, not within the records. The root's position is
        // record 3 but the second position, after the one of "a", so its index is 1 and its value
        // is (7, 8, 9).
        bindings.m_RootPositionIndex = 1;
        values.positions = {MakeFloat4(1, 2, 3, 0), MakeFloat4(7, 8, 9, 0)};
        // Already of unit length (0.36 + 0.64 = 1), so the tests can compare the rotation exactly.
        values.rotations = {MakeFloat4(0, 0.6f, 0, 0.8f)};
        values.scales = {MakeFloat4(2, 2, 2, 1)};
        values.Link();
        // Building the hierarchy may have raised these flags. Clearing them makes sure that a
        // raised flag later comes from the writers under test.
        for (GameObject* go : {root, a, b})
            go->GetTransform()->SetHasChanged(false);
    }
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    BoundTransform records[4];
    ControllerBindings bindings;
    Values values;
};
} // namespace

TEST_F(TransformWriterTest, PathHashesJoinNamesBelowTheRoot)
{
    // The parent comes before its children in the result. The root's hash is 0, not the hash of a
    // name, so renaming the root does not touch any path. No skeleton takes part here, hence the
    // node of -1.
    const std::vector<TransformPathHash> hashes = GenerateTransformPathHashes(*root->GetTransform(), nullptr, true);
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[0].m_PathHash, 0u);
    EXPECT_EQ(hashes[0].m_Transform, root->GetTransform());
    EXPECT_EQ(hashes[1].m_PathHash, BindingPathHash("a"));
    EXPECT_EQ(hashes[2].m_PathHash, BindingPathHash("a/b"));
    EXPECT_EQ(hashes[2].m_SkeletonNode, -1);
}

TEST_F(TransformWriterTest, DirectWritesNotifyOnlyWhenFlushed)
{
    // Each record takes the next value of its own kind: "a" gets position 0 and rotation 0, "b"
    // gets scale 0. The last argument is left out of the writing, which keeps the root at zero
    // although it has a record.
    WriteTransformValues(bindings, values.array, root->GetTransform());
    Transform& ta = *a->GetTransform();
    Transform& tb = *b->GetTransform();
    EXPECT_EQ(ta.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(ta.GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(tb.GetLocalScale(), Vector3f(2, 2, 2));
    // The direct write also has to keep the transform's scale kind in step: three equal factors
    // make it uniform.
    EXPECT_EQ(tb.GetScaleKind(), kUniformScaleTransform);
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0)) << "the excluded transform";
    // A direct write only marks what changed. Until the flush, the transform holds the new values,
    // but nothing that watches its changed flag has been told.
    EXPECT_EQ(ta.GetPendingChanges(), kPositionChanged | kRotationChanged);
    EXPECT_EQ(tb.GetPendingChanges(), kScaleChanged);
    EXPECT_FALSE(ta.GetHasChanged());
    // One flush from the root covers the transforms below it, so it is called once after all
    // values are written.
    FlushTransformChanges(*root->GetTransform());
    EXPECT_EQ(ta.GetPendingChanges(), 0);
    EXPECT_EQ(tb.GetPendingChanges(), 0);
    EXPECT_TRUE(ta.GetHasChanged());
    EXPECT_TRUE(tb.GetHasChanged());
}

TEST_F(TransformWriterTest, SettersNotifyAtOnce)
{
    bindings.m_UsesSetters = true;
    // Nothing is excluded this time, so the root's record is written too. The setters notify
    // during the write and leave nothing pending for a flush.
    WriteTransformValues(bindings, values.array, nullptr);
    EXPECT_EQ(a->GetTransform()->GetPendingChanges(), 0);
    EXPECT_TRUE(a->GetTransform()->GetHasChanged());
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(7, 8, 9));
}

TEST_F(TransformWriterTest, RootBindingsFollowRootMotion)
{
    Transform& rootTransform = *root->GetTransform();
    EXPECT_TRUE(HasRootTransformBinding(bindings, false));
    EXPECT_FALSE(HasRootTransformBinding(bindings, true)) << "no scale on the root";
    // With the flag set the root's position is left alone and its scale alone may be written. No
    // scale is bound on the root yet, so this call changes nothing.
    WriteRootTransformValues(bindings, values.array, rootTransform, true);
    EXPECT_EQ(rootTransform.GetLocalPosition(), Vector3f(0, 0, 0));
    // Index 0 is the one scale value in the list, (2, 2, 2), the same that "b" uses. Root values
    // are found through these indices and not through the records.
    bindings.m_RootScaleIndex = 0;
    EXPECT_TRUE(HasRootTransformBinding(bindings, true));
    WriteRootTransformValues(bindings, values.array, rootTransform, true);
    EXPECT_EQ(rootTransform.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(rootTransform.GetLocalPosition(), Vector3f(0, 0, 0));
    // With the flag off the position is written as well: index 1, (7, 8, 9).
    WriteRootTransformValues(bindings, values.array, rootTransform, false);
    EXPECT_EQ(rootTransform.GetLocalPosition(), Vector3f(7, 8, 9));
}

TEST_F(TransformWriterTest, LostTransformsAndShortValueListsAreSkipped)
{
    records[0].m_Transform = nullptr; // as the destroyed listener leaves it
    // The list now holds one position. Link publishes the new count, and index 1 equals that
    // count, so both writers must skip the root's position instead of reading past the end.
    values.positions.resize(1);
    values.Link();
    bindings.m_RootPositionIndex = 1; // past the list now
    WriteTransformValues(bindings, values.array, nullptr);
    WriteRootTransformValues(bindings, values.array, *root->GetTransform(), false);
    EXPECT_EQ(a->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    // A skipped record does not end the pass: the rotation after it is still written to the same
    // object.
    EXPECT_EQ(a->GetTransform()->GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
}

// ---------------------------------------------------------------------------
// The binding build over clips made in code.

namespace animtest
{
// A component whose float can be bound by name because Transfer reports it. The wake counter is
// not transferred, so it cannot be reached by a binding and only counts notifications.
class AnimatedFields : public Behaviour
{
    ORVEX_OBJECT_CLASS(AnimatedFields, Behaviour, 316)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        // Counts the wake that follows written field values, not the one that comes with adding
        // the component. This lets a test expect exactly one after a write and none where no
        // change is reported.
        if (mode == AwakeFromLoadMode(16))
            ++m_Wakes;
    }
    float m_Speed = 0.25f;
    int m_Wakes = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Speed);
    }
};
} // namespace animtest

ORVEX_IMPLEMENT_TRANSFER(animtest::AnimatedFields)

namespace
{
GenericBinding TransformBinding(const char* path, uint32_t type)
{
    GenericBinding b;
    // The empty path stands for the root and is 0, matching the hash that the path walk gives the
    // root.
    b.path = path[0] == '\0' ? 0u : BindingPathHash(path);
    b.attribute = type;
    b.classID = kClassIDTransform;
    return b;
}

GenericBinding FieldBinding(const char* path, const char* attribute, int classID)
{
    GenericBinding b;
    b.path = path[0] == '\0' ? 0u : BindingPathHash(path);
    // For a field the attribute is the hash of its name, whereas a transform binding above carries
    // its kind there directly.
    b.attribute = BindingPathHash(attribute);
    b.classID = uint16_t(classID);
    return b;
}

// A muscle clip of dense curves (two equal frames: animated, yet the same
// at every time) followed by constant curves, with its bindings.
struct TestClip
{
    animrt::ClipMuscleConstant* constant = nullptr;
    std::vector<GenericBinding> bindings;
    AnimationSetClipSource Source() const
    {
        return AnimationSetClipSource{constant, bindings.data(), uint32_t(bindings.size())};
    }
};

// The bindings must describe the values in order, dense ones first and then constant ones. A
// position or scale takes three values, a rotation four and a field one. Nothing here checks that
// the numbers agree. The memory comes from the given allocator and is not freed by the clip.
TestClip MakeClip(animrt::Allocator& allocator, std::vector<GenericBinding> dense, std::vector<float> denseValues,
                  std::vector<GenericBinding> constant, std::vector<float> constantValues)
{
    using namespace animrt;
    TestClip out;
    out.constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    out.constant->m_Clip.Set(clip);
    DenseClip& d = clip->m_DenseClip;
    d.m_CurveCount = uint32_t(denseValues.size());
    d.m_FrameCount = denseValues.empty() ? 0 : 2;
    d.m_SampleRate = 1.0f;
    d.m_SampleArraySize = d.m_CurveCount * 2;
    float* samples = allocator.ConstructArray<float>(d.m_SampleArraySize);
    // Both frames get the same values: {1, 2, 3} is stored as 1, 2, 3, 1, 2, 3. With no dense
    // curves the array size is 0, so the loop does not run and the remainder never divides by
    // zero.
    for (uint32_t i = 0; i < d.m_SampleArraySize; ++i)
        samples[i] = denseValues[i % d.m_CurveCount];
    d.m_SampleArray.Set(samples);
    clip->m_ConstantClip.dataSize = uint32_t(constantValues.size());
    float* constants = allocator.ConstructArray<float>(clip->m_ConstantClip.dataSize);
    std::copy(constantValues.begin(), constantValues.end(), constants);
    clip->m_ConstantClip.data.Set(constants);
    out.bindings = dense;
    out.bindings.insert(out.bindings.end(), constant.begin(), constant.end());
    return out;
}

// Makes clips, merges them into a set and binds the set to the scene below root. Set and Bind keep
// what they create in lists, and TearDown destroys it, so tests may use the returned pointers
// freely but must not destroy them.
class BindingBuildTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        // The base SetUp is not called, because this fixture registers its own list of classes,
        // with AnimatedFields among them.
        BringUpObjectModel({ClassOf<AnimationClip>(&AnimationClip::InitializeClass), ClassOf<AnimatedFields>()});
        // The cache is shared by the whole process. It is emptied here and again in TearDown, so
        // that no test sees tables or handlers of another.
        GenericAnimationBindingCache::Get().Reset();
        root = NewObject("root");
        a = NewObject("a", root);
        b = NewObject("b", a);
        fields = Add<AnimatedFields>(*a);
    }
    void TearDown() override
    {
        // Controller bindings go before the sets they were built from, and both go before the
        // object model that holds the bound transforms and components.
        for (ControllerBindings* bindings : made)
            DestroyControllerBindings(bindings, allocator);
        for (AnimationSetBindings* set : sets)
            DestroyAnimationSetBindings(set, allocator);
        GenericAnimationBindingCache::Get().Reset();
        TearDownObjectModel();
    }
    // The sources are collected in a local list, but each points at a clip's bindings and constant
    // data. The clips are passed by pointer so that they point at the caller's clips and not at
    // copies.
    AnimationSetBindings* Set(std::vector<const TestClip*> clips,
                              const animrt::ControllerConstant* controller = nullptr)
    {
        std::vector<AnimationSetClipSource> sources;
        for (const TestClip* clip : clips)
            sources.push_back(clip->Source());
        sets.push_back(CreateAnimationSetBindings(sources.data(), uint32_t(sources.size()), controller, allocator));
        return sets.back();
    }
    // Each call makes a separate result, so one set can be bound twice to compare two settings or
    // to have two listeners on the same objects.
    ControllerBindings* Bind(const AnimationSetBindings& set, bool optimize = false)
    {
        made.push_back(GenerateControllerBindings(set, *root->GetTransform(), nullptr, nullptr, optimize, allocator));
        return made.back();
    }
    // The set orders its bindings itself, so tests look them up by path and kind instead of
    // relying on the order in which a clip named them. A result of -1 means the set has no such
    // binding.
    int32_t TransformIndex(const AnimationSetBindings& set, const char* path, uint32_t type)
    {
        for (uint32_t i = 0; i < set.m_TransformBindingCount; ++i)
        {
            if (set.m_TransformBindings[i].m_PathHash == BindingPathHash(path) &&
                set.m_TransformBindings[i].m_Type == type)
                return int32_t(i);
        }
        return -1;
    }

    uint32_t FloatIndex(const AnimationSetBindings& set, const char* path, const char* attribute)
    {
        const uint32_t hash = path[0] == '\0' ? 0u : BindingPathHash(path);
        for (uint32_t i = 0; i < set.m_FloatBindingCount; ++i)
        {
            if (set.m_FloatBindings[i].path == hash && set.m_FloatBindings[i].attribute == BindingPathHash(attribute))
                return i;
        }
        // A missing binding marks the test as failed but still gives a usable number, so the test
        // runs on and reports its other checks.
        ADD_FAILURE() << path << "." << attribute;
        return 0;
    }

    animrt::ChainedAllocator clipMemory;
    animrt::KinetraAllocator allocator{kMemAnimation};
    std::vector<AnimationSetBindings*> sets;
    std::vector<ControllerBindings*> made;
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    AnimatedFields* fields = nullptr;
};
} // namespace

TEST_F(BindingBuildTest, SetMergesClipsAnimatedTransformsFirst)
{
    // Curve numbers in this clip: position of "a" 0 to 2 (dense), then the constants: rotation of
    // "a" 3 to 6, scale of "b" 7 to 9, m_Speed 10.
    const TestClip first = MakeClip(
        clipMemory, {TransformBinding("a", kBoundPosition)}, {1, 2, 3},
        {TransformBinding("a", kBoundRotation), TransformBinding("b", kBoundScale), FieldBinding("a", "m_Speed", 316)},
        {0, 0, 0, 1, 2, 2, 2, 0.5f});
    // The same rotation, another scale: the scale is animated in the set.
    const TestClip second =
        MakeClip(clipMemory, {}, {}, {TransformBinding("b", kBoundScale), TransformBinding("a", kBoundRotation)},
                 {3, 3, 3, 0, 0, 0, 1});
    const AnimationSetBindings& set = *Set({&first, &second});
    ASSERT_EQ(set.m_TransformBindingCount, 3u);
    // The position is animated by a dense curve. The scale of "b" is constant in both clips, but 2
    // in one and 3 in the other, so it changes when clips change. The rotation is the same in both
    // and goes last as the only constant.
    EXPECT_EQ(set.m_AnimatedTransformCount, 2u);
    EXPECT_EQ(set.m_TransformBindings[2].m_Type, kBoundRotation);
    ASSERT_EQ(set.m_ConstantValueCount, 4u);
    // The four values are the x, y, z and w of the shared rotation.
    EXPECT_EQ(set.m_ConstantValues[3], 1.0f);
    ASSERT_EQ(set.m_FloatBindingCount, 1u);
    EXPECT_EQ(set.m_FloatBindings[0].attribute, BindingPathHash("m_Speed"));

    // Each clip's maps name its own curves; what it lacks is -1.
    const animrt::ClipBindings one = GetAnimationSetClipBindings(set, 0);
    const animrt::ClipBindings two = GetAnimationSetClipBindings(set, 1);
    EXPECT_EQ(one.m_PositionIndex[0], 0);
    EXPECT_EQ(two.m_PositionIndex[0], -1);
    // A map holds the first curve of each binding. The rotation starts at 3 in both clips: after
    // the three position curves in the first, after the three scale curves in the second.
    EXPECT_EQ(one.m_QuaternionIndex[0], 3);
    EXPECT_EQ(two.m_QuaternionIndex[0], 3);
    EXPECT_EQ(one.m_ScaleIndex[0], 7);
    EXPECT_EQ(two.m_ScaleIndex[0], 0);
    EXPECT_EQ(one.m_FloatIndex[0], 10);
    EXPECT_EQ(two.m_FloatIndex[0], -1);
}

TEST_F(BindingBuildTest, ClipValuesReachTheSceneThroughTheBindings)
{
    // Nine curves: three for the position, three for the scale, then the speed and two active
    // flags. 0.0005 stands in for a flag that is not quite 0.
    const TestClip clip = MakeClip(clipMemory,
                                   {TransformBinding("a", kBoundPosition), TransformBinding("a/b", kBoundScale),
                                    FieldBinding("a", "m_Speed", 316), FieldBinding("", "m_IsActive", 1),
                                    FieldBinding("a/b", "m_IsActive", 1)},
                                   {1, 2, 3, 2, 2, 2, 4, 0, 0.0005f}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    ControllerBindings& bindings = *Bind(set);
    EXPECT_EQ(bindings.m_BoundMask, kBoundTransformsMask | kBoundScaleMask);
    // Plain transforms alone are bound, so the values may be written directly and flushed
    // afterwards.
    EXPECT_FALSE(bindings.m_UsesSetters);
    // Defaults are the scene's.
    const animrt::ValueArray& defaults = *bindings.m_ValueData.m_DefaultValues;
    EXPECT_EQ(defaults.m_ScaleValues[0].w, 1.0f);
    // 0.25 is the component's own starting value, read from the scene when the bindings were
    // built.
    EXPECT_EQ(defaults.m_FloatValues[FloatIndex(set, "a", "m_Speed")], 0.25f);
    // The root's own active state is never bound.
    EXPECT_EQ(bindings.m_FloatBindings[FloatIndex(set, "", "m_IsActive")].m_Kind, kUnbound);
    EXPECT_EQ(bindings.m_FloatBindings[FloatIndex(set, "a/b", "m_IsActive")].m_Kind, kBoundGameObjectActive);

    const animrt::Clip& block = *clip.constant->m_Clip.Get();
    animrt::ClipMemory* memory = animrt::CreateClipMemory(block, animrt::GetClipCurveCount(block), allocator);
    animrt::ClipOutput* output = animrt::CreateClipOutput(block, allocator);
    animrt::ValueArray* values = animrt::CreateValueArray(set.m_AnimationSet->m_DynamicFullValuesConstant, allocator);
    animrt::ValueArrayMask* written =
        animrt::CreateValueArrayMask(set.m_AnimationSet->m_DynamicFullValuesConstant, allocator);
    // 0.5 lies between the two frames. As both are equal, the output is exactly the clip's values.
    // WriteClipValues then moves each curve from its place in the clip to its place in the set,
    // using the maps of clip 0, and the two writers carry the set's values to the objects.
    animrt::EvaluateClip(block, 0.5f, *memory, *output);
    animrt::WriteClipValues(defaults, *clip.constant, *output, GetAnimationSetClipBindings(set, 0), {}, *values,
                            *written, true);
    WriteTransformValues(bindings, *values, root->GetTransform());
    WriteFloatValues(bindings, *values);
    // The flush comes after both writers, so that changes left pending by either are passed on
    // together.
    FlushTransformChanges(*root->GetTransform());
    EXPECT_EQ(a->GetTransform()->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(b->GetTransform()->GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(fields->m_Speed, 4.0f);
    EXPECT_EQ(fields->m_Wakes, 1);
    EXPECT_FALSE(b->IsActive()) << "0.0005 is within the threshold";
    // The four buffers are not kept in the fixture's lists, so the test must free them itself,
    // with the allocator that made them.
    animrt::DestroyValueArrayMask(written, allocator);
    animrt::DestroyValueArray(values, allocator);
    animrt::DestroyClipOutput(output, allocator);
    animrt::DestroyClipMemory(memory, allocator);
}

TEST_F(BindingBuildTest, ConstantBindingsEqualToTheSceneAreDroppedUnderOptimization)
{
    a->GetTransform()->SetLocalPosition(Vector3f(5, 0, 0));
    // Rotations of "a" and "a/b" and the scale of "a/b" equal the scene; the
    // position of "a" is 5 in the scene.
    const TestClip clip = MakeClip(clipMemory, {TransformBinding("", kBoundPosition)}, {0, 0, 0},
                                   {TransformBinding("a", kBoundRotation), TransformBinding("a/b", kBoundScale),
                                    TransformBinding("a/b", kBoundRotation), TransformBinding("a", kBoundPosition)},
                                   {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 5.000001f, 0, 0});
    const AnimationSetBindings& set = *Set({&clip});
    ASSERT_EQ(set.m_AnimatedTransformCount, 1u);
    EXPECT_EQ(Bind(set, false)->m_TransformBindingCount, 5u) << "without the optimisation all stay";
    ControllerBindings& allEqual = *Bind(set, true);
    // All four constants match the scene and are dropped. What is left is the animated position of
    // the root.
    EXPECT_EQ(allEqual.m_TransformBindingCount, 1u);
    EXPECT_TRUE(allEqual.m_AllConstant);
    EXPECT_EQ(allEqual.m_RootPositionIndex, 0);

    // Moved in the scene: everything up to it stays.
    b->GetTransform()->SetLocalScale(Vector3f(1, 1, 1.5f));
    ControllerBindings& oneDiffers = *Bind(set, true);
    // Constants are dropped from the end of the list only. The first one that differs, counted
    // from the end, stops this, so equal ones before it stay bound, and the count is its index
    // plus one.
    EXPECT_EQ(oneDiffers.m_TransformBindingCount, uint32_t(TransformIndex(set, "a/b", kBoundScale) + 1));
    EXPECT_FALSE(oneDiffers.m_AllConstant);
}

TEST_F(BindingBuildTest, ARectTransformRoutesEveryWriteThroughTheSetters)
{
    // NewObject would give the object a plain transform, so the same steps are repeated here with
    // a RectTransform.
    auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    go->Reset();
    go->SetName("panel");
    AddComponentToGameObject(*go, kClassIDRectTransform);
    go->WakeAfterLoad(kAwakeMadeInCode);
    go->GetTransform()->SetParent(a->GetTransform());
    go->Activate();
    const TestClip clip = MakeClip(clipMemory,
                                   {TransformBinding("a", kBoundPosition), TransformBinding("a/panel", kBoundScale),
                                    FieldBinding("a/panel", "m_AnchoredPosition.x", kClassIDRectTransform)},
                                   {1, 2, 3, 2, 2, 2, 0}, {}, {});
    ControllerBindings& bindings = *Bind(*Set({&clip}));
    // One RectTransform among the targets is enough to switch the whole set to setters, including
    // the plain transform of "a".
    EXPECT_TRUE(bindings.m_UsesSetters);
    ASSERT_EQ(bindings.m_FloatBindings[0].m_Kind, kBoundFloat);
    // The default values serve as a ready array of the right layout. Writing into it and passing
    // it to the writers saves evaluating the clip.
    animrt::ValueArray& values = *bindings.m_ValueData.m_DefaultValues;
    values.m_PositionValues[0] = MakeFloat4(1, 2, 3, 0);
    WriteTransformValues(bindings, values, nullptr);
    EXPECT_EQ(a->GetTransform()->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(a->GetTransform()->GetPendingChanges(), 0) << "notified by the setter";
    // A layout field written directly is laid out (by its wake-up or the flush).
    values.m_FloatValues[0] = 12.0f;
    WriteFloatValues(bindings, values);
    FlushTransformChanges(*root->GetTransform());
    EXPECT_EQ(go->GetTransform()->GetPendingChanges(), 0);
    // The new anchored position has reached the local position, so the layout ran after the field
    // was written.
    EXPECT_EQ(go->GetTransform()->GetLocalPosition().x, 12.0f);
}

TEST_F(BindingBuildTest, DestroyedTargetsStopReceivingValues)
{
    const TestClip clip = MakeClip(
        clipMemory, {TransformBinding("a/b", kBoundPosition), FieldBinding("a", "m_Speed", 316)}, {1, 2, 3, 4}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    ControllerBindings& bindings = *Bind(set);
    ControllerBindings& second = *Bind(set);
    // Both results are bound to the same transform, and destroying its object has to clear the
    // pointer in each of them. The float target is a component on "a", which is destroyed on its
    // own while its object lives on.
    DestroyObjectHighLevel(b);
    DestroyObjectHighLevel(fields);
    EXPECT_EQ(bindings.m_TransformBindings[0].m_Transform, nullptr);
    EXPECT_EQ(second.m_TransformBindings[0].m_Transform, nullptr);
    EXPECT_EQ(bindings.m_FloatBindings[0].m_TargetObject, nullptr);
    animrt::ValueArray& values = *bindings.m_ValueData.m_DefaultValues;
    // With the targets gone, the writers and the flush must pass over the empty entries. No value
    // is checked here; running through without a crash is the test.
    WriteTransformValues(bindings, values, nullptr);
    WriteFloatValues(bindings, values);
    FlushTransformChanges(*root->GetTransform());
}

TEST_F(BindingBuildTest, LayerMasksFollowTheSkeletonMask)
{
    // Eleven values: three for each of the two positions, four for the root's rotation with w = 1,
    // and one for the speed.
    const TestClip clip = MakeClip(clipMemory,
                                   {TransformBinding("a", kBoundPosition), TransformBinding("a/b", kBoundPosition),
                                    TransformBinding("", kBoundRotation), FieldBinding("a", "m_Speed", 316)},
                                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {}, {});
    // Two layers: 0 without a skeleton mask, 1 letting "a" through and not "a/b".
    auto* controller = clipMemory.Construct<animrt::ControllerConstant>();
    auto* layerRecords = clipMemory.ConstructArray<animrt::OffsetPtrRecord<animrt::LayerConstant>>(2);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(layerRecords, nullptr);
    controller->m_LayerCount = 2;
    controller->m_LayerArray.Set(layerRecords);
    // The records are offset pointers inside one block, so each layer is constructed first and
    // then set on its record.
    for (uint32_t i = 0; i < 2; ++i)
        layerRecords[i].Set(clipMemory.Construct<animrt::LayerConstant>());
    auto* mask = clipMemory.Construct<animrt::SkeletonMask>();
    auto* elements = clipMemory.ConstructArray<animrt::SkeletonMaskElement>(2);
    elements[0] = {BindingPathHash("a"), 1.0f};
    elements[1] = {BindingPathHash("a/b"), 0.0f};
    mask->m_Count = 2;
    mask->m_Data.Set(elements);
    layerRecords[1]->m_SkeletonMask.Set(mask);
    const AnimationSetBindings& set = *Set({&clip}, controller);
    const int32_t at = TransformIndex(set, "a", kBoundPosition);
    const int32_t atB = TransformIndex(set, "a/b", kBoundPosition);
    ASSERT_GE(at, 0);
    // The set may order the two positions either way, so the index is worked out from where each
    // binding ended up. If "a" comes after "a/b", its position is number 1.
    ASSERT_GE(atB, 0);
    // Positions are numbered in binding order; the rotation is the root's (ID 0).
    const uint32_t indexA = at < atB ? 0 : 1;
    const animrt::ValueArrayMask& open = *set.m_AnimationSet->m_LayerMaskArray[0];
    const animrt::ValueArrayMask& masked = *set.m_AnimationSet->m_LayerMaskArray[1];
    // The layer without a skeleton mask lets both positions through, so the sum is 2 whichever
    // comes first.
    EXPECT_EQ(open.m_PositionValues[0] + open.m_PositionValues[1], 2);
    EXPECT_EQ(masked.m_PositionValues[indexA], 1);
    EXPECT_EQ(masked.m_PositionValues[1 - indexA], 0) << "weight 0 lets nothing through";
    // The mask names neither the root nor the speed field, and both stay open in the masked layer.
    EXPECT_EQ(masked.m_QuaternionValues[0], 1);
    EXPECT_EQ(masked.m_FloatValues[0], 1);
}

// ---------------------------------------------------------------------------
// Avatars: nodes 0 root, 1 "a", 2 "a/b", 3 "c", the human on node 2.

namespace
{
// Adds an avatar of four nodes to the scene of the binding tests, with "c" as a second child of
// the root. The avatar is made with the fixture's allocator and shared by all bindings built in a
// test.
class AvatarBindingTest : public BindingBuildTest
{
protected:
    void SetUp() override
    {
        BindingBuildTest::SetUp();
        c = NewObject("c", root);
        avatar = animrt::CreateAvatarConstant(allocator);
        animrt::Skeleton* skeleton = animrt::CreateSkeleton(4, 0, allocator);
        // Parents come as node numbers: "a" (1) and "c" (3) hang on the root, "a/b" (2) on "a".
        // The IDs are path hashes, which is how nodes are matched with scene objects.
        const int32_t parents[4] = {-1, 0, 1, 0};
        const uint32_t ids[4] = {0, BindingPathHash("a"), BindingPathHash("a/b"), BindingPathHash("c")};
        for (int i = 0; i < 4; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            skeleton->m_ID[i] = ids[i];
        }
        avatar->m_AvatarSkeleton.Set(skeleton);
        animrt::SkeletonPose* pose = animrt::CreateSkeletonPose(*skeleton, allocator);
        // The default pose puts "a" at (0, 1, 0), while the scene object is moved to (4, 0, 0)
        // below. The difference lets a test tell which of the two a value was taken from.
        pose->m_X[1].t = MakeFloat4(0, 1, 0, 0);
        avatar->m_DefaultPose.Set(pose);
        int32_t* human = allocator.ConstructArray<int32_t>(1);
        human[0] = 2;
        avatar->m_HumanSkeletonIndexArray.Set(human);
        avatar->m_HumanSkeletonIndexCount = 1;
        a->GetTransform()->SetLocalPosition(Vector3f(4, 0, 0));
    }
    void TearDown() override
    {
        for (AvatarGenericBindings* bindings : avatars)
            DestroyAvatarGenericBindings(bindings, allocator);
        BindingBuildTest::TearDown();
        // The avatar goes last, after all bindings that were built from it.
        animrt::DestroyAvatarConstant(avatar, allocator);
    }
    // The human skeleton drives node 2.
    void AddHuman()
    {
        animrt::Human* human = allocator.Construct<animrt::Human>();
        human->m_Skeleton.Set(animrt::CreateSkeleton(1, 0, allocator));
        avatar->m_Human.Set(human);
        int32_t* reverse = allocator.ConstructArray<int32_t>(4);
        // This array leads from a skeleton node to its human bone, with -1 for nodes that are not
        // human. It must agree with the index array in SetUp, which leads from bone 0 to node 2.
        std::fill(reverse, reverse + 4, -1);
        reverse[2] = 0;
        avatar->m_HumanSkeletonReverseIndexArray.Set(reverse);
        avatar->m_HumanSkeletonReverseIndexCount = 4;
    }
    GameObject* c = nullptr;
    animrt::AvatarConstant* avatar = nullptr;
    std::vector<AvatarGenericBindings*> avatars;
};
} // namespace

TEST_F(AvatarBindingTest, HierarchyFormBindsTheHumanNodesAndTheirAncestors)
{
    // Binding starts at the human's node 2 and walks up over "a" to the root. Node 3 lies on no
    // such path and keeps a null transform, even though the scene has an object for it.
    AvatarGenericBindings& bindings = *CreateAvatarGenericBindings(*root->GetTransform(), *avatar, allocator);
    avatars.push_back(&bindings);
    ASSERT_EQ(bindings.m_SkeletonNodeCount, 4u);
    EXPECT_EQ(bindings.m_Transforms[0], root->GetTransform());
    EXPECT_EQ(bindings.m_Transforms[1], a->GetTransform());
    EXPECT_EQ(bindings.m_Transforms[2], b->GetTransform());
    EXPECT_EQ(bindings.m_Transforms[3], nullptr) << "not on the way to the human";
    EXPECT_EQ(bindings.m_BoundMask, kBoundTransformsMask);
    EXPECT_EQ(bindings.m_RootGameObjectInstanceID, root->GetInstanceID());
    // The pose starts from the scene's position of "a", not from the avatar's default pose, where
    // x is 0.
    EXPECT_EQ(bindings.m_SkeletonPose->m_X[1].t.x, 4.0f);

    bindings.m_SkeletonPose->m_X[0].t = MakeFloat4(9, 9, 9, 0);
    bindings.m_SkeletonPose->m_X[2].t = MakeFloat4(0, 0, 7, 0);
    // This rotation has length 2, so halving it gives the (0, 0.6, 0, 0.8) expected below.
    bindings.m_SkeletonPose->m_X[2].q = MakeFloat4(0, 1.2f, 0, 1.6f);
    // The last argument is the first node to write. Starting at 1 keeps the root in place although
    // its pose entry was changed.
    WriteSkeletonPoseToTransforms(bindings, *bindings.m_SkeletonPose, 1);
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0)) << "before the given node";
    EXPECT_EQ(b->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 7));
    EXPECT_EQ(b->GetTransform()->GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f)) << "normalised";
    EXPECT_EQ(b->GetTransform()->GetPendingChanges(), kPositionChanged | kRotationChanged);

    DestroyObjectHighLevel(b);
    EXPECT_EQ(bindings.m_Transforms[2], nullptr);
    // Starts at the root this time and meets the cleared node 2, which the writer has to pass
    // over.
    WriteSkeletonPoseToTransforms(bindings, *bindings.m_SkeletonPose, 0);
}

TEST_F(AvatarBindingTest, HumanBonesAreLeftToThePose)
{
    AddHuman();
    const TestClip clip =
        MakeClip(clipMemory, {TransformBinding("a", kBoundPosition), TransformBinding("a/b", kBoundPosition)},
                 {1, 1, 1, 2, 2, 2}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    // With a human in the avatar, node 2 belongs to the pose. The binding for "a/b" stays in the
    // list but has no transform, so the transform writer cannot overwrite what the pose puts
    // there.
    made.push_back(GenerateControllerBindings(set, *root->GetTransform(), avatar, nullptr, false, allocator));
    const ControllerBindings& bindings = *made.back();
    const int32_t atA = TransformIndex(set, "a", kBoundPosition);
    const int32_t atB = TransformIndex(set, "a/b", kBoundPosition);
    EXPECT_EQ(bindings.m_TransformBindings[atA].m_Transform, a->GetTransform());
    EXPECT_EQ(bindings.m_TransformBindings[atB].m_Transform, nullptr);
    // Both still drive their nodes.
    EXPECT_EQ(bindings.m_ValueData.m_PositionIndex[1], atA);
    EXPECT_EQ(bindings.m_ValueData.m_PositionIndex[2], atB);
}

TEST_F(AvatarBindingTest, OptimizedFormExposesTheRootsChildren)
{
    AvatarGenericBindings& exposed = *CreateAvatarGenericBindingsOptimized(*root->GetTransform(), *avatar, allocator);
    avatars.push_back(&exposed);
    // "a" and "c" are the root's children and are listed with their nodes 1 and 3. "b" sits below
    // "a" and is not listed.
    ASSERT_EQ(exposed.m_ExposedCount, 2u);
    EXPECT_EQ(exposed.m_ExposedTransforms[0].m_Transform, a->GetTransform());
    EXPECT_EQ(exposed.m_ExposedTransforms[0].m_SkeletonNode, 1);
    EXPECT_EQ(exposed.m_ExposedTransforms[0].m_RootBoneNode, 0);
    EXPECT_EQ(exposed.m_ExposedTransforms[1].m_SkeletonNode, 3);

    const TestClip clip = MakeClip(
        clipMemory,
        {TransformBinding("a", kBoundPosition), TransformBinding("a", kBoundScale), FieldBinding("a", "m_Speed", 316)},
        {1, 1, 1, 2, 2, 2, 3}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    // The exposed transforms have to be built first, since this form looks up float targets and
    // scale flags through them instead of searching the whole hierarchy.
    made.push_back(
        GenerateControllerBindingsOptimized(set, *root->GetTransform(), *avatar, nullptr, exposed, false, allocator));
    const ControllerBindings& bindings = *made.back();
    EXPECT_EQ(bindings.m_TransformBindingCount, 0u) << "the pose carries the transforms";
    EXPECT_EQ(bindings.m_ValueData.m_PositionIndex[1], 0);
    EXPECT_EQ(bindings.m_ValueData.m_ScaleIndex[1], 0);
    EXPECT_EQ(bindings.m_BoundMask, kBoundTransformsMask | kBoundScaleMask);
    EXPECT_EQ(bindings.m_FloatBindings[0].m_TargetObject, fields) << "bound on the exposed transform";
    ASSERT_EQ(bindings.m_ExposedCount, 2u);
    // The flags follow the order of the exposed list: "a" has a scale curve, "c" has none.
    EXPECT_EQ(bindings.m_ExposedScaleFlags[0], 1);
    EXPECT_EQ(bindings.m_ExposedScaleFlags[1], 0);
    // Defaults come from the avatar's default pose, not the scene.
    EXPECT_EQ(bindings.m_ValueData.m_DefaultValues->m_PositionValues[0].y, 1.0f);
    EXPECT_EQ(bindings.m_ValueData.m_DefaultValues->m_FloatValues[0], 0.25f);

    animrt::SkeletonPose* global = animrt::CreateSkeletonPose(*avatar->m_AvatarSkeleton, allocator);
    global->m_X[1].t = MakeFloat4(1, 2, 3, 0);
    global->m_X[1].s = MakeFloat4(2, 4, 2, 1);
    global->m_X[3].t = MakeFloat4(5, 0, 0, 0);
    // The parent's scale is uneven on purpose. For "a" it gives 2 / 1 = 2 on x and 4 / 2 = 2 on y.
    // On z the divisor is 0, so the division is left out and the child's 1 stays.
    root->GetTransform()->SetLocalScale(Vector3f(1, 2, 0));
    WriteGlobalPoseToExposedTransforms(exposed, bindings, *global);
    EXPECT_EQ(c->GetTransform()->GetLocalPosition(), Vector3f(5, 0, 0));
    // Node scale over the parent's; a flat parent axis keeps the child's.
    EXPECT_EQ(a->GetTransform()->GetLocalScale(), Vector3f(2, 2, 1));
    EXPECT_EQ(c->GetTransform()->GetLocalScale(), Vector3f(1, 1, 1)) << "no scale binding reaches it";
    animrt::DestroySkeletonPose(global, allocator);
}

// ---------------------------------------------------------------------------
// Script fields, over the seam the script bridge fills.

namespace
{
struct ScriptInstance
{
    float speed = 0.5f;
    bool loud = false;
};

// Plays the part of the script side: which script each component runs, the memory of each
// instance, and how often a type tree was asked for. The callbacks capture nothing and reach it
// through Current().
struct ScriptWorld
{
    std::map<Object*, int> scripts;
    std::map<Object*, ScriptInstance> instances;
    int treesBuilt = 0;
    static ScriptWorld*& Current()
    {
        static ScriptWorld* current = nullptr;
        return current;
    }
};

class ScriptBindingTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        // Set before the callbacks are installed, because each of them reads Current() without a
        // check for null.
        ScriptWorld::Current() = &world;
        ScriptFieldAccess& access = GetScriptFieldAccess();
        access.scriptOf = [](Object& behaviour) { return ScriptWorld::Current()->scripts[&behaviour]; };
        access.scriptInstance = [](Object& behaviour, uint32_t& size, const void*& scriptClass) -> void*
        {
            ScriptWorld& w = *ScriptWorld::Current();
            size = sizeof(ScriptInstance);
            // One class per script.
            scriptClass = reinterpret_cast<const void*>(intptr_t(w.scripts[&behaviour]));
            // The first request for a component creates its instance with default values. The
            // address stays valid when others are added, because a std::map does not move its
            // elements; bindings write through it later.
            return &w.instances[&behaviour];
        };
        access.scriptTypeTree = [](Object&, TypeTree& tree)
        {
            ++ScriptWorld::Current()->treesBuilt;
            auto add = [&](const char* type, const char* name, size_t offset)
            {
                const size_t index = tree.AddChild(tree.Root()).GetIndex();
                tree.GetNode(index).m_Type = tree.InternString(type);
                tree.GetNode(index).m_Name = tree.InternString(name);
                tree.GetNode(index).m_MetaFlag = 0;
                tree.SetByteOffset(index, int32_t(0x80000000u | uint32_t(offset)));
            };
            // The offsets come from the struct itself, so a value written through the tree's
            // description lands in the right member.
            add("float", "speed", offsetof(ScriptInstance, speed));
            add("bool", "loud", offsetof(ScriptInstance, loud));
        };
        GenericAnimationBindingCache::Get().Reset();
        holder = NewObject("holder");
        // Both components are of the same engine class and sit on the same object. Only the script
        // numbers 7 and 8 tell them apart.
        first = Add<TestScriptBehaviour>(*holder);
        second = Add<TestScriptBehaviour>(*holder);
        world.scripts[first] = 7;
        world.scripts[second] = 8;
    }
    void TearDown() override
    {
        // The callbacks are replaced before Current() is cleared, so none of them can be called
        // without a world behind it.
        GetScriptFieldAccess() = ScriptFieldAccess();
        GenericAnimationBindingCache::Get().Reset();
        ScriptWorld::Current() = nullptr;
        AnimationTest::TearDown();
    }
    GenericBinding ScriptField(const char* attribute, int script)
    {
        GenericBinding b = FieldBinding("", attribute, kClassIDZelkorBehaviour);
        b.script.instanceID = script;
        return b;
    }
    ScriptWorld world;
    GameObject* holder = nullptr;
    TestScriptBehaviour* first = nullptr;
    TestScriptBehaviour* second = nullptr;
};
} // namespace

TEST_F(ScriptBindingTest, AScriptFieldBindsOnlyOnTheComponentWithThatScript)
{
    GenericAnimationBindingCache& cache = GenericAnimationBindingCache::Get();
    Transform& transform = *holder->GetTransform();
    BoundValue speed, loud, other;
    // The first script field builds the table for script 8. The next one asks for another field of
    // the same script and finds the table ready, so the count stays at 1.
    ASSERT_EQ(BindGenericBinding(cache, ScriptField("speed", 8), transform, speed), kBindResultFloat);
    EXPECT_EQ(speed.m_TargetObject, second);
    ASSERT_EQ(BindGenericBinding(cache, ScriptField("loud", 8), transform, loud), kBindResultBool);
    EXPECT_EQ(world.treesBuilt, 1) << "one table per script class";
    EXPECT_TRUE(SetBoundFloat(speed, 3.0f));
    SetBoundFloat(loud, 1.0f);
    EXPECT_EQ(world.instances[second].speed, 3.0f);
    EXPECT_TRUE(world.instances[second].loud);
    // The other component has the same fields but another script, and keeps its default.
    EXPECT_EQ(world.instances[first].speed, 0.5f);

    // No component runs script 9; no script reference at all binds nothing.
    EXPECT_EQ(BindGenericBinding(cache, ScriptField("speed", 9), transform, other), kBindResultNone);
    EXPECT_EQ(BindGenericBinding(cache, ScriptField("speed", 0), transform, other), kBindResultNone);
    EXPECT_EQ(BindGenericBinding(cache, ScriptField("missing", 7), transform, other), kBindResultNone);

    // Reloaded scripts: the tables are built again.
    cache.ReleaseScriptTables();
    EXPECT_EQ(BindGenericBinding(cache, ScriptField("speed", 7), transform, other), kBindResultFloat);
    // Three builds in all: script 8 at the start, script 7 for the lookup of "missing", and script
    // 7 again after the tables were released. A field that is not found still costs its script a
    // table.
    EXPECT_EQ(world.treesBuilt, 3);
    EXPECT_EQ(other.m_TargetObject, first);
}

TEST_F(BindingBuildTest, AClipsDerivedBindingsDriveTheRoot)
{
    animrt::InitializeAnimatorRuntime();
    AnimationClip* clip = NewClip("slide", false);
    // The root's position as three dense curves, bindings derived from the value list.
    clip->SetMuscleClip(
        [](animrt::Allocator& memory)
        {
            // MakeClip gets no bindings here. The three value IDs, one for each curve, are the
            // only thing that tells the clip what its curves drive.
            const uint32_t ids[3] = {animrt::BuiltInValueNameID(92), animrt::BuiltInValueNameID(93),
                                     animrt::BuiltInValueNameID(94)};
            TestClip made = MakeClip(memory, {}, {1.5f, 0, 0}, {}, {});
            animrt::ValueArrayConstant* binding = memory.Construct<animrt::ValueArrayConstant>();
            animrt::ValueConstant* values = memory.ConstructArray<animrt::ValueConstant>(3);
            // The last member is the curve's number, so the entries follow the order of the dense
            // curves: 1.5, 0, 0 for x, y and z.
            for (uint32_t i = 0; i < 3; ++i)
                values[i] = animrt::ValueConstant{0, ids[i], animrt::kFloatType, i};
            binding->m_ValueArray.Set(values);
            binding->m_Count = 3;
            // The value list must be attached before the function returns, as the clip derives its
            // bindings from the data it is given.
            made.constant->m_Clip->m_Binding.Set(binding);
            return made.constant;
        });
    // The three curves have been joined into a single position binding.
    ASSERT_EQ(clip->GetBindingConstant().genericBindings.size(), 1u);
    // An empty entry in the clip list must not upset the set; the other clip keeps its number 0,
    // which is used for the maps below.
    AnimationClip* clips[2] = {clip, nullptr};
    sets.push_back(CreateAnimationSetBindings(clips, 2, nullptr, allocator));
    const AnimationSetBindings& set = *sets.back();
    ControllerBindings& bindings = *Bind(set);
    ASSERT_EQ(bindings.m_TransformBindingCount, 1u);
    EXPECT_EQ(bindings.m_RootPositionIndex, 0);
    EXPECT_TRUE(HasRootTransformBinding(bindings, false));

    const animrt::ClipMuscleConstant& muscle = *clip->GetMuscleClip();
    const animrt::Clip& block = *muscle.m_Clip.Get();
    animrt::ClipMemory* memory = animrt::CreateClipMemory(block, animrt::GetClipCurveCount(block), allocator);
    animrt::ClipOutput* output = animrt::CreateClipOutput(block, allocator);
    animrt::ValueArray* values = animrt::CreateValueArray(set.m_AnimationSet->m_DynamicFullValuesConstant, allocator);
    animrt::ValueArrayMask* written =
        animrt::CreateValueArrayMask(set.m_AnimationSet->m_DynamicFullValuesConstant, allocator);
    animrt::EvaluateClip(block, 0.0f, *memory, *output);
    animrt::WriteClipValues(*bindings.m_ValueData.m_DefaultValues, muscle, *output, GetAnimationSetClipBindings(set, 0),
                            {}, *values, *written, true);
    // The root's own values go through this writer. The false flag lets the position through,
    // which would otherwise be kept back.
    WriteRootTransformValues(bindings, *values, *root->GetTransform(), false);
    FlushTransformChanges(*root->GetTransform());
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(1.5f, 0, 0));
    animrt::DestroyValueArrayMask(written, allocator);
    animrt::DestroyValueArray(values, allocator);
    animrt::DestroyClipOutput(output, allocator);
    animrt::DestroyClipMemory(memory, allocator);
    DestroyObjectHighLevel(clip);
}

TEST_F(AvatarBindingTest, LoopingParentLinksEndTheWalkUp)
{
    // Data can make nodes 1 and 2 each other's parent, above the human's node 3.
    avatar->m_HumanSkeletonIndexArray[0] = 3;
    avatar->m_AvatarSkeleton->m_Node[3].m_ParentId = 2;
    avatar->m_AvatarSkeleton->m_Node[1].m_ParentId = 2;
    // The walk goes from 3 to 2 to 1 and would then return to 2. It has to notice that node 2 is
    // already bound and stop, or it would never end. Node 0 is not reached, so it stays null.
    AvatarGenericBindings& bindings = *CreateAvatarGenericBindings(*root->GetTransform(), *avatar, allocator);
    avatars.push_back(&bindings);
    EXPECT_EQ(bindings.m_Transforms[1], a->GetTransform());
    EXPECT_EQ(bindings.m_Transforms[2], b->GetTransform());
    EXPECT_EQ(bindings.m_Transforms[3], c->GetTransform());
    EXPECT_EQ(bindings.m_Transforms[0], nullptr) << "beyond the loop";
}

namespace
{
// Accepts every request and keeps a single object ID, whatever it was bound to. The starting 41
// shows up as the default value, and a write replaces it, so both directions can be seen in one
// member.
class ObjectHandler : public CustomBindingHandler
{
public:
    int32_t Bind(const CustomBindingRequest&, BoundValue&) override { return 28; }
    float GetFloat(const BoundValue&) override { return 0; }
    void SetFloat(const BoundValue&, float) override {}
    int32_t GetObject(const BoundValue&) override { return m_Object; }
    void SetObject(const BoundValue&, int32_t instanceID) override { m_Object = instanceID; }
    int32_t m_Object = 41;
};
} // namespace

TEST_F(BindingBuildTest, ObjectReferencesBindOnlyThroughHandlersAndScripts)
{
    ObjectHandler handler;
    ASSERT_TRUE(GenericAnimationBindingCache::Get().RegisterCustomBinding(316, 20, &handler));
    // Both curves name the same class and attribute. Without a custom type no handler is asked and
    // the object curve stays unbound, although m_Speed could be bound as a float.
    GenericBinding engineField = FieldBinding("a", "m_Speed", 316);
    engineField.isPPtrCurve = 1;
    GenericBinding custom = engineField;
    custom.customType = 20;
    const TestClip clip = MakeClip(clipMemory, {engineField, custom}, {0, 0}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    ASSERT_EQ(set.m_ObjectBindingCount, 2u);
    // The set may place the two in either order, so the custom one is looked up and the other is 1
    // - at.
    const uint32_t at = set.m_ObjectBindings[0].customType == 20 ? 0 : 1;
    ControllerBindings& bindings = *Bind(set);
    EXPECT_EQ(bindings.m_ObjectBindings[1 - at].m_Kind, kUnbound);
    EXPECT_EQ(bindings.m_ObjectBindings[at].m_Handler, &handler);
    animrt::ValueArray& values = *bindings.m_ValueData.m_DefaultValues;
    EXPECT_EQ(values.m_IntValues[at], 41) << "the default is the handler's";
    values.m_IntValues[at] = 77;
    WriteObjectValues(bindings, values);
    EXPECT_EQ(handler.m_Object, 77);
    EXPECT_EQ(fields->m_Wakes, 0) << "custom kinds report no change";
}

// Clips of the renderers' custom types: the meshes module registers its
// handlers through the animation interface when its classes initialise.
#include "Runtime/Meshes/BlendShapeBinding.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/RendererAnimationBinding.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
// The module's interface as the animator installs it: registrations go to
// the binding cache.
class ForwardingAnimation : public IAnimation
{
public:
    bool FindBoneIndices(Animator&, const uint32_t*, int, uint16_t*) override { return false; }
    bool RegisterCustomBinding(int classID, int customType, CustomBindingHandler* handler) override
    {
        // The registration is passed on unchanged, so handlers end up in the same cache that the
        // bindings are built from.
        return GenericAnimationBindingCache::Get().RegisterCustomBinding(classID, customType, handler);
    }
    JobFence* GetAnimatorFence(Animator&) override { return nullptr; }
};

GenericBinding CustomBinding(const char* path, uint32_t attribute, int classID, int customType, bool objectCurve)
{
    GenericBinding b;
    b.path = BindingPathHash(path);
    // The attribute is stored as given, because its meaning belongs to the handler: a channel hash
    // for blend shapes, a slot number for materials, a packed number for material properties.
    b.attribute = attribute;
    b.classID = uint16_t(classID);
    b.customType = uint8_t(customType);
    b.isPPtrCurve = objectCurve ? 1 : 0;
    return b;
}

// Brings up the renderer classes in place of AnimatedFields, so "b" and "fields" of the base stay
// null here. The helpers for sets and bindings are used as they are.
class CustomBindingClipTest : public BindingBuildTest
{
protected:
    void SetUp() override
    {
        // The order matters: the interface must be in place and the cache empty before the classes
        // come up, as their start registers the handlers. A reset afterwards would remove them
        // again.
        SetAnimationInterface(&animationInterface);
        GenericAnimationBindingCache::Get().Reset();
        BringUpObjectModel(
            {ClassOf<AnimationClip>(&AnimationClip::InitializeClass), ClassOf<Mesh>(),
             ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass), ClassOf<MeshRenderer>(),
             ClassOf<SkinnedMeshRenderer>(&SkinnedMeshRenderer::InitializeClass, &SkinnedMeshRenderer::CleanupClass),
             ClassOf<SpriteRenderer>(&SpriteRenderer::InitializeClass, &SpriteRenderer::CleanupClass)});
        // Run once all classes are registered.
        Renderer::PostInitializeClass();
        SpriteRenderer::PostInitializeClass();
        root = NewObject("root");
        a = NewObject("a", root);
    }
    void TearDown() override
    {
        // The base goes first, so that the renderer classes are cleaned up while the interface is
        // still installed.
        BindingBuildTest::TearDown();
        SetAnimationInterface(nullptr);
    }
    ForwardingAnimation animationInterface;
};
} // namespace

TEST_F(CustomBindingClipTest, ABlendShapeCurveDrivesTheSkinnedMeshRenderersChannel)
{
    EXPECT_EQ(GenericAnimationBindingCache::Get().GetCustomBinding(20), GetBlendShapeBinding());
    Mesh* mesh = Mesh::CreateMeshFromCode();
    for (const char* name : {"blink", "smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name.assign(name, kMemDefault);
        channel.nameHash = BlendShapeNameHash(name);
        mesh->GetBlendShapeDataForWrite().channels.push_back(channel);
    }
    auto* renderer = Add<SkinnedMeshRenderer>(*a);
    renderer->SetMesh(mesh);
    // The second curve names a channel that the mesh does not have. It stays in the set and simply
    // binds to nothing.
    const TestClip clip = MakeClip(clipMemory,
                                   {CustomBinding("a", BlendShapeNameHash("smile"), 137, 20, false),
                                    CustomBinding("a", BlendShapeNameHash("frown"), 137, 20, false)},
                                   {40.0f, 10.0f}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    ControllerBindings& bindings = *Bind(set);
    ASSERT_EQ(set.m_FloatBindingCount, 2u);
    const uint32_t smile = set.m_FloatBindings[0].attribute == BlendShapeNameHash("smile") ? 0 : 1;
    EXPECT_EQ(bindings.m_FloatBindings[smile].m_Kind, 20);
    EXPECT_EQ(bindings.m_FloatBindings[1 - smile].m_Kind, kUnbound) << "the mesh has no such channel";
    animrt::ValueArray& values = *bindings.m_ValueData.m_DefaultValues;
    values.m_FloatValues[smile] = 40.0f;
    WriteFloatValues(bindings, values);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(1), 40.0f);
    // Only the channel named by the curve has changed; "blink" has no curve and stays at 0.
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 0.0f);
}

TEST_F(CustomBindingClipTest, AnObjectCurveOfTheRendererSwapsAMaterialSlot)
{
    auto* renderer = Add<MeshRenderer>(*a);
    renderer->SetMaterialCount(2);
    // The slot holds an instance ID, and no material with that ID is made in this test. Slot 0
    // stays empty, which reads as 0 below.
    renderer->SetMaterialSlot(1, 500);
    const TestClip clip = MakeClip(
        clipMemory, {CustomBinding("a", 1, 25, 21, true), CustomBinding("a", 2, 25, 21, true)}, {0, 0}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    ASSERT_EQ(set.m_ObjectBindingCount, 2u);
    const uint32_t slot = set.m_ObjectBindings[0].attribute == 1 ? 0 : 1;
    ControllerBindings& bindings = *Bind(set);
    EXPECT_EQ(bindings.m_ObjectBindings[slot].m_Kind, 21);
    EXPECT_EQ(bindings.m_ObjectBindings[1 - slot].m_Kind, kUnbound) << "slot 2 is past the renderer's two";
    animrt::ValueArray& values = *bindings.m_ValueData.m_DefaultValues;
    EXPECT_EQ(values.m_IntValues[slot], 500) << "the default is the slot's material";
    values.m_IntValues[slot] = 777;
    WriteObjectValues(bindings, values);
    EXPECT_EQ(renderer->GetMaterial(1), 777);
    EXPECT_EQ(renderer->GetMaterial(0), 0);
}

TEST_F(CustomBindingClipTest, MaterialCurvesWriteTheRenderersOwnPropertyOverrides)
{
    auto* renderer = Add<MeshRenderer>(*a);
    uint32_t gloss = 0, offsetY = 0;
    // The path is turned into one number that holds the property and, for ".y", the component.
    // That number is what the curve carries as its attribute.
    ASSERT_TRUE(BindMaterialPropertyPath("material._Glossiness", gloss));
    ASSERT_TRUE(BindMaterialPropertyPath("material._Offset.y", offsetY));
    const TestClip clip =
        MakeClip(clipMemory, {CustomBinding("a", gloss, 25, 22, false), CustomBinding("a", offsetY, 25, 22, false)},
                 {0, 0}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    ControllerBindings& bindings = *Bind(set);
    ASSERT_EQ(set.m_FloatBindingCount, 2u);
    animrt::ValueArray& values = *bindings.m_ValueData.m_DefaultValues;
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(bindings.m_FloatBindings[i].m_Kind, 22);
        // The set's order is not known here, so each value is chosen by its attribute.
        values.m_FloatValues[i] = set.m_FloatBindings[i].attribute == gloss ? 0.25f : 0.5f;
    }
    WriteFloatValues(bindings, values);
    const ShaderPropertyBlock& block = renderer->GetCustomProperties();
    const float* glossiness = block.FindFloat(GetFastPropertyNameID("_Glossiness"));
    const float* offset = block.FindVector(GetFastPropertyNameID("_Offset"));
    ASSERT_NE(glossiness, nullptr);
    ASSERT_NE(offset, nullptr);
    EXPECT_FLOAT_EQ(*glossiness, 0.25f);
    // The curve on ".y" ends up in element 1 of the vector property.
    EXPECT_FLOAT_EQ(offset[1], 0.5f);
    // Read back through the handler, as the animator's defaults are.
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(GetBoundFloat(bindings.m_FloatBindings[i]), values.m_FloatValues[i]);
}

TEST_F(CustomBindingClipTest, TheSpriteCurveSwapsTheSpriteRenderersSpriteAndNothingElseBinds)
{
    // Only an object curve on exactly "m_Sprite" makes a binding, of value 0 and class Sprite.
    struct PathCase
    {
        const char* path;
        bool objectCurve;
        bool binds;
    };
    for (const PathCase& c :
         {PathCase{"m_Sprite", true, true}, PathCase{"m_Sprite", false, false}, PathCase{"m_Sprite.x", true, false},
          PathCase{"m_Color.r", false, false}, PathCase{"", true, false}})
    {
        // 99 is a marker: a refused path must leave the caller's number untouched, while an
        // accepted one sets it to 0.
        uint32_t binding = 99;
        EXPECT_EQ(BindSpriteRendererPath(c.path, c.objectCurve, binding), c.binds) << c.path;
        EXPECT_EQ(binding, c.binds ? 0u : 99u) << c.path;
    }
    EXPECT_EQ(DescribeSpriteRendererBinding(0), 213);

    EXPECT_EQ(GenericAnimationBindingCache::Get().GetCustomBinding(23), GetSpriteRendererAnimationBinding());
    auto* renderer = Add<SpriteRenderer>(*a);
    renderer->SetSprite(PPtr<Sprite>::FromInstanceID(600));
    const TestClip clip = MakeClip(clipMemory, {CustomBinding("a", 0, 212, 23, true)}, {7.0f}, {}, {});
    const AnimationSetBindings& set = *Set({&clip});
    ASSERT_EQ(set.m_ObjectBindingCount, 1u);
    ControllerBindings& bindings = *Bind(set);
    EXPECT_EQ(bindings.m_ObjectBindings[0].m_Kind, 23);
    animrt::ValueArray& values = *bindings.m_ValueData.m_DefaultValues;
    EXPECT_EQ(values.m_IntValues[0], 600) << "the default is the renderer's sprite";
    // The swap works on instance IDs alone; neither 600 nor 601 belongs to a sprite made in this
    // test.
    values.m_IntValues[0] = 601;
    WriteObjectValues(bindings, values);
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), 601);

    // A float curve on the sprite renderer's type binds nothing and writes nothing.
    const TestClip floats = MakeClip(clipMemory, {CustomBinding("a", 0, 212, 23, false)}, {3.0f}, {}, {});
    const AnimationSetBindings& floatSet = *Set({&floats});
    ASSERT_EQ(floatSet.m_FloatBindingCount, 1u);
    ControllerBindings& floatBindings = *Bind(floatSet);
    EXPECT_EQ(floatBindings.m_FloatBindings[0].m_Kind, kUnbound);
    // The unbound entry has to be passed over, so the sprite set above is still in place
    // afterwards.
    WriteFloatValues(floatBindings, *floatBindings.m_ValueData.m_DefaultValues);
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), 601);
}
