/*
 * Checks how a transfer routine becomes a flat, depth-ordered tree of type nodes, and how such
 * trees are walked, compared, stored and read back. A test runs a routine through
 * TypeTreeTransfer, mostly by way of GenerateTree or TreeOf, and then looks at node fields,
 * iterator moves or the text dump from Describe. The reading tests start from bytes instead,
 * either written from a tree or put together by hand, and also expect damaged input to be refused.
 * Names and types are offsets into either a shared common string buffer or the tree's own buffer,
 * so several tests pin exact offsets and the lookup table behind them.
 */
#include "Runtime/Serialization/Transfer/CommonString.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Gives the value a node holds for a common string: its offset in the shared buffer with the
// marker bit set. The text must be in the common table, because the lookup returns null for other
// strings and the subtraction would then mean nothing.
uint32_t Common(const char* text)
{
    return uint32_t(FindCommonString(text) - GetCommonStringBuffer()) | kCommonStringBit;
}

struct TimeSettings
{
    float m_FixedTimestep = 0.02f;
    float m_MaximumTimestep = 0.33f;
    float m_TimeScale = 1;
    // This name is not in the common table, so it lands in the tree's local string buffer; the
    // first test relies on that.
    static const char* GetTypeString() { return "TimeManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FixedTimestep, "Fixed Timestep");
        transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
        transfer.Transfer(m_TimeScale, "m_TimeScale");
    }
};

// Every node as "depth name:type size flags", one line each.
std::string Describe(const TypeTree& tree)
{
    std::string text;
    // Sizes print in decimal and flags in hexadecimal, so "40 8000" means 40 bytes and flags
    // 0x8000. A line is cut at 159 characters, which would also drop its newline.
    char line[160];
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        TypeTreeIterator node(&tree, i);
        std::snprintf(line, sizeof(line), "%d %s:%s %d %x%s\n", node.GetNode()->m_Depth, node.Name(), node.Type(),
                      node.GetNode()->m_ByteSize, node.GetNode()->m_MetaFlag,
                      node.GetNode()->m_IsArray ? " array" : "");
        text += line;
    }
    return text;
}

// A structure whose routine is given by a callable, so one type serves many
// layouts.
struct Custom
{
    std::function<void(TypeTreeTransfer&)> routine;
    static const char* GetTypeString() { return "Custom"; }
    // Takes the tree-building transfer alone, not a template parameter, because a std::function
    // needs one fixed signature.
    void Transfer(TypeTreeTransfer& transfer) { routine(transfer); }
};

// Runs the callable as the body of a root node named "Base" of type "Custom" and returns the
// finished tree. No object range is passed to the transfer, so this helper suits checks of layout
// rather than of byte offsets.
TypeTree TreeOf(std::function<void(TypeTreeTransfer&)> routine, uint32_t options = 0)
{
    Custom custom{std::move(routine)};
    TypeTree tree;
    TypeTreeTransfer transfer(tree, options);
    transfer.Transfer(custom, "Base");
    return tree;
}

// Serialized size is 16 bytes: 4 for the int and 12 for the reference, which is itself a 4-byte
// file ID and an 8-byte path ID. With those two nested nodes it makes a subtree of five nodes.
struct Inner
{
    int m_Value = 0;
    TestReference m_Target;
    static const char* GetTypeString() { return "Inner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_Target);
    }
};
} // namespace

