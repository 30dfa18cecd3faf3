// The animator's generic bindings: what each kind of clip binding resolves
// to, the guards on data-made indices, and the float writer.
#include "AnimationTestSupport.h"
#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

using namespace animtest;
using namespace animation;

namespace animtest
{
// Drives the binder from a hand-made component. A GenericBinding carries hashes of a path and an
// attribute, a class ID and a handler number; BindGenericBinding turns it into a BoundValue, and
// SetBoundFloat, GetBoundFloat or WriteFloatValues then reach the object through that value. The
// fixture rebuilds root, child and component for each of its tests and empties the shared binding
// cache before and after, so no test sees the tables or handlers of another. The last test needs
// no objects and feeds a type tree straight to the table builder.
class BoundFields : public Behaviour
{
    ORVEX_OBJECT_CLASS(BoundFields, Behaviour, 317)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        // Wakes in other modes are not counted, so m_Wakes measures the notifications of the float
        // writer and not loading.
        if (mode == AwakeFromLoadMode(16))
            ++m_Wakes;
    }
    float m_Speed = 0.5f;
    bool m_Loud = false;
    int m_Count = 0;
    int m_Wakes = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Speed);
        TRANSFER(m_Loud);
        // The bool takes one byte, so the stream is padded before m_Count. The padding is part of
        // the layout: dropping it would shift m_Count in the data.
        transfer.Align();
        TRANSFER(m_Count);
    }
};

} // namespace animtest

ORVEX_IMPLEMENT_TRANSFER(animtest::BoundFields)

namespace
{
class CountingHandler : public CustomBindingHandler
{
public:
    // Ignores the request and the value. The 7 makes it recognisable when BindGenericBinding
    // passes on a handler's own result.
    int32_t Bind(const CustomBindingRequest&, BoundValue&) override { return 7; }
    float GetFloat(const BoundValue&) override { return m_Value; }
    void SetFloat(const BoundValue&, float value) override { m_Value = value; }
    float m_Value = 0;
};

GenericBinding Binding(uint32_t path, const char* attribute, int classID, int customType = 0)
{
    GenericBinding b;
    b.path = path;
    b.attribute = BindingPathHash(attribute);
    b.classID = uint16_t(classID);
    b.customType = uint8_t(customType);
    return b;
}

class GenericBindingTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<BoundFields>()});
        root = NewObject("root");
        child = NewObject("child", root);
        fields = Add<BoundFields>(*child);
        cache.Reset();
    }
    void TearDown() override
    {
        cache.Reset();
        TearDownObjectModel();
    }
    GenericAnimationBindingCache& cache = GenericAnimationBindingCache::Get();
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    BoundFields* fields = nullptr;
};
} // namespace

TEST_F(GenericBindingTest, BindingResultsByFieldAndClass)
{
    const uint32_t childPath = BindingPathHash("child");
    struct Case
    {
        GenericBinding binding;
        int32_t result;
        int32_t kind;
    };
    // Result and kind are checked separately because they can differ: the class 95 row answers
    // kBindResultFloat yet leaves the value kUnbound, so a float result alone does not mean there
    // is a target to write.
    const Case cases[] = {
        {Binding(childPath, "m_Speed", 317), kBindResultFloat, kBoundFloat},
        {Binding(childPath, "m_Loud", 317), kBindResultBool, kBoundBool},
        {Binding(childPath, "m_Count", 317), kBindResultNone, kUnbound},   // int: not animatable here
        {Binding(childPath, "m_Missing", 317), kBindResultNone, kUnbound}, // no such field
        {Binding(childPath, "m_Speed", 111), kBindResultNone, kUnbound},   // no such component
        {Binding(childPath, "anything", 95), kBindResultFloat, kUnbound},  // animator parameter
        {Binding(childPath, "m_IsActive", 1), kBindResultFloat, kBoundGameObjectActive},
        {Binding(childPath, "m_Name", 1), kBindResultNone, kUnbound},
        {Binding(childPath, "m_Speed", 321), kBindResultNone, kUnbound},     // past the class table
        {Binding(childPath, "m_Speed", 317, 25), kBindResultNone, kUnbound}, // past the handlers
        {Binding(childPath, "m_Speed", 317, 20), kBindResultNone, kUnbound}, // no handler registered
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.binding.classID << "/" << int(c.binding.customType) << "/" << c.result);
        BoundValue out;
        // A leftover kind, so that a failed bind has to write kUnbound itself.
        out.m_Kind = 99;
        EXPECT_EQ(BindGenericBinding(cache, c.binding, *child->GetTransform(), out), c.result);
        EXPECT_EQ(out.m_Kind, c.kind);
    }
    GenericBinding reference = Binding(childPath, "m_Speed", 317);
    reference.isPPtrCurve = 1;
    BoundValue out;
    EXPECT_EQ(BindGenericBinding(cache, reference, *child->GetTransform(), out), kBindResultNone);
    EXPECT_EQ(out.m_TargetObject, nullptr);
}

