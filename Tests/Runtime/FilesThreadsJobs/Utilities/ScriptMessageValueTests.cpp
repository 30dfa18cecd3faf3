/*
 * Exercises the manual memory handling of script message strings, values and nested arrays. These
 * types are released by explicit Free and Destroy calls, so the tests build a tree, copy it,
 * release the source and then read the copy to show that no storage is shared. Assignment from
 * itself, from its own subtree and from an empty array gets separate checks.
 */
#include "Runtime/FilesThreadsJobs/Utilities/ScriptMessageValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ScriptMessageString, SetFromCStringCopiesTheGivenLengthAndTerminates)
{
    ScriptMessageString s;
    s.SetFromCString(nullptr, 5);
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.data, nullptr);

    // A length of -1 means the text is measured up to its terminator.
    s.SetFromCString("abc", -1);
    ASSERT_NE(s.data, nullptr);
    EXPECT_EQ(s.length, 3);
    EXPECT_EQ(std::memcmp(s.data, "abc", 4), 0);
    s.Free();

    s.SetFromCString("abc", 2);
    EXPECT_EQ(s.length, 2);
    // Three bytes are compared for a length of 2, so the terminator after "ab" is covered too.
    EXPECT_EQ(std::memcmp(s.data, "ab", 3), 0);

    // An explicit length may carry zero bytes.
    ScriptMessageString zeros;
    zeros.SetFromCString("a\0b", 3);
    EXPECT_EQ(zeros.data[2], 'b');

    ScriptMessageString empty;
    // An empty text still allocates a buffer here, but copying it gives a null pointer with length
    // 0, so code reading a copy must accept null data.
    empty.SetFromCString("", 0);
    ASSERT_NE(empty.data, nullptr);
    ScriptMessageString copy;
    copy.CopyConstruct(empty);
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_EQ(copy.length, 0);

    copy.Assign(s);
    EXPECT_NE(copy.data, s.data);
    EXPECT_STREQ(copy.data, "ab");
    copy.Assign(copy);
    EXPECT_STREQ(copy.data, "ab");
    s.Free();
    copy.Free();
    zeros.Free();
    empty.Free();
}

namespace
{
// [1, ["x", "yy", "zzz"]]
ScriptMessageValueArray MakeTree()
{
    // The caller owns the returned tree and has to release it with Destroy or by assigning over
    // it.
    ScriptMessageValueArray tree;
    tree.count = 2;
    tree.elements = new ScriptMessageValue[2];
    tree.elements[0].kind = kScriptMessageInt;
    tree.elements[0].intValue = 1;
    ScriptMessageValue& nested = tree.elements[1];
    nested.kind = kScriptMessageArray;
    nested.elements.count = 3;
    nested.elements.elements = new ScriptMessageValue[3];
    const char* texts[] = {"x", "yy", "zzz"};
    for (int i = 0; i < 3; ++i)
    {
        nested.elements.elements[i].kind = kScriptMessageString;
        nested.elements.elements[i].text.SetFromCString(texts[i], -1);
    }
    return tree;
}
} // namespace

TEST(ScriptMessageValueArray, CopiesAreSeparateTreesAndSelfAssignmentKeepsEverything)
{
    ScriptMessageValueArray source = MakeTree();
    ScriptMessageValueArray copy;
    copy.CopyConstruct(source);

    // The pointer is compared, not the text, because a self-assignment that freed and rebuilt the
    // strings could still show equal text.
    const char* oldText = source.elements[1].elements.elements[2].text.data;
    source.Assign(source);
    EXPECT_EQ(source.elements[1].elements.elements[2].text.data, oldText);

    // The source goes first, so the reads below would touch freed memory if the copy were shallow.
    source.Destroy();
    ASSERT_EQ(copy.count, 2);
    EXPECT_EQ(copy.elements[0].kind, kScriptMessageInt);
    EXPECT_EQ(copy.elements[0].intValue, 1);
    ASSERT_EQ(copy.elements[1].elements.count, 3);
    EXPECT_STREQ(copy.elements[1].elements.elements[2].text.data, "zzz");

    // Assigning a subtree of itself works from a copy taken first.
    copy.Assign(copy.elements[1].elements);
    ASSERT_EQ(copy.count, 3);
    EXPECT_STREQ(copy.elements[0].text.data, "x");

    ScriptMessageValueArray empty;
    // Assigning an empty array also releases the three strings held so far, which is why no
    // Destroy follows.
    copy.Assign(empty);
    EXPECT_EQ(copy.count, 0);
    EXPECT_EQ(copy.elements, nullptr);
}

TEST(ScriptMessageValue, PostedValueIsATextWithMinusOnes)
{
    ScriptMessageValue value = MakeScriptMessageTextValue("hello");
    EXPECT_EQ(value.kind, kScriptMessageString);
    EXPECT_EQ(value.intValue, -1);
    EXPECT_EQ(value.floatValue, -1.0f);
    EXPECT_EQ(value.elements.count, 0);
    ScriptMessageValue copy;
    copy.CopyConstruct(value);
    // Destroying the original before reading the copy shows that the text was duplicated.
    value.Destroy();
    EXPECT_STREQ(copy.text.data, "hello");
    copy.Destroy();
}
