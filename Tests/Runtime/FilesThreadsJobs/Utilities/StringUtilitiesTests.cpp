/*
 * Fixes the exact results of the string, number, hexadecimal and hash helpers, along with GUID
 * generation and the reference-counted block behind weak pointers. Most tests run a table of
 * inputs through one function and compare against literal values, so a change in output shows up
 * even where the new result looks reasonable. The CRC is also compared with zlib as an independent
 * reference.
 */
#include "Runtime/FilesThreadsJobs/Utilities/GUID.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/FilesThreadsJobs/Utilities/WeakPtr.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

TEST(StringUtilities, Comparisons)
{
    // The explicit length of 3 keeps the zero byte and what follows it; equality has to look past
    // that byte.
    EXPECT_TRUE(StringEquals(std::string("a\0b", 3), std::string("a\0b", 3)));
    EXPECT_FALSE(StringEquals(std::string("a\0b", 3), std::string("a\0c", 3)));
    EXPECT_FALSE(StringEquals("ab", "abc"));

    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_TRUE(BeginsWith("abc", "ab"));
    EXPECT_FALSE(BeginsWith("ab", "abc"));

    EXPECT_EQ(StrCmp("abc", "abc"), 0);
    // The result is the difference of the first unequal bytes, not just a sign: 'd' - 'c' is 1.
    // When "ab" ends first, its terminator is compared with 'c', giving 0 - 'c'.
    EXPECT_EQ(StrCmp("abd", "abc"), 1);
    EXPECT_EQ(StrCmp("ab", "abc"), -'c');
    // Bytes compare unsigned.
    EXPECT_GT(StrCmp("\xE9", "e"), 0);

    EXPECT_EQ(StrICmp("ABC", "abc"), 0);
    EXPECT_EQ(StrICmp("-BatchMode", "-batchmode"), 0);
    // Case folding covers ASCII letters only, so these two bytes, an accented capital and its
    // small form in Latin-1, stay different.
    EXPECT_NE(StrICmp("\xC9", "\xE9"), 0);
    EXPECT_LT(StrICmp("A", "b"), 0);

    // Orders as the lower-cased copies do, whole strings included.
    const CaseInsensitiveLess less;
    // Neither name sorts before the other, which an ordered container treats as the same key.
    EXPECT_FALSE(less("Resources/A", "resources/a"));
    EXPECT_FALSE(less("resources/a", "Resources/A"));
    EXPECT_TRUE(less("A", "b"));
    EXPECT_TRUE(less("ab", "ABC"));
    // 'Z' folds to 0x7A and the other byte is 0xE9, so the order holds only when bytes compare as
    // unsigned.
    EXPECT_TRUE(less("Z", "\xE9"));
    EXPECT_TRUE(less(std::string("a\0a", 3), std::string("A\0B", 3)));
}

