/*
 * Stores values under one layout in memory and reads them back through routines that ask for other
 * names, types or orders, checking which fields are found, converted, kept or cleared. Structures
 * that return the same GetTypeString stand for two states of one type, each listing its fields in
 * its own Transfer routine. Typically a test fills the stored one, StoreLayout turns it into a
 * type tree and bytes, and ReadConverted runs the reading routine over both; ConvertValue goes
 * from value to value in one call. Some tests alter the tree or the bytes in between, so the order
 * store, alter, read matters.
 */
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace convertingtest;

namespace
{
// Converters are shared state outside the test object, so they are registered before each test and
// cleared after it. A test that expects conversion has to use this fixture or register them
// itself.
class TypeCheckedRead : public ::testing::Test
{
protected:
    void SetUp() override { RegisterBasicTypeConverters(); }
    void TearDown() override { ClearBasicTypeConverters(); }
};

// One stored field of type From named "value", read into To.
template <class From> struct OneStored
{
    From value;
    static const char* GetTypeString() { return "One"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(value); }
};

// Both instantiations of OneStored report the type "One" and the same field name, so the field's
// own type is the only difference the reader meets. When nothing can be read, initial comes back
// unchanged, which lets a caller detect a missing conversion.
template <class From, class To> To ConvertOne(From stored, To initial, uint32_t options = 0)
{
    OneStored<From> old{stored};
    OneStored<To> current{initial};
    StoredSample layout;
    StoreLayout(old, layout);
    // The option tells the reader that the data is in the other byte order, so the stored bytes
    // must really be swapped first. Doing one without the other would scramble every value wider
    // than a byte.
    if ((options & OptionSwapBytes) != 0)
        SwapStreamDataBytes(layout.tree, layout.bytes.data(), layout.bytes.size());
    ReadConverted(
        layout, [&](TypeCheckedReadTransfer& transfer) { transfer.Transfer(current, "Base"); }, options);
    return current.value;
}

TEST_F(TypeCheckedRead, BasicTypesConvertByTheirRows)
{
    // An exact count: adding or removing a converter row means changing this number too.
    EXPECT_EQ(GetConverterCount(), 75u);
    // The sign is extended before the value is taken as unsigned: 2^32 - 2 = 4294967294.
    EXPECT_EQ(ConvertOne<short>(-2, 0u), 4294967294u);
    EXPECT_EQ(ConvertOne<unsigned short>(65534, 0), 65534);
    // Narrowing keeps the low byte: 300 - 256 = 44.
    EXPECT_EQ(ConvertOne<int>(300, (unsigned char)0), 44);
    EXPECT_EQ(ConvertOne<int>(-3, 0.0f), -3.0f);
    // Widening cannot bring back digits the float never had, so the expected value is double(0.1f)
    // and not 0.1.
    EXPECT_EQ(ConvertOne<float>(0.1f, 0.0), double(0.1f));
    EXPECT_EQ(ConvertOne<double>(0.1, 0.0f), 0.1f);
    EXPECT_EQ(ConvertOne<signed char>(-1, (unsigned long)0), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(ConvertOne<unsigned char>(200, (long)0), 200);
    // Only the low 32 bits survive, so the leading 0x12 is dropped.
    EXPECT_EQ(ConvertOne<unsigned long>(0x1234567890ull, 0), 0x34567890);
    EXPECT_EQ(ConvertOne<int>(7, false), true);
    EXPECT_EQ(ConvertOne<bool>(true, 0), 1);
    // No row from "SInt64": the reset value stays.
    EXPECT_EQ(ConvertOne<long>(5, 77), 77);
    // The same type is read as it stands, in either byte order.
    EXPECT_EQ(ConvertOne<int>(-123456, 0), -123456);
    // Swapping has to come before converting. The bytes of -2 (0xFFFE) lie as 0xFEFF, which taken
    // unswapped would be -257 and give 4294967039.
    EXPECT_EQ(ConvertOne<short>(-2, 0u, OptionSwapBytes), 4294967294u);
    EXPECT_EQ(ConvertOne<double>(2.5, 0.0, OptionSwapBytes), 2.5);
}

// The stored side of "Thing". It shares its type name with NewLayout, so the two are compared
// field by field.
struct OldLayout
{
    int m_Speed = 0;
    std::string m_Name;
    float m_Scale = 0;
    int m_Legacy = 0;
    std::vector<int> m_Ids;
    static const char* GetTypeString() { return "Thing"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Speed);
        TRANSFER(m_Name);
        TRANSFER(m_Scale);
        TRANSFER(m_Legacy);
        TRANSFER(m_Ids);
    }
};

// Reordered, one renamed, one removed, one added.
struct NewLayout
{
    std::vector<int> m_Ids;
    // The initial values here and below differ from what the test stores, so a field that was
    // skipped can be told from one that was read.
    float m_Scale = -1;
    std::string m_Name = "unset";
    int m_Velocity = -1;
    int m_Added = 42;
    // Both flags start as the opposite of what the test expects, so they prove that the routine
    // asked the transfer and got an answer.
    bool currentVersion = true;
    bool versionOneOrOlder = false;
    static const char* GetTypeString() { return "Thing"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is set before the two questions that follow. With 1 stored and 2 set here,
        // the data is not current and counts as version one or older.
        transfer.SetVersion(2);
        currentVersion = transfer.IsCurrentVersion();
        versionOneOrOlder = transfer.IsVersionSmallerOrEqual(1);
        TRANSFER(m_Ids);
        TRANSFER(m_Scale);
        TRANSFER(m_Name);
        TRANSFER(m_Velocity);
        TRANSFER(m_Added);
    }
};

// Reads the same stored value twice, before and after the renames are registered, so the change in
// m_Velocity can come from the renames alone.
TEST_F(TypeCheckedRead, FieldsAreFoundByNameInAnyOrder)
{
    OldLayout old;
    old.m_Speed = 9;
    old.m_Name = "runner";
    old.m_Scale = 1.5f;
    old.m_Legacy = 3;
    old.m_Ids = {4, 5, 6};
    NewLayout unrenamed;
    ConvertValue(old, unrenamed);
    EXPECT_EQ(unrenamed.m_Ids, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(unrenamed.m_Scale, 1.5f);
    EXPECT_EQ(unrenamed.m_Name, "runner");
    EXPECT_EQ(unrenamed.m_Velocity, -1) << "an unregistered rename keeps the value";
    EXPECT_EQ(unrenamed.m_Added, 42);
    EXPECT_FALSE(unrenamed.currentVersion);
    EXPECT_TRUE(unrenamed.versionOneOrOlder);

    // Two old names may lead to one new name. The data holds just m_Speed, so registering
    // m_Quickness afterwards must not displace the first entry.
    RegisterAllowedFieldRename("Thing", "m_Speed", "m_Velocity");
    RegisterAllowedFieldRename("Thing", "m_Quickness", "m_Velocity");
    NewLayout renamed;
    ConvertValue(old, renamed);
    EXPECT_EQ(renamed.m_Velocity, 9);
    EXPECT_TRUE(IsAllowedFieldRename("Thing", "m_Quickness", "m_Velocity"));
    // A rename belongs to one type name: the same pair of fields under "Other" is not allowed.
    EXPECT_FALSE(IsAllowedFieldRename("Other", "m_Speed", "m_Velocity"));
}

// Drives BeginTransfer by hand to pin its answers: 0 for a missing field, a positive number for
// one readable as it stands, -1 for one that needs the converter handed back.
TEST_F(TypeCheckedRead, BeginTransferAnswersHowAFieldWasFound)
{
    OldLayout old;
    old.m_Name = "x";
    StoredSample layout;
    StoreLayout(old, layout);
    int results[6];
    ConversionFunction converters[6] = {};
    ReadConverted(layout,
                  [&](TypeCheckedReadTransfer& transfer)
                  {
                      // Opens the root, which the last EndTransfer of the routine closes. Fields
                      // are looked up inside whatever is currently open.
                      EXPECT_EQ(transfer.BeginTransfer("Base", "Thing", nullptr, true), 1);
                      // A missing field opens nothing, so no EndTransfer follows. The found ones
                      // below are each closed, including those that answer -1.
                      results[0] = transfer.BeginTransfer("m_Missing", "int", &converters[0], false);
                      results[1] = transfer.BeginTransfer("m_Speed", "int", &converters[1], false);
                      transfer.EndTransfer();
                      // True although no value was fetched: finding the field and closing it is
                      // enough.
                      EXPECT_TRUE(transfer.DidReadLastField());
                      results[2] = transfer.BeginTransfer("m_Name", "string", &converters[2], true);
                      // Asked while m_Name is still open, so the answer is not yet true and the
                      // one for m_Speed is gone.
                      EXPECT_FALSE(transfer.DidReadLastField());
                      transfer.EndTransfer();
                      results[3] = transfer.BeginTransfer("m_Scale", "double", &converters[3], false);
                      transfer.EndTransfer();
                      results[4] = transfer.BeginTransfer("m_Legacy", "SInt64", &converters[4], false);
                      transfer.EndTransfer();
                      // The same field is opened a second time, which the lookup allows. Asking
                      // for "Vector" gives a positive answer rather than -1, even though an int is
                      // stored.
                      results[5] = transfer.BeginTransfer("m_Legacy", "Vector", &converters[5], true);
                      transfer.EndTransfer();
                      transfer.EndTransfer();
                  });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 2);
    EXPECT_EQ(results[2], 1);
    EXPECT_EQ(results[3], -1);
    EXPECT_NE(converters[3], nullptr);
    EXPECT_EQ(results[4], -1);
    EXPECT_NE(converters[4], nullptr);
    // A compound type is never converted.
    EXPECT_EQ(results[5], 2);
}

// The string gives each element its own length, so where an element starts is known only after
// going through those before it.
struct Entry
{
    std::string name;
    int value = 0;
    static const char* GetTypeString() { return "Entry"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(value);
    }
};

struct EntryList
{
    std::vector<Entry> m_Entries;
    std::vector<std::string> m_Tail;
    static const char* GetTypeString() { return "EntryList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Entries);
        TRANSFER(m_Tail);
    }
};

TEST_F(TypeCheckedRead, VariableElementsAreReadInOrder)
{
    EntryList stored;
    // Name lengths run from 0 to 6, so every seventh name is empty. Element 9 is "jj" with value
    // 9: 9 % 7 = 2 letters, and 'a' + 9 is 'j'.
    for (int i = 0; i < 300; ++i)
        stored.m_Entries.push_back(Entry{std::string(size_t(i % 7), 'a' + char(i % 26)), i});
    stored.m_Tail = {"end", "of", "list"};
    EntryList read;
    ConvertValue(stored, read);
    ASSERT_EQ(read.m_Entries.size(), 300u);
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_EQ(read.m_Entries[size_t(i)].value, i);
        EXPECT_EQ(read.m_Entries[size_t(i)].name, stored.m_Entries[size_t(i)].name);
    }
    // The tail lies behind all 300 entries, so it matches only if reading them ended at exactly
    // the right byte.
    EXPECT_EQ(read.m_Tail, stored.m_Tail);