TEST(TypeTree, ThreeFloatsUnderBase)
{
    TimeSettings settings;
    TypeTree tree;
    GenerateTree(settings, tree);
    ASSERT_EQ(tree.NodeCount(), 4u);
    // The blob form stores 24 bytes per node, so a change of this size would also change the
    // stored layout.
    EXPECT_EQ(sizeof(TypeTreeNode), 24u);

    const TypeTreeNode& root = tree.GetNode(0);
    EXPECT_EQ(root.m_Name, Common("Base"));
    EXPECT_EQ(root.m_Name, 55u | kCommonStringBit);
    // A clear marker bit means the value is an offset into the tree's local string buffer.
    EXPECT_EQ(root.m_Type & kCommonStringBit, 0u);
    EXPECT_STREQ(tree.Root().Type(), "TimeManager");
    // A parent's size is the sum of its children: three floats of 4 bytes.
    EXPECT_EQ(root.m_ByteSize, 12);
    EXPECT_EQ(root.m_Depth, 0);
    EXPECT_EQ(root.m_Index, 0);
    EXPECT_EQ(root.m_Version, 1);

    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    for (int i = 1; i <= 3; ++i)
    {
        const TypeTreeNode& node = tree.GetNode(size_t(i));
        EXPECT_EQ(node.m_Type, Common("float"));
        EXPECT_EQ(node.m_Type, 161u | kCommonStringBit);
        EXPECT_EQ(node.m_Name & kCommonStringBit, 0u);
        EXPECT_STREQ(TypeTreeIterator(&tree, size_t(i)).Name(), names[i - 1]);
        EXPECT_EQ(node.m_ByteSize, 4);
        EXPECT_EQ(node.m_Depth, 1);
        EXPECT_EQ(node.m_Index, i);
        EXPECT_EQ(node.m_IsArray, 0);
        EXPECT_EQ(node.m_MetaFlag, 0u);
        // Offsets are relative to the settings object: 0, 4 and 8 for nodes 1, 2 and 3.
        EXPECT_EQ(TypeTreeIterator(&tree, size_t(i)).ByteOffset(), 4 * (i - 1));
    }
    // Local strings: type of the root first, then the two non-common names.
    EXPECT_EQ(std::string(tree.StringBuffer().data(), tree.StringBuffer().size()),
              std::string("TimeManager\0Fixed Timestep\0Maximum Allowed Timestep\0m_TimeScale\0", 64));

    // The nodes lie in one flat list, so these moves depend on depth. Stepping past the last
    // sibling, above the root or below a leaf gives a null iterator, not a neighbouring node.
    TypeTreeIterator first = tree.Root().FirstChild();
    EXPECT_EQ(first.GetIndex(), 1u);
    EXPECT_EQ(first.NextSibling().GetIndex(), 2u);
    EXPECT_EQ(tree.Root().LastChild().GetIndex(), 3u);
    EXPECT_TRUE(tree.Root().LastChild().NextSibling().IsNull());
    EXPECT_EQ(tree.Root().LastChild().Parent(), tree.Root());
    EXPECT_TRUE(tree.Root().Parent().IsNull());
    EXPECT_TRUE(first.FirstChild().IsNull());
}

// Stored trees refer to common strings by offset, so moving or inserting a string in the buffer
// would change the meaning of data already written.
TEST(TypeTree, CommonStringOffsetsFollowTheListedStrings)
{
    const struct
    {
        const char* text;
        uint32_t offset;
    } cases[] = {{"AABB", 0},     {"Array", 49},   {"Base", 55},    {"data", 106},
                 {"int", 224},    {"size", 805},   {"string", 850}, {"m_ScriptingClassIdentifier", 1025},
                 {"vector", 991}, {"m_Name", 433}, {"SInt64", 824}, {"UInt8", 938}};
    for (const auto& c : cases)
    {
        ASSERT_NE(FindCommonString(c.text), nullptr) << c.text;
        EXPECT_EQ(uint32_t(FindCommonString(c.text) - GetCommonStringBuffer()), c.offset) << c.text;
    }
    // The last name starts at 1025 and takes 26 characters and a NUL, which ends at 1052. One more
    // NUL, an empty string, closes the buffer at 1053.
    EXPECT_EQ(kCommonStringBufferSize, 1053u);
    EXPECT_EQ(GetCommonStringBuffer()[kCommonStringBufferSize - 1], '\0');
    EXPECT_EQ(GetCommonStringBuffer()[kCommonStringBufferSize - 2], '\0');
    EXPECT_EQ(FindCommonString("TimeManager"), nullptr);
    // A prefix of a listed string, here of "int", is no match.
    EXPECT_EQ(FindCommonString("in"), nullptr);
    // Offset 50 is the second character of "Array", so this is not the start of an entry. A
    // pointer already inside the buffer comes back unchanged, without a search by content.
    const char* inside = GetCommonStringBuffer() + 50;
    EXPECT_EQ(FindCommonString(inside), inside);
}