TEST(StringUtilities, Numbers)
{
    EXPECT_EQ(StringToInt("-42abc"), -42);
    EXPECT_EQ(StringToInt("x"), 0);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");

    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // The parser takes an optional sign, digits and a fraction, but no exponent and no leading
    // space: "1e5" stops after the 1, and " 3" consumes nothing. A lone "+" counts as consumed
    // although the value is 0. The values are exactly representable as floats, so they can be
    // compared for equality.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {"7.", 7.0f, 2},  {"+", 0.0f, 1},  {"", 0.0f, 0},
        {"0.125", 0.125f, 5},  {"1e5", 1.0f, 1}, {" 3", 0.0f, 0}, {"123456.75", 123456.75f, 9},
    };
    for (const Case& c : cases)
    {
        int consumed = -1;
        EXPECT_EQ(SimpleStringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_EQ(SimpleStringToFloat("2.5"), 2.5f);
}

TEST(StringUtilities, VersionNumbers)
{
    struct Case
    {
        const char* text;
        uint32_t number;
    };
    // Digits are packed one per hex digit: two for the major, one each for minor and patch, one
    // for the release letter and three for the build. "5.6.2p12" becomes 05, 6, 2, A, 012. The
    // letters d, a, b, f and p map to 2, 4, 6, 8 and A, an unknown letter gives 0, and a missing
    // one counts as f. Empty text yields plain 0.
    const Case cases[] = {
        {"2.6.1f3", 0x02618003u},
        {"5.0.0", 0x05008000u},
        {"", 0u},
        {"5.3.4f1", 0x05348001u},
        {"4.", 0x04008000u},
        {"5.6.2p12", 0x0562A012u},
        {"3.5.7b123", 0x03576123u},
        {"4.2.1a", 0x04214000u},
        // A second digit up to 8 makes a two-digit major.
        {"17.1.0d2", 0x17102002u},
        {"9", 0x09008000u},
        {"5.1.0x7", 0x05100007u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionStringToNumber(c.text), c.number) << c.text;
    // Packed numbers compare in release order: the letter decides between equal versions, 8 for f
    // against A for p, while a higher major outweighs any letter, as 4.7.2f1 against 5.0.0b1
    // shows.
    EXPECT_LT(VersionStringToNumber("5.3.4f1"), VersionStringToNumber("5.3.4p1"));
    EXPECT_LT(VersionStringToNumber("4.7.2f1"), VersionStringToNumber("5.0.0b1"));
}

TEST(StringUtilities, FormatCutsAtItsBufferAndStaysTerminated)
{
    EXPECT_EQ(Format("%s-%d-%05.2f", "x", 7, 3.14159), "x-7-03.14");
    const std::string longArgument(20000, 'q');
    const std::string cut = Format("%s", longArgument.c_str());
    // One byte of the buffer is kept for the terminator, so 20000 characters are cut to 10239.
    EXPECT_EQ(cut.size(), size_t(kFormatBufferSize - 1));
    EXPECT_EQ(cut, longArgument.substr(0, 10239));
    EXPECT_EQ(std::strlen(cut.c_str()), cut.size());

    TempString temp("old");
    // The target is overwritten, not appended to: "old" is gone here, and the long text is gone
    // after the next call.
    FormatTempString(temp, "%s!", longArgument.c_str());
    EXPECT_EQ(temp.size(), size_t(kFormatBufferSize - 1));
    FormatTempString(temp, "%i items", 3);
    EXPECT_EQ(temp, "3 items");

    EXPECT_EQ(ConcatCStrings("ab", "cd"), "abcd");
    EXPECT_EQ(ConcatStrings("ab", ""), "ab");

    TempString joined;
    // The middle argument is a separator that appears only between two non-empty parts, so a path
    // joined with an empty side gets no stray slash.
    JoinTempStrings(joined, TempString("a"), TempString("/"), TempString("b"));
    EXPECT_EQ(joined, "a/b");
    JoinTempStrings(joined, TempString(""), TempString("/"), TempString("b"));
    EXPECT_EQ(joined, "b");
    JoinTempStrings(joined, TempString("a"), TempString("/"), TempString(""));
    EXPECT_EQ(joined, "a");
}

TEST(StringUtilities, HexadecimalText)
{
    const uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(BytesToHexString(bytes, 4), "000fa5ff");
    EXPECT_EQ(BytesToHexString(bytes, 0), "");

    uint8_t back[4] = {};
    HexStringToBytes("000FA5fF", 4, back);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    // A short text is read to its end only; what is missing counts as 0.
    uint8_t shortRead[3] = {1, 1, 1};
    // "ab1" supplies three digits for three bytes: the lone 1 becomes the high half of 0x10, and
    // the last byte is overwritten with 0.
    HexStringToBytes("ab1", 3, shortRead);
    EXPECT_EQ(shortRead[0], 0xAB);
    EXPECT_EQ(shortRead[1], 0x10);
    EXPECT_EQ(shortRead[2], 0x00);

    GUID guid{{1, 2, 3, 0xABCDEF01u}};
    // Each 32-bit word is written with its lowest hex digit first, so 1 becomes "10000000" and
    // 0xABCDEF01 becomes "10fedcba". Text made this way is not the usual hex form of the words.
    EXPECT_EQ(GUIDToString(guid), "10000000200000003000000010fedcba");
    char chars[33];
    // The marker after 32 characters shows that GUIDToChars writes no terminator; the caller has
    // to add one.
    chars[32] = '#';
    GUIDToChars(GUID{{0x12345678u, 0, 0, 0}}, chars);
    EXPECT_EQ(std::string(chars, 8), "87654321");
    EXPECT_EQ(chars[32], '#');

    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(i * 17);
    // Unlike a GUID, a hash prints its bytes in memory order with the high digit first; i * 17
    // gives 0x00, 0x11 and so on up to 0xFF.
    EXPECT_EQ(Hash128ToString(hash), "00112233445566778899aabbccddeeff");
    hash.Clear();
    EXPECT_EQ(Hash128ToString(hash), std::string(32, '0'));
    EXPECT_EQ(hash, Hash128());
}

TEST(StringUtilities, SplitAndTrim)
{
    struct Case
    {
        const char* text;
        int maxParts;
        std::vector<std::string> pieces;
    };
    // Empty pieces are dropped. A positive limit caps the number of pieces, and the last one takes
    // the rest of the text untouched: with a limit of 2, "a" is cut off and ",b,c" keeps its
    // leading comma. Zero or a negative limit splits everywhere.
    const Case cases[] = {
        {"a,,b,c", 0, {"a", "b", "c"}},
        {"a,,b,c", 2, {"a", ",b,c"}},
        {"a,,b,c", 1, {"a,,b,c"}},
        {"a,,b,c", 3, {"a", "b", "c"}},
        {",a,", -1, {"a"}},
        {"", 0, {}},
        {",,,", 0, {}},
        {"x,y", 2, {"x", "y"}},
    };
    for (const Case& c : cases)
    {
        // The existing element shows that the function appends to its output and does not clear
        // it.
        std::vector<std::string> out{"kept"};
        SplitWithLimit(c.text, ',', out, c.maxParts);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text << " " << c.maxParts;
    }

    EXPECT_EQ(TrimCharacters("  x y  ", " "), "x y");
    // The second argument is a set of characters, not a substring: tabs and dashes are removed
    // from both ends in any mix. An empty set removes nothing.
    EXPECT_EQ(TrimCharacters("\t-x-\t", "\t-"), "x");
    EXPECT_EQ(TrimCharacters("   ", " "), "");
    EXPECT_EQ(TrimCharacters(" x ", ""), " x ");
}

TEST(HashFunctions, CRC32MatchesZlib)
{
    // This is the published check value of the common CRC-32 for the digits 1 to 9.
    EXPECT_EQ(CRC32Finish(CRC32Update(CRC32Begin(), "123456789", 9)), 0xCBF43926u);
    EXPECT_EQ(CRC32Finish(CRC32Update(CRC32Begin(), "", 0)), 0u);

    std::vector<unsigned char> data(3001);
    // A fixed starting state and wrapping unsigned arithmetic give the same test bytes on every
    // run.
    uint32_t state = 12345;
    for (unsigned char& byte : data)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    const uLong expected = crc32(0L, data.data(), uInt(data.size()));
    EXPECT_EQ(CRC32Finish(CRC32Update(CRC32Begin(), data.data(), int(data.size()))), expected);
    // Fed in pieces, the running value gives the same result.
    uint32_t crc = CRC32Begin();
    // The pieces of 1000, 1 and 2000 bytes add up to 3001; the single byte makes the last piece
    // start at an odd offset.
    crc = CRC32Update(crc, data.data(), 1000);
    crc = CRC32Update(crc, data.data() + 1000, 1);
    crc = CRC32Update(crc, data.data() + 1001, 2000);
    EXPECT_EQ(CRC32Finish(crc), expected);
}

TEST(HashFunctions, NameAndMurmurHashes)
{
    EXPECT_EQ(HashCString(""), 0x5902879Eu);
    EXPECT_EQ(HashCString("abc"), 0x02062503u);
    // Bytes above 127 enter as sign-extended chars.
    EXPECT_EQ(HashCString("caf\xE9"), 0x89EAD2F6u);
    EXPECT_NE(HashCString("caf\xE9"), 0x33EFBBDCu);

    const char* fox = "The quick brown fox jumps over the lazy dog";
    struct Case
    {
        const char* text;
        uint32_t murmur2A;
        uint32_t murmur2ASeeded;
        uint64_t murmur64A;
        uint64_t murmur64ASeeded;
    };
    // Every tail length of both hashes is covered.
    const Case cases[] = {
        {"", 0x0u, 0xE37C4F59u, 0x0ull, 0xE2EF2636501701D7ull},
        {"a", 0x0803888Bu, 0x541BC5C9u, 0x071717D2D36B6B11ull, 0xE7AE88C30EF19C84ull},
        {"ab", 0x618515AFu, 0x2C0E0366u, 0x62BE85B2FE53D1F8ull, 0xEDBF5745F8EC3E72ull},
        {"abc", 0x11589F67u, 0x4E0E2AA7u, 0x9CC9C33498A95EFBull, 0x6AA39C2803351390ull},
        {"abcd", 0x5C193C47u, 0xBFD2BF11u, 0xEC1044C45CC5097Aull, 0xC760F81AA96B33A6ull},
        {fox, 0x53E1B5E5u, 0xE5809C92u, 0x5589CA33042A861Bull, 0xAB9988A88519B1E4ull},
    };
    // The length is passed explicitly. The long sentence has 43 bytes, ten 4-byte blocks or five
    // 8-byte blocks, each with 3 bytes left over. Empty text with seed 0 hashes to 0, so the
    // seeded columns show that the seed takes part.
    for (const Case& c : cases)
    {
        const int length = int(std::strlen(c.text));
        EXPECT_EQ(MurmurHash2A(c.text, length, 0), c.murmur2A) << c.text;
        EXPECT_EQ(MurmurHash2A(c.text, length, 0x9747B28Cu), c.murmur2ASeeded) << c.text;
        EXPECT_EQ(MurmurHash64A(c.text, length, 0), c.murmur64A) << c.text;
        EXPECT_EQ(MurmurHash64A(c.text, length, 0xDEADBEEF186726FEull), c.murmur64ASeeded) << c.text;
    }
    // Blocks need no alignment.
    char shifted[64];
    std::memcpy(shifted + 3, fox, std::strlen(fox));
    EXPECT_EQ(MurmurHash64A(shifted + 3, int(std::strlen(fox)), 0), 0x5589CA33042A861Bull);
}

TEST(GUID, GeneratedIdentifiersAreRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        GUID guid{};
        GenerateGUID(guid);
        unsigned char bytes[16];
        std::memcpy(bytes, guid.data, 16);
        // The version sits in the high half of byte 6 and the variant in the top two bits of byte
        // 8, counted in memory order, which is why the words are copied to bytes first.
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(GUIDToString(guid)).second);
    }
}

namespace
{
int g_SharedDataDeleted = 0;
// Counts deletions; the destructor is virtual, so it also runs when the object is deleted through
// a base pointer.
struct CountedSharedData : WeakPtrSharedData
{
    using WeakPtrSharedData::WeakPtrSharedData;
    ~CountedSharedData() override { ++g_SharedDataDeleted; }
};
} // namespace

TEST(WeakPtrSharedData, LastReleaseDeletesAndAClearedTargetReadsNull)
{
    int target = 0;
    WeakPtrSharedData* shared = new CountedSharedData(&target);
    // The creator already holds one reference, so the Retain below makes two and two Releases are
    // needed.
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Retain();
    EXPECT_EQ(shared->GetTarget(), &target);
    // Clearing the target leaves the shared block alive, so remaining holders can see that the
    // object is gone.
    shared->SetTarget(nullptr);
    EXPECT_EQ(shared->GetTarget(), nullptr);
    shared->Release();
    EXPECT_EQ(g_SharedDataDeleted, 0);
    // The last reference deletes the block, and the pointer must not be used afterwards.
    shared->Release();
    EXPECT_EQ(g_SharedDataDeleted, 1);
}