    // Big-endian data with the swap option.
    StoredSample layout;
    StoreLayout(stored, layout);
    // The swap needs the tree to know how wide each value is. It is asserted because a failed swap
    // would make the results below meaningless.
    ASSERT_TRUE(SwapStreamDataBytes(layout.tree, layout.bytes.data(), layout.bytes.size()));
    EntryList swapped;
    ReadConverted(
        layout, [&](TypeCheckedReadTransfer& transfer) { transfer.Transfer(swapped, "Base"); }, OptionSwapBytes);
    ASSERT_EQ(swapped.m_Entries.size(), 300u);
    EXPECT_EQ(swapped.m_Entries[299].value, 299);
    EXPECT_EQ(swapped.m_Tail, stored.m_Tail);
}

// An element without fields takes no bytes, so a count of such elements says nothing about how
// much data follows.
struct Empty
{
    static const char* GetTypeString() { return "Empty"; }
    template <class TransferFunction> void Transfer(TransferFunction&) {}
};

struct Holder
{
    std::vector<Empty> m_Variable;
    int m_After = 0;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Variable);
        TRANSFER(m_After);
    }
};

// Reads "Holder" without asking for m_Variable, which forces the reader to skip the array to find
// m_After.
struct AfterOnly
{
    int m_After = -1;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_After); }
};

