/*
 * Checks the key-value store component, its base class without a cloud, a small slot state and the
 * cloud layer underneath. The component's requests are routines that the tests step by hand: the
 * first step yields, and the second ends the routine and reports through a callback. Record turns
 * each report into text in s_Results, which Run cuts into one list per frame. The cloud layer is
 * process-wide, so it is reset before and after each test. The last test uses that layer directly
 * and plays the remote side itself.
 */
#include "Game/Services/Cloud/CloudKeyValueStore.h"
#include "Game/Services/Cloud/CloudSlotState.h"
#include "Libraries/Plugins/iOS/DravikCloud/DravikCloud.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Cloud/CloudStore.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Dravik;
using System::String;
using Routine = System::Collections::IEnumerator;

// Static because the callbacks are bound to plain functions, which have no fixture to write to.
std::vector<std::string> s_Results;

void Record(bool success, String* value)
{
    // A null value shows as "<null>" and an empty one as "[]", so an expected "[]" also proves
    // that the value is not null.
    s_Results.push_back(std::string(success ? "true" : "false") + " [" + (value ? value->ToUtf8() : "<null>") + "]");
}

class CloudStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        // The layer and the shared instance are reset before the instance is fetched, so each test
        // starts with an empty store and no handlers from an earlier one.
        cloudstore::control::Reset();
        CloudKeyValueStoreBase::ResetForTests();
        s_Results.clear();
        store = static_cast<CloudKeyValueStore*>(CloudKeyValueStoreBase::GetInstance());
        // One callback serves all five events, so a result does not tell which event it came from.
        // Tests therefore run one request at a time.
        auto* callback = CloudKeyValueStoreBase::ResultCallback::Bind(&Record);
        store->onIsAvailableDone += callback;
        store->onHasKeyDone += callback;
        store->onSetStringDone += callback;
        store->onGetStringDone += callback;
        store->onRemoveKeyDone += callback;
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        cloudstore::control::Reset();
    }

    // Runs a routine as the scheduler does, a MoveNext a frame, and gives
    // the results reported after each frame.
    static std::vector<std::vector<std::string>> Run(Routine* routine)
    {
        std::vector<std::vector<std::string>> frames;
        // Leftovers from earlier calls would otherwise be counted in the first frame.
        s_Results.clear();
        while (routine->MoveNext())
        {
            frames.push_back(s_Results);
            s_Results.clear();
        }
        // The step that ends the routine is a frame as well, so one yield gives two lists. An
        // empty list followed by a filled one means the report came a frame after the request.
        frames.push_back(s_Results);
        s_Results.clear();
        return frames;
    }

    TemporaryDataRoot root;
    CloudKeyValueStore* store = nullptr;
};

using Frames = std::vector<std::vector<std::string>>;

TEST_F(CloudStoreTest, RoutinesReportAFrameLater)
{
    EXPECT_TRUE(zelkor::Is<CloudKeyValueStore>(store));
    EXPECT_EQ(CloudKeyValueStoreBase::GetInstance(), store);
    // A missing key reports an empty text, not null.
    EXPECT_EQ(Run(store->GetStringAsync(ZSTR("absent"))), (Frames{{}, {"false []"}}));
    EXPECT_EQ(Run(store->SetStringAsync(ZSTR("save.json"), ZSTR("{\"coins\":5}"))), (Frames{{}, {"true []"}}));
    // One entry, "save", for both spellings; the set reached the remote side.
    EXPECT_EQ(cloudstore::control::RemoteValue("save"), std::optional<std::string>("{\"coins\":5}"));
    // Folder and extension are both dropped from the key, so this reads what was written as
    // "save.json".
    EXPECT_EQ(Run(store->GetStringAsync(ZSTR("folder/save.txt"))), (Frames{{}, {"true [{\"coins\":5}]"}}));
    EXPECT_EQ(Run(store->HasKeyAsync(ZSTR("save"))), (Frames{{}, {"true []"}}));
    EXPECT_EQ(Run(store->IsAvailableAsync()), (Frames{{}, {"true []"}}));
    // Removal reports the value that was removed. Doing it again finds nothing and reports false.
    EXPECT_EQ(Run(store->RemoveKeyAsync(ZSTR("save.txt"))), (Frames{{}, {"true [{\"coins\":5}]"}}));
    EXPECT_EQ(Run(store->RemoveKeyAsync(ZSTR("save.txt"))), (Frames{{}, {"false []"}}));
    EXPECT_EQ(Run(store->HasKeyAsync(ZSTR("save"))), (Frames{{}, {"false []"}}));
}