TEST(TypeTree, StringsArraysAndAlignment)
{
    TypeTree tree = TreeOf(
        [](TypeTreeTransfer& t)
        {
            int count = 0;
            std::string name;
            t.Transfer(count, "m_Count");
            t.Transfer(name, "m_Name", 1);
            // Align marks the field that was closed last, here m_Name, and not the one that
            // follows.
            t.Align();
        });
    // The flags of m_Name, 0xc001, are 0x4000 for its own alignment, 0x8000 for an aligned node
    // beneath it, and the 1 passed in, which its descendants inherit. The root gets 0x8000 because
    // something below it aligns. Strings have size -1 since their length varies, and that makes
    // the root -1 too.
    EXPECT_EQ(Describe(tree), "0 Base:Custom -1 8000\n"
                              "1 m_Count:int 4 0\n"
                              "1 m_Name:string -1 c001\n"
                              "2 Array:Array -1 4001 array\n"
                              "3 size:int 4 1\n"
                              "3 data:char 1 1\n");

    TypeTree basic = TreeOf(
        [](TypeTreeTransfer& t)
        {
            int a = 0;
            int64_t b = 0;
            uint16_t c = 0;
            t.Transfer(a, "a");
            t.Transfer(b, "b");
            t.Transfer(c, "c");
            // Nothing closed yet inside the root's last child: no change.
            t.BeginTransfer("d", "bool", nullptr, 0);
            t.Align();
            t.SetByteSize(1);
            t.EndTransfer();
        });
    // Sizes add up without padding: 4 + 8 + 2 + 1 = 15.
    EXPECT_EQ(basic.GetNode(0).m_ByteSize, 15);
    EXPECT_EQ(basic.GetNode(4).m_MetaFlag, 0u);
    EXPECT_EQ(basic.GetNode(0).m_MetaFlag, 0u);

    TypeTree containers = TreeOf(
        [](TypeTreeTransfer& t)
        {
            std::map<int, float> lookup;
            dynamic_array<Inner> inners;
            uint32_t size = 0;
            t.Transfer(lookup, "m_Lookup");
            t.Transfer(inners, "m_Inners");
            t.TransferTypelessData(size, "m_Bytes");
        });
    // The containers are empty, yet their element type is still described once under "data". A map
    // is an array of pairs, 4 + 4 = 8 bytes each. Typeless data is itself the array node, so its
    // size and data sit at depth 2 with no "Array" level between.
    EXPECT_EQ(Describe(containers), "0 Base:Custom -1 8000\n"
                                    "1 m_Lookup:map -1 0\n"
                                    "2 Array:Array -1 0 array\n"
                                    "3 size:int 4 0\n"
                                    "3 data:pair 8 0\n"
                                    "4 first:int 4 0\n"
                                    "4 second:float 4 0\n"
                                    "1 m_Inners:vector -1 0\n"
                                    "2 Array:Array -1 0 array\n"
                                    "3 size:int 4 0\n"
                                    "3 data:Inner 16 0\n"
                                    "4 m_Value:int 4 0\n"
                                    "4 m_Target:PPtr<Object> 12 0\n"
                                    "5 m_FileID:int 4 1\n"
                                    "5 m_PathID:SInt64 8 1\n"
                                    "1 m_Bytes:TypelessData -1 4000 array\n"
                                    "2 size:int 4 0\n"
                                    "2 data:UInt8 1 0\n");
}

