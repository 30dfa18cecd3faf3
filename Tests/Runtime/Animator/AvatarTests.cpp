// The avatar asset: reading its block and name table by every kind, the
// consistency repair and the messages to its users.
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"
#include "Tools/SampleData/SampleAvatarBlock.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <map>

using namespace animatortest;

namespace
{
// An avatar's stored form, free to hold what an Avatar never writes:
// repeated keys, no table at all.
struct AvatarImage
{
    EngineString m_Name;
    AvatarBlockOwner block;
    // A multimap keeps equal keys in the order they were inserted, so repeated identifiers reach
    // the stream in a known order.
    std::multimap<uint32_t, EngineString> m_TOS;
    bool withTOS = true;

    static const char* GetTypeString() { return "Avatar"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The order of name, block and table has to match the avatar's own, since the plain stream
        // reads carry no field names and go by position.
        transfer.Transfer(m_Name, "m_Name", TransferMetaFlags(1));
        block.Transfer(transfer);
        if (withTOS)
            transfer.Transfer(m_TOS, "m_TOS");
    }
};

// One image in both byte orders, with the tree that describes its layout. The tree serves the byte
// swap here and the type-checked reads later.
struct StoredAvatar
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> swapped;
    TypeTree tree;
};

// Fills out from one image. The result goes through a parameter because a fatal gtest assertion
// can only be used in a function returning void.
void Store(AvatarImage& image, StoredAvatar& out)
{
    // The tree comes from the same Transfer as the bytes, so an image without its table also gets
    // a tree without that field.
    TypeTreeTransfer describe(out.tree, 0);
    describe.Transfer(image, "Base");
    dynamic_array<uint8_t> data;
    {
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(image, "Base");
        // Hands over what the writer still has cached. It must run before the sink goes out of
        // scope and data is copied.
        write.GetCachedWriter().CompleteWriting();
    }
    out.bytes.assign(data.begin(), data.end());
    // The swap works in place, so it gets a copy and the native bytes stay as written.
    out.swapped = out.bytes;
    ASSERT_TRUE(SwapStreamDataBytes(out.tree, out.swapped.data(), out.swapped.size()));
}

enum ReadKind
{
    kStream,
    kSwapped,
    kTypeChecked,
    kTypeCheckedSwapped,
};
// Lets a test run each way of reading over the same image: native and swapped bytes, each with and
// without the stored type tree.
constexpr ReadKind kAllKinds[] = {kStream, kSwapped, kTypeChecked, kTypeCheckedSwapped};

// Loads the avatar through VirtualTransfer, as the engine would. It can be called again on an
// avatar that is already loaded, which several tests rely on.
void Read(Avatar& avatar, const StoredAvatar& stored, ReadKind kind)
{
    const bool swapped = kind == kSwapped || kind == kTypeCheckedSwapped;
    dynamic_array<uint8_t> data;
    const std::vector<uint8_t>& bytes = swapped ? stored.swapped : stored.bytes;
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader source(data);
    if (kind == kTypeChecked || kind == kTypeCheckedSwapped)
    {
        // The swap option goes to both the transfer and its setup. The plain reads need no option,
        // as swapping there is a matter of the transfer class.
        const uint32_t options = swapped ? uint32_t(OptionSwapBytes) : 0u;
        TypeCheckedReadTransfer read(options);
        read.SetupRead(stored.tree.Root(), 0, data.size(), options, kMemDefault);
        read.GetCachedReader().InitRead(source, 0, data.size());
        avatar.VirtualTransfer(read);
        read.GetCachedReader().EndRead();
    }
    else if (swapped)
    {
        SwappedStreamReadTransfer read(0);
        read.GetCachedReader().InitRead(source, 0, data.size());
        avatar.VirtualTransfer(read);
        read.GetCachedReader().EndRead();
    }
    else
    {
        StreamReadTransfer read(0);
        read.GetCachedReader().InitRead(source, 0, data.size());
        avatar.VirtualTransfer(read);
        read.GetCachedReader().EndRead();
    }
}

// The pair type equals the multimap's own value type, so the list can be assigned to the table
// directly, repeated keys and all.
void MakeImage(AvatarImage& image, uint32_t nodeCount, bool humanoid,
               std::initializer_list<std::pair<const uint32_t, EngineString>> tos)
{
    image.m_Name = "Rig";
    SampleAvatarShape shape;
    shape.nodeCount = nodeCount;
    shape.humanoid = humanoid;
    MakeSampleAvatarBlock(image.block, shape);
    image.m_TOS = tos;
}

// Copies the strings into standard types, so a whole table can be compared at once and no longer
// depends on the avatar.
std::map<uint32_t, std::string> TableOf(const Avatar& avatar)
{
    std::map<uint32_t, std::string> table;
    for (const auto& [id, text] : avatar.GetTOS())
        table[id] = text.c_str();
    return table;
}

