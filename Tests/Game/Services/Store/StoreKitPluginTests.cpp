/*
 * Drives the plug-in's C functions directly, with no script-side binding, and compares the
 * messages it posts with their exact text. A test makes a request, lets the layer's worker finish,
 * plays the platform's part through storekit::control and then takes the messages. Messages pile
 * up until they are taken, so an index into a list counts from the last Posts call. Init comes
 * before requests and purchases, and a product must have been listed by a reply before it can be
 * bought.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Game/Services/Store/StoreTestSupport.h"

#include <algorithm>

using namespace storetest;

namespace
{

class StoreKitPluginTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        StoreTest::TearDown();
    }
    // Waits for the worker and answers what was posted as "method argument".
    std::vector<std::string> Posts()
    {
        // Replies depend on the layer's worker, so taking them before it is idle could miss some.
        storekit::control::WaitIdle();
        std::vector<std::string> lines;
        for (const Message& message : TakePosted())
            lines.push_back(message.method + " " + message.argument);
        return lines;
    }
    // Brings three messages in all: the product list, Purchasing and Purchased. The name is pasted
    // into the array unescaped. Nothing waits after Approve; Posts does that.
    void Buy(const char* product)
    {
        DravikStoreKit_RequestProductData((std::string("[\"") + product + "\"]").c_str());
        storekit::control::WaitIdle(); // the reply lists the product
        DravikStoreKit_PurchaseProduct(product, 1);
        storekit::control::WaitIdle();
        storekit::control::Approve(product);
    }
};

TEST_F(StoreKitPluginTest, NothingIsAllowedBeforeInitAndTheObserverIsMadeOnce)
{
    EXPECT_FALSE(DravikStoreKit_CanMakePayments());
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty()); // logging starts off
    DravikStoreKit_SetLoggingEnabled(true);
    EXPECT_FALSE(DravikStoreKit_CanMakePayments());
    std::vector<std::string> log = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("DravikStoreKit not initialize!"), std::string::npos);

    DravikStoreKit_Init(false);
    // A second observer would report each transaction twice, so the later Init must add none.
    DravikStoreKit_Init(true);
    EXPECT_TRUE(DravikStoreKit_GetLoggingEnabled());
    EXPECT_TRUE(DravikStoreKit_CanMakePayments());
    std::vector<std::string> journal = storekit::control::Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "addObserver"), 1);
    EXPECT_STREQ(DravikStoreKit_NoOp("same"), "same");
}

TEST_F(StoreKitPluginTest, ARequestThatIsNoArrayOfTextsIsIgnored)
{
    DravikStoreKit_Init(false);
    storekit::control::ClearJournal();
    // Each text breaks a different rule: nothing at all, a bare word, an unclosed array, a
    // trailing comma, a number, an object, an unknown escape and text after the array.
    for (const char* text : {"", "coins", "[\"coins\"", "[\"coins\",]", "[1]", "{\"a\":1}", "[\"\\q\"]", "[] x"})
        DravikStoreKit_RequestProductData(text);
    DravikStoreKit_RequestProductData(nullptr);
    EXPECT_TRUE(Posts().empty());
    EXPECT_TRUE(storekit::control::Journal().empty());
    // Blanks are allowed and escapes are resolved: u0069 is the letter i, so the first name is
    // coins, and the second holds a quote. The known name lands in P, the other in IP, where its
    // quote is escaped again.
    DravikStoreKit_RequestProductData(" [ \"co\\u0069ns\" , \"a\\\"b\" ] ");
    EXPECT_EQ(storekit::control::Journal(), std::vector<std::string>{"requestProducts coins a\"b"});
    EXPECT_EQ(Posts(), std::vector<std::string>{
                           "OnProductListReceived {\"P\":[[\"coins\",\"Title coins\",\"About coins\",\"0.99\",\"$\","
                           "\"USD\",\"$0.99\",\"US\"]],\"IP\":[\"a\\\"b\"]}"});
    storekit::control::FailNextProductRequest("offline");
    DravikStoreKit_RequestProductData("[\"coins\"]");
    EXPECT_EQ(Posts(), std::vector<std::string>{"OnProductListRequestFailed offline"});
}

TEST_F(StoreKitPluginTest, WithAutoFinishThePlugInFinishesEveryClosedTransactionItself)
{
    DravikStoreKit_Init(false);
    EXPECT_TRUE(DravikStoreKit_GetAutoFinishTransactions());
    DravikStoreKit_PurchaseProduct("coins", 1); // no reply listed it yet
    EXPECT_EQ(Posts(), std::vector<std::string>{"OnPurchaseFailed [\"coins\",\"\",\"Failed\"]"});
    Buy("coins");
    std::vector<std::string> posts = Posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[1], "OnTransactionUpdated [\"coins\",\"T1\",\"Purchasing\"]");
    EXPECT_EQ(posts[2], "OnTransactionUpdated [\"coins\",\"T1\",\"Purchased\"]");
    // StoreKit keeps a transaction until it is finished, so the empty list shows that the plug-in
    // finished T1 without being asked.
    EXPECT_TRUE(storekit::Transactions().empty());
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 0u);
}

TEST_F(StoreKitPluginTest, WithoutAutoFinishClosedTransactionsWaitInThePendingList)
{
    DravikStoreKit_SetAutoFinishTransactions(false);
    DravikStoreKit_Init(false);
    Buy("coins");
    DravikStoreKit_PurchaseProduct("coins", 1);
    storekit::control::WaitIdle();
    // Code -2 is posted as a cancel, not a failure, though the state text still reads Failed.
    storekit::control::Fail("coins", -2, "cancelled elsewhere");
    DravikStoreKit_PurchaseProduct("coins", 1);
    storekit::control::WaitIdle();
    storekit::control::Defer("coins");
    std::vector<std::string> posts = Posts();
    // Seven messages: three from Buy, two for T2 and two for T3.
    ASSERT_EQ(posts.size(), 7u);
    EXPECT_EQ(posts[3], "OnTransactionUpdated [\"coins\",\"T2\",\"Purchasing\"]");
    EXPECT_EQ(posts[4], "OnPurchaseCancelled [\"coins\",\"T2\",\"Failed\"]");
    EXPECT_EQ(posts[5], "OnTransactionUpdated [\"coins\",\"T3\",\"Purchasing\"]");
    EXPECT_EQ(posts[6], "OnTransactionUpdated [\"coins\",\"T3\",\"Deferred\"]");
    storekit::control::WaitIdle();
    EXPECT_EQ(Posts(), std::vector<std::string>{});
    EXPECT_EQ(storekit::Transactions().size(), 3u);
    EXPECT_EQ(DravikPlugins::StoreKitPendingCount(), 2u); // the deferred one is not closed

    // Logging was not switched on here, yet the unknown identifier is logged.
    DravikStoreKit_FinishTransaction("T9");
    std::vector<std::string> log = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Transaction not found in pending list: T9"), std::string::npos);
    DravikStoreKit_FinishTransaction("T1");
    // T1 was finished by name, so this call takes T2; T3 is deferred, not pending, and stays in
    // the platform's queue.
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
    Posts();
    DravikStoreKit_PurchaseProduct("noads", 1);
    storekit::control::WaitIdle();
    storekit::control::Defer("noads");
    EXPECT_EQ(Posts(), (std::vector<std::string>{"OnTransactionUpdated [\"noads\",\"T2\",\"Purchasing\"]",
                                                 "OnTransactionUpdated [\"noads\",\"T2\",\"Deferred\"]"}));
    // A restore makes a new transaction, T3, for the purchase finished as T1; the deferred T2 is
    // not restored. The end message has no argument, hence the trailing blank.
    DravikStoreKit_RestoreCompletedTransactions();
    EXPECT_EQ(Posts(), (std::vector<std::string>{"OnTransactionUpdated [\"noads\",\"T3\",\"Restored\"]",
                                                 "OnRestoreTransactionsFinished "}));
}

} // namespace