TEST(TypeTree, MetaFlagsVersionsAndNumbering)
{
    auto routine = [](TypeTreeTransfer& t)
    {
        // The version applies to the node that is open at the time, here the root.
        t.SetVersion(4);
        Inner owned;
        Inner aligned;
        int hidden = 0;
        int last = 0;
        t.Transfer(owned, "m_Owned", MetaStrongReference);
        t.Transfer(aligned, "m_Aligned", MetaChildAligns);
        t.Transfer(hidden, "m_Hidden", MetaUnindexed);
        t.Transfer(last, "m_Last");
    };
    TypeTree tree = TreeOf(routine);
    EXPECT_EQ(tree.GetNode(0).m_Version, 4);
    // 0x40 reaches every descendant; 0x8000 is not handed down, only up.
    EXPECT_EQ(Describe(tree), "0 Base:Custom 40 8000\n"
                              "1 m_Owned:Inner 16 40\n"
                              "2 m_Value:int 4 40\n"
                              "2 m_Target:PPtr<Object> 12 40\n"
                              "3 m_FileID:int 4 41\n"
                              "3 m_PathID:SInt64 8 41\n"
                              "1 m_Aligned:Inner 16 8000\n"
                              "2 m_Value:int 4 0\n"
                              "2 m_Target:PPtr<Object> 12 0\n"
                              "3 m_FileID:int 4 1\n"
                              "3 m_PathID:SInt64 8 1\n"
                              "1 m_Hidden:int 4 1000\n"
                              "1 m_Last:int 4 0\n");
    EXPECT_EQ(tree.GetNode(11).m_Index, 11);
    EXPECT_EQ(tree.GetNode(12).m_Index, 12);

    // With this option a field flagged as unindexed gets -1 and uses up no number, so m_Last moves
    // from 12 to 11 although it is still node 12 in the list.
    TypeTree unindexed = TreeOf(routine, OptionUnindexedFlagged);
    EXPECT_EQ(unindexed.GetNode(11).m_Index, -1);
    EXPECT_EQ(unindexed.GetNode(12).m_Index, 11);
}

// A byte offset is the field's address minus the start of the range that holds it. The two structs
// share a type but are separate objects, so m_B is 4 bytes into each.
TEST(TypeTree, ByteOffsetsOnlyInsideTheObjectRanges)
{
    struct Holder
    {
        int m_A = 0;
        int m_B = 0;
    } holder, second;
    int outside = 0;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &holder, sizeof(holder));
    transfer.SetSecondRange(&second, sizeof(second));
    transfer.BeginTransfer("Base", "Holder", &holder, 0);
    transfer.Transfer(holder.m_B, "m_B");
    transfer.Transfer(second.m_B, "m_Script");
    transfer.Transfer(outside, "m_Outside");
    transfer.EndTransfer();
    EXPECT_EQ(TypeTreeIterator(&tree, 0).ByteOffset(), 0);
    EXPECT_EQ(TypeTreeIterator(&tree, 1).ByteOffset(), 4);
    // The top bit tells the second range from the first: offset 4 becomes 0x80000004. The cast
    // avoids comparing a signed value with an unsigned one.
    EXPECT_EQ(uint32_t(TypeTreeIterator(&tree, 2).ByteOffset()), 0x80000004u);
    EXPECT_EQ(TypeTreeIterator(&tree, 3).ByteOffset(), -1);
    // The tree has four nodes, so index 40 is out of range and gives the same -1 as a field
    // outside both objects.
    EXPECT_EQ(TypeTreeIterator(&tree, 40).ByteOffset(), -1);
}

