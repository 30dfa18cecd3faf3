/*
 * Checks the stored bytes of script fields: their exact layout, round trips, swapped byte order,
 * damaged data and reads that convert through a type tree. FillAllKinds supplies an object of
 * known values, which tests write with WriteScript and read back with ReadScript. The later tests
 * send the same object down two paths, the command list with merged runs and a list in which
 * FieldByFieldList has put back the step of the single field, and both must agree. For reads,
 * ReadOnce gathers what a path left in a ReadOutcome; for writes, the two output buffers are
 * compared.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include <cstring>

using namespace fieldtest;
using namespace FieldTests;
using System::Array;
using System::String;
using IntList = System::Collections::Generic::List<int32_t>;

namespace
{
// Gives the fields values that a wrong width or sign would change: 60000 does not fit a signed
// 16-bit integer, 4000000000 does not fit a signed 32-bit one, and ulongValue has just its top bit
// set. Tests below repeat some of these numbers, so a change here must be made there too.
void FillAllKinds(AllKinds* s)
{
    s->flag = true;
    s->letter = u'\u00e9';
    s->tiny = -5;
    s->octet = 250;
    s->shortValue = -1234;
    s->ushortValue = 60000;
    s->number = -70000;
    s->unsignedNumber = 4000000000u;
    s->longValue = -(int64_t(1) << 40);
    s->ulongValue = uint64_t(1) << 63;
    s->single = 1.5f;
    s->twice = -2.25;
    s->text = String::New("h\xc3\xa9llo");
    s->position = OrvexEngine::Vector3(1, 2, 3);
    s->uv = {4, 5};
    s->tangent = {6, 7, 8, 9};
    s->area = {10, 11, 12, 13};
    s->rotation = {0.5f, 0.25f, 0.125f, 1};
    // Fills the floats in memory order with 100 to 115, so m00 is 100, m10 is 101 and m01 is 104.
    // All differ, so two elements that change places are noticed.
    for (int i = 0; i < 16; ++i)
        (&s->matrix.m00)[i] = float(i + 100);
    s->bounds = Bounds(OrvexEngine::Vector3(1, 1, 1), OrvexEngine::Vector3(2, 3, 4));
    s->tint = {0.1f, 0.2f, 0.3f, 0.4f};
    s->packed = {255, 0, 128, 64};
    s->mask = OrvexEngine::LayerMask(0x40000001);
    s->byteEnum = ByteEnum::High;
    s->intEnum = IntEnum::Some;
    s->numbers = ArrayOf<int32_t>({3, 1, 4, 1, 5});
    s->flags = ArrayOf<bool>({true, false, true});
    s->words = ArrayOf<String*>({String::New("one"), nullptr, String::New("three")});
    s->points = ArrayOf<OrvexEngine::Vector3>({OrvexEngine::Vector3(1, 0, 0), OrvexEngine::Vector3(0, 1, 0)});
    Matrix4x4 identity;
    identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1;
    identity.m01 = 5;
    s->matrices = ArrayOf<Matrix4x4>({identity});
    // Room for 8 with 3 values added, so count and capacity differ; the round trip finds a
    // capacity of 3, since the old capacity is not stored.
    s->intList = zelkor::New<IntList>(8);
    for (int32_t value : {7, 8, 9})
        s->intList->Add(value);
    s->floatList = nullptr;
    s->bytes = ArrayOf<uint8_t>({1, 2, 3, 4, 5});
    s->shorts = ArrayOf<int16_t>({-1, 2, -3});
    s->colours = ArrayOf<Color32>({{1, 2, 3, 4}});
    s->masks = ArrayOf<OrvexEngine::LayerMask>({OrvexEngine::LayerMask(3)});
}

std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : "(null)";
}
} // namespace

TEST_F(ScriptFieldTest, StreamFormsOfSimpleFields)
{
    Stream3* three = zelkor::New<Stream3>();
    three->a = 1;
    three->b = true;
    three->c = 3;
    EXPECT_EQ(Hex(WriteScript(three)), "01 00 00 00 01 00 00 00 03 00 00 00");

    TreeSample* tree = zelkor::New<TreeSample>();
    tree->a = 2;
    tree->c = String::New("abc");
    tree->d = ArrayOf<float>({0.5f});
    // In groups of four bytes: a is 2, b is false with its padding, the text count is 3, "abc"
    // takes one byte of padding, the array count is 1, and 0.5f is 3f000000 stored low byte first.
    EXPECT_EQ(Hex(WriteScript(tree)), "02 00 00 00 00 00 00 00 03 00 00 00 61 62 63 00 01 00 00 00 00 00 00 3f");
    // Null and empty strings and null arrays store no text and no elements.
    tree->c = nullptr;
    tree->d = nullptr;
    EXPECT_EQ(Hex(WriteScript(tree)), "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // The text ends at its first NUL.
    tree->c = String::FromUtf16(u"ab\0cd", 5);
    EXPECT_EQ(Hex(WriteScript(tree)), "02 00 00 00 00 00 00 00 02 00 00 00 61 62 00 00 00 00 00 00");

    Small* small = zelkor::New<Small>();
    small->words = ArrayOf<String*>({String::New("a"), String::New("bc")});
    small->packed = {255, 0, 128, 64};
    small->twice = 1.0;
    small->letter = u'A';
    small->octets = ArrayOf<uint8_t>({1, 2, 3, 4, 5});
    // Strings in an array are padded one by one, "a" by three bytes and "bc" by two, whereas the
    // five octets are packed and padded once at the end. packed keeps the order r, g, b, a, and
    // 1.0 is the eight bytes ending in f0 3f.
    EXPECT_EQ(Hex(WriteScript(small)), "02 00 00 00 01 00 00 00 61 00 00 00 02 00 00 00 62 63 00 00 "
                                       "ff 00 80 40 00 00 00 00 00 00 f0 3f 41 00 00 00 "
                                       "05 00 00 00 01 02 03 04 05 00 00 00");
}

TEST_F(ScriptFieldTest, EveryElementTypeRoundTripsThroughTheStream)
{
    AllKinds* source = zelkor::New<AllKinds>();
    FillAllKinds(source);
    Bytes bytes = WriteScript(source);

    AllKinds* copy = zelkor::New<AllKinds>();
    copy->floatList = nullptr;
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, copy));
    EXPECT_EQ(copy->flag, true);
    EXPECT_EQ(copy->letter, source->letter);
    EXPECT_EQ(copy->tiny, -5);
    EXPECT_EQ(copy->octet, 250);
    EXPECT_EQ(copy->shortValue, -1234);
    EXPECT_EQ(copy->ushortValue, 60000);
    EXPECT_EQ(copy->number, -70000);
    EXPECT_EQ(copy->unsignedNumber, 4000000000u);
    EXPECT_EQ(copy->longValue, source->longValue);
    EXPECT_EQ(copy->ulongValue, source->ulongValue);
    EXPECT_EQ(copy->single, 1.5f);
    EXPECT_EQ(copy->twice, -2.25);
    EXPECT_EQ(Utf8(copy->text), "h\xc3\xa9llo");
// Compares raw memory, so the floats must match bit for bit. It relies on the names copy and
// source of this test and prints the field name on failure.
#define EXPECT_SAME_BYTES(FIELD) EXPECT_EQ(std::memcmp(&copy->FIELD, &source->FIELD, sizeof(copy->FIELD)), 0) << #FIELD
    EXPECT_SAME_BYTES(position);
    EXPECT_SAME_BYTES(uv);
    EXPECT_SAME_BYTES(tangent);
    EXPECT_SAME_BYTES(area);
    EXPECT_SAME_BYTES(rotation);
    EXPECT_SAME_BYTES(matrix);
    EXPECT_SAME_BYTES(bounds);
    EXPECT_SAME_BYTES(tint);
    EXPECT_SAME_BYTES(packed);
    EXPECT_SAME_BYTES(mask);
#undef EXPECT_SAME_BYTES
    EXPECT_EQ(copy->byteEnum, ByteEnum::High);
    EXPECT_EQ(copy->intEnum, IntEnum::Some);
    ASSERT_NE(copy->numbers, nullptr);
    EXPECT_EQ(copy->numbers->Length(), 5);
    EXPECT_EQ((*copy->numbers)[4], 5);
    EXPECT_EQ((*copy->flags)[2], true);
    ASSERT_EQ(copy->words->Length(), 3);
    EXPECT_EQ(Utf8((*copy->words)[1]), ""); // a null element is stored as ""
    EXPECT_EQ(Utf8((*copy->words)[2]), "three");
    EXPECT_EQ((*copy->points)[1].y, 1.0f);
    EXPECT_EQ((*copy->matrices)[0].m01, 5.0f);
    ASSERT_NE(copy->intList, nullptr);
    EXPECT_EQ(copy->intList->get_Count(), 3);
    EXPECT_EQ(copy->intList->get_Capacity(), 3);
    EXPECT_EQ(copy->intList->get_Item(2), 9);
    // A null list is written as count 0 and read back as a new list.
    ASSERT_NE(copy->floatList, nullptr);
    EXPECT_EQ(copy->floatList->get_Count(), 0);
    EXPECT_EQ((*copy->shorts)[2], -3);
    EXPECT_EQ((*copy->colours)[0].a, 4);
    EXPECT_EQ(int32_t((*copy->masks)[0]), 3);
    // The copy writes the same bytes.
    EXPECT_EQ(Hex(WriteScript(copy)), Hex(bytes));
}

// m01 and m10 mirror each other across the diagonal, so they show which order is used: memory runs
// down the columns and the stream along the rows.
TEST_F(ScriptFieldTest, MatrixIsStoredRowByRow)
{
    AllKinds* script = zelkor::New<AllKinds>();
    script->matrix.m01 = 5; // memory index 4
    script->matrix.m10 = 7; // memory index 1
    Bytes bytes = WriteScript(script);
    // 132 bytes of fields come first (the text is null).
    float stored[16];
    // Offset 132 is made of six small fields padded to four bytes each (24), two 32-bit and two
    // 64-bit integers (24), a float and a double (12), a text count of 0 (4), and 68 bytes from
    // position to rotation. A field added before matrix moves it.
    ASSERT_GE(bytes.size(), 132u + 64u);
    std::memcpy(stored, bytes.data() + 132, 64);
    EXPECT_EQ(stored[1], 5.0f); // e01
    EXPECT_EQ(stored[4], 7.0f); // e10
    AllKinds* back = zelkor::New<AllKinds>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, back));
    EXPECT_EQ(back->matrix.m01, 5.0f);
    EXPECT_EQ(back->matrix.m10, 7.0f);
}

TEST_F(ScriptFieldTest, SwappedDataReadsInItsOwnByteOrder)
{
    // High byte first: a is 1, b is one byte of 1, and c is 3. The three 9s are padding, which is
    // stepped over whatever it holds.
    Bytes three = MakeBytes({0, 0, 0, 1, 1, 9, 9, 9, 0, 0, 0, 3});
    Stream3* script = zelkor::New<Stream3>();
    ASSERT_TRUE(ReadScript<SwappedStreamReadTransfer>(three, script));
    EXPECT_EQ(script->a, 1);
    EXPECT_EQ(script->b, true);
    EXPECT_EQ(script->c, 3);

    // The layout of the native form with the numbers reversed: counts 2, 1 and 2, the double as 3F
    // F0 and six zeros, the letter as 0, 'A'. Text, octets and the four colour bytes FF 00 80 40
    // stand in plain order.
    Bytes small = MakeBytes({0,    0,    0,    2,    0, 0, 0, 1, 'a', 0, 0, 0,   0, 0, 0, 2, 'b', 'c', 0, 0, 0xFF, 0,
                             0x80, 0x40, 0x3F, 0xF0, 0, 0, 0, 0, 0,   0, 0, 'A', 0, 0, 0, 0, 0,   2,   7, 8, 0,    0});
    Small* read = zelkor::New<Small>();
    ASSERT_TRUE(ReadScript<SwappedStreamReadTransfer>(small, read));
    ASSERT_EQ(read->words->Length(), 2);
    EXPECT_EQ(Utf8((*read->words)[1]), "bc");
    // If the colour were swapped as one 32-bit number, r would be 64 and a would be 255.
    EXPECT_EQ(read->packed.r, 255);
    EXPECT_EQ(read->packed.b, 128);
    EXPECT_EQ(read->packed.a, 64);
    EXPECT_EQ(read->twice, 1.0);
    EXPECT_EQ(read->letter, u'A');
    ASSERT_EQ(read->octets->Length(), 2);
    EXPECT_EQ((*read->octets)[1], 8);
    // Color32 keeps its bytes in the native read too.
    Small* native = zelkor::New<Small>();
    native->packed = {255, 0, 128, 64};
    Bytes written = WriteScript(native);
    Small* back = zelkor::New<Small>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(written, back));
    EXPECT_EQ(back->packed.g, 0);
    EXPECT_EQ(back->packed.a, 64);
}

TEST_F(ScriptFieldTest, ReadsKeepAnArrayOfTheStoredLengthAndReplaceOthers)
{
    AllKinds* source = zelkor::New<AllKinds>();
    FillAllKinds(source);
    Bytes bytes = WriteScript(source);

    AllKinds* target = zelkor::New<AllKinds>();
    // five has the stored length, so the elements are written into this very array and whoever
    // else holds it sees them; four has the wrong length, so the field gets another array.
    Array<int32_t>* five = ArrayOf<int32_t>({0, 0, 0, 0, 0});
    Array<int32_t>* four = ArrayOf<int32_t>({0, 0, 0, 0});
    target->numbers = five;
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, target));
    EXPECT_EQ(target->numbers, five);
    EXPECT_EQ((*five)[2], 4);
    target->numbers = four;
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, target));
    EXPECT_NE(target->numbers, four);
    EXPECT_EQ(target->numbers->Length(), 5);
}

TEST_F(ScriptFieldTest, BadCountsFailTheReadWithoutGrowing)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // Counts are stored low byte first. The cases are: one string claiming 0x7FFFFFFF bytes with
    // one there, 0xFFFFFFFF elements with four bytes after the count, a second string claiming 9
    // bytes with none left, and no words followed by one byte of the four that packed needs.
    const Case cases[] = {
        {"string count past the end", MakeBytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'})},
        {"element count past the end", MakeBytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0})},
        {"second string past the end", MakeBytes({2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 9, 0, 0, 0})},
        {"cut inside a value", MakeBytes({0, 0, 0, 0, 0xFF})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Small* script = zelkor::New<Small>();
        Bytes bytes = c.bytes;
        ConsoleCapture quiet;
        EXPECT_FALSE(ReadScript<StreamReadTransfer>(bytes, script));
        // The array must exist after a failed read, and the limit of 2 shows that none of the
        // claimed size was left in the field.
        ASSERT_NE(script->words, nullptr);
        EXPECT_LE(script->words->Length(), 2);
        EXPECT_FALSE(ReadScript<SwappedStreamReadTransfer>(bytes, script));
    }
}

TEST_F(ScriptFieldTest, InvalidTextBecomesReplacementCharacters)
{
    // The second string is the bytes C3 28. C3 announces a two-byte character but 28 cannot
    // continue one, so C3 turns into U+FFFD, which is EF BF BD in UTF-8, and 28 stays as "(".
    Bytes bytes = MakeBytes({2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 2, 0, 0, 0, 0xC3, 0x28, 0, 0});
    Small* script = zelkor::New<Small>();
    ConsoleCapture quiet; // the later fields are cut off
    ReadScript<StreamReadTransfer>(bytes, script);
    ASSERT_EQ(script->words->Length(), 2);
    EXPECT_EQ(Utf8((*script->words)[1]), "\xef\xbf\xbd(");
}

// For elements that take no bytes, the size of the data sets no bound on the count, so a fixed cap
// does: 1048576 still passes and one more is refused.
TEST_F(ScriptFieldTest, CountsOfValuesThatStoreNothingAreCapped)
{
    struct Case
    {
        uint32_t count;
        bool fits;
    };
    for (const Case& c : {Case{3, true}, Case{1048576, true}, Case{1048577, false}, Case{0xFFFFFFFFu, false}})
    {
        SCOPED_TRACE(c.count);
        Bytes bytes = MakeBytes(
            {int(c.count & 0xFF), int((c.count >> 8) & 0xFF), int((c.count >> 16) & 0xFF), int(c.count >> 24)});
        EmptyHolder* holder = zelkor::New<EmptyHolder>();
        ConsoleCapture quiet;
        EXPECT_EQ(ReadScript<StreamReadTransfer>(bytes, holder), c.fits);
        ASSERT_NE(holder->empties, nullptr);
        EXPECT_EQ(holder->empties->Length(), c.fits ? int32_t(c.count) : 0);
    }
}

namespace
{
// A stored tree of one vector field whose "Array" holds its "size" and an
// element node that is not called "data", as damaged data may have it.
void TreeWithRenamedElements(TypeTree& tree, const char* field, const char* elementType)
{
    // Each Begin call needs its End in reverse order, as the nesting of the calls is what makes
    // the tree: Base, the field, Array, then item.
    TypeTreeTransfer transfer(tree, 0);
    transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, 0);
    transfer.BeginTransfer(field, "vector", nullptr, 0);
    int32_t count = 0;
    transfer.BeginArrayTransfer("Array", "Array", count, 0);
    transfer.BeginTransfer("item", elementType, nullptr, 0);
    transfer.SetByteSize(4);
    transfer.EndTransfer();
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
    transfer.EndTransfer();
}

template <class Member> struct MemberOf;
// Takes the type of a pointer to member apart: for &AllKinds::numbers, T is AllKinds and Held is
// the array type. It matches just members that hold a pointer; anything else meets the undefined
// primary template and does not compile.
template <class T, class Held> struct MemberOf<Held * T::*>
{
    using Owner = T;
};

// Reads into a new object of the field's class; the field's length
// afterwards (-1 for null) and whether the read stayed sound.
template <auto kField> int32_t ConvertAndMeasure(const TypeTree& tree, Bytes& bytes, bool& sound)
{
    auto* target = zelkor::New<typename MemberOf<decltype(kField)>::Owner>();
    sound = ConvertBytes(tree, bytes, target);
    const auto* held = target->*kField;
    if (held == nullptr)
        return -1;
    // Chosen at compile time: a type with Count() is asked for that, others for Length(). held
    // depends on kField, so a type without Count() makes the condition false and is no compile
    // error.
    if constexpr (requires { held->Count(); })
        return held->Count();
    else
        return held->Length();
}
} // namespace

TEST_F(ScriptFieldTest, ConvertingReadOfACountWithoutElementsFailsAtOnce)
{
    using Read = int32_t (*)(const TypeTree&, Bytes&, bool&);
    struct Case
    {
        const char* field;
        const char* elementType;
        Read read;
    };
    const Case cases[] = {
        {"numbers", "int", &ConvertAndMeasure<&AllKinds::numbers>},
        {"words", "string", &ConvertAndMeasure<&AllKinds::words>},
        {"points", "Vector3f", &ConvertAndMeasure<&AllKinds::points>},
        {"intList", "int", &ConvertAndMeasure<&AllKinds::intList>},
        {"array", "PPtr<Object>", &ConvertAndMeasure<&References::array>},
        {"nestedArray", "Nested", &ConvertAndMeasure<&References::nestedArray>},
        {"curves", "AnimationCurve", &ConvertAndMeasure<&EngineValues::curves>},
    };
    // A count the 4 KB of data could hold, and the largest one.
    for (const uint32_t count : {16u, 0x7FFFFFFFu})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.field) + " " + std::to_string(count));
            TypeTree tree;
            TreeWithRenamedElements(tree, c.field, c.elementType);
            Bytes bytes;
            // The first four bytes hold the count and the rest are zeros. 16 elements of 4 bytes
            // need 64 bytes and 4092 are there, so that count cannot be refused for the size of
            // the data; the tree without a "data" node must fail the read.
            bytes.resize_initialized(4096, 0);
            std::memcpy(bytes.data(), &count, 4);
            ConsoleCapture console;
            bool sound = true;
            // 0 and not -1: the field must hold an empty array or list, not null.
            EXPECT_EQ(c.read(tree, bytes, sound), 0);
            EXPECT_FALSE(sound);
            EXPECT_NE(console.CountOf("is corrupted! Remove it and launch orvex again!"), 0u) << console.Text();
        }
}

TEST_F(ScriptFieldTest, ConvertingReadRefusesCountsBeyondTheData)
{
    TreeSample* stored = zelkor::New<TreeSample>();
    stored->c = String::New("text");
    stored->d = ArrayOf<float>({1, 2});
    TypeTree tree;
    TreeOfScript(stored, tree);
    const Bytes written = WriteScript(stored);
    struct Case
    {
        const char* what;
        size_t at;
    };
    // a (4), b (4), c: count at 8 and four bytes of text; d: count at 16.
    for (const Case& c : {Case{"string count", 8}, Case{"array count", 16}})
    {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        bytes.assign(written.begin(), written.end());
        const uint32_t huge = 0x7FFFFFFF;
        std::memcpy(bytes.data() + c.at, &huge, 4);
        TreeSample* current = zelkor::New<TreeSample>();
        ConsoleCapture quiet;
        EXPECT_FALSE(ConvertBytes(tree, bytes, current));
        if (c.at == 16)
        {
            ASSERT_NE(current->d, nullptr);
            EXPECT_EQ(current->d->Length(), 0);
        }
    }
}

namespace
{
// A stream list with every run taken apart again: each field through its
// own step, the way the list ran before runs existed.
template <class Kind> SerializationCommandQueue FieldByFieldList(ScriptingClassPtr klass, int& runs)
{
    SerializationCommandQueue queue;
    BuildSerializationCommandsForClass<Kind>(klass, queue);
    runs = 0;
    // A nonzero runCount marks a command whose step handles a run. Giving it back its fieldStep
    // undoes that, and runs tells the caller whether there was a run at all.
    for (SerializationCommand& command : queue.commands)
        if (command.runCount != 0)
        {
            command.step = command.fieldStep;
            ++runs;
        }
    return queue;
}

// Runs the list straight on the object at its own address, with no hooks and no cache between.
// transfer is untyped, so the caller must pass the same kind that the list was built for; the
// compiler cannot check it.
void RunList(const SerializationCommandQueue& list, void* transfer, ScriptingObjectPtr target, ScriptingClassPtr klass)
{
    RunSerializationCommands(list.commands.begin(), list.commands.end(), transfer,
                             ScriptFieldValueLocation{true, reinterpret_cast<char*>(target), klass});
}

// What a read left: sound or not, where it ended, its corruption reports,
// and the fields it set, written out again.
struct ReadOutcome
{
    bool sound = false;
    size_t end = 0;
    size_t reports = 0;
    std::string fields;
    bool operator==(const ReadOutcome&) const = default;
};

// Reads data into a fresh T after stepping over skip bytes, from one block
// of memory or from blocks of blockSize bytes; through the class's cached
// list, or through fieldByField when given.
template <class T>
ReadOutcome ReadOnce(const Bytes& data, size_t skip, size_t blockSize, ZelkorScriptCache* cache,
                     const SerializationCommandQueue* fieldByField)
{
    Bytes bytes;
    bytes.assign(data.begin(), data.end());
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t*> blockStarts;
    for (size_t at = 0; blockSize != 0 && at < bytes.size(); at += blockSize)
    {
        blocks.emplace_back(bytes.begin() + at, bytes.begin() + std::min(size_t(bytes.size()), at + blockSize));
        // The last block is filled up to the full size, while the true length goes to the reader
        // separately: 20 bytes in blocks of 8 give 8, 8 and 4 with 4 zeros after them.
        blocks.back().resize(blockSize);
    }
    // Pointers are taken once the sizes are final, as a resize can move a block's storage. blocks
    // must then stay unchanged until the read is over.
    for (std::vector<uint8_t>& block : blocks)
        blockStarts.push_back(block.data());
    MemoryCacheReader memory(bytes);
    MemoryCacherReadBlocks inBlocks(blockStarts.data(), bytes.size(), blockSize);
    CacheReaderBase& source = blockSize == 0 ? static_cast<CacheReaderBase&>(memory) : inBlocks;

    T* target = zelkor::New<T>();
    ReadOutcome outcome;
    {
        ConsoleCapture console;
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        uint8_t ignored[4];
        // Moves the fields off a four-byte boundary. ignored has room for 4, so skip must not be
        // greater.
        transfer.ReadDirect(ignored, skip);
        if (fieldByField != nullptr)
            RunList(*fieldByField, &transfer, ToScripting(target), ClassOfScript<T>());
        else
            GetScriptFieldTransferHooks().streamRead(transfer, ToScripting(target), ClassOfScript<T>(), cache);
        outcome.end = transfer.GetCachedReader().EndRead();
        outcome.sound = !transfer.DidReadFail();
        outcome.reports = console.CountOf("is corrupted! Remove it and launch orvex again!");
    }
    outcome.fields = Hex(WriteScript(target));
    return outcome;
}

// Every cut of the stored bytes of source, at every start offset 0 to 3 in
// one block and from the start in small blocks: the merged runs end as the
// field-by-field read does, values, failures and reports alike.
template <class T> void ExpectRunsReadAsFieldByField(T* source)
{
    ScopedScriptCache cache;
    int runs = 0;
    const SerializationCommandQueue fieldByField = FieldByFieldList<StreamReadTransfer>(ClassOfScript<T>(), runs);
    // Without a run in the list, both reads would take the same steps and the comparison would
    // prove nothing.
    ASSERT_GT(runs, 0);
    const Bytes written = WriteScript(source);
    struct Layout
    {
        size_t skip;
        size_t blockSize;
    };
    for (const Layout layout : {Layout{0, 0}, Layout{1, 0}, Layout{2, 0}, Layout{3, 0}, Layout{0, 8}, Layout{0, 12},
                                Layout{0, 20}, Layout{2, 36}})
        for (size_t cut = 0; cut <= written.size() + layout.skip; ++cut)
        {
            SCOPED_TRACE(testing::Message() << "skip " << layout.skip << ", blocks " << layout.blockSize << ", cut "
                                            << cut << " of " << written.size());
            Bytes data;
            data.resize_initialized(uint32_t(layout.skip), 7);
            for (uint8_t byte : written)
                data.push_back(byte);
            // Drops everything from cut on. cut is at most the size reached above, so the buffer
            // never grows and no uninitialized bytes come in. When cut is below skip, the read
            // already ends inside the lead.
            data.resize_uninitialized(uint32_t(cut));
            const ReadOutcome merged = ReadOnce<T>(data, layout.skip, layout.blockSize, &cache.record, nullptr);
            const ReadOutcome alone = ReadOnce<T>(data, layout.skip, layout.blockSize, nullptr, &fieldByField);
            ASSERT_EQ(merged.sound, alone.sound);
            ASSERT_EQ(merged.end, alone.end);
            ASSERT_EQ(merged.reports, alone.reports);
            ASSERT_EQ(merged.fields, alone.fields);
            // Full data without a lead has a known right answer, the bytes written at the start;
            // elsewhere the two reads just have to agree.
            if (layout.skip == 0 && cut == written.size())
            {
                EXPECT_TRUE(merged.sound);
                EXPECT_EQ(merged.fields, Hex(written));
            }
        }
}

// The write through the cached list and field by field, after skip bytes,
// over memory that held other bytes.
template <class T> void ExpectRunsWriteAsFieldByField(T* source)
{
    ScopedScriptCache cache;
    int runs = 0;
    const SerializationCommandQueue fieldByField = FieldByFieldList<StreamWriteTransfer>(ClassOfScript<T>(), runs);
    ASSERT_GT(runs, 0);
    for (size_t skip = 0; skip < 4; ++skip)
    {
        SCOPED_TRACE(skip);
        Bytes out[2];
        for (int path = 0; path < 2; ++path)
        {
            // Both buffers start as AA, so padding bytes that one path clears and the other leaves
            // alone show up as a difference.
            out[path].resize_initialized(4096, 0xAA);
            MemoryCacheWriter sink(out[path]);
            StreamWriteTransfer transfer(0);
            transfer.GetCachedWriter().InitWrite(sink);
            const uint8_t lead[3] = {1, 2, 3};
            transfer.Write(lead, skip);
            if (path == 0)
                GetScriptFieldTransferHooks().streamWrite(transfer, ToScripting(source), ClassOfScript<T>(),
                                                          &cache.record);
            else
                RunList(fieldByField, &transfer, ToScripting(source), ClassOfScript<T>());
            transfer.GetCachedWriter().CompleteWriting();
        }
        EXPECT_EQ(Hex(out[0]), Hex(out[1]));
    }
}

References* FilledReferences()
{
    References* script = zelkor::New<References>();
    script->before = 1;
    script->inlined = {2, 3};
    script->after = 4;
    script->nested = zelkor::New<Nested>();
    script->nested->pair = {5, 6};
    script->nestedArray = ArrayOf<Nested*>({zelkor::New<Nested>(), zelkor::New<Nested>()});
    (*script->nestedArray)[1]->pair = {7, 8};
    return script;
}
} // namespace

TEST_F(ScriptFieldTest, ShortDataInsideAMergedRunFailsWhereTheFieldDid)
{
    // a, b (and its padding) and c form one run; the data ends inside c.
    Stream3* stored = zelkor::New<Stream3>();
    stored->a = 1;
    stored->b = true;
    stored->c = 3;
    const Bytes written = WriteScript(stored);
    ASSERT_EQ(written.size(), 12u);
    // 5 ends after the byte of b, 8 ends just before c, and 11 leaves c three of its four bytes.
    for (const size_t cut : {size_t(5), size_t(8), size_t(11)})
    {
        SCOPED_TRACE(cut);
        Bytes bytes;
        bytes.assign(written.begin(), written.begin() + ptrdiff_t(cut));
        ScopedScriptCache cache;
        Stream3* script = zelkor::New<Stream3>();
        // Starts as 77, so the 0 expected below shows that the read sets c and does not leave it
        // alone.
        script->c = 77;
        ConsoleCapture console;
        EXPECT_FALSE(ReadScript<StreamReadTransfer>(bytes, script, &cache.record));
        EXPECT_NE(console.CountOf("is corrupted! Remove it and launch orvex again!"), 0u);
        // What lies before the cut is read; the value it cuts reads as 0.
        EXPECT_EQ(script->a, 1);
        EXPECT_EQ(script->b, true);
        // At cut 11 the three bytes present are 03 00 00; taking them in would give 3, so a value
        // that is cut is dropped whole.
        EXPECT_EQ(script->c, 0);
    }
}

TEST_F(ScriptFieldTest, MergedRunsReadEveryCutAsFieldByField)
{
    AllKinds* kinds = zelkor::New<AllKinds>();
    FillAllKinds(kinds);
    // Stored bools other than 0 and 1 inside a run.
    Bytes stored = WriteScript(kinds);
    stored[0] = 0x80;
    AllKinds* fromOddBool = zelkor::New<AllKinds>();
    ScopedScriptCache cache;
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(stored, fromOddBool, &cache.record));
    // Looks at the byte itself: as a bool, 0x80 could count as true too and hide whether the read
    // turned it into 1.
    EXPECT_EQ(reinterpret_cast<const uint8_t&>(fromOddBool->flag), 1);
    {
        SCOPED_TRACE("AllKinds");
        ExpectRunsReadAsFieldByField(kinds);
    }
    {
        SCOPED_TRACE("References");
        ExpectRunsReadAsFieldByField(FilledReferences());
    }
}

TEST_F(ScriptFieldTest, MergedRunsWriteTheBytesOfFieldByField)
{
    AllKinds* kinds = zelkor::New<AllKinds>();
    FillAllKinds(kinds);
    ExpectRunsWriteAsFieldByField(kinds);
    ExpectRunsWriteAsFieldByField(FilledReferences());
    Small* small = zelkor::New<Small>();
    small->packed = {255, 0, 128, 64};
    small->twice = 1.0;
    small->letter = u'A';
    ExpectRunsWriteAsFieldByField(small);
}