TEST_F(GenericBindingTest, ActiveStateOfTheRootIsNeverBoundAChildToggles)
{
    BoundValue out;
    // The transform is handed in directly. The path 1 used for the child from here on is merely
    // non-zero, not the hash of its name.
    EXPECT_EQ(BindGenericBinding(cache, Binding(0, "m_IsActive", 1), *root->GetTransform(), out), kBindResultNone);
    ASSERT_EQ(BindGenericBinding(cache, Binding(1, "m_IsActive", 1), *child->GetTransform(), out), kBindResultFloat);
    // 0.0005 is within 0.001 of zero and so means off. The call returns false although the child
    // was just deactivated, so for the active state false does not mean that nothing happened.
    EXPECT_FALSE(SetBoundFloat(out, 0.0005f));
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(GetBoundFloat(out), 0.0f);
    // The size counts, not the sign: -0.002 is further than 0.001 from zero and switches the child
    // on.
    SetBoundFloat(out, -0.002f);
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(GetBoundFloat(out), 1.0f);
}

TEST_F(GenericBindingTest, FloatAndBoolSettersReportChanges)
{
    BoundValue speed, loud;
    BindGenericBinding(cache, Binding(1, "m_Speed", 317), *child->GetTransform(), speed);
    BindGenericBinding(cache, Binding(1, "m_Loud", 317), *child->GetTransform(), loud);
    EXPECT_EQ(GetBoundFloat(speed), 0.5f);
    EXPECT_FALSE(SetBoundFloat(speed, 0.5f));
    EXPECT_TRUE(SetBoundFloat(speed, 2.0f));
    EXPECT_EQ(fields->m_Speed, 2.0f);
    EXPECT_FALSE(SetBoundFloat(loud, 0.001f)); // at the threshold: still off
    EXPECT_TRUE(SetBoundFloat(loud, 0.0011f));
    EXPECT_TRUE(fields->m_Loud);
    EXPECT_EQ(GetBoundFloat(loud), 1.0f);
}

TEST_F(GenericBindingTest, CustomHandlersOnlyWithinTheTables)
{
    CountingHandler handler;
    // Registration has to refuse the same out-of-range class and handler numbers that binding
    // refuses, here 321 and 25.
    EXPECT_FALSE(cache.RegisterCustomBinding(321, 20, &handler));
    EXPECT_FALSE(cache.RegisterCustomBinding(317, 25, &handler));
    ASSERT_TRUE(cache.RegisterCustomBinding(317, 20, &handler));
    BoundValue out;
    EXPECT_EQ(BindGenericBinding(cache, Binding(1, "x", 317, 20), *child->GetTransform(), out), 7);
    // CountingHandler leaves the value alone, so the handler and the component found here were
    // recorded by the binder.
    EXPECT_EQ(out.m_Handler, &handler);
    EXPECT_EQ(out.m_TargetObject, fields);
    EXPECT_FALSE(SetBoundFloat(out, 3.0f));
    EXPECT_EQ(GetBoundFloat(out), 3.0f);
    // On an object without the component there is nothing to hand over.
    EXPECT_EQ(BindGenericBinding(cache, Binding(0, "x", 317, 20), *root->GetTransform(), out), kBindResultNone);
}

