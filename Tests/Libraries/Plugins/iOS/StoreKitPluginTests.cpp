/*
 * Drives the store plug-in's C-style calls against a controllable store and checks what it posts
 * back, what it logs and what stays in the queue. The store works on its own thread, so posted
 * messages land in one mutex-guarded list, and a test drains that list after waiting for the
 * worker to fall idle. The fixture resets both the store and the plug-in around each test, which
 * is why transaction identifiers start again at T1. A purchase needs an order of calls:
 * initialise, request the product, wait for the reply, purchase, wait again, then let the store
 * approve, fail or defer it.
 */
#include "Libraries/Plugins/iOS/DravikStoreKit/DravikStoreKit.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Store/StoreKit.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace
{

std::mutex g_PostedMutex;
std::vector<std::string> g_Posted; // "method argument", from the store's worker

// Joins method and argument with one space, so a message with an empty argument ends in a space,
// as in "OnRestoreTransactionsFinished ". Expected texts have to keep that space.
void Capture(const char* object, const char* method, const char* argument)
{
    std::lock_guard<std::mutex> lock(g_PostedMutex);
    EXPECT_STREQ(object, "DravikStoreKitManager");
    g_Posted.push_back(std::string(method) + " " + argument);
}

// Derives the texts from the identifier, so replies can be written out by hand: "coins" gives
// "Title coins" and "About coins". The order of the eight values is also their order in a "P" row
// of the product reply.
storekit::Product MakeProduct(const std::string& id)
{
    return {id, "Title " + id, "About " + id, "0.99", "$", "USD", "$0.99", "US"};
}

class StoreKitPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storekit::control::Reset();
        DravikPlugins::ResetStoreKitForTests();
        DravikPlugins::SetStoreKitMessageSink(&Capture);
        // g_Posted outlives the fixture, so lines left by an earlier test are thrown away here.
        Posts();
        storekit::control::SetCatalogue({MakeProduct("coins"), MakeProduct("noads")});
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        // The sink goes before the two resets, so Capture is no longer the receiver while they
        // run.
        DravikPlugins::SetStoreKitMessageSink(nullptr);
        DravikPlugins::ResetStoreKitForTests();
        storekit::control::Reset();
    }
    // Waits for the worker and answers what was posted as "method argument".
    static std::vector<std::string> Posts()
    {
        // Wait before taking the lock: Capture needs the same mutex on the worker, so waiting with
        // it held could block both threads for good.
        storekit::control::WaitIdle();
        std::lock_guard<std::mutex> lock(g_PostedMutex);
        std::vector<std::string> lines;
        // The swap empties the shared list, so each call answers just the lines posted since the
        // previous one.
        lines.swap(g_Posted);
        return lines;
    }
    // Leaves three messages behind: the product reply, the update while purchasing and the update
    // after approval. The identifier is put between quotes unescaped, so it must hold no quote or
    // backslash.
    void Buy(const char* product)
    {
        DravikStoreKit_RequestProductData((std::string("[\"") + product + "\"]").c_str());
        storekit::control::WaitIdle(); // the reply lists the product
        DravikStoreKit_PurchaseProduct(product, 1);
        // The purchase has to reach the store before Approve can find a transaction for this
        // product.
        storekit::control::WaitIdle();
        storekit::control::Approve(product);
    }
};

TEST_F(StoreKitPluginTest, NothingIsAllowedBeforeInitAndTheObserverIsMadeOnce)
{
    EXPECT_FALSE(DravikStoreKit_CanMakePayments());
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty()); // logging starts off
    DravikStoreKit_SetLoggingEnabled(true);
    // The same refused call as above; with logging on it now leaves exactly one line.
    EXPECT_FALSE(DravikStoreKit_CanMakePayments());
    std::vector<std::string> log = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("DravikStoreKit not initialize!"), std::string::npos);

    DravikStoreKit_Init(false);
    DravikStoreKit_Init(true);
    EXPECT_TRUE(DravikStoreKit_GetLoggingEnabled());
    EXPECT_TRUE(DravikStoreKit_CanMakePayments());
    std::vector<std::string> journal = storekit::control::Journal();
    // Two calls to Init leave a single observer; a second one would have each transaction reported
    // twice.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "addObserver"), 1);
    EXPECT_STREQ(DravikStoreKit_NoOp("same"), "same");
}

