// The stored forms of the maths value types: the same routine for every
// class that holds one, in every transfer kind.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using transfertest::ByteBuilder;
using transfertest::ListTree;
using Strings = std::vector<std::string>;

// Runs the type's own transfer routine against a tree builder and returns one text line per node,
// so a mismatch prints readably. The value's address and size are passed along because field
// positions are measured within the object.
template <class T> Strings TreeOfValue(T& value)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &value, sizeof(value));
    transfer.Transfer(value, "Base");
    return ListTree(tree);
}

// Field offsets recorded for the byte-offset table, node by node.
template <class T> std::vector<int> OffsetsOfValue(T& value)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &value, sizeof(value));
    transfer.Transfer(value, "Base");
    std::vector<int> offsets;
    // Nodes come parent first, so entry 0 is the value itself and a first child repeats its
    // parent's offset.
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        offsets.push_back(TypeTreeIterator(&tree, i).ByteOffset());
    return offsets;
}

// Compares bits, not values, so 0.0 and -0.0 differ.
template <class T> bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Writes value, compares the bytes with stored (little-endian), reads them
// back with the native reader and the big-endian form with the swapped one.
template <class T> void ExpectStoredForm(T value, const std::function<void(ByteBuilder&)>& stored)
{
    // The same description runs through both builders, so a test states its fields once. For 1.5f
    // the little builder holds 00 00 C0 3F and the big one 3F C0 00 00.
    ByteBuilder little(false), big(true);
    stored(little);
    stored(big);
    Bytes written = WriteWith([&](StreamWriteTransfer& t) { t.Transfer(value, "m_Value"); });
    // Compared as hex text, so a failure shows the two byte strings.
    EXPECT_EQ(HexOf(written), HexOf(little.bytes));

    T native;
    // A member that the reader skips keeps this pattern and fails the comparison below. Filling
    // raw memory is acceptable because the types tested here are plain values.
    std::memset(&native, 0xCD, sizeof(native));
    // The returned position must equal the stream's length. A reader that stops early or runs on
    // would otherwise go unnoticed when the value itself looks right.
    EXPECT_EQ(ReadWith<StreamReadTransfer>(written, [&](StreamReadTransfer& t) { t.Transfer(native, "m_Value"); }),
              written.size());
    EXPECT_TRUE(SameBytes(native, value));

    T swapped;
    std::memset(&swapped, 0xCD, sizeof(swapped));
    // Reads the big-endian bytes and must arrive at the same object in memory as the native
    // reader.
    EXPECT_EQ(ReadWith<SwappedStreamReadTransfer>(big.bytes, [&](SwappedStreamReadTransfer& t)
                                                  { t.Transfer(swapped, "m_Value"); }),
              big.bytes.size());
    EXPECT_TRUE(SameBytes(swapped, value));

    // Nothing in them is a reference.
    static_assert(!SerializeTraits<T>::kMightContainReferences);
}

// Builds the expected lines for float members at one depth. FloatChildren(1, {"x"}, "0x200000")
// gives "1 x float 4 0x200000 v1". The flags are a parameter because the members of Rectf differ
// from those of the vectors.
Strings FloatChildren(int depth, std::initializer_list<const char*> names, const char* flags)
{
    Strings lines;
    for (const char* name : names)
        lines.push_back(std::to_string(depth) + " " + name + " float 4 " + flags + " v1");
    return lines;
}