struct Numbers
{
    std::vector<int> m_Values;
    static const char* GetTypeString() { return "Numbers"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Values); }
};

TEST_F(TypeCheckedRead, DamagedCountsStopAtTheData)
{
    EntryList stored;
    stored.m_Entries = {Entry{"a", 1}};
    stored.m_Tail = {"t"};
    StoredSample layout;
    StoreLayout(stored, layout);
    // The entry count becomes 2^31: reading refuses it, skipping it to reach
    // m_Tail ends at the data's end.
    const uint32_t huge = 0x80000000u;
    // m_Entries is the first field stored, so its count is the first four bytes of the data.
    std::memcpy(layout.bytes.data(), &huge, 4);
    ConsoleCapture console;
    EntryList read;
    // An entry is put in beforehand to show that a refused count leaves the array empty and does
    // not keep the old contents.
    read.m_Entries = {Entry{"keep", 5}};
    ReadConverted(layout, [&](TypeCheckedReadTransfer& transfer) { transfer.Transfer(read, "Base"); });
    EXPECT_TRUE(read.m_Entries.empty());
    EXPECT_GE(console.CountOf("[Position out of bounds!]"), 1u);

    // Elements of no bytes in a variable layout: skipping 2^31 of them to
    // reach m_After ends at once.
    Holder holder;
    holder.m_Variable.resize(1);
    holder.m_After = 17;
    StoredSample empties;
    StoreLayout(holder, empties);
    const TypeTreeIterator element = FindFieldByPath(empties.tree.Root(), "m_Variable.Array.data");
    ASSERT_FALSE(element.IsNull());
    // Setting this flag on the element is what makes the layout count as variable, although an
    // element still has no bytes.
    empties.tree.GetNode(element.GetIndex()).m_MetaFlag |= MetaChildAligns;
    std::memcpy(empties.bytes.data(), &huge, 4);
    AfterOnly after;
    ReadConverted(empties, [&](TypeCheckedReadTransfer& transfer) { transfer.Transfer(after, "Base"); });
    // The elements add 2^31 * 0 = 0 bytes, so m_After still lies right behind the count, whatever
    // the count says.
    EXPECT_EQ(after.m_After, 17);
}