TEST_F(StoreKitPluginTest, ARequestThatIsNoArrayOfTextsIsAnsweredAsAFailedRequest)
{
    DravikStoreKit_Init(false);
    // Init has journalled its observer, and the journal must be empty for the check below.
    storekit::control::ClearJournal();
    // Each text breaks the format in its own way: nothing at all, a bare word, an unclosed array,
    // a trailing comma, a number, an object, an unknown escape, and text after the closing
    // bracket. With the null pointer below that makes nine failures.
    for (const char* text : {"", "coins", "[\"coins\"", "[\"coins\",]", "[1]", "{\"a\":1}", "[\"\\q\"]", "[] x"})
        DravikStoreKit_RequestProductData(text);
    DravikStoreKit_RequestProductData(nullptr);
    // The store's queue waits for an answer to every request it made.
    EXPECT_EQ(Posts(), std::vector<std::string>(
                           9, "OnProductListRequestFailed The product identifiers are no JSON array of texts"));
    // None of the nine bad inputs got as far as a store request.
    EXPECT_TRUE(storekit::control::Journal().empty());
    DravikStoreKit_RequestProductData(" [ \"co\\u0069ns\" , \"a\\\"b\" ] ");
    EXPECT_EQ(storekit::control::Journal(), std::vector<std::string>{"requestProducts coins a\"b"});
    EXPECT_EQ(Posts(), std::vector<std::string>{
                           "OnProductListReceived {\"P\":[[\"coins\",\"Title coins\",\"About coins\",\"0.99\",\"$\","
                           "\"USD\",\"$0.99\",\"US\"]],\"IP\":[\"a\\\"b\"]}"});
    // The store's own error text follows the method name unchanged.
    storekit::control::FailNextProductRequest("offline");
    DravikStoreKit_RequestProductData("[\"coins\"]");
    EXPECT_EQ(Posts(), std::vector<std::string>{"OnProductListRequestFailed offline"});
}

TEST_F(StoreKitPluginTest, WithAutoFinishThePlugInFinishesEveryClosedTransactionItself)
{
    DravikStoreKit_Init(false);
    EXPECT_TRUE(DravikStoreKit_GetAutoFinishTransactions());
    DravikStoreKit_PurchaseProduct("coins", 1); // no reply listed it yet
    // The identifier is empty because no transaction was ever created for this purchase.
    EXPECT_EQ(Posts(), std::vector<std::string>{"OnPurchaseFailed [\"coins\",\"\",\"Failed\"]"});
    Buy("coins");
    std::vector<std::string> posts = Posts();
    // posts[0] is the product reply that Buy waited for.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[1], "OnTransactionUpdated [\"coins\"]"); // no identifier while purchasing
    EXPECT_EQ(posts[2], "OnTransactionUpdated [\"coins\",\"T1\",\"Purchased\"]");
    EXPECT_TRUE(storekit::Transactions().empty());
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 0u);
}

TEST_F(StoreKitPluginTest, WithoutAutoFinishClosedTransactionsWaitInThePendingList)
{
    // Closed transactions now stay in the store's queue until a finish call names or sweeps them.
    DravikStoreKit_SetAutoFinishTransactions(false);
    DravikStoreKit_Init(false);
    Buy("coins");
    DravikStoreKit_PurchaseProduct("coins", 1);
    storekit::control::WaitIdle();
    // Code -2 is posted as OnPurchaseCancelled although the state text still says "Failed". Code
    // 5, used in the last test, goes out as an ordinary update.
    storekit::control::Fail("coins", -2, "cancelled elsewhere");
    DravikStoreKit_PurchaseProduct("coins", 1);
    storekit::control::WaitIdle();
    storekit::control::Defer("coins");
    std::vector<std::string> posts = Posts();
    // Indexes 0 to 2 come from Buy, 3 and 4 from the cancelled T2, 5 and 6 from the deferred T3.
    ASSERT_EQ(posts.size(), 7u);
    EXPECT_EQ(posts[3], "OnTransactionUpdated [\"coins\"]");
    EXPECT_EQ(posts[4], "OnPurchaseCancelled [\"coins\",\"T2\",\"Failed\"]");
    EXPECT_EQ(posts[5], "OnTransactionUpdated [\"coins\"]");
    EXPECT_EQ(posts[6], "OnTransactionUpdated [\"coins\",\"T3\",\"Deferred\"]");
    storekit::control::WaitIdle();
    EXPECT_EQ(Posts(), std::vector<std::string>{});
    // The store still holds T1, T2 and T3, while the plug-in's pending list holds just the closed
    // T1 and T2.
    EXPECT_EQ(storekit::Transactions().size(), 3u);
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 2u);                 // the deferred one is not closed
    std::vector<std::string> log = DravikPlugins::TakeSystemLogEntries(); // logged whatever the verbose flag
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line)
                            { return line.find("\tUnexpected transaction state 4") != std::string::npos; }),
              1);

    // An identifier that is not pending is logged and changes nothing.
    DravikStoreKit_FinishTransaction("T9");
    log = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Transaction not found in pending list: T9"), std::string::npos);
    DravikStoreKit_FinishTransaction("T1");
    // T1 was finished by name and T2 is left for this sweep. T3 was never pending, so it survives
    // in the store's queue.
    DravikStoreKit_FinishPendingTransactions();
    storekit::control::WaitIdle();
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 0u);
    ASSERT_EQ(storekit::Transactions().size(), 1u);
    EXPECT_EQ(storekit::Transactions()[0].transactionIdentifier, "T3");
}

