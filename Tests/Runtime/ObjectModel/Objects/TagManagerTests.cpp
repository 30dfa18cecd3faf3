/*
 * Checks the tag manager's names for tags, layers and sorting layers: the built-in ones, later
 * registrations, and what reading and writing its data does to them. User tags get consecutive
 * numbers from 20000 in stored order, layers go by position, and a sorting layer's value is its
 * distance from the default layer. Reading starts from the built-in state, so nothing of the
 * previous contents remains. Expected streams are built by hand with the byte helpers, while data
 * of older or partial layouts goes through StoredTagManager and a converting read.
 */
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/TagManagerTransfer.h"

#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace objecttest;
using namespace transfertest;

namespace
{
using StringList = std::vector<std::string>;
using SortingLayers = std::vector<SortingLayerEntry>;

// A tag manager's stored layout of some version: the named string lists,
// then the named strings, then the sorting layers when there are any.
struct StoredTagManager
{
    int version = 1;
    std::vector<std::pair<std::string, StringList>> lists;
    std::vector<std::pair<std::string, std::string>> strings;
    std::optional<SortingLayers> sorting;

    // Answers the manager's own type name, the one its type tree has at the root, so that this
    // stand-alone layout can be converted into a real manager.
    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        for (auto& [name, list] : lists)
            transfer.Transfer(list, name.c_str());
        for (auto& [name, text] : strings)
            transfer.Transfer(text, name.c_str());
        // An absent optional leaves the field out of the data altogether, which is not the same as
        // storing an empty list.
        if (sorting)
            transfer.Transfer(*sorting, "m_SortingLayers");
    }
};

// The console type of the first text that starts with message; -1 if none.
int ConsoleTypeOf(const ConsoleCapture& console, const std::string& message)
{
    for (const ConsoleCapture::Entry& entry : console.Entries())
    {
        // Compares only the first characters, so text after the message does not matter; an entry
        // shorter than the message cannot match.
        if (entry.text.compare(0, message.size(), message) == 0)
            return entry.type;
    }
    return -1;
}
constexpr int kErrorConsoleType = 0;
constexpr int kPlainConsoleType = 3;

// Writes the number of names and then the names. Returning the builder lets further values be
// appended in the same expression.
ByteBuilder& StringListBytes(ByteBuilder& bytes, const StringList& names)
{
    bytes.U32(uint32_t(names.size()));
    for (const std::string& name : names)
        bytes.Text(name.c_str());
    return bytes;
}

// The order of tags, layers and sorting layers has to match the order in which the manager
// transfers them, since the stream itself carries no field names.
Bytes ManagerBytes(bool bigEndian, const StringList& tags, const StringList& layers, const SortingLayers& sorting)
{
    ByteBuilder bytes(bigEndian);
    StringListBytes(bytes, tags);
    StringListBytes(bytes, layers);
    bytes.U32(uint32_t(sorting.size()));
    for (const SortingLayerEntry& entry : sorting)
        bytes.Text(entry.name.c_str()).U32(entry.uniqueID);
    return bytes.bytes;
}

// 32 layer names, the given ones set.
StringList LayerNames(std::initializer_list<std::pair<int, const char*>> named)
{
    // Starts with 32 empty names, so layers that are not given are present but unnamed.
    StringList names(TagManager::kLayerCount);
    for (const auto& [layer, name] : named)
        names[size_t(layer)] = name;
    return names;
}

// The default stands at index 1, so values are taken relative to it: "Back" is 0 - 1 = -1 and
// "Front" is 2 - 1 = 1.
const SortingLayers kBackDefaultFront = {{"Back", 5}, {"Default", 0}, {"Front", 9}};

class TagManagerTest : public ObjectEngineTest
{
protected:
    void SetUp() override
    {
        // The engine must be running before a manager can be created, and the slot is filled last
        // so that GetTagManager finds it.
        ObjectEngineTest::SetUp();
        manager = NewManager();
        SetGameManager(kTagManager, manager);
    }