TEST_F(TypeCheckedRead, ArraysWithoutSizeKeepTheCallersCount)
{
    // A stored array node whose "size" child is missing.
    Numbers stored;
    stored.m_Values = {7, 8};
    StoredSample layout;
    StoreLayout(stored, layout);
    // Rename "size" so it is not found.
    TypeTreeIterator size(&layout.tree, 3);
    ASSERT_STREQ(size.Name(), "size");
    layout.tree.GetNode(3).m_Name = layout.tree.InternString("count");
    Numbers read;
    // Three elements against two stored, so a size of 3 afterwards can only be the caller's own.
    // The test checks the count and not the values.
    read.m_Values = {1, 1, 1};
    ReadConverted(layout, [&](TypeCheckedReadTransfer& transfer) { transfer.Transfer(read, "Base"); });
    EXPECT_EQ(read.m_Values.size(), 3u);
}

// Checks the gradient twice: first the names, types and version its routine puts in a tree, then
// the values after a stored and converted read.
TEST_F(TypeCheckedRead, GradientReadsByName)
{
    Gradient gradient;
    gradient.m_Keys[1] = ColorRGBA32(10, 20, 30, 40);
    gradient.m_ColorTimes[1] = 30000;
    gradient.m_NumColorKeys = 3;
    gradient.m_NumAlphaKeys = 2;
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    describe.Transfer(gradient, "m_Gradient");
    EXPECT_STREQ(tree.Root().Type(), "GradientNEW");
    // Element 1 of m_Keys appears as a field of its own, key1, with the whole colour packed in a
    // single unsigned int below it.
    const TypeTreeIterator key = FindFieldByPath(tree.Root(), "key1.rgba");
    ASSERT_FALSE(key.IsNull());
    EXPECT_STREQ(key.Type(), "unsigned int");
    EXPECT_EQ(key.Parent().GetNode()->m_Version, 2);
    EXPECT_STREQ(key.Parent().Type(), "ColorRGBA");
    EXPECT_EQ(FindFieldByPath(tree.Root(), "ctime1").GetNode()->m_MetaFlag & 1u, 1u);

    Gradient read;
    ConvertValue(gradient, read);
    EXPECT_EQ(read.m_Keys[1].r, 10);
    EXPECT_EQ(read.m_Keys[1].a, 40);
    EXPECT_EQ(read.m_ColorTimes[1], 30000);
    EXPECT_EQ(read.m_NumColorKeys, 3);
}
} // namespace

