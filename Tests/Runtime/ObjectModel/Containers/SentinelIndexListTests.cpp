/*
 * Checks the numeric handles of SentinelIndexList and the text conversion and buffer ownership of
 * UTF16String. A handle holds the slot in its low bits and an eight-bit generation above them,
 * which is how a reused slot is told from its earlier use. A string either owns its buffer or
 * borrows one, as its owns flag says.
 */
#include "Runtime/ObjectModel/Containers/SentinelIndexList.h"
#include "Runtime/ObjectModel/Containers/UTF16String.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SentinelIndexList, HandlesCarryGenerationsAndStaleOnesAreInvalid)
{
    SentinelIndexList list;
    EXPECT_FALSE(list.IsValid(0));
    const std::uint32_t first = list.Allocate();
    // Generation 1, slot 1. Slot 0 is the sentinel and is never handed out, so 0 can stand for no
    // handle.
    EXPECT_EQ(first, 0x01000001u);
    EXPECT_EQ(list.Allocate(), 0x01000002u);
    EXPECT_TRUE(list.IsValid(first));
    list.Free(first);
    EXPECT_FALSE(list.IsValid(first));
    const std::uint32_t again = list.Allocate();
    // The same slot again with the next generation, which keeps the freed handle invalid.
    EXPECT_EQ(again, 0x02000001u);
    EXPECT_FALSE(list.IsValid(first));
    EXPECT_TRUE(list.IsValid(again));
    EXPECT_FALSE(list.IsValid(0));
    EXPECT_FALSE(list.IsValid(0x01000009u));
}

TEST(SentinelIndexList, FreeAllInvalidatesEverythingAndGenerationsWrap)
{
    SentinelIndexList list;
    std::vector<std::uint32_t> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(list.Allocate());
    list.FreeAll();
    for (std::uint32_t handle : handles)
        EXPECT_FALSE(list.IsValid(handle));
    // The last slot freed is reused first.
    EXPECT_EQ(list.AllocateIndex(), 5u);

    SentinelIndexList one;
    std::uint32_t handle = 0;
    for (int i = 0; i < 256; ++i)
    {
        handle = one.Allocate();
        one.Free(handle);
    }
    // The generation starts at 1 and has eight bits: round 255 gives 0xFF, round 256 wraps to 0,
    // and the next allocation equals the very first handle.
    EXPECT_EQ(handle, 0x00000001u);
    EXPECT_EQ(one.Allocate(), 0x01000001u);
    // The sentinel and one slot, reused every time.
    EXPECT_EQ(one.SlotCount(), 2u);
}

TEST(UTF16String, ConvertsCopiesAndBorrows)
{
    const UTF16String empty("");
    EXPECT_EQ(empty.text, nullptr);
    EXPECT_EQ(empty.length, 0);
    EXPECT_FALSE(empty.owns);

    // "aé€😀": 1, 1, 1 and 2 code units.
    const UTF16String text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    ASSERT_EQ(text.length, 5);
    EXPECT_TRUE(text.owns);
    const std::uint16_t expected[] = {0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text.text[i], expected[i]);

    UTF16String copy(text);
    EXPECT_TRUE(copy.owns);
    EXPECT_NE(copy.text, text.text);
    EXPECT_EQ(copy.length, 5);
    EXPECT_EQ(copy.text[2], 0x20AC);

    const std::uint16_t script[] = {0x48, 0x69};
    // Borrowing keeps the caller's pointer without copying, so the array must outlive its use
    // here.
    copy.BorrowScriptCharacters(script, 2);
    EXPECT_FALSE(copy.owns);
    EXPECT_EQ(copy.text, script);
    copy.BorrowScriptCharacters(nullptr, 0);
    EXPECT_EQ(copy.text, nullptr);

    // A cut or invalid sequence becomes one replacement character each.
    const UTF16String broken("x\xE2\x82");
    // E2 82 is the start of a three-byte sequence; both bytes together become one U+FFFD.
    ASSERT_EQ(broken.length, 2);
    EXPECT_EQ(broken.text[1], 0xFFFD);
}