TEST_F(CloudStoreTest, EmptyValuesAndUnavailableStore)
{
    ASSERT_TRUE(store->SetString(ZSTR("empty"), String::Empty()));
    String* value = ZSTR("untouched");
    // A stored empty value answers false just like a missing key. The difference is in the
    // argument: it is overwritten with the empty text here, but left untouched for the missing
    // key.
    EXPECT_FALSE(store->GetString(ZSTR("empty"), value));
    EXPECT_EQ(value->ToUtf8(), "");
    value = ZSTR("untouched");
    EXPECT_FALSE(store->GetString(ZSTR("absent"), value));
    EXPECT_EQ(value->ToUtf8(), "untouched");
    // RemoveKey reads the value only for a caller that passed one.
    ASSERT_TRUE(store->SetString(ZSTR("k"), ZSTR("v")));
    String* none = nullptr;
    // The removal succeeds all the same, and the null stays null.
    EXPECT_TRUE(store->RemoveKey(ZSTR("k"), none));
    EXPECT_EQ(none, nullptr);

    // The player signs out: every later call answers false, writes included.
    ASSERT_TRUE(store->SetString(ZSTR("k"), ZSTR("v")));
    cloudstore::control::SetAvailable(false);
    EXPECT_FALSE(store->HasKey(ZSTR("k")));
    EXPECT_FALSE(store->IsAvailable());
    EXPECT_FALSE(store->SetString(ZSTR("k"), ZSTR("w")));
    // The routine keeps its timing when the store is out of reach: the failure still comes a frame
    // later.
    EXPECT_EQ(Run(store->GetStringAsync(ZSTR("k"))), (Frames{{}, {"false []"}}));
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty()); // only the version check logs
}

TEST_F(CloudStoreTest, BelowTheMinimumOSEveryCheckFailsAndWarns)
{
    fakescene::Get().operatingSystem = "iPhone OS 4.3";
    // The plug-in's store is supported even while it cannot be reached.
    EXPECT_TRUE(store->IsSupported());
    EXPECT_FALSE(store->IsAvailable());
    EXPECT_FALSE(store->SetString(ZSTR("k"), ZSTR("v")));
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    // IsAvailable and SetString each check the version and warn once; IsSupported adds no line.
    ASSERT_EQ(lines.size(), 2u);
    // The version is written with four parts, so 4.3 becomes 4.3.0.0.
    EXPECT_EQ(lines[0], "[CloudKeyValueStore]-Warning-The cloud store needs a newer OS than 4.3.0.0");
    // An OS text the version parser cannot read: no version, no store, no warning.
    for (const char* text : {"unknown", "iPhone OS x.y"})
    {
        fakescene::Get().operatingSystem = text;
        EXPECT_FALSE(store->IsAvailable()) << text;
    }
    // "unknown" leaves no line at all, so an OS text without a version is passed over silently.
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries().size(), 1u); // the parser's own line for "x.y"
    fakescene::Get().operatingSystem = "iPhone OS 9.0";
    // The OS text is read again on each check, so the same instance becomes available without
    // being recreated.
    EXPECT_TRUE(store->IsAvailable());
}

TEST_F(CloudStoreTest, BaseClassFailsEveryOperation)
{
    auto* base = zelkor::New<CloudKeyValueStoreBase>();
    // Only two of the events get a handler, so the HasKey routine below can show what happens
    // without one.
    base->onGetStringDone += CloudKeyValueStoreBase::ResultCallback::Bind(&Record);
    base->onRemoveKeyDone += CloudKeyValueStoreBase::ResultCallback::Bind(&Record);
    EXPECT_FALSE(base->IsAvailable());
    EXPECT_FALSE(base->IsSupported());
    // Failure keeps the same timing as a real store, so callers need no special case for a
    // platform without a cloud.
    EXPECT_EQ(Run(base->GetStringAsync(ZSTR("k"))), (Frames{{}, {"false []"}}));
    EXPECT_EQ(Run(base->RemoveKeyAsync(ZSTR("k"))), (Frames{{}, {"false []"}}));
    EXPECT_EQ(Run(base->HasKeyAsync(ZSTR("k"))), (Frames{{}, {}})); // no handler: nothing invoked
}

void RecordSecond(bool success, String* value)
{
    // Unlike Record this needs a value that is not null. The base class meets that by reporting an
    // empty text.
    s_Results.push_back(std::string("second ") + (success ? "true" : "false") + " [" + value->ToUtf8() + "]");
}

