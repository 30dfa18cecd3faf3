#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/Store/StoreKit.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace storekit;

// Writes what the store told it, with the thread it came on.
class Recorder final : public TransactionObserver
{
public:
    // Writes one line per transaction: product, identifier, state, and the error code only when it
    // is not zero. A cancelled second payment reads "update coins T2 2 code 2".
    void UpdatedTransactions(const std::vector<Transaction>& transactions) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Transaction& t : transactions)
            m_Lines.push_back("update " + t.productIdentifier + " " + t.transactionIdentifier + " " +
                              std::to_string(t.state) + (t.errorCode ? " code " + std::to_string(t.errorCode) : ""));
        // One update delivered on the constructing thread turns this false for good.
        m_OffCaller = m_OffCaller && std::this_thread::get_id() != m_Caller;
    }
    void RemovedTransactions(const std::vector<Transaction>& transactions) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Transaction& t : transactions)
            m_Lines.push_back("removed " + t.transactionIdentifier);
    }
    void RestoreCompletedTransactionsFinished() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Lines.push_back("restore finished");
    }
    void RestoreCompletedTransactionsFailed(const std::string& error) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Lines.push_back("restore failed " + error);
    }
    // Waits before taking the lock: the worker's callbacks need the same mutex, so waiting while
    // holding it could block forever. The swap empties the record, so each call returns only what
    // came since the last one.
    std::vector<std::string> Take()
    {
        control::WaitIdle();
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> lines;
        lines.swap(m_Lines);
        return lines;
    }
    // What was delivered so far, without waiting for the worker.
    std::vector<std::string> Heard()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines;
    }
    // Starts out true, so it means something only after updates have been recorded. Call it after
    // Take, when the worker is idle.
    bool OffCaller() const { return m_OffCaller; }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    // Taken at construction, so a Recorder has to be made on the thread that will call the store.
    std::thread::id m_Caller = std::this_thread::get_id();
    bool m_OffCaller = true;
};

Product MakeProduct(const std::string& id)
{
    return {id, "Title " + id, "About " + id, "0.99", "$", "USD", "$0.99", "US"};
}

class StoreKitTest : public ::testing::Test
{
protected:
    // The reset comes first so that the catalogue and the observer are set on an empty store.
    void SetUp() override
    {
        control::Reset();
        control::SetCatalogue({MakeProduct("coins"), MakeProduct("noads")});
        AddTransactionObserver(&recorder);
    }
    void TearDown() override
    {
        // The store was given a pointer to the recorder, so it must be unregistered before the
        // fixture destroys it.
        RemoveTransactionObserver(&recorder);
        control::Reset();
    }
    // As a member it exists before SetUp runs and outlives TearDown, so both resets work on the
    // temporary data root.
    TemporaryDataRoot root;
    Recorder recorder;
};

TEST_F(StoreKitTest, ProductRequestsSplitTheCatalogueFromUnknownIdentifiers)
{
    std::vector<Product> products;
    std::vector<std::string> invalid;
    // Starts with a text the store would not send, so the later comparison with "" proves the
    // completion ran.
    std::string error = "unset";
    // Products come back in the order asked for, noads before coins, although the catalogue lists
    // them the other way round. "ghost" is asked for twice and reported once.
    RequestProducts({"noads", "ghost", "coins", "ghost"},
                    [&](const std::vector<Product>& p, const std::vector<std::string>& i, const std::string& e)
                    {
                        products = p;
                        invalid = i;
                        error = e;
                    });
    control::WaitIdle();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].productIdentifier, "noads");
    EXPECT_EQ(products[1].formattedPrice, "$0.99");
    EXPECT_EQ(invalid, std::vector<std::string>{"ghost"});
    EXPECT_EQ(error, "");

    control::FailNextProductRequest("offline");
    RequestProducts({"coins"},
                    [&](const std::vector<Product>& p, const std::vector<std::string>&, const std::string& e)
                    {
                        products = p;
                        error = e;
                    });
    // The completion writes to locals by reference, so the wait must come before they are read or
    // go out of scope.
    control::WaitIdle();
    // The list still held two products from the first request, so an empty one shows that the
    // failure delivered no products.
    EXPECT_TRUE(products.empty());
    EXPECT_EQ(error, "offline");
}