// Each case changes one thing against the reference tree. Whatever alters how stored bytes are
// laid out or interpreted must make the trees differ; other flags must not.
TEST(TypeTree, SameLayoutComparesWhatTheStoredBytesDependOn)
{
    auto base = [](TypeTreeTransfer& t)
    {
        int a = 0;
        std::string s;
        t.Transfer(a, "m_A");
        t.Transfer(s, "m_S");
    };
    const TypeTree reference = TreeOf(base);
    struct Case
    {
        // Printed when an expectation fails, to tell which case it was.
        const char* what;
        std::function<void(TypeTreeTransfer&)> routine;
        bool same;
    };
    const Case cases[] = {
        {"meta flags other than 0x4000",
         [](TypeTreeTransfer& t)
         {
             int a = 0;
             std::string s;
             t.Transfer(a, "m_A", 0x41);
             t.Transfer(s, "m_S", 0x10);
         },
         true},
        {"alignment after a field",
         [](TypeTreeTransfer& t)
         {
             int a = 0;
             std::string s;
             t.Transfer(a, "m_A");
             // This puts 0x4000 on m_A, the one flag that counts, since it adds padding after the
             // field.
             t.Align();
             t.Transfer(s, "m_S");
         },
         false},
        {"another name",
         [](TypeTreeTransfer& t)
         {
             int a = 0;
             std::string s;
             t.Transfer(a, "m_B");
             t.Transfer(s, "m_S");
         },
         false},
        {"another basic type",
         [](TypeTreeTransfer& t)
         {
             // Float and int are both 4 bytes, so the type name has to be compared as well as the
             // size.
             float a = 0;
             std::string s;
             t.Transfer(a, "m_A");
             t.Transfer(s, "m_S");
         },
         false},
        {"one field more",
         [](TypeTreeTransfer& t)
         {
             int a = 0, b = 0;
             std::string s;
             t.Transfer(a, "m_A");
             t.Transfer(s, "m_S");
             t.Transfer(b, "m_B");
         },
         false},
        {"another version",
         [](TypeTreeTransfer& t)
         {
             int a = 0;
             std::string s;
             t.SetVersion(2);
             t.Transfer(a, "m_A");
             t.Transfer(s, "m_S");
         },
         false},
    };
    for (const Case& c : cases)
    {
        const TypeTree other = TreeOf(c.routine);
        EXPECT_EQ(IsSameLayout(reference.Root(), other.Root()), c.same) << c.what;
        // The comparison must hold both ways round. With one field more, a walk over just the
        // shorter tree could miss the extra node.
        EXPECT_EQ(IsSameLayout(other.Root(), reference.Root()), c.same) << c.what;
    }
    // Subtrees compare on their own, wherever they stand.
    const TypeTree flagged = TreeOf(cases[0].routine);
    // Node 2 is m_S in both trees, with different flags that do not count. The next check sets m_A
    // against m_S, which differ in name and type.
    EXPECT_TRUE(IsSameLayout(TypeTreeIterator(&reference, 2), TypeTreeIterator(&flagged, 2)));
    EXPECT_FALSE(IsSameLayout(TypeTreeIterator(&reference, 1), TypeTreeIterator(&flagged, 2)));
}

TEST(TypeTree, BlobFormRoundTripsInBothByteOrders)
{
    Inner inner;
    TypeTree tree;
    GenerateTree(inner, tree);
    for (bool swap : {false, true})
    {
        Bytes stored;
        WriteTypeTreeBlob(tree, stored, swap);
        // Eight header bytes come first, then 24 per node, then the local strings. Five nodes
        // therefore take 8 + 120 bytes before the strings.
        EXPECT_EQ(stored.size(), 8 + 24 * tree.NodeCount() + tree.StringBuffer().size());
        TypeTree read;
        const uint8_t* cursor = stored.data();
        ASSERT_TRUE(ReadTypeTreeBlob(read, cursor, stored.data() + stored.size(), swap));
        // A successful read moves the cursor just past the blob, so a caller can go on reading
        // from there; a failed one leaves it where it was, as checked below.
        EXPECT_EQ(cursor, stored.data() + stored.size());
        EXPECT_EQ(Describe(read), Describe(tree));
        EXPECT_TRUE(IsSameLayout(read.Root(), tree.Root()));
        // The header starts with the node count as a 32-bit word. It is small enough for one byte,
        // which is first in little-endian order and fourth when swapped.
        EXPECT_EQ(swap ? stored[3] : stored[0], tree.NodeCount());

        // One byte short, and a string buffer without its last NUL.
        TypeTree failed;
        cursor = stored.data();
        EXPECT_FALSE(ReadTypeTreeBlob(failed, cursor, stored.data() + stored.size() - 1, swap));
        EXPECT_EQ(cursor, stored.data());
        // The strings come last in the blob, so its final byte is the terminator of the last
        // string. Without it, reading that name could run past the buffer.
        Bytes unterminated = stored;
        unterminated[unterminated.size() - 1] = 'x';
        cursor = unterminated.data();
        EXPECT_FALSE(ReadTypeTreeBlob(failed, cursor, unterminated.data() + unterminated.size(), swap));
    }
    // A node count whose nodes cannot fit.
    Bytes huge = MakeBytes({0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0});
    TypeTree failed;
    const uint8_t* cursor = huge.data();
    EXPECT_FALSE(ReadTypeTreeBlob(failed, cursor, huge.data() + huge.size(), false));
}