// Joins the blocks in order, which must be the tree's order: a parent's line, then its children.
Strings Concat(std::initializer_list<Strings> parts)
{
    Strings all;
    for (const Strings& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
} // namespace

TEST(MathsTransfer, FloatVectorsAndQuaternion)
{
    Vector2f v2(1.5f, -2.0f);
    EXPECT_EQ(TreeOfValue(v2), Concat({{"0 Base Vector2f 8 0x200000 v1"}, FloatChildren(1, {"x", "y"}, "0x200000")}));
    ExpectStoredForm(v2, [](ByteBuilder& b) { b.F32(1.5f).F32(-2.0f); });

    // -3.25 and the other sample values are exact in binary, so the byte comparison involves no
    // rounding.
    Vector3f v3(1.0f, 2.0f, -3.25f);
    EXPECT_EQ(TreeOfValue(v3),
              Concat({{"0 Base Vector3f 12 0x200000 v1"}, FloatChildren(1, {"x", "y", "z"}, "0x200000")}));
    ExpectStoredForm(v3, [](ByteBuilder& b) { b.F32(1.0f).F32(2.0f).F32(-3.25f); });

    Vector4f v4(4.0f, 3.0f, 2.0f, 1.0f);
    EXPECT_EQ(TreeOfValue(v4),
              Concat({{"0 Base Vector4f 16 0x200000 v1"}, FloatChildren(1, {"x", "y", "z", "w"}, "0x200000")}));
    ExpectStoredForm(v4, [](ByteBuilder& b) { b.F32(4.0f).F32(3.0f).F32(2.0f).F32(1.0f); });

    Quaternionf q(0.0f, 0.5f, -0.5f, 0.75f);
    EXPECT_EQ(TreeOfValue(q),
              Concat({{"0 Base Quaternionf 16 0x200000 v1"}, FloatChildren(1, {"x", "y", "z", "w"}, "0x200000")}));
    ExpectStoredForm(q, [](ByteBuilder& b) { b.F32(0.0f).F32(0.5f).F32(-0.5f).F32(0.75f); });
    // The first 0 is the quaternion itself and the second is x. The rest follow in steps of 4.
    EXPECT_EQ(OffsetsOfValue(q), (std::vector<int>{0, 0, 4, 8, 12}));
}

TEST(MathsTransfer, ColoursShareTheirTypeNameAndDifferInVersionAndChildren)
{
    ColorRGBAf colour(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(TreeOfValue(colour),
              Concat({{"0 Base ColorRGBA 16 0x200000 v1"}, FloatChildren(1, {"r", "g", "b", "a"}, "0x200000")}));
    ExpectStoredForm(colour, [](ByteBuilder& b) { b.F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f); });

    // The 8-bit colour is one word whose bytes are r, g, b, a in either byte
    // order: the swapped reader must not reverse them.
    ColorRGBA32 packed(255, 0, 128, 64);
    EXPECT_EQ(TreeOfValue(packed), (Strings{"0 Base ColorRGBA 4 0x0 v2", "1 rgba unsigned int 4 0x1 v1"}));
    // The packed word is a child at the same address as the colour, so both offsets are 0.
    EXPECT_EQ(OffsetsOfValue(packed), (std::vector<int>{0, 0}));
    // Written as single bytes, so the native and swapped inputs are identical and both must give
    // the same colour. F32-style word swapping would turn FF 00 80 40 into 40 80 00 FF.
    ExpectStoredForm(packed, [](ByteBuilder& b) { b.U8(0xFF).U8(0x00).U8(0x80).U8(0x40); });
}

TEST(MathsTransfer, BoundsAndRectangle)
{
    AABB bounds(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 0.25f, 0.125f));
    // Nested vectors keep their own flags while the box itself has 0x0, and their members sit at
    // depth 2.
    EXPECT_EQ(TreeOfValue(bounds), Concat({{"0 Base AABB 24 0x0 v1", "1 m_Center Vector3f 12 0x200000 v1"},
                                           FloatChildren(2, {"x", "y", "z"}, "0x200000"),
                                           {"1 m_Extent Vector3f 12 0x200000 v1"},
                                           FloatChildren(2, {"x", "y", "z"}, "0x200000")}));
    // Nine nodes: the box, the centre with its members at 0, 4 and 8, then the extent at 12 with
    // members at 12, 16 and 20.
    EXPECT_EQ(OffsetsOfValue(bounds), (std::vector<int>{0, 0, 0, 4, 8, 12, 12, 16, 20}));
    ExpectStoredForm(bounds, [](ByteBuilder& b) { b.F32(1.0f).F32(2.0f).F32(3.0f).F32(0.5f).F32(0.25f).F32(0.125f); });

    Rectf rect(10.0f, 20.0f, 300.0f, 40.5f);
    // Unlike the vectors, the rectangle has version 2 and its members carry 0x0.
    EXPECT_EQ(TreeOfValue(rect),
              Concat({{"0 Base Rectf 16 0x0 v2"}, FloatChildren(1, {"x", "y", "width", "height"}, "0x0")}));
    ExpectStoredForm(rect, [](ByteBuilder& b) { b.F32(10.0f).F32(20.0f).F32(300.0f).F32(40.5f); });
}

TEST(MathsTransfer, MatrixIsStoredRowByRow)
{
    Matrix4x4f matrix;
    // Each element holds its own memory index, so a stored float shows directly where it was read
    // from.
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    Strings expected{"0 Base Matrix4x4f 64 0x0 v1"};
    std::vector<int> offsets{0};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            expected.push_back("1 e" + std::to_string(row) + std::to_string(column) + " float 4 0x0 v1");
            // Memory runs down the columns, so the offsets jump while the names run along the
            // rows: e00, e01, e02, e03 lie at 0, 16, 32, 48 and e10 at 4.
            offsets.push_back((row + column * 4) * 4);
        }
    EXPECT_EQ(TreeOfValue(matrix), expected);
    EXPECT_EQ(OffsetsOfValue(matrix), offsets);
    // Row 0, column 1 ("e01", memory index 4) is the second stored float.
    ExpectStoredForm(matrix,
                     [](ByteBuilder& b)
                     {
                         // The stored values therefore run 0, 4, 8, 12, 1, 5 and so on. Writing
                         // the sixteen floats straight from memory would store the transpose.
                         for (int row = 0; row < 4; ++row)
                             for (int column = 0; column < 4; ++column)
                                 b.F32(float(row + column * 4));
                     });
}