    // Makes a manager outside the slot, already in its built-in state, so a test can read into a
    // second one without disturbing the registered one.
    static TagManager* NewManager() { return static_cast<TagManager*>(CreateGameManager(kClassIDTagManager)); }

    TagManager* manager = nullptr;
};

TEST_F(TagManagerTest, ResetGivesTheBuiltInTagsLayersAndSortingLayer)
{
    EXPECT_EQ(GetTagManager(), manager);
    EXPECT_EQ(GetManagerSlotClassID(kTagManager), kClassIDTagManager);
    EXPECT_STREQ(Object::ClassIDToString(kClassIDTagManager), "TagManager");
    EXPECT_EQ(Object::GetSuperClassID(kClassIDTagManager), kClassIDGlobalGameManager);
    EXPECT_STREQ(manager->GetName(), "TagManager");
    EXPECT_TRUE(manager->IsDependencyLeaf());

    const std::pair<int, const char*> tags[] = {
        {0, "Untagged"}, {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"}, {4, ""},     {5, "MainCamera"},
        {6, "Player"},   {7, "GameController"}, {8, ""},       {19999, ""},       {20000, ""}, {-1, ""}};
    for (const auto& [tag, name] : tags)
    {
        EXPECT_EQ(manager->NameFromTag(tag), name) << tag;
        // Gaps such as tag 4 are checked in one direction only, because an empty name has no
        // number to be found by.
        if (name[0] != '\0')
        {
            EXPECT_EQ(manager->TagFromName(name), tag) << name;
        }
    }
    // Lookup is case-sensitive, as "player" shows, and -1 is the answer for a name that is not
    // there, the empty one included.
    for (const char* unknown : {"Enemy", "player", ""})
        EXPECT_EQ(manager->TagFromName(unknown), -1) << unknown;

    // Six names are given for 32 places; the language fills the others with null, which the loop
    // turns into an empty text.
    const char* const layers[TagManager::kLayerCount] = {"Default", "TransparentFX", "Ignore Raycast",
                                                         "",        "Water",         "UI"};
    for (int layer = 0; layer < TagManager::kLayerCount; ++layer)
    {
        const char* name = layers[layer] != nullptr ? layers[layer] : "";
        EXPECT_EQ(manager->NameFromLayer(unsigned(layer)), name) << layer;
        if (name[0] != '\0')
        {
            EXPECT_EQ(manager->LayerFromName(name), layer) << name;
        }
    }
    EXPECT_EQ(manager->LayerFromName(""), -1);

    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(manager->SortingLayerValueFromID(0), 0);
    EXPECT_TRUE(manager->IsValidSortingLayerID(0));
    // The default sorting layer has ID 0, while a newly constructed entry starts with 1. An entry
    // whose ID was not filled in is thus not mistaken for the default.
    EXPECT_FALSE(manager->IsValidSortingLayerID(1)) << "a new entry's ID is no layer";
    EXPECT_EQ(SortingLayerEntry().uniqueID, 1u);

    // Reset forgets everything registered since.
    manager->RegisterTag(20000, "Enemy");
    manager->RegisterLayer(8, "Ground");
    manager->Reset();
    EXPECT_EQ(manager->TagFromName("Enemy"), -1);
    EXPECT_EQ(manager->NameFromLayer(8), "");
    EXPECT_EQ(manager->TagFromName("GameController"), 7);
}

TEST_F(TagManagerTest, AnEmptyOrMistypedSlotGivesNoManager)
{
    SetGameManager(kTagManager, nullptr);
    EXPECT_EQ(GetTagManager(), nullptr);
    // The slot accepts a manager of another class, so GetTagManager has to check the type and not
    // merely whether the slot is filled.
    GameManager* other = CreateGameManager(kClassIDDelayedCallManager);
    SetGameManager(kTagManager, other);
    EXPECT_EQ(GetTagManager(), nullptr);
    SetGameManager(kTagManager, manager);
    EXPECT_EQ(GetTagManager(), manager);
}

TEST_F(TagManagerTest, LayersOutOfBoundsAreReportedAndNameNothing)
{
    ConsoleCapture console;
    for (unsigned layer : {32u, 40u, 0xFFFFFFFFu})
        EXPECT_EQ(manager->NameFromLayer(layer), "") << layer;
    manager->RegisterLayer(32, "Far");
    manager->RegisterLayer(-1, "Below");
    // Three name lookups and two registrations make five reports. The unsigned parameter turns -1
    // into 0xFFFFFFFF, so one upper bound also covers negative layers on the lookup side.
    EXPECT_EQ(console.CountOf("Layer index out of bounds"), 5u);
    EXPECT_EQ(ConsoleTypeOf(console, "Layer index out of bounds"), kErrorConsoleType);
    EXPECT_EQ(manager->LayerFromName("Far"), -1);
    EXPECT_EQ(manager->LayerFromName("Below"), -1);
}

// Names and numbers are looked up through two separate mappings, and the first entry wins in each
// on its own. A registration can therefore succeed in one direction and be turned down in the
// other, and the two directions need not agree afterwards.
TEST_F(TagManagerTest, TheFirstRegistrationOfANameOrNumberWins)
{
    ConsoleCapture console;
    // A taken name keeps its number, but the new number is named.
    manager->RegisterTag(20000, "Player");
    EXPECT_EQ(manager->TagFromName("Player"), 6);
    EXPECT_EQ(manager->NameFromTag(20000), "Player");
    // A taken number keeps its name, but the new name gives the number.
    manager->RegisterTag(7, "Boss");
    EXPECT_EQ(manager->NameFromTag(7), "GameController");
    EXPECT_EQ(manager->TagFromName("Boss"), 7);
    manager->RegisterLayer(9, "Water");
    EXPECT_EQ(manager->NameFromLayer(9), "Water");
    EXPECT_EQ(manager->LayerFromName("Water"), 4);
    manager->RegisterLayer(2, "Rays");
    EXPECT_EQ(manager->NameFromLayer(2), "Ignore Raycast");
    EXPECT_EQ(manager->LayerFromName("Rays"), 2);

    for (const char* message : {"Default GameObject Tag: Player already registered",
                                "Default GameObject Tag for name: Boss already registered",
                                "Default GameObject BitMask: Water already registered",
                                "Default GameObject BitMask for name: Rays already registered"})
    {
        EXPECT_EQ(console.CountOf(message), 1u) << message;
        // A repeated registration is logged as plain output, not as an error, since the manager
        // goes on with the first entry.
        EXPECT_EQ(ConsoleTypeOf(console, message), kPlainConsoleType) << message;
    }

    // Empty names meet silently.
    const size_t before = console.Entries().size();
    manager->RegisterTag(20001, "");
    manager->RegisterTag(20002, "");
    manager->RegisterLayer(10, "");
    manager->RegisterLayer(11, "");
    EXPECT_EQ(console.Entries().size(), before);
}

TEST_F(TagManagerTest, StreamLayoutRoundTripsInBothByteOrders)
{
    // The empty second name is skipped without using up a number: "Enemy" is 20000, "Pickup" 20001
    // and "Player" 20002.
    const StringList storedTags = {"Enemy", "", "Pickup", "Player"};
    const StringList storedLayers = LayerNames({{0, "Hacked"}, {8, "Ground"}, {9, "Water"}, {31, "Top"}});
    // What is written differs from what was stored: the built-in layers come back under their own
    // names, so "Hacked" is gone and the empty ones among them are filled.
    const StringList writtenLayers = LayerNames({{0, "Default"},
                                                 {1, "TransparentFX"},
                                                 {2, "Ignore Raycast"},
                                                 {4, "Water"},
                                                 {5, "UI"},
                                                 {8, "Ground"},
                                                 {9, "Water"},
                                                 {31, "Top"}});
    const Bytes written = ManagerBytes(false, {"Enemy", "Pickup", "Player"}, writtenLayers, kBackDefaultFront);

    for (const ByteOrderCase& c : kByteOrderCases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = ManagerBytes(c.bigEndian, storedTags, storedLayers, kBackDefaultFront);
        TagManager* read = NewManager();
        read->RegisterTag(20005, "Stale");
        ConsoleCapture console;
        // The result is the number of bytes consumed. Equality with the full size shows that no
        // field was skipped or read too far.
        ASSERT_EQ(c.read(*read, bytes, 0), bytes.size());

        // An empty name takes no number; a built-in name stays built in.
        EXPECT_EQ(read->TagFromName("Enemy"), 20000);
        EXPECT_EQ(read->TagFromName("Pickup"), 20001);
        // The number 20002 is named "Player", but the name still leads to the built-in tag 6.
        // Writing goes by number, which is why "Player" appears again in the output.
        EXPECT_EQ(read->NameFromTag(20002), "Player");
        EXPECT_EQ(read->TagFromName("Player"), 6);
        EXPECT_EQ(read->TagFromName("Stale"), -1) << "reading starts from the built-in state";
        EXPECT_EQ(console.CountOf("Default GameObject Tag: Player already registered"), 1u);

        // Built-in layers are never taken from data; a user layer may repeat
        // a built-in name.
        EXPECT_EQ(read->NameFromLayer(0), "Default");
        EXPECT_EQ(read->LayerFromName("Hacked"), -1);
        EXPECT_EQ(read->NameFromLayer(8), "Ground");
        EXPECT_EQ(read->NameFromLayer(9), "Water");
        EXPECT_EQ(read->LayerFromName("Water"), 4);
        EXPECT_EQ(console.CountOf("Default GameObject BitMask: Water already registered"), 1u);
        EXPECT_EQ(read->LayerFromName("Top"), 31);

        EXPECT_EQ(read->GetDefaultSortingLayerIndex(), 1);
        // An unknown ID such as 7 gives 0, just like the default layer, so only
        // IsValidSortingLayerID can tell the two apart.
        const std::pair<unsigned, int> values[] = {{5, -1}, {0, 0}, {9, 1}, {7, 0}};
        for (const auto& [uniqueID, value] : values)
            EXPECT_EQ(read->SortingLayerValueFromID(uniqueID), value) << uniqueID;
        EXPECT_TRUE(read->IsValidSortingLayerID(9));
        EXPECT_FALSE(read->IsValidSortingLayerID(7));

        // The output has the same bytes whichever byte order the data was read in.
        EXPECT_EQ(HexOf(WriteEntry(*read)), HexOf(written));
    }

    // Only tags 20000 to 30000 are written, in ascending order.
    Bytes bytes = written;
    TagManager* copy = NewManager();
    ConsoleCapture quiet;
    ASSERT_EQ(ReadEntry(*copy, bytes), bytes.size());
    // Both ends of the range are checked: 30000 is written, while 30001, 100 and 19999 are left
    // out. Numbers are not stored, so gaps close: "Last" follows "Player" directly and would come
    // back as 20003.
    copy->RegisterTag(30000, "Last");
    copy->RegisterTag(30001, "Beyond");
    copy->RegisterTag(100, "Odd");
    copy->RegisterTag(19999, "Below");
    EXPECT_EQ(HexOf(WriteEntry(*copy)),
              HexOf(ManagerBytes(false, {"Enemy", "Pickup", "Player", "Last"}, writtenLayers, kBackDefaultFront)));
}

TEST_F(TagManagerTest, TheDefaultSortingLayerIsAlwaysThere)
{
    struct Case
    {
        const char* name;
        SortingLayers stored;
        std::vector<std::string> names;
        int defaultIndex;
        std::vector<std::pair<unsigned, int>> values;
    };
    // When the default is missing it is put in front, which makes A and B 1 and 2. For repeated
    // IDs the first entry counts: X is at index 0 and the first entry with ID 0 at index 1, so ID
    // 4 gives 0 - 1 = -1.
    const Case cases[] = {
        {"around the default", kBackDefaultFront, {"Back", "Default", "Front"}, 1, {{5, -1}, {0, 0}, {9, 1}}},
        {"without the default", {{"A", 3}, {"B", 4}}, {"Default", "A", "B"}, 0, {{3, 1}, {4, 2}, {0, 0}}},
        {"none", {}, {"Default"}, 0, {{0, 0}, {1, 0}}},
        {"repeated IDs", {{"X", 4}, {"Y", 0}, {"Z", 4}, {"W", 0}}, {"X", "Y", "Z", "W"}, 1, {{4, -1}, {0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = ManagerBytes(false, {}, {}, c.stored);
        // The same manager is read again for each case, so layers left over from the case before
        // would show up in the names.
        ASSERT_EQ(ReadEntry(*manager, bytes), bytes.size());
        std::vector<std::string> names;
        for (const SortingLayerEntry& entry : manager->GetSortingLayers())
            names.push_back(entry.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), c.defaultIndex);
        for (const auto& [uniqueID, value] : c.values)
            EXPECT_EQ(manager->SortingLayerValueFromID(uniqueID), value) << uniqueID;
    }
}

TEST_F(TagManagerTest, LayerListsOfOtherLengths)
{
    // A short list names the user layers it holds; the others stay
    // unnamed. Names beyond layer 31 are ignored.
    StringList shortList = LayerNames({{8, "Ground"}, {9, "Sky"}});
    // LayerNames gives 32 entries; cutting to 10 keeps indices 0 to 9, so "Sky" at 9 is the last
    // one that the data holds.
    shortList.resize(10);
    Bytes shortBytes = ManagerBytes(false, {}, shortList, {});
    ASSERT_EQ(ReadEntry(*manager, shortBytes), shortBytes.size());
    EXPECT_EQ(manager->LayerFromName("Sky"), 9);
    EXPECT_EQ(manager->NameFromLayer(10), "");
    EXPECT_EQ(manager->LayerFromName(""), -1) << "no unnamed layer was registered";
    EXPECT_EQ(manager->NameFromLayer(2), "Ignore Raycast");

    StringList longList = LayerNames({{31, "Top"}});
    longList.resize(40);
    longList[35] = "Beyond";
    Bytes longBytes = ManagerBytes(false, {}, longList, {});
    ASSERT_EQ(ReadEntry(*manager, longBytes), longBytes.size());
    EXPECT_EQ(manager->LayerFromName("Top"), 31);
    EXPECT_EQ(manager->LayerFromName("Beyond"), -1);
    // "Sky" came from the first read and must be gone, although the second list has an unnamed
    // entry at that position.
    EXPECT_EQ(manager->LayerFromName("Sky"), -1);
}

TEST_F(TagManagerTest, CorruptDataLeavesAUsableManager)
{
    Bytes valid = ManagerBytes(false, {"Enemy"}, LayerNames({{8, "Ground"}}), kBackDefaultFront);
    Bytes cut = valid;
    // Six bytes are more than the 4-byte ID at the end, so the cut falls inside the last sorting
    // layer. Tags and layers come earlier and are complete, which is why "Enemy" still gets 20000.
    cut.resize_uninitialized(valid.size() - 6);
    struct Case
    {
        const char* name;
        Bytes bytes;
        int enemyTag;
    };
    Case cases[] = {
        {"huge count", ByteBuilder().U32(0x7FFFFFFF).Text("Enemy").bytes, -1},
        {"cut in the sorting layers", cut, 20000},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        // The largest size_t value marks a failed read. The checks after it show that the built-in
        // names and a default sorting layer are in place even so.
        EXPECT_EQ(ReadEntry(*manager, c.bytes), size_t(-1));
        EXPECT_EQ(manager->TagFromName("Enemy"), c.enemyTag);
        EXPECT_EQ(manager->TagFromName("Player"), 6);
        EXPECT_EQ(manager->NameFromLayer(2), "Ignore Raycast");
        const SortingLayers& layers = manager->GetSortingLayers();
        // An assertion, because the next line indexes with this value. The cast turns a negative
        // index into a huge number, so one comparison covers both bounds.
        ASSERT_LT(size_t(manager->GetDefaultSortingLayerIndex()), layers.size());
        EXPECT_EQ(layers[size_t(manager->GetDefaultSortingLayerIndex())].uniqueID, 0u);
        EXPECT_LE(layers.size(), 3u);
    }
}

TEST_F(TagManagerTest, TypeTreeOfVersion2)
{
    // Both lists of strings take the same form.
    auto stringList = [](const std::string& name)
    {
        // Each text holds depth, name, type, byte size, flags and version of one node; the size is
        // -1 where the length varies. Only the top name differs between tags and layers.
        return std::vector<std::string>{
            "1 " + name + " vector -1 0x8800 v1",
            "2 Array Array -1 0x8800 v1 array",
            "3 size int 4 0x800 v1",
            "3 data string -1 0x8800 v1",
            "4 Array Array -1 0x4800 v1 array",
            "5 size int 4 0x800 v1",
            "5 data char 1 0x800 v1",
        };
    };
    std::vector<std::string> expected = {"0 Base TagManager -1 0x8000 v2"};
    for (const char* list : {"tags", "layers"})
    {
        const std::vector<std::string> nodes = stringList(list);
        expected.insert(expected.end(), nodes.begin(), nodes.end());
    }
    // These nodes are written out because their flags lack the 0x800 bit that the tag and layer
    // nodes carry, so the helper above does not fit.
    expected.insert(expected.end(), {
                                        "1 m_SortingLayers vector -1 0x8000 v1",
                                        "2 Array Array -1 0x8000 v1 array",
                                        "3 size int 4 0x0 v1",
                                        "3 data SortingLayerEntry -1 0x8000 v1",
                                        "4 name string -1 0x8000 v1",
                                        "5 Array Array -1 0x4000 v1 array",
                                        "6 size int 4 0x0 v1",
                                        "6 data char 1 0x0 v1",
                                        "4 uniqueID unsigned int 4 0x0 v1",
                                    });
    EXPECT_EQ(TreeOf(*manager), expected);
}

TEST_F(TagManagerTest, Version1DataNamesEachLayerField)
{
    StoredTagManager stored;
    stored.version = 1;
    stored.lists = {{"tags", {"Enemy"}}};
    // In this layout a layer's number is part of its field name: "User Layer 8" becomes layer 8.
    // The built-in field is present too, but its text must not replace "TransparentFX".
    stored.strings = {{"Builtin Layer 1", "Hacked"}, {"User Layer 8", "Ground"}, {"User Layer 30", "Sky"}};
    manager->Reset();
    convertingtest::ConvertIntoObject(stored, *manager);

    EXPECT_EQ(manager->TagFromName("Enemy"), 20000);
    EXPECT_EQ(manager->NameFromLayer(1), "TransparentFX");
    EXPECT_EQ(manager->LayerFromName("Hacked"), -1);
    EXPECT_EQ(manager->LayerFromName("Ground"), 8);
    EXPECT_EQ(manager->LayerFromName("Sky"), 30);
    EXPECT_EQ(manager->LayerFromName(""), -1) << "layers not in the data register nothing";
    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, FieldsMissingFromVersion2DataRegisterNothing)
{
    // Registered beforehand to show that a missing tag list still clears the old tags instead of
    // leaving them as they were.
    manager->RegisterTag(20000, "Old");
    StoredTagManager stored;
    stored.version = 2;
    stored.sorting = SortingLayers{{"Front", 9}};
    convertingtest::ConvertIntoObject(stored, *manager);
    EXPECT_EQ(manager->TagFromName("Old"), -1);
    EXPECT_EQ(manager->NameFromTag(20000), "");
    EXPECT_EQ(manager->LayerFromName(""), -1);
    // The stored list has no default, so one is put in front at index 0, and "Front" at index 1
    // gets the value 1.
    EXPECT_EQ(manager->SortingLayerValueFromID(9), 1);

    StoredTagManager layersOnly;
    layersOnly.version = 2;
    layersOnly.lists = {{"layers", LayerNames({{12, "Glass"}})}};
    // Converted into the same manager, which still holds "Front" from the step before; only a
    // single remaining sorting layer proves that it was dropped.
    convertingtest::ConvertIntoObject(layersOnly, *manager);
    EXPECT_EQ(manager->LayerFromName("Glass"), 12);
    EXPECT_EQ(manager->GetSortingLayers().size(), 1u) << "absent sorting layers: the default alone";
}
} // namespace