TEST_F(StoreKitTest, VerdictsMoveTheOldestOpenTransactionOnTheWorker)
{
    AddPayment("coins", 2);
    EXPECT_TRUE(control::Approve("coins"));
    // T1 is approved but not finished, so two coins transactions now exist. Cancel must pass over
    // the closed T1 and move T2.
    AddPayment("coins", 1);
    EXPECT_TRUE(control::Cancel("coins"));
    AddPayment("noads", 1);
    // A deferred transaction (state 4) is still open, which is why the Fail that follows finds T3.
    EXPECT_TRUE(control::Defer("noads"));
    EXPECT_TRUE(control::Fail("noads", 5, "declined"));
    EXPECT_FALSE(control::Approve("noads")); // nothing open any more
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"update coins T1 0", "update coins T1 1", "update coins T2 0",
                                                         "update coins T2 2 code 2", "update noads T3 0",
                                                         "update noads T3 4", "update noads T3 2 code 5"}));
    EXPECT_TRUE(recorder.OffCaller());
    // The journal notes a verdict even when it was refused: the last approval matched no open
    // transaction.
    EXPECT_EQ(control::Journal().back(), "approve noads");
}

TEST_F(StoreKitTest, FinishRemovesOnlyClosedTransactions)
{
    AddPayment("coins", 1);
    FinishTransaction("T1"); // still purchasing
    control::Approve("coins");
    FinishTransaction("T1");
    // An unknown identifier is ignored. Of the three finishes only the one made after the approval
    // produces a "removed" line.
    FinishTransaction("T9");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"update coins T1 0", "update coins T1 1", "removed T1"}));
    EXPECT_TRUE(Transactions().empty());
}

TEST_F(StoreKitTest, UnfinishedTransactionsComeBackToTheFirstObserverAfterARestart)
{
    AddPayment("coins", 1);
    control::Approve("coins");
    AddPayment("noads", 1);
    control::Approve("noads");
    // T2 is finished and T1 is not, so only T1 may come back after the restart.
    FinishTransaction("T2");
    // Drains the record and lets the worker finish before the store is restarted.
    recorder.Take();

    RemoveTransactionObserver(&recorder);
    control::Restart();
    Recorder second;
    AddTransactionObserver(&second);
    Recorder third;
    AddTransactionObserver(&third);
    // The kept transaction goes to the observer added first; the one added after it hears nothing
    // of it.
    EXPECT_EQ(second.Take(), std::vector<std::string>{"update coins T1 1"});
    EXPECT_TRUE(third.Take().empty());
    // Identifiers keep counting across starts.
    control::SetCatalogue({MakeProduct("coins")});
    AddPayment("coins", 1);
    // T2 is gone from the store, but its number is not used again: the new payment becomes T3.
    EXPECT_EQ(second.Take(), std::vector<std::string>{"update coins T3 0"});
    // Both recorders are locals, so they must be unregistered before this function returns.
    RemoveTransactionObserver(&second);
    RemoveTransactionObserver(&third);
}

TEST_F(StoreKitTest, RestoreReportsEveryOwnedProductThenTheEnd)
{
    AddPayment("noads", 1);
    control::Approve("noads");
    FinishTransaction("T1");
    recorder.Take();
    RestoreCompletedTransactions();
    // The finished purchase still counts as owned. Restoring reports it as a new transaction, T2
    // in state 3, and the end marker comes last.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"update noads T2 3", "restore finished"}));
    control::FailNextRestore("signed out");
    RestoreCompletedTransactions();
    // A failed restore sends the error alone, with neither transactions nor the finished line.
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"restore failed signed out"});
}

TEST_F(StoreKitTest, AKeptStateLineThatDoesNotReadIsSkipped)
{
    control::Reset();
    ASSERT_TRUE(PlatformEnsureDataRoot());
    std::filesystem::create_directories(PlatformGetDataRoot() + "/Store");
    // Fields are separated by tabs. Only the T5 line reads: T6 has state 99, the next line lacks
    // fields, and the last is no record at all. The stream is a temporary, so the file is closed
    // before Restart loads it.
    std::ofstream(PlatformGetDataRoot() + "/Store/state.txt")
        << "next\t7\ntxn\tcoins\tT5\t1\t1\t0\t\ntxn\tbad\tT6\t99\t1\t0\t\ntxn\tshort\ngarbage\n";
    control::Restart();
    std::vector<Transaction> kept = Transactions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].transactionIdentifier, "T5");
    AddPayment("coins", 1);
    // The number comes from the "next" line, 7, not from the highest kept identifier plus one.
    EXPECT_EQ(Transactions().back().transactionIdentifier, "T7");
}

// The stand-in store of the player setting, over the run loop's clock.
class StandInTest : public StoreKitTest
{
protected:
    void SetUp() override
    {
        RunLoop::Reset();
        StoreKitTest::SetUp();
    }
    void TearDown() override
    {
        GetStandardUserDefaults().DeleteAll();
        StoreKitTest::TearDown();
        RunLoop::Reset();
    }
    // A start with the setting (none for an empty text), the recorder observing.
    void Start(const std::string& setting)
    {
        // The setting takes effect at a start, so it is written before Restart. The recorder is
        // added again afterwards, which puts its journal line behind the one about the setting.
        RemoveTransactionObserver(&recorder);
        if (setting.empty())
            GetStandardUserDefaults().DeleteKey(kStandInSetting);
        else
            GetStandardUserDefaults().SetString(kStandInSetting, setting);
        control::Restart();
        AddTransactionObserver(&recorder);
    }
    static void Frames(int n)
    {
        // Moving the clock only makes work due; the turn that follows runs it.
        RunLoop::AdvanceVirtualRefreshes(n);
        RunLoop::RunOneTurn();
    }
};