TEST_F(CloudStoreTest, WithoutACloudEveryRequestFailsOnceAFrameLaterUnlessStopped)
{
    auto* base = zelkor::New<CloudKeyValueStoreBase>();
    // Multicast: the targets in the order they were added.
    base->onIsAvailableDone += CloudRequestCallback::Bind(&Record);
    base->onIsAvailableDone += CloudRequestCallback::Bind(&RecordSecond);
    base->onHasKeyDone += CloudRequestCallback::Bind(&Record);
    Routine* routine = base->IsAvailableAsync();
    s_Results.clear();
    EXPECT_TRUE(routine->MoveNext()); // the request's own frame: nothing yet
    EXPECT_TRUE(s_Results.empty());
    EXPECT_FALSE(routine->MoveNext());
    // Both targets are called in the single step that ends the routine.
    EXPECT_EQ(s_Results, (std::vector<std::string>{"false []", "second false []"}));
    s_Results.clear();
    EXPECT_FALSE(routine->MoveNext()); // done is final: no second reply
    EXPECT_TRUE(s_Results.empty());

    // Stopped within the request's frame: the routine is never stepped again.
    Routine* stopped = base->HasKeyAsync(ZSTR("k"));
    EXPECT_TRUE(stopped->MoveNext());
    // Dropping the routine stands for stopping it. It reports only from a step, so without one no
    // result can come.
    stopped = nullptr;
    EXPECT_TRUE(s_Results.empty());
}

TEST_F(CloudStoreTest, SlotStateStartsClearAndResetsToTheFirstFlag)
{
    auto* slot = zelkor::New<CloudSlotState>();
    EXPECT_FALSE(slot->firstFlag);
    EXPECT_FALSE(slot->secondFlag);
    EXPECT_EQ(slot->text->ToUtf8(), "");
    slot->secondFlag = true;
    slot->text = ZSTR("saved");
    slot->Reset();
    // Reset does not restore the state of a new slot: the first flag is false at the start but
    // true after a reset.
    EXPECT_TRUE(slot->firstFlag);
    EXPECT_FALSE(slot->secondFlag);
    EXPECT_EQ(slot->text->ToUtf8(), "");
}

TEST_F(CloudStoreTest, LayerKeepsALocalCopyAndTakesRemoteChanges)
{
    std::vector<std::string> notes;
    // Writes the reason's number followed by the keys, such as "0 save".
    cloudstore::AddObserver(
        [&notes](cloudstore::ChangeReason reason, const std::vector<std::string>& keys)
        {
            std::string note = std::to_string(static_cast<int>(reason));
            for (const std::string& key : keys)
                note += " " + key;
            notes.push_back(note);
        });
    ASSERT_TRUE(cloudstore::SetString("save", "tab\there\nline\\"));
    ASSERT_TRUE(cloudstore::Synchronize());
    cloudstore::control::Restart();
    // The value survives the restart from the local copy, with tab, line break and backslash
    // unchanged.
    EXPECT_EQ(cloudstore::GetString("save"), std::optional<std::string>("tab\there\nline\\"));

    // Another device: a change and a removal arrive at the next synchronisation.
    cloudstore::AddObserver(
        [&notes](cloudstore::ChangeReason reason, const std::vector<std::string>& keys)
        { notes.push_back(std::to_string(static_cast<int>(reason)) + " #" + std::to_string(keys.size())); });
    // Changes made on the remote side wait there; the local value stays as it was until
    // Synchronize is called.
    cloudstore::control::RemoteChange("save", std::string("other"));
    cloudstore::control::RemoteChange("gone", std::nullopt);
    EXPECT_EQ(cloudstore::GetString("save"), std::optional<std::string>("tab\there\nline\\"));
    ASSERT_TRUE(cloudstore::Synchronize());
    EXPECT_EQ(cloudstore::GetString("save"), std::optional<std::string>("other"));
    // A single line, so only the observer added after the restart is heard. It counts two keys,
    // because the removal of "gone" is reported although that key was never set here.
    EXPECT_EQ(notes, (std::vector<std::string>{"0 #2"}));

    notes.clear();
    cloudstore::control::SetQuotaBytes(8);
    // The value has 15 characters against a quota of 8. The write is refused, and the observer
    // hears of it with reason 2 and the one key.
    EXPECT_FALSE(cloudstore::SetString("big", "more than eight"));
    EXPECT_EQ(notes, (std::vector<std::string>{"2 #1"}));

    notes.clear();
    cloudstore::control::RemoteChange("theirs", std::string("1"));
    cloudstore::control::ChangeAccount();
    // Changing the account brings in the remote value at once, without a call to Synchronize.
    EXPECT_EQ(cloudstore::GetString("theirs"), std::optional<std::string>("1"));
    EXPECT_EQ(notes, (std::vector<std::string>{"3 #2"}));
    const std::vector<std::string> journal = cloudstore::TakeJournal();
    // Checked first because the loop below would pass on an empty journal without proving
    // anything.
    EXPECT_FALSE(journal.empty());
    for (const std::string& entry : journal)
        EXPECT_EQ(entry.find("other"), std::string::npos) << "values stay out of the journal";
}

} // namespace