class AvatarTest : public AnimatorAssetTest
{
protected:
    void AddClasses(std::vector<ExtraClass>& classes) override { classes.push_back(ClassOf<Avatar>()); }
    void SetUp() override
    {
        // The base fixture comes first, so the object model is up before the converters and the
        // animator runtime are set up.
        AnimatorAssetTest::SetUp();
        RegisterBasicTypeConverters();
        animrt::InitializeAnimatorRuntime();
    }
};
} // namespace

TEST_F(AvatarTest, ASecondReadKeepsTheBlockRecordAndReplacesTheTable)
{
    AvatarImage first, second;
    MakeImage(first, 3, false, {{1, "one"}, {2, "two"}});
    MakeImage(second, 5, false, {{3, "three"}});
    StoredAvatar firstStored, secondStored;
    Store(first, firstStored);
    Store(second, secondStored);
    for (ReadKind kind : kAllKinds)
    {
        SCOPED_TRACE(kind);
        auto* avatar = NewObject<Avatar>();
        Read(*avatar, firstStored, kind);
        // Kept across the second read on purpose: the checks after it look at the new data through
        // this old pointer.
        const animrt::AvatarConstant* record = avatar->GetAvatarConstant();
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(avatar->GetName(), "Rig");
        EXPECT_EQ(avatar->GetAvatarSize(), first.block.m_AvatarSize);
        EXPECT_EQ(record->m_AvatarSkeleton->m_Count, 3u);
        EXPECT_EQ(TableOf(*avatar), (std::map<uint32_t, std::string>{{1, "one"}, {2, "two"}}));
        EXPECT_STREQ(avatar->StringFromID(2), "two");
        EXPECT_STREQ(avatar->StringFromID(7), "");

        Read(*avatar, secondStored, kind);
        // The record stays at its address while its contents are replaced, so the skeleton count
        // seen through it goes from 3 to 5.
        EXPECT_EQ(avatar->GetAvatarConstant(), record);
        EXPECT_EQ(record->m_AvatarSkeleton->m_Count, 5u);
        // Index 4 exists only in the block of five nodes, so this entry must come from a newly
        // read array and not from the old one of three.
        EXPECT_EQ(record->m_SkeletonNameIDArray[4], second.block.m_Avatar->m_SkeletonNameIDArray[4]);
        EXPECT_EQ(TableOf(*avatar), (std::map<uint32_t, std::string>{{3, "three"}}));
        DestroyObjectHighLevel(avatar);
    }
}

TEST_F(AvatarTest, RepeatedKeysKeepTheFirstStringAndAMissingTableKeepsTheOldOne)
{
    AvatarImage repeated;
    // Stored as 4, then 5 with first, then 5 with second. The avatar must keep the earlier string
    // for key 5 and drop the later one.
    MakeImage(repeated, 3, false, {{5, "first"}, {4, "other"}, {5, "second"}});
    StoredAvatar stored;
    Store(repeated, stored);
    AvatarImage noTable;
    MakeImage(noTable, 3, false, {});
    noTable.withTOS = false;
    StoredAvatar storedWithout;
    Store(noTable, storedWithout);
    for (ReadKind kind : kAllKinds)
    {
        SCOPED_TRACE(kind);
        auto* avatar = NewObject<Avatar>();
        Read(*avatar, stored, kind);
        EXPECT_EQ(TableOf(*avatar), (std::map<uint32_t, std::string>{{4, "other"}, {5, "first"}}));
        // Only the converting read can tell that a field is absent.
        if (kind == kTypeChecked || kind == kTypeCheckedSwapped)
        {
            // Reads over the avatar loaded above. The absent field leaves its table of two entries
            // in place instead of emptying it.
            Read(*avatar, storedWithout, kind);
            EXPECT_NE(avatar->GetAvatarConstant(), nullptr);
            EXPECT_EQ(TableOf(*avatar).size(), 2u);
        }
        DestroyObjectHighLevel(avatar);
    }
}

TEST_F(AvatarTest, WritingGivesBackWhatWasRead)
{
    AvatarImage image;
    // The keys are given as 9 and 1 but stored in sorted order. The byte comparison below thus
    // also requires the avatar to write its table by ascending key.
    MakeImage(image, 30, true, {{9, "nine"}, {1, "one"}});
    StoredAvatar stored;
    Store(image, stored);
    auto* avatar = NewObject<Avatar>();
    Read(*avatar, stored, kTypeChecked);
    dynamic_array<uint8_t> data;
    {
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        avatar->VirtualTransfer(write);
        write.GetCachedWriter().CompleteWriting();
    }
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), stored.bytes);

    // The type tree names the stored fields in order.
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    avatar->VirtualTransfer(describe);
    std::vector<std::string> names;
    // Walks only the direct children of the root, so the fields inside the block and the table are
    // not listed.
    for (TypeTreeIterator node = tree.Root().FirstChild(); !node.IsNull(); node = node.NextSibling())
        names.push_back(std::string(node.Name()) + ":" + node.Type());
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name:string", "m_AvatarSize:unsigned int", "m_Avatar:AvatarConstant",
                                               "m_TOS:map"}));
}

