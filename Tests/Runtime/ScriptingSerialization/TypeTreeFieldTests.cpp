/*
 * Checks the type trees that TreeOfScript builds from script classes, as the text that DumpTree
 * makes of them. A line holds a node's name, type, byte size, hex flags and, for some, a version,
 * and two spaces of indent mean one level down. The first test compares a whole dump, the second
 * looks for pieces of a larger one.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

using namespace fieldtest;
using namespace FieldTests;

TEST_F(ScriptFieldTest, TypeTreeOfSimpleFieldsStringsAndArrays)
{
    TypeTree tree;
    TreeOfScript(zelkor::New<TreeSample>(), tree);
    // Flags: 0x800 serialized, 0x100 bool, 0x4000 aligned, 0x8000 holds an
    // aligned child, 1 on a string's array.
    EXPECT_EQ(DumpTree(tree), "a int 4 800\n"
                              "b UInt8 1 4900\n"
                              "c string -1 8800\n"
                              "  Array Array -1 4801\n"
                              "    size int 4 801\n"
                              "    data char 1 801\n"
                              "d vector -1 800\n"
                              "  Array Array -1 800\n"
                              "    size int 4 800\n"
                              "    data float 4 800\n");
}

TEST_F(ScriptFieldTest, TypeTreeNodesOfEachElementType)
{
    TypeTree tree;
    TreeOfScript<AllKinds>(nullptr, tree); // no instance needed
    const std::string dump = DumpTree(tree);
    // Some pieces stop before the children of a field end: matrix shows e00 and e01 and no more.
    // Lines of a piece must follow one another in the dump without a gap.
    const char* const expected[] = {
        "letter UInt16 2 2004800\n",
        "tiny SInt8 1 4800\n",
        "octet UInt8 1 4800\n",
        "longValue SInt64 8 800\n",
        "position Vector3f 12 200800\n  x float 4 200800\n  y float 4 200800\n  z float 4 200800\n",
        "area Rectf 16 800 v2\n  x float 4 800\n  y float 4 800\n  width float 4 800\n  height float 4 800\n",
        "matrix Matrix4x4f 64 800\n  e00 float 4 800\n  e01 float 4 800\n",
        "bounds AABB 24 800\n  m_Center Vector3f 12 200800\n    x float 4 200800\n",
        "tint ColorRGBA 16 200800\n  r float 4 200800\n",
        "packed ColorRGBA 4 800 v2\n  rgba unsigned int 4 801\n",
        "mask BitField 4 800 v2\n  m_Bits unsigned int 4 400801\n",
        "byteEnum UInt8 1 4800\nintEnum int 4 800\n",
        "flags vector -1 c900\n  Array Array -1 4900\n    size int 4 900\n    data UInt8 1 900\n",
        "words vector -1 8800\n  Array Array -1 8800\n    size int 4 800\n    data string -1 8800\n"
        "      Array Array -1 4801\n",
        "bytes vector -1 c800\n  Array Array -1 4800\n",
        "shorts vector -1 4800\n  Array Array -1 800\n",
        "masks vector -1 800\n  Array Array -1 800\n    size int 4 800\n    data BitField 4 800 v2\n"
        "      m_Bits unsigned int 4 400801\n",
    };
    for (const char* lines : expected)
        EXPECT_NE(dump.find(lines), std::string::npos) << lines;
}