TEST_F(StoreKitPluginTest, ADeferredPurchaseIsReportedByItsStateText)
{
    DravikStoreKit_Init(false);
    Buy("noads");
    // Drops the messages of the first purchase, T1, which auto-finish has already closed.
    Posts();
    DravikStoreKit_PurchaseProduct("noads", 1);
    storekit::control::WaitIdle();
    storekit::control::Defer("noads");
    EXPECT_EQ(Posts(), (std::vector<std::string>{"OnTransactionUpdated [\"noads\"]",
                                                 "OnTransactionUpdated [\"noads\",\"T2\",\"Deferred\"]"}));
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 0u);
    ASSERT_EQ(storekit::Transactions().size(), 1u); // neither finished nor pending
    EXPECT_EQ(storekit::Transactions()[0].state, storekit::kDeferred);
    // The completed T1 comes back as a new transaction, T3, while the deferred T2 is not restored.
    // The closing message follows the restored items.
    DravikStoreKit_RestoreCompletedTransactions();
    EXPECT_EQ(Posts(), (std::vector<std::string>{"OnTransactionUpdated [\"noads\",\"T3\",\"Restored\"]",
                                                 "OnRestoreTransactionsFinished "}));
}

TEST_F(StoreKitPluginTest, InvalidIdentifiersAreReportedOnceAndProductsEveryTime)
{
    DravikStoreKit_Init(false);
    // "gone" is listed under "IP" in the first reply and left out of the second, while "coins" is
    // described in full both times.
    for (int round = 0; round < 2; ++round)
        DravikStoreKit_RequestProductData("[\"coins\",\"gone\"]");
    const std::string product = "[\"coins\",\"Title coins\",\"About coins\",\"0.99\",\"$\",\"USD\",\"$0.99\",\"US\"]";
    EXPECT_EQ(Posts(), (std::vector<std::string>{"OnProductListReceived {\"P\":[" + product + "],\"IP\":[\"gone\"]}",
                                                 "OnProductListReceived {\"P\":[" + product + "],\"IP\":[]}"}));
    // The second answer replaced the entry: a changed price is what a purchase uses.
    storekit::Product dearer = MakeProduct("coins");
    dearer.price = "1.99";
    storekit::control::SetCatalogue({dearer});
    DravikStoreKit_RequestProductData("[\"coins\"]");
    std::vector<std::string> posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find("\"1.99\""), std::string::npos);
}

TEST_F(StoreKitPluginTest, WithoutAutoFinishAPurchaseStaysPendingUntilItIsFinishedByIdentifier)
{
    DravikStoreKit_SetAutoFinishTransactions(false);
    DravikStoreKit_Init(false);
    Buy("coins");
    Posts();
    // Approval alone does not clear the entry; the transaction is held by both the plug-in and the
    // store.
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 1u);
    ASSERT_EQ(storekit::Transactions().size(), 1u);
    DravikStoreKit_FinishTransaction("T1");
    storekit::control::WaitIdle();
    // The entry leaves when the queue reports the transaction removed.
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 0u);
    EXPECT_TRUE(storekit::Transactions().empty());
    DravikStoreKit_PurchaseProduct("coins", 1);
    storekit::control::WaitIdle();
    storekit::control::Fail("coins", 5, "declined");
    EXPECT_EQ(Posts(), (std::vector<std::string>{"OnTransactionUpdated [\"coins\"]",
                                                 "OnTransactionUpdated [\"coins\",\"T2\",\"Failed\"]"}));
    // A failed transaction is closed too, so it waits to be finished just like a purchased one.
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 1u);
}

} // namespace