TEST_F(AvatarTest, RefusedBlockLeavesTheAvatarWithoutOne)
{
    AvatarImage image;
    MakeImage(image, 3, false, {{1, "one"}});
    // A parent after its child.
    image.block.m_Avatar->m_AvatarSkeleton->m_Node[1].m_ParentId = 2;
    StoredAvatar stored;
    Store(image, stored);
    auto* avatar = NewObject<Avatar>();
    ConsoleCapture console;
    Read(*avatar, stored, kStream);
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);
    EXPECT_EQ(console.CountOf("Avatar data refused"), 1u);
    // The table lies after the block in the stream. Finding its string shows that a refused block
    // is still read to its end, so what follows it is not misplaced.
    EXPECT_STREQ(avatar->StringFromID(1), "one");
    EXPECT_FALSE(avatar->IsHumanAvatar());
    // There is no block to repair at this point; the call has to return without touching one.
    avatar->CheckConsistency();
}

TEST_F(AvatarTest, HumanTestNeedsAHumanSkeletonWithANode)
{
    auto* avatar = NewObject<Avatar>();
    // An avatar that has read nothing has no block and must answer no.
    EXPECT_FALSE(avatar->IsHumanAvatar());
    for (bool humanoid : {false, true})
    {
        AvatarImage image;
        MakeImage(image, 30, humanoid, {});
        StoredAvatar stored;
        Store(image, stored);
        auto* read = NewObject<Avatar>();
        Read(*read, stored, kStream);
        ASSERT_NE(read->GetAvatarConstant(), nullptr);
        // A generic avatar reads back a human with no nodes.
        EXPECT_NE(read->GetAvatarConstant()->m_Human.Get(), nullptr);
        // The human pointer is set in both cases, so the answer has to come from the node count of
        // its skeleton and not from the pointer.
        EXPECT_EQ(read->IsHumanAvatar(), humanoid);
    }
}

TEST_F(AvatarTest, ConsistencyCheckRebuildsAHumanIndexArrayOfTheWrongLength)
{
    AvatarImage image;
    MakeImage(image, 30, true, {});
    // A reference into the image, so each change below also affects the images stored after it.
    animrt::AvatarConstant& written = *image.block.m_Avatar;
    // Stale entries: every human node mapped to avatar node 0.
    for (uint32_t i = 0; i < written.m_HumanSkeletonIndexCount; ++i)
        written.m_HumanSkeletonIndexArray[i] = 0;
    // The avatar's node 3 is found under another identifier: human node 3
    // has no counterpart.
    written.m_AvatarSkeleton->m_ID[3] = 0xABCDu;
    StoredAvatar rightLength;
    Store(image, rightLength);
    // Changed after the first store, so the two stored avatars differ only in the length of this
    // array.
    written.m_HumanSkeletonIndexCount = 4;
    StoredAvatar wrongLength;
    Store(image, wrongLength);

    auto* kept = NewObject<Avatar>();
    Read(*kept, rightLength, kStream);
    const int32_t* before = kept->GetAvatarConstant()->m_HumanSkeletonIndexArray.Get();
    kept->CheckConsistency();
    // The same address means the array was not rebuilt. Entry 5 is still the stale 0, so the check
    // goes by length alone and does not correct wrong contents.
    EXPECT_EQ(kept->GetAvatarConstant()->m_HumanSkeletonIndexArray.Get(), before);
    EXPECT_EQ(before[5], 0);

    auto* repaired = NewObject<Avatar>();
    Read(*repaired, wrongLength, kStream);
    ASSERT_EQ(repaired->GetAvatarConstant()->m_HumanSkeletonIndexCount, 4u);
    repaired->CheckConsistency();
    const animrt::AvatarConstant& constant = *repaired->GetAvatarConstant();
    // The array of 4 is replaced by one with an entry for each of the 30 human nodes.
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, 30u);
    // The rebuild matches nodes by identifier. Both skeletons number their nodes alike, so node i
    // maps to i, except for node 3, whose changed identifier finds no partner and gives -1.
    for (int32_t i = 0; i < 30; ++i)
        EXPECT_EQ(constant.m_HumanSkeletonIndexArray[uint32_t(i)], i == 3 ? -1 : i) << i;
}

TEST_F(AvatarTest, UsersHearOfEveryLoadAndOfTheDestruction)
{
    auto* avatar = NewObject<Avatar>();
    auto* user = NewObject<MessageRecorder>();
    avatar->GetUserList().AddUser(user->node);
    avatar->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_EQ(user->received, std::vector<std::string>{"OnDidModifyAvatar"});
    // The recorder left the list while the message was being sent, so the sender has to cope with
    // users removing themselves during the walk.
    EXPECT_FALSE(user->node.IsInList());

    // Added again because the first message took the node out; without this the destruction would
    // reach nobody.
    avatar->GetUserList().AddUser(user->node);
    DestroyObjectHighLevel(avatar);
    // Destruction sends the same message as a load, so a user releases its hold on the avatar in
    // the same way in both cases.
    EXPECT_EQ(user->received, (std::vector<std::string>{"OnDidModifyAvatar", "OnDidModifyAvatar"}));
}
