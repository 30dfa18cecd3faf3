/*
 * Tests the rules that turn a script class into a list of serialization commands, and the cache
 * that keeps those lists. Some tests build a list directly and compare its field names or flags;
 * others go through GetSerializationCommands with a cache record, which builds five lists at once
 * and returns pointers into them. Console messages are counted to show how often lists are built.
 * The sample classes are registered elsewhere with the field order these checks expect.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include <thread>

using namespace fieldtest;
using namespace FieldTests;

namespace
{
// Stops after "Cycle", so it fits a message about any of the classes whose names start that way.
constexpr const char* kDepthMessage = "Serialization depth limit exceeded at 'FieldTests::Cycle";
constexpr const char* kEnumMessage =
    "Unsupported enum type 'FieldTests.LongEnum' used for field 'longEnum' in class 'RuleSample'";

// A command without a field name is a callback. Each name is followed by a space, so the expected
// texts end with one.
template <class T> std::string FieldNames(const SerializationCommandQueue& queue)
{
    std::string names;
    for (const SerializationCommand& command : queue.commands)
        names += std::string(command.fieldName != nullptr ? command.fieldName : "(callback)") + " ";
    return names;
}

// Builds a new list on each call, without a cache. Kind selects the transfer the list is for: a
// remap list keeps just references and the fields that hold them.
template <class Script, class Kind = StreamWriteTransfer> std::string ListOf()
{
    SerializationCommandQueue queue;
    BuildSerializationCommandsForClass<Kind>(zelkor::ClassOf<Script>(), queue);
    return FieldNames<Script>(queue);
}
} // namespace

// RuleSample also registers fields that must not appear: the static, read-only and not-serialized
// ones, the dotted name, the callback, the jagged array, the list of lists, the 64-bit enum and
// the plain private field.
TEST_F(ScriptFieldTest, WhichFieldsAreSerializedAndInWhatOrder)
{
    // Must exist before the first list is built, since the unsupported enum is reported during
    // building.
    ConsoleCapture capture;
    // Base fields first; a look-alike of Vector3 is a nested class of its
    // own; a reference to the own class is kept (it is an engine object).
    EXPECT_EQ(ListOf<RuleSample>(), "fromBase visible selfLink lookAlike x y z m_Shown ");
    EXPECT_EQ(capture.CountOf(kEnumMessage), 1u);
    // The field is private and has no attribute of its own; the attribute on its class lets it in.
    EXPECT_EQ(ListOf<PrivateSample>(), "m_Kept ");
    // Only the references and their holders in the remap's list.
    EXPECT_EQ((ListOf<RuleSample, PPtrRemapTransfer>()), "selfLink ");
    EXPECT_EQ((ListOf<AllKinds, PPtrRemapTransfer>()), "");
    EXPECT_EQ((ListOf<References, PPtrRemapTransfer>()),
              "single array list behaviour nested target nestedArray target ");
    // Callback commands surround the fields of classes that implement them.
    EXPECT_EQ(ListOf<CallbackOnly>(), "(callback) (callback) ");
    // The script's own callbacks stand first and last, and those of each Reporter enclose its name
    // and value. The array lists its element's commands once, whatever its length.
    EXPECT_EQ(ListOf<CallbackScript>(), "(callback) value single (callback) name value (callback) several (callback) "
                                        "name value (callback) (callback) ");
}

TEST_F(ScriptFieldTest, SelectorsAddTheBoolAndCharFlags)
{
    SerializationCommandQueue queue;
    BuildSerializationCommandsForClass<StreamWriteTransfer>(zelkor::ClassOf<AllKinds>(), queue);
    // Returns 0 for an unknown name, which matches none of the expected values, so a missing field
    // fails the test. Names may be compared directly because this class has no callbacks and thus
    // no null names.
    auto flagsOf = [&](const char* name)
    {
        for (const SerializationCommand& command : queue.commands)
            if (std::string(command.fieldName) == name)
                return command.metaFlags;
        return 0u;
    };
    // The bool adds 0x100 to the common 0x800, for a single field and for an array alike. The char
    // adds 0x2000000.
    EXPECT_EQ(flagsOf("flag"), 0x900u);
    EXPECT_EQ(flagsOf("flags"), 0x900u);
    EXPECT_EQ(flagsOf("letter"), 0x2000800u);
    EXPECT_EQ(flagsOf("byteEnum"), 0x800u);
    EXPECT_EQ(flagsOf("number"), 0x800u);
}

TEST_F(ScriptFieldTest, DepthLimitStopsCompositionCyclesWithOneMessage)
{
    ConsoleCapture capture;
    TypeTree tree;
    TreeOfScript(zelkor::New<CycleRoot>(), tree);
    EXPECT_EQ(capture.CountOf(kDepthMessage), 1u);
    // Classes nest down to depth 8; their simple fields are kept there.
    const std::string dump = DumpTree(tree);
    // Each search starts one character after the previous hit, so every occurrence is counted
    // once.
    size_t valueB = 0;
    for (size_t at = dump.find("valueB"); at != std::string::npos; at = dump.find("valueB", at + 1))
        ++valueB;
    EXPECT_EQ(valueB, 8u);
    // The dump indents by two spaces a level, so 16 spaces stand for depth 8.
    std::string deepest(16, ' ');
    deepest += "valueB int";
    EXPECT_NE(dump.find(deepest), std::string::npos);

    // The cache's five lists log once in all; each uncached byte-swapped
    // read builds and logs again.
    ScopedScriptCache cache;
    CycleRoot* root = zelkor::New<CycleRoot>();
    // The same capture is still counting, so the numbers from here on include the message from the
    // type tree above.
    Bytes bytes = WriteScript(root, &cache.record);
    EXPECT_EQ(capture.CountOf(kDepthMessage), 2u);
    ReadScript<StreamReadTransfer>(bytes, root, &cache.record);
    EXPECT_EQ(capture.CountOf(kDepthMessage), 2u);
    ReadScript<SwappedStreamReadTransfer>(bytes, root, &cache.record);
    EXPECT_EQ(capture.CountOf(kDepthMessage), 3u);
}

// One lookup builds five lists, and each reports the enum again. The depth error flag stays false
// because it concerns nesting only.
TEST_F(ScriptFieldTest, UnsupportedEnumIsReportedForEachListBuilt)
{
    ConsoleCapture capture;
    ScopedScriptCache cache;
    bool depthError = false;
    ASSERT_NE(GetSerializationCommands(&cache.record, zelkor::ClassOf<RuleSample>(), 1, 0, depthError), nullptr);
    EXPECT_EQ(capture.CountOf(kEnumMessage), 5u);
    EXPECT_FALSE(depthError);
}

TEST_F(ScriptFieldTest, CacheHoldsFiveListsFoundByKey)
{
    ScopedScriptCache cache;
    bool depthError = false;
    ScriptingClassPtr klass = zelkor::ClassOf<AllKinds>();
    EXPECT_EQ(GetSerializationCommands(nullptr, klass, 1, 0, depthError), nullptr);
    const SerializationCommandQueue* read = GetSerializationCommands(&cache.record, klass, 1, 0, depthError);
    ASSERT_NE(read, nullptr);
    SerializationCommandCache* built = cache.record.serializationCommandCache.load();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->count, 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(built) % 16, 0u);
    // Pairs of kind and references-only flag, in the order the entries are stored.
    const uint8_t keys[][2] = {{1, 0}, {3, 0}, {6, 0}, {7, 1}, {5, 0}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(built->entries[i].kind, keys[i][0]);
        EXPECT_EQ(built->entries[i].referencesOnly, keys[i][1]);
        // The result points into the cache itself, so it is valid only as long as the cache is.
        EXPECT_EQ(FindSerializationCommands(built, keys[i][0], keys[i][1]), &built->entries[i].queue);
    }
    // Both halves of the key must match: kind 7 exists only with the flag set, and kind 2 not at
    // all.
    EXPECT_EQ(FindSerializationCommands(built, 7, 0), nullptr);
    EXPECT_EQ(FindSerializationCommands(built, 2, 0), nullptr);
    EXPECT_EQ(GetSerializationCommands(&cache.record, klass, 2, 0, depthError), nullptr);
    // Later lookups reuse the published cache.
    EXPECT_EQ(GetSerializationCommands(&cache.record, klass, 1, 0, depthError), read);
    EXPECT_EQ(cache.record.serializationCommandCache.load(), built);
}

TEST_F(ScriptFieldTest, TwoThreadsBuildingOneClassEndWithOneCache)
{
    for (int round = 0; round < 20; ++round)
    {
        // A new record in each round, because the threads can compete only while no cache has been
        // published.
        ScopedScriptCache cache;
        const SerializationCommandQueue* seen[2] = {};
        auto ask = [&](int index)
        {
            bool depthError = false;
            // Each thread writes its own slot and its own flag. The slots are read after both
            // joins.
            seen[index] = GetSerializationCommands(&cache.record, zelkor::ClassOf<AllKinds>(), 1, 0, depthError);
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0], &cache.record.serializationCommandCache.load()->entries[0].queue);
    }
}

TEST_F(ScriptFieldTest, HookTableCarriesEveryKindAndFreesTheCache)
{
    const ScriptFieldTransferHooks& hooks = GetScriptFieldTransferHooks();
    EXPECT_NE(hooks.typeTree, nullptr);
    EXPECT_NE(hooks.typeCheckedRead, nullptr);
    EXPECT_NE(hooks.streamRead, nullptr);
    EXPECT_NE(hooks.swappedStreamRead, nullptr);
    EXPECT_NE(hooks.streamWrite, nullptr);
    EXPECT_NE(hooks.pptrRemap, nullptr);
    // A plain record, because the test itself releases the cache through the hook.
    ZelkorScriptCache record;
    Stream3* script = zelkor::New<Stream3>();
    WriteScript(script, &record);
    ASSERT_NE(record.serializationCommandCache.load(), nullptr);
    // The exchange takes the cache out of the record before it is freed, so the record is not left
    // pointing at it.
    hooks.freeCommandCache(record.serializationCommandCache.exchange(nullptr));
}