namespace
{
// Both field names begin with "m_Cur", so a search that accepted a prefix would wrongly find one
// of them for that path.
struct CurveHolder
{
    std::vector<float> m_Curve;
    int m_Cur2 = 0;
    static const char* GetTypeString() { return "CurveHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Curve);
        TRANSFER(m_Cur2);
    }
};

// Needs no fixture, because it only describes a tree and never reads or converts data.
TEST(FindFieldByPath, MatchesWholeNamesOnly)
{
    CurveHolder holder;
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    describe.Transfer(holder, "Base");
    const TypeTreeIterator array = FindFieldByPath(tree.Root(), "m_Curve.Array");
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ(array.Name(), "Array");
    EXPECT_STREQ(array.Parent().Name(), "m_Curve");
    EXPECT_TRUE(FindFieldByPath(tree.Root(), "m_Cur").IsNull());
    EXPECT_STREQ(FindFieldByPath(tree.Root(), "m_Curve.Array.data").Type(), "float");
    // The trailing dot asks for a child with an empty name. The answer is null, not the m_Curve
    // node reached so far.
    EXPECT_TRUE(FindFieldByPath(tree.Root(), "m_Curve.").IsNull());
}
} // namespace

namespace
{
// Reports "Vector2f" as its type, so the stored tree looks as if it held that type with its x and
// y.
struct StoredXY
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
    }
};

// A rect transform stored before its anchored position was renamed.
struct StoredOldRectTransform
{
    StoredXY m_Position;
    StoredXY m_SizeDelta;
    static const char* GetTypeString() { return "RectTransform"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Position);
        TRANSFER(m_SizeDelta);
    }
};

using RenamedEngineField = objecttest::ObjectEngineTest;

// No rename is registered here, so 3 and 4 arrive only if one from m_Position is already known for
// RectTransform.
TEST_F(RenamedEngineField, RectTransformReadsItsOldPositionName)
{
    RectTransform* rect = objecttest::NewObject<RectTransform>();
    // The stored layout has just two fields, so the object is reset first and not left to the data
    // for its other values.
    rect->Reset();
    StoredOldRectTransform stored;
    stored.m_Position = {3, 4};
    stored.m_SizeDelta = {50, 60};
    ConvertIntoObject(stored, *rect);
    EXPECT_EQ(rect->GetAnchoredPosition().x, 3.0f);
    EXPECT_EQ(rect->GetAnchoredPosition().y, 4.0f);
}
} // namespace

namespace
{
struct StoredBlob
{
    std::vector<uint8_t> bytes;
    int m_After = 0;
    static const char* GetTypeString() { return "Blob"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // One routine serves both directions. When writing, the size comes from the vector and the
        // resize changes nothing; when reading, the transfer replaces the size, and the resize
        // must make room before the bytes are copied in.
        uint32_t size = uint32_t(bytes.size());
        transfer.TransferTypelessData(size, "m_Data");
        bytes.resize(size);
        transfer.TransferTypelessDataBytes(size, bytes.data());
        TRANSFER(m_After);
    }
};

// The same fields, asked in the other order.
struct BlobAfterFirst
{
    std::vector<uint8_t> bytes;
    int m_After = 0;
    static const char* GetTypeString() { return "Blob"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // m_After is stored behind the blob, so the reader has to get past the count and the
        // bytes, then come back for them.
        TRANSFER(m_After);
        // Starts at zero and not at the vector's size, so this routine suits reading only.
        uint32_t size = 0;
        transfer.TransferTypelessData(size, "m_Data");
        bytes.resize(size);
        transfer.TransferTypelessDataBytes(size, bytes.data());
    }
};

TEST_F(TypeCheckedRead, TypelessDataIsReadAfterItsCountInAnyOrder)
{
    StoredBlob stored;
    stored.bytes = {1, 2, 3, 4, 5};
    stored.m_After = 99;
    StoredBlob same;
    ConvertValue(stored, same);
    EXPECT_EQ(same.bytes, stored.bytes);
    EXPECT_EQ(same.m_After, 99);
    BlobAfterFirst reordered;
    ConvertValue(stored, reordered);
    EXPECT_EQ(reordered.m_After, 99);
    EXPECT_EQ(reordered.bytes, stored.bytes);
}
// Stored names that share long prefixes with the requested ones.
struct PrefixedNames
{
    int first = 0, second = 0, third = 0, fourth = 0;
    static const char* GetTypeString() { return "Prefixed"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The names are chosen so that each of the first three is a prefix or an extension of
        // another, and "m_S" is a prefix of them all.
        transfer.Transfer(first, "m_SharedLongPrefixA");
        transfer.Transfer(second, "m_SharedLongPrefix");
        transfer.Transfer(third, "m_SharedLongPrefixAB");
        transfer.Transfer(fourth, "m_S");
    }
};

TEST_F(TypeCheckedRead, FieldNamesMatchWhollyWhereverTheyLie)
{
    PrefixedNames stored{1, 2, 3, 4};
    StoredSample layout;
    StoreLayout(stored, layout);
    // The requested names also straddle a page edge, at every offset
    // around it.
    alignas(4096) static char pages[2 * 4096];
    // The first four names are stored, in another order. The last four are near misses, each too
    // short, too long or different in its last letter.
    const char* names[] = {"m_SharedLongPrefixAB", "m_SharedLongPrefix", "m_S", "m_SharedLongPrefixA",
                           "m_SharedLongPrefixB",  "m_SharedLongPrefi",  "m_",  "m_SharedLongPrefixABC"};
    const int expected[] = {3, 2, 4, 1, -1, -1, -1, -1};
    // Offset 0 puts the name wholly on the second page. The longest name has 21 characters and a
    // terminator, so from offset 22 on every name lies wholly on the first, and the offsets
    // between split it at each character.
    for (int offset = 0; offset < 24; ++offset)
    {
        for (size_t n = 0; n < std::size(names); ++n)
        {
            char* name = pages + 4096 - offset;
            std::strcpy(name, names[n]);
            // No stored value is -1, so it remains only when the name was not found.
            int value = -1;
            ReadConverted(layout,
                          [&](TypeCheckedReadTransfer& transfer)
                          {
                              if (transfer.BeginTransfer("Base", "Prefixed", nullptr, true) ==
                                  TypeCheckedReadTransfer::kAbsent)
                                  return;
                              transfer.Transfer(value, name);
                              transfer.EndTransfer();
                          });
            EXPECT_EQ(value, expected[n]) << names[n] << " at " << offset << " bytes before the page edge";
        }
    }
}

struct StoredLabel
{
    std::string m_Name;
    int m_Count = 0;
    static const char* GetTypeString() { return "Label"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(m_Count);
    }
};

// The same type with no name stored, for the case where the reader asks for m_Name in vain.
struct StoredCountOnly
{
    int m_Count = 0;
    static const char* GetTypeString() { return "Label"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Count); }
};