TEST_F(StandInTest, APaymentGetsTheSettingsVerdictAfterItsFramesDeliveredBeforeTheCallReturns)
{
    struct Case
    {
        const char* setting;
        const char* verdict;
    };
    for (const Case& c : {Case{"approve,30", "update pack T1 1"}, Case{"cancel,30", "update pack T1 2 code 2"},
                          Case{"fail,30", "update pack T1 2"}})
    {
        SCOPED_TRACE(c.setting);
        // Resetting in each round makes the numbering begin at T1 again, as the expected lines
        // require.
        control::Reset();
        Start(c.setting);
        AddPayment("pack", 1);
        EXPECT_EQ(recorder.Heard(), std::vector<std::string>{"update pack T1 0"});
        // With a delay of 30, frame 29 must still show one line and frame 30 brings the verdict.
        // Heard is used because Take would wait and empty the record.
        Frames(29);
        EXPECT_EQ(recorder.Heard().size(), 1u);
        Frames(1);
        EXPECT_EQ(recorder.Heard(), (std::vector<std::string>{"update pack T1 0", c.verdict}));
        recorder.Take();
    }
}

TEST_F(StandInTest, EveryProductAskedForIsKnownAndARestartDropsAScheduledVerdict)
{
    Start("approve,0");
    EXPECT_EQ(control::Journal().front(), "stand-in approve after 0");
    control::SetCatalogue({MakeProduct("coins")});
    std::vector<Product> products;
    std::vector<std::string> invalid;
    RequestProducts({"coins", "store.gems.small"},
                    [&](const std::vector<Product>& p, const std::vector<std::string>& i, const std::string&)
                    {
                        products = p;
                        invalid = i;
                    });
    ASSERT_EQ(products.size(), 2u) << "answered before the call returns";
    EXPECT_EQ(products[0].localizedTitle, "Title coins") << "the catalogue's own product stays";
    EXPECT_EQ(products[1].productIdentifier, "store.gems.small");
    EXPECT_EQ(products[1].formattedPrice, "$0.99");
    EXPECT_TRUE(invalid.empty());

    AddPayment("coins", 1);
    RemoveTransactionObserver(&recorder);
    // Even a delay of 0 needs a turn of the run loop. None has run since the payment, so the
    // verdict is still pending when the store restarts.
    control::Restart();
    AddTransactionObserver(&recorder);
    recorder.Take();
    Frames(10);
    ASSERT_EQ(Transactions().size(), 1u);
    EXPECT_EQ(Transactions()[0].state, kPurchasing) << "the verdict of the earlier start is dropped";
}

TEST_F(StandInTest, AnAbsentOrMalformedSettingLeavesTheStoreWaitingForItsControl)
{
    // Apart from the empty text, which stands for no setting, each entry breaks one rule: a
    // missing part, a capital letter, an unsupported verdict, a negative or too large count, a
    // trailing space, an extra part, or a hexadecimal number.
    for (const char* setting : {"", "approve", "approve,", ",30", "Approve,30", "defer,30", "approve,-1",
                                "approve,36001", "approve,3 ", "approve,1,2", "approve,0x1"})
    {
        SCOPED_TRACE(setting);
        control::Reset();
        Start(setting);
        const std::vector<std::string> journal = control::Journal();
        // An absent setting is not an error, so the journal begins with the observer and holds no
        // refusal before it.
        if (*setting)
            EXPECT_EQ(journal.front(), "stand-in setting refused");
        else
            EXPECT_EQ(journal.front(), "addObserver");
        std::vector<std::string> invalid;
        RequestProducts({"ghost"}, [&](const std::vector<Product>&, const std::vector<std::string>& i,
                                       const std::string&) { invalid = i; });
        AddPayment("coins", 1);
        // Runs past 36001 frames, so a verdict from that entry would show up if the setting were
        // wrongly accepted.
        Frames(40000);
        control::WaitIdle();
        EXPECT_EQ(invalid, std::vector<std::string>{"ghost"});
        EXPECT_EQ(Transactions().back().state, kPurchasing);
    }
    control::Reset();
    // 36000 is the largest delay accepted, one below the refused 36001.
    Start("cancel,36000");
    AddPayment("coins", 1);
    Frames(36000);
    EXPECT_EQ(Transactions().back().state, kFailed) << "the bounds are frame counts the setting may hold";
}

} // namespace