TEST_F(GenericBindingTest, WriteFloatValuesWakesEachChangedTargetOncePerRunAndSkipsLostTargets)
{
    BoundValue bounds[4];
    BindGenericBinding(cache, Binding(1, "m_Speed", 317), *child->GetTransform(), bounds[0]);
    BindGenericBinding(cache, Binding(1, "m_Loud", 317), *child->GetTransform(), bounds[1]);
    BindGenericBinding(cache, Binding(1, "m_Speed", 317), *child->GetTransform(), bounds[3]);
    // The kind stays as it was bound, so the writer must test the target pointer too. If 8.0 got
    // through this entry, m_Speed would not end at 4.0. Entry 2 was never bound at all.
    bounds[3].m_TargetObject = nullptr; // as the destroyed listener leaves it
    const float values[4] = {4.0f, 1.0f, 9.0f, 8.0f};
    WriteFloatValues(bounds, 4, values);
    EXPECT_EQ(fields->m_Speed, 4.0f);
    EXPECT_TRUE(fields->m_Loud);
    // Entries 0 and 1 both changed a field, but they share one target and so cause one wake, not
    // two.
    EXPECT_EQ(fields->m_Wakes, 1);
    // Nothing changed: nobody is woken.
    WriteFloatValues(bounds, 4, values);
    EXPECT_EQ(fields->m_Wakes, 1);
}

TEST_F(GenericBindingTest, ADestroyedTargetStopsReceivingValues)
{
    std::vector<BoundValue> bounds(2);
    BindGenericBinding(cache, Binding(1, "m_Speed", 317), *child->GetTransform(), bounds[0]);
    BoundFields* other = Add<BoundFields>(*root);
    BindGenericBinding(cache, Binding(0, "m_Speed", 317), *root->GetTransform(), bounds[1]);
    WatchBoundTargets(bounds);
    WatchBoundTargets(bounds); // once per object
    // Destruction writes into the watched entries, so the array must stay alive from watching
    // until unwatching.
    DestroyObjectHighLevel(fields);
    EXPECT_EQ(bounds[0].m_TargetObject, nullptr);
    EXPECT_EQ(bounds[0].m_Kind, kUnbound);
    const float values[2] = {5.0f, 6.0f};
    WriteFloatValues(bounds.data(), 2, values);
    EXPECT_EQ(other->m_Speed, 6.0f);
    UnwatchBoundTargets(bounds);
    DestroyObjectHighLevel(other);
    // The object is already destroyed and the pointer must not be followed. Comparing the address
    // shows that the entry was left alone after unwatching.
    EXPECT_EQ(bounds[1].m_TargetObject, other); // no longer listening
}

TEST(GenericBindingTable, ScriptFieldsOutsideTheInstanceAreLeftOut)
{
    TypeTree tree;
    auto add = [&](const char* type, const char* name, int32_t offset)
    {
        const size_t index = tree.AddChild(tree.Root()).GetIndex();
        tree.GetNode(index).m_Type = tree.InternString(type);
        tree.GetNode(index).m_Name = tree.InternString(name);
        tree.GetNode(index).m_MetaFlag = 0;
        tree.SetByteOffset(index, offset);
    };
    // The top bit marks a script field and the low bits hold its offset. In an instance of 16
    // bytes "inside" ends at 4 + 4 = 8 and is kept, while "straddles" would end at 14 + 4 = 18 and
    // "past" starts at 64, so both are dropped.
    add("float", "inside", int32_t(0x80000000u | 4));
    add("float", "straddles", int32_t(0x80000000u | 14));
    add("float", "past", int32_t(0x80000000u | 64));
    add("float", "engine", 8);
    const PropertyTable script = BuildPropertyTable(tree, true, 16);
    ASSERT_EQ(script.size(), 1u);
    EXPECT_NE(FindProperty(script, BindingPathHash("inside")), nullptr);
    EXPECT_EQ(FindProperty(script, BindingPathHash("past")), nullptr);
    // With false the choice is reversed: the unmarked field at 8 is the one that remains, and the
    // size of 0 does not limit it.
    const PropertyTable engine = BuildPropertyTable(tree, false, 0);
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0].m_Offset, 8);
}