struct CurrentLabel
{
    ConstantString m_Name;
    int m_Count = -1;
    static const char* GetTypeString() { return "Label"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The name goes through its own helper and not through TRANSFER. Unlike a plain field such
        // as m_Added in NewLayout, which keeps its value when missing, a name the data lacks ends
        // up empty.
        TransferConstantString(transfer, m_Name, "m_Name", kNoTransferMetaFlags, kMemDefault);
        TRANSFER(m_Count);
    }
};

TEST_F(TypeCheckedRead, NamesReadInTurnByOneTransferKeepNothingOfTheLast)
{
    StoredLabel named;
    named.m_Name = "a name longer than a short string holds";
    named.m_Count = 3;
    StoredLabel shortName;
    shortName.m_Name = "short";
    StoredCountOnly unnamed;
    unnamed.m_Count = 5;
    StoredSample layouts[3];
    StoreLayout(named, layouts[0]);
    StoreLayout(shortName, layouts[1]);
    StoreLayout(unnamed, layouts[2]);

    // Made once, outside the loop, since the test is about what one transfer might carry from one
    // read to the next.
    TypeCheckedReadTransfer transfer(0);
    std::string names[3];
    int counts[3] = {};
    // The order matters: a long name, a shorter one, then none. Anything left over would show as
    // extra letters in the second or as "short" in the third.
    for (int i = 0; i < 3; ++i)
    {
        MemoryCacheReader source(layouts[i].bytes);
        CurrentLabel current;
        current.m_Name.assign("before", kMemDefault);
        // A reused transfer must be given the tree and size of the new layout before its reader is
        // opened on the matching bytes.
        transfer.SetupRead(layouts[i].tree.Root(), 0, layouts[i].bytes.size(), 0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, layouts[i].bytes.size());
        transfer.Transfer(current, "Base");
        transfer.GetCachedReader().EndRead();
        // Copied into a string of the test, because current is destroyed at the end of each round.
        names[i] = current.m_Name.c_str();
        counts[i] = current.m_Count;
    }
    EXPECT_EQ(names[0], named.m_Name);
    EXPECT_EQ(names[1], "short");
    EXPECT_EQ(names[2], "") << "a name the data does not hold is cleared";
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[2], 5);
}
} // namespace
