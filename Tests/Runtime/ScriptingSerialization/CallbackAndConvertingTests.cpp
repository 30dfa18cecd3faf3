/*
 * Checks three things about script fields: when serialization callbacks run, how nested values are
 * laid out, and what a converting read does with data of another layout. Most tests fill a script,
 * turn it into bytes with WriteScript and read those into a second object with ReadScript;
 * ConvertScript and ConvertStored read through a type tree of the stored data instead. Results are
 * compared as journal text, raw bytes, tree dumps and field values. The callback journal is shared
 * by the scripts and persists between steps, so the order in which a test empties it matters.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"

using namespace fieldtest;
using namespace FieldTests;
using System::String;

namespace
{
// Joins the entries, each followed by "; ", and empties the journal, so the next call reports just
// what happened after this one. The entries "after one" and "after a" give "after one; after a; ".
std::string Journal()
{
    std::string text;
    for (const std::string& entry : CallbackJournal())
        text += entry + "; ";
    CallbackJournal().clear();
    return text;
}

// The name replaces the constructor's "reporter" and appears in both callback entries, which tells
// the reporters of one test apart.
Reporter* NamedReporter(const char* name)
{
    Reporter* reporter = zelkor::New<Reporter>();
    reporter->name = String::New(name);
    return reporter;
}

// Stored layouts the script classes cannot make themselves.
template <int kVersion> struct StoredMask
{
    uint32_t bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class T> void Transfer(T& transfer)
    {
        // The version is part of what the tree and the data are made with, and the read depends on
        // it: 0x21 stored as version 1 comes back as 0xFFFF0021, as version 2 unchanged.
        transfer.SetVersion(kVersion);
        transfer.Transfer(bits, "m_Bits");
    }
};
// Goes by the type name of a full vector but has no y, so a read by name finds nothing for that
// component.
struct OnlyXZ
{
    float x, z;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(z, "z");
    }
};
// Holds just two of the fields of Converted, under the same names. The rest of that class is
// absent from the stored data.
template <int kVersion> struct OldLayout
{
    StoredMask<kVersion> mask;
    OnlyXZ position;
    static const char* GetTypeString() { return "ZelkorBehaviour"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(mask, "mask");
        transfer.Transfer(position, "position");
    }
};

// Passes one object through Transfer twice, first to describe it in a type tree and then to write
// its bytes, so the two agree. The script hook then reads those bytes into the existing object,
// guided by the tree.
template <class Stored> void ConvertStored(Stored& stored, Converted* current)
{
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    describe.Transfer(stored, "Base");
    Bytes bytes;
    {
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(stored, "Base");
        // Ends the cached write before the size of the bytes is used for the read below.
        write.GetCachedWriter().CompleteWriting();
    }
    MemoryCacheReader source(bytes);
    TypeCheckedReadTransfer transfer(0);
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    // Opens the root node under the name it was described with and the type name OldLayout
    // reports. The hook reads the fields below that node, so it runs between this call and
    // EndTransfer.
    transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, true);
    GetScriptFieldTransferHooks().typeCheckedRead(transfer, ToScripting(current), zelkor::ClassOf<Converted>(),
                                                  nullptr);
    transfer.EndTransfer();
    transfer.GetCachedReader().EndRead();
}
} // namespace

// A write calls each object's callback before its fields, so the outer script comes first; a read
// calls it after them, so the script comes last.
TEST_F(ScriptFieldTest, CallbacksRunAroundWritesAndReadsNotTypeTrees)
{
    CallbackScript* script = zelkor::New<CallbackScript>();
    script->single = NamedReporter("one");
    script->several = ArrayOf<Reporter*>({NamedReporter("a"), NamedReporter("b"), NamedReporter("c")});
    Bytes bytes = WriteScript(script);
    EXPECT_EQ(Journal(), "before script; before one; before a; before b; before c; ");

    CallbackScript* copy = zelkor::New<CallbackScript>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, copy));
    // Each value's own fields are read before its callback; the script's last.
    EXPECT_EQ(Journal(), "after one; after a; after b; after c; after script; ");
    {
        ConsoleCapture quiet; // native bytes make no sense swapped
        ReadScript<SwappedStreamReadTransfer>(bytes, copy);
    }
    // The names read from swapped bytes cannot be foretold, so just the last entry is compared.
    // "after script; " is 14 characters long.
    const std::string swapped = Journal();
    EXPECT_EQ(swapped.substr(swapped.size() - 14), "after script; ");
    ConvertScript(script, copy); // writes the stored data first
    EXPECT_EQ(Journal(), "before script; before one; before a; before b; before c; "
                         "after one; after a; after b; after c; after script; ");

    TypeTree tree;
    TreeOfScript(script, tree);
    // The conversion's entries were taken above, so an empty journal here means that building the
    // tree called nothing.
    EXPECT_EQ(Journal(), "");
    EXPECT_NE(DumpTree(tree).find("several Reporter -1 8800\n  Array Array -1 8800\n    size int 4 800\n"
                                  "    data Generic Zelkor -1 8800\n      name string"),
              std::string::npos);
}

// Nested objects take just the bytes of their fields, which is why a null one must be filled with
// a default: the format has no way to say that it is absent.
TEST_F(ScriptFieldTest, NestedValuesAreWrittenInlineAndCreatedWhenNull)
{
    References* script = zelkor::New<References>();
    script->before = 1;
    script->inlined = {2, 3};
    script->after = 4;
    script->nestedArray = ArrayOf<Nested*>({zelkor::New<Nested>(), nullptr, zelkor::New<Nested>()});
    Bytes bytes = WriteScript(script);
    // A null class field gets a default object before it is written; so does
    // a null element.
    ASSERT_NE(script->nested, nullptr);
    EXPECT_EQ(script->nested->inner, 5);
    ASSERT_NE((*script->nestedArray)[1], nullptr);
    EXPECT_EQ((*script->nestedArray)[1]->inner, 5);
    // before, single, array, list, behaviour, nested {inner, pair, target},
    // the nested array and the inline struct: no count or marker for
    // nested values.
    EXPECT_EQ(bytes.size(), size_t(4 + 12 + 4 + 4 + 12 + (4 + 8 + 12) + (4 + 3 * 24) + 8 + 4));
    // The sizes add up to 148 bytes. The last 12 are the inline struct's 2 and 3 and then the 4 of
    // the field after it, each a four-byte integer with its low byte first.
    Bytes tail;
    tail.assign(bytes.end() - 12, bytes.end());
    EXPECT_EQ(Hex(tail), "02 00 00 00 03 00 00 00 04 00 00 00");

    TypeTree tree;
    TreeOfScript(script, tree);
    const std::string dump = DumpTree(tree);
    EXPECT_NE(dump.find("single PPtr<$Object> 12 800\n  m_FileID int 4 800\n  m_PathID SInt64 8 800\n"),
              std::string::npos);
    EXPECT_NE(dump.find("behaviour PPtr<$ZelkorBehaviour> 12 800\n"), std::string::npos);
    // The element's 24 bytes are inner with 4, pair with 8 and target with 12. The tree describes
    // one element, however many the array holds.
    EXPECT_NE(dump.find("nestedArray Nested -1 800\n  Array Array -1 800\n    size int 4 800\n"
                        "    data Generic Zelkor 24 800\n      inner int 4 800\n"),
              std::string::npos);
    EXPECT_NE(dump.find("inlined Inline 8 800\n"), std::string::npos);

    References* copy = zelkor::New<References>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, copy));
    EXPECT_EQ(copy->after, 4);
    EXPECT_EQ(copy->inlined.second, 3);
    ASSERT_NE(copy->nestedArray, nullptr);
    EXPECT_EQ(copy->nestedArray->Length(), 3);
    EXPECT_EQ(copy->single, nullptr); // instance ID 0 reads as null
}

// Fields are matched by name between two different classes. What the stored class lacks must keep
// the value the target had before the read.
TEST_F(ScriptFieldTest, ConvertingReadFindsFieldsByNameAndKeepsWhatIsMissing)
{
    RegisterBasicTypeConverters();
    ConvertedOld* old = zelkor::New<ConvertedOld>();
    old->widened = 5;
    old->oldName = 42;
    old->numbers = ArrayOf<int32_t>({4, 5, 6});
    Converted* current = zelkor::New<Converted>();
    // The pointer is kept so that the check below can tell the same array from a new one with
    // equal contents.
    System::Array<int32_t>* kept = ArrayOf<int32_t>({9});
    current->keptNumbers = kept;
    ConvertScript(old, current);
    EXPECT_EQ(current->missing, 77); // constructor value
    // The constructor leaves this null, and a missing string does not turn it into an empty one.
    EXPECT_EQ(current->missingText, nullptr);
    EXPECT_EQ(current->renamed, 42); // stored under its former name
    EXPECT_EQ(current->widened, 5.0f);
    ASSERT_NE(current->numbers, nullptr);
    ASSERT_EQ(current->numbers->Length(), 3);
    EXPECT_EQ((*current->numbers)[2], 6);
    EXPECT_EQ(current->keptNumbers, kept);
    EXPECT_EQ(current->position.y, 2.0f);

    // Every element type back through its own tree.
    AllKinds* source = zelkor::New<AllKinds>();
    source->text = String::New("text");
    source->mask = OrvexEngine::LayerMask(0x21);
    source->packed = {255, 0, 128, 64};
    source->words = ArrayOf<String*>({String::New("x"), String::New("yz")});
    source->points = ArrayOf<OrvexEngine::Vector3>({OrvexEngine::Vector3(1, 2, 3)});
    source->flags = ArrayOf<bool>({true, true});
    AllKinds* copy = zelkor::New<AllKinds>();
    ConvertScript(source, copy);
    EXPECT_EQ(copy->text->ToUtf8(), "text");
    EXPECT_EQ(int32_t(copy->mask), 0x21); // version 2: as stored
    EXPECT_EQ(copy->packed.b, 128);
    EXPECT_EQ((*copy->words)[1]->ToUtf8(), "yz");
    EXPECT_EQ((*copy->points)[0].z, 3.0f);
    EXPECT_EQ((*copy->flags)[1], true);
    // Comparing the full output also covers the fields that have no check of their own above.
    EXPECT_EQ(Hex(WriteScript(copy)), Hex(WriteScript(source)));
    ClearBasicTypeConverters();
}

TEST_F(ScriptFieldTest, ConvertingReadOfOldMasksAndPartialVectors)
{
    struct Case
    {
        uint32_t stored;
        bool versionOne;
        uint32_t read;
    };
    // Version 1 with 0x21 gains the upper sixteen bits, while 0x01 stays as it is. The third case
    // shows that version 2 leaves the same 0x21 alone.
    const Case cases[] = {{0x21, true, 0xFFFF0021u}, {0x01, true, 0x01}, {0x21, false, 0x21}};
    for (const Case& c : cases)
    {
        Converted* current = zelkor::New<Converted>();
        // The version is a template argument, so the choice made at run time needs one branch for
        // each layout. The 7 and 9 are x and z.
        if (c.versionOne)
        {
            OldLayout<1> stored{{c.stored}, {7, 9}};
            ConvertStored(stored, current);
        }
        else
        {
            OldLayout<2> stored{{c.stored}, {7, 9}};
            ConvertStored(stored, current);
        }
        // The mask converts to int32_t, where 0xFFFF0021 is a negative number; the second cast
        // makes it comparable with the unsigned expectation.
        EXPECT_EQ(uint32_t(int32_t(current->mask)), c.read);
        EXPECT_EQ(current->position.x, 7.0f);
        EXPECT_EQ(current->position.y, 2.0f); // not stored: kept
        EXPECT_EQ(current->position.z, 9.0f);
    }
}
