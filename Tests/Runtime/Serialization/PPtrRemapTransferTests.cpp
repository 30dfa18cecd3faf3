/*
 * Walks structures with a remapping transfer that hands every reference it meets to a functor,
 * together with the flags gathered on the way. Recorder plays the functor: it logs each question
 * and answers with a shifted ID. Depending on the transfer's second argument, those answers are
 * dropped or stored back.
 */
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Answers id + 1000 and writes down what it was asked.
class Recorder : public GenerateIDFunctor
{
public:
    // The shift by 1000 keeps answers apart from the IDs of 5 to 9 used below, so a stored answer
    // is easy to tell from an untouched reference.
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override
    {
        calls.emplace_back(instanceID, metaFlags);
        return instanceID + 1000;
    }
    std::vector<std::pair<int, uint32_t>> calls;
};

struct Owned
{
    float m_Weight = 0;
    TestReference m_Target;
    static const char* GetTypeString() { return "Owned"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Weight);
        // Adds a flag of its own, to be combined with the one the enclosing structure is given.
        transfer.Transfer(m_Target, "m_Target", 0x1);
    }
};

struct Holder
{
    int m_Count = 3;
    std::string m_Name = "kept";
    TestReference m_Plain{5};
    Owned m_Owned{1, {6}};
    dynamic_array<TestReference> m_List;
    std::map<int, TestReference> m_ByKey;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Count);
        TRANSFER(m_Name);
        TRANSFER(m_Plain);
        transfer.Transfer(m_Owned, "m_Owned", MetaStrongReference);
        transfer.Transfer(m_List, "m_List", 0x10);
        TRANSFER(m_ByKey);
    }
};

// References are numbered 5 to 9 in the order Holder transfers them, so the log also shows the
// visiting order.
Holder MakeHolder()
{
    Holder holder;
    holder.m_List.push_back(TestReference{7});
    holder.m_List.push_back(TestReference{8});
    holder.m_ByKey[2] = TestReference{9};
    return holder;
}
} // namespace

TEST(PPtrRemapTransfer, VisitsEveryReferenceWithItsAccumulatedFlags)
{
    Holder holder = MakeHolder();
    Recorder recorder;
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(&recorder);
    holder.Transfer(transfer);
    // Reference 6 gets the structure's flag and its own; 7 and 8 get the 0x10 of their array. The
    // integers, such as map key 2, are not reported.
    EXPECT_EQ(recorder.calls, (std::vector<std::pair<int, uint32_t>>{
                                  {5, 0}, {6, MetaStrongReference | 0x1}, {7, 0x10}, {8, 0x10}, {9, 0}}));
    // The stack is back to its one base entry after the walk.
    EXPECT_EQ(transfer.GetMetaFlagDepth(), 1u);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
    // Without write-back nothing changes, whatever the functor answers.
    EXPECT_EQ(holder.m_Plain.instanceID, 5);
    EXPECT_EQ(holder.m_Owned.m_Target.instanceID, 6);
    EXPECT_EQ(holder.m_List[1].instanceID, 8);
    EXPECT_EQ(holder.m_ByKey[2].instanceID, 9);
}

TEST(PPtrRemapTransfer, WriteBackStoresTheAnswersAndNothingElse)
{
    Holder holder = MakeHolder();
    Recorder recorder;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    holder.Transfer(transfer);
    EXPECT_EQ(holder.m_Plain.instanceID, 1005);
    EXPECT_EQ(holder.m_Owned.m_Target.instanceID, 1006);
    EXPECT_EQ(holder.m_List[0].instanceID, 1007);
    // The value is replaced in place under its old key.
    EXPECT_EQ(holder.m_ByKey[2].instanceID, 1009);
    EXPECT_EQ(holder.m_Count, 3);
    EXPECT_EQ(holder.m_Name, "kept");
    EXPECT_EQ(holder.m_Owned.m_Weight, 1);
}

TEST(PPtrRemapTransfer, MetaFlagStackNests)
{
    PPtrRemapTransfer transfer(0, false);
    transfer.PushMetaFlag(0x40);
    transfer.PushMetaFlag(0x2);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x42u);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x40u);
    transfer.PopMetaFlag();
    // One pop more than there were pushes: the base entry must remain.
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
    EXPECT_EQ(transfer.GetMetaFlagDepth(), 1u);
}