namespace
{
// Writes the recursive form of format versions other than 2 and 3.
struct RecursiveWriter
{
    Bytes bytes;
    void Text(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            bytes.push_back(uint8_t(*c));
        bytes.push_back(0);
    }
    // Shifting gives little-endian bytes on whatever host runs the test, which matches reading
    // without a swap.
    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    }
    // The type comes before the name in the record, and both end in a NUL. Six words follow in the
    // order of the remaining parameters.
    void Node(const char* type, const char* name, int32_t size, uint32_t index, uint32_t isArray, uint32_t version,
              uint32_t meta, uint32_t children)
    {
        Text(type);
        Text(name);
        Word(uint32_t(size));
        Word(index);
        Word(isArray);
        Word(version);
        Word(meta);
        Word(children);
    }
};
} // namespace

TEST(TypeTree, RecursiveFormReadsOldNamesAndLimits)
{
    RecursiveWriter writer;
    writer.Node("Holder", "Base", 8, 0, 0, 1, 0, 2);
    writer.Node("SInt32", "m_A", 4, 1, 0, 1, 0, 0);
    writer.Node("UInt32", "m_B", 4, 2, 0, 1, 0, 0);
    TypeTree read;
    const uint8_t* cursor = writer.bytes.data();
    ASSERT_TRUE(ReadTypeTreeRecursive(read, cursor, writer.bytes.data() + writer.bytes.size(), 9, false));
    EXPECT_EQ(cursor, writer.bytes.data() + writer.bytes.size());
    // The older type names are translated on reading: SInt32 becomes int and UInt32 becomes
    // unsigned int. Without that, the comparison with the generated tree below would fail on the
    // type names.
    EXPECT_EQ(Describe(read), "0 Base:Holder 8 0\n1 m_A:int 4 0\n1 m_B:unsigned int 4 0\n");
    EXPECT_EQ(read.GetNode(1).m_Type, Common("int"));

    struct Holder
    {
        int m_A = 0;
        unsigned m_B = 0;
    };
    TypeTree generated;
    TypeTreeTransfer transfer(generated, 0);
    Holder holder;
    transfer.BeginTransfer("Base", "Holder", nullptr, 0);
    transfer.Transfer(holder.m_A, "m_A");
    transfer.Transfer(holder.m_B, "m_B");
    transfer.EndTransfer();
    EXPECT_TRUE(IsSameLayout(read.Root(), generated.Root()));

    // Version 3 records: no index and no meta flags.
    Bytes v3;
    for (const char* text : {"Holder", "Base"})
    {
        for (const char* c = text; *c; ++c)
            v3.push_back(uint8_t(*c));
        v3.push_back(0);
    }
    // The words are size 0, array flag 1, version 7 and child count 0. As the record carries no
    // index, the reader is expected to set -1.
    for (uint32_t word : {0u, 1u, 7u, 0u})
        for (int i = 0; i < 4; ++i)
            v3.push_back(uint8_t(word >> (8 * i)));
    TypeTree old;
    cursor = v3.data();
    ASSERT_TRUE(ReadTypeTreeRecursive(old, cursor, v3.data() + v3.size(), 3, false));
    EXPECT_EQ(old.GetNode(0).m_IsArray, 1);
    EXPECT_EQ(old.GetNode(0).m_Version, 7);
    EXPECT_EQ(old.GetNode(0).m_Index, -1);

    const char* kInvalid = "Fatal error while reading file. Header is invalid!";
    {
        // Each block has its own capture, so the count of one covers that read alone.
        ConsoleCapture console;
        RecursiveWriter many;
        // Declares 5001 children, with no record after this one.
        many.Node("Holder", "Base", 8, 0, 0, 1, 0, 5001);
        TypeTree failed;
        cursor = many.bytes.data();
        EXPECT_FALSE(ReadTypeTreeRecursive(failed, cursor, many.bytes.data() + many.bytes.size(), 9, false));
        EXPECT_EQ(console.CountOf(kInvalid), 1u);
    }
    {
        ConsoleCapture console;
        RecursiveWriter deep;
        // Each record declares one child, so the chain nests fifty levels deep and the innermost
        // child has no record. The error must be reported once, not again at each level on the way
        // out.
        for (int depth = 0; depth < 50; ++depth)
            deep.Node("Nest", "n", -1, 0, 0, 1, 0, 1);
        TypeTree failed;
        cursor = deep.bytes.data();
        EXPECT_FALSE(ReadTypeTreeRecursive(failed, cursor, deep.bytes.data() + deep.bytes.size(), 9, false));
        EXPECT_EQ(console.CountOf(kInvalid), 1u);
    }
    {
        ConsoleCapture console;
        TypeTree failed;
        cursor = writer.bytes.data();
        // Two bytes short cuts into the last word, the child count of m_B.
        EXPECT_FALSE(ReadTypeTreeRecursive(failed, cursor, writer.bytes.data() + writer.bytes.size() - 2, 9, false));
        EXPECT_EQ(console.CountOf(kInvalid), 1u);
    }
}

TEST(TypeTree, CommonStringTableBucketsByTheFoldingHash)
{
    // Long names fold their top bits back in; a plain x31 hash gives other buckets.
    EXPECT_EQ(CommonStringHash("float"), 0x6d3584u);
    EXPECT_EQ(CommonStringHash("m_ScriptingClassIdentifier"), 0x3761a22u);
    EXPECT_EQ(CommonStringHash("PPtr<ZelkorBehaviour>"), 0x3ccb8deu);
    EXPECT_EQ(CommonStringHash(""), 0u);
    const CommonStringTable& table = GetCommonStringTable();
    EXPECT_EQ(table.bucketStart[0], 0);
    // Bucket b covers the entries from bucketStart[b] up to, but not including, bucketStart[b +
    // 1], so the array needs one value more than there are buckets. The last value is the number
    // of entries, which is the named strings plus the empty one at the end of the buffer.
    EXPECT_EQ(table.bucketStart[kCommonStringBucketCount], int(kCommonStringCount + 1));
    for (int b = 0; b < kCommonStringBucketCount; ++b)
        for (int i = table.bucketStart[b]; i < table.bucketStart[b + 1]; ++i)
        {
            EXPECT_EQ(table.entries[i].hash % kCommonStringBucketCount, uint32_t(b));
            // The copy in a std::string matters: a pointer into the common buffer would be
            // returned as it is, and the hash lookup would go untested.
            EXPECT_EQ(FindCommonString(std::string(table.entries[i].text).c_str()), table.entries[i].text);
        }
    EXPECT_EQ(table.strings[0], GetCommonStringBuffer());
    EXPECT_STREQ(table.strings[kCommonStringCount - 1], "m_ScriptingClassIdentifier");
    // The extra entry is the closing NUL of the buffer, an empty string at offset 1052.
    EXPECT_EQ(table.strings[kCommonStringCount], GetCommonStringBuffer() + kCommonStringBufferSize - 1);
    EXPECT_EQ(FindCommonString(nullptr), nullptr);
    // Lookup is case-sensitive: "float" is listed, "Float" is not.
    EXPECT_EQ(FindCommonString("Float"), nullptr);
}
