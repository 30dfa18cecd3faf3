/*
 * Runs the store service from its static calls down to the plug-in and a scripted platform, and
 * back up to the handler lists, which write one line per event for the tests to compare. Requests
 * go down through the service; replies are posted as messages, and Pump delivers them to
 * StoreKitManager, whose handlers lead to the service's lists. Init comes first, then product
 * data, then purchases, with a Pump wherever a reply is due. Some tests skip the plug-in: they
 * hand StoreKitManager a reply of their own, or put the bare base class in place of the platform's
 * service.
 */
#include "Game/Services/Core/Json.h"
#include "Tests/Game/Services/Store/StoreTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>

using namespace storetest;
using Dravik::StoreKitManager;
using Dravik::StoreKitStoreManager;
using Dravik::StoreManager;
using DravikStore::DravikStoreTransaction;
using System::String;

namespace
{

std::vector<std::string> g_Events;

std::string Describe(DravikStoreTransaction* t)
{
    return Text(t->productIdentifier) + " " + Text(t->transactionIdentifier) + " " +
           std::to_string(static_cast<int>(t->state));
}

// Every list of the store service writes one line to g_Events.
void ListenToEverything()
{
    // Assignment replaces whatever a list held, so a test can swap one handler later, and calling
    // this again restores the set. onProductRequestStarted and onPurchaseDeferred are left alone;
    // the tests that need them set their own.
    StoreManager::onStoreReady = StoreManager::SimpleHandler::Create([] { g_Events.push_back("ready"); });
    StoreManager::onStoreUnavailable = StoreManager::ResultHandler::Create(
        [](String* message, int32_t code)
        { g_Events.push_back("unavailable " + Text(message) + " " + std::to_string(code)); });
    StoreManager::onProductDataReceived = StoreManager::FourArgHandler::Create(
        [](int32_t id, Dravik::StoreList<Dravik::StoreProduct*>* products, Dravik::StoreList<System::Object*>* records,
           Dravik::StoreList<String*>* invalid)
        {
            // Gives for example: products 1 coins/$0.99 records 0 invalid ghost. The three lists
            // are followed without a null check, so the service must hand over empty lists, not
            // null ones.
            std::string line = "products " + std::to_string(id);
            for (Dravik::StoreProduct* p : *products)
                line += " " + Text(p->productIdentifier) + "/" + Text(p->formattedPrice);
            line += " records " + std::to_string(records->Count()) + " invalid";
            for (String* i : *invalid)
                line += " " + Text(i);
            g_Events.push_back(line);
        });
    StoreManager::onProductDataFailed = StoreManager::ThreeArgHandler::Create(
        [](int32_t id, String* message, int32_t code) {
            g_Events.push_back("productsFailed " + std::to_string(id) + " " + Text(message) + " " +
                               std::to_string(code));
        });
    StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Create(
        [](DravikStoreTransaction* t) { g_Events.push_back("succeeded " + Describe(t)); });
    StoreManager::onPurchaseCancelled = StoreManager::TransactionHandler::Create(
        [](DravikStoreTransaction* t) { g_Events.push_back("cancelled " + Describe(t)); });
    StoreManager::onPurchaseFailed = StoreManager::ResultHandler::Create(
        [](String* message, int32_t code)
        { g_Events.push_back("failed " + Text(message) + " " + std::to_string(code)); });
    StoreManager::onRestoreFinished =
        StoreManager::SimpleHandler::Create([] { g_Events.push_back("restoreFinished"); });
    StoreManager::onRestoreFailed = StoreManager::ResultHandler::Create(
        [](String* message, int32_t code)
        { g_Events.push_back("restoreFailed " + Text(message) + " " + std::to_string(code)); });
    StoreManager::onConsumeSucceeded = StoreManager::ProductTransactionHandler::Create(
        [](String* id, DravikStoreTransaction* t) { g_Events.push_back("consumed " + Text(id) + " " + Describe(t)); });
    StoreManager::onConsumeFailed = StoreManager::ProductErrorHandler::Create(
        [](String* id, String* message, int32_t code)
        { g_Events.push_back("consumeFailed " + Text(id) + " " + Text(message) + " " + std::to_string(code)); });
}

// Empties the record as it reads it, so each check sees only what happened since the last one.
std::vector<std::string> TakeEvents()
{
    std::vector<std::string> events;
    events.swap(g_Events);
    return events;
}

class StoreServiceTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        g_Events.clear();
        ListenToEverything();
    }
    void TearDown() override
    {
        g_Events.clear();
        StoreTest::TearDown();
    }
    // Init and the product data of the catalogue, so purchases can start.
    void Open()
    {
        StoreManager::Init(String::Empty());
        // The plug-in fails a purchase of a product that no reply has listed, so both products are
        // requested first. This uses up request id 0; the events and journal entries of the
        // opening are dropped.
        StoreManager::RequestProductData(Ids({"coins", "noads"}));
        Pump();
        TakeEvents();
        storekit::control::ClearJournal();
    }
    // The first Pump brings Purchasing; only then is there a transaction to approve. The second
    // brings Purchased, and with it the service's events and the finish.
    std::vector<std::string> Buy(const char* product)
    {
        StoreManager::PurchaseProduct(String::New(product), 1);
        Pump();
        storekit::control::Approve(product);
        Pump();
        return TakeEvents();
    }
};

TEST_F(StoreServiceTest, TheBaseClassFailsEachRequestBeforeItsIdIsReturned)
{
    // The base class, as on a platform without a store.
    StoreManager::instance = MakeAlive<StoreManager>("DravikStoreManager");
    std::vector<int32_t> returned;
    for (int i = 0; i < 3; ++i)
    {
        returned.push_back(StoreManager::RequestProductData(Ids({"coins"})));
        // The handler hears the failure before the caller holds the id; code that matches events
        // to ids has to ask PeekNextRequestId beforehand.
        EXPECT_EQ(g_Events.size(), size_t(i + 1)); // raised inside the call
    }
    EXPECT_EQ(returned, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(StoreManager::PeekNextRequestId(), 3);
    EXPECT_EQ(StoreManager::GetLastRequestId(), 2);
    const std::string text = Text(StoreManager::NotSupportedText());
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"productsFailed 0 " + text + " -1", "productsFailed 1 " + text + " -1",
                                        "productsFailed 2 " + text + " -1"}));
    EXPECT_FALSE(StoreManager::HasPendingProductRequests());
    StoreManager::ConsumeProduct(String::New("coins"));
    EXPECT_EQ(TakeEvents(),
              std::vector<std::string>{"consumeFailed coins " + Text(StoreManager::GeneralNotSupportedText()) + " -1"});
}

TEST_F(StoreServiceTest, QueuedRequestsReachThePlugInOneAtATimeAsCompactArrays)
{
    StoreManager::Init(String::Empty());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ready"});
    // The plug-in's own finishing is switched off, so a transaction stays in the platform's queue
    // until the service has run its handlers.
    EXPECT_FALSE(StoreManager::GetAutoFinishTransactions());
    storekit::control::ClearJournal();
    // The flag is shared, so a pretty-printed call elsewhere leaves it on. The request must switch
    // it off again, or the array would reach the plug-in with layout in it.
    Dravik::Json::Serialize(Dravik::JsonList::New(), true); // the shared layout flag on
    EXPECT_EQ(StoreManager::RequestProductData(Ids({"noads", "coins"})), 0);
    EXPECT_EQ(StoreManager::RequestProductData(Ids({"ghost", "coins"})), 1);
    EXPECT_FALSE(Dravik::Json::GetPrettyPrint());
    storekit::control::WaitIdle();
    // The second request already has its id, 1, but waits: only the first has reached the
    // platform.
    EXPECT_EQ(storekit::control::Journal(), std::vector<std::string>{"requestProducts noads coins"});
    EXPECT_TRUE(StoreManager::HasPendingProductRequests());

    // Delivering reply 0 sends request 1, and the same Pump goes on to deliver its reply, so one
    // call drains the queue.
    Pump();
    EXPECT_EQ(storekit::control::Journal(),
              (std::vector<std::string>{"requestProducts noads coins", "requestProducts ghost coins"}));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"products 0 noads/$0.99 coins/$0.99 records 0 invalid",
                                                      "products 1 coins/$0.99 records 0 invalid ghost"}));
    EXPECT_FALSE(StoreManager::HasPendingProductRequests());
    // The plug-in lists an invalid identifier only in the first reply that meets it.
    StoreManager::RequestProductData(Ids({"ghost"}));
    Pump();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"products 2 records 0 invalid"});
}

TEST_F(StoreServiceTest, APurchaseIsCreditedWithState1AndFinishedAfterTheHandlers)
{
    Open();
    StoreManager::PurchaseProduct(String::New("coins"), 1);
    EXPECT_EQ(Pump(), std::vector<std::string>{"OnTransactionUpdated"});
    EXPECT_TRUE(TakeEvents().empty()); // purchasing is not passed on
    storekit::control::Approve("coins");
    Pump();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"succeeded coins T1 1"});
    EXPECT_TRUE(storekit::Transactions().empty());
    // The finish is the last call to the platform. If it came before the handlers, a crash between
    // the two would lose a purchase the player has paid for.
    EXPECT_EQ(storekit::control::Journal().back(), "finish T1");
}

TEST_F(StoreServiceTest, CancelsAndFailuresReachTheirOwnListsAndAreFinishedAtOnce)
{
    Open();
    const std::string suffix = Text(StoreKitManager::FailureSuffix());
    StoreManager::PurchaseProduct(String::New("coins"), 1);
    Pump();
    storekit::control::Cancel("coins");
    EXPECT_EQ(Pump(), std::vector<std::string>{"OnPurchaseCancelled"});
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"cancelled coins T1 2"});

    StoreManager::PurchaseProduct(String::New("noads"), 1);
    Pump();
    storekit::control::Fail("noads", 5, "declined");
    Pump();
    // The message is the product name with a fixed suffix, and the code is -1; the platform's own
    // text, declined, and its code 5 do not come through.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"failed noads" + suffix + " -1"});
    // Nothing to credit: both were finished at once.
    EXPECT_TRUE(storekit::Transactions().empty());
}

TEST_F(StoreServiceTest, AnUnlistedProductFailsAtOnceWithTheArrayThePlugInPosts)
{
    Open();
    StoreManager::PurchaseProduct(String::New("ghost"), 1);
    // Taken by hand instead of through Pump, so the raw argument can be compared before it is
    // delivered.
    std::vector<Message> posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "OnPurchaseFailed");
    EXPECT_EQ(posted[0].argument, "[\"ghost\",\"\",\"Failed\"]");
    Deliver(StoreKitManager::GetInstance(), posted[0]);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"failed ghost" + Text(StoreKitManager::FailureSuffix()) + " -1"});
}

TEST_F(StoreServiceTest, ARestoreGivesState3ThenTheEndAndIsNoPurchaseToConsume)
{
    Open();
    Buy("noads");
    // The restore makes T2 for the product bought as T1. It arrives on the same success list as a
    // purchase, and state 3 instead of 1 tells a handler which it is.
    StoreManager::RestoreCompletedTransactions();
    Pump();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"succeeded noads T2 3", "restoreFinished"}));
    EXPECT_TRUE(storekit::Transactions().empty());
    StoreManager::ConsumeProduct(String::New("noads"));
    StoreManager::ConsumeProduct(String::New("noads"));
    const std::string text = Text(StoreKitStoreManager::NotDeliveredText());
    // The purchase itself can be consumed once; the restore adds nothing.
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"consumed noads noads T1 1", "consumeFailed noads " + text + " -1"}));

    storekit::control::FailNextRestore("signed out");
    StoreManager::RestoreCompletedTransactions();
    Pump();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"restoreFailed signed out -1"});
}

TEST_F(StoreServiceTest, ConsumingNeedsADeliveredPurchaseOfThisRun)
{
    Open();
    StoreManager::ConsumeProduct(String::New("coins"));
    const std::string text = Text(StoreKitStoreManager::NotDeliveredText());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"consumeFailed coins " + text + " -1"});
    Buy("coins");
    Buy("coins");
    // Each delivered purchase pays for one consume, oldest first: T1, then T2, then none is left.
    StoreManager::ConsumeProduct(String::New("coins"));
    StoreManager::ConsumeProduct(String::New("coins"));
    StoreManager::ConsumeProduct(String::New("coins"));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"consumed coins coins T1 1", "consumed coins coins T2 1",
                                                      "consumeFailed coins " + text + " -1"}));
}

TEST_F(StoreServiceTest, APurchaseWhoseHandlerRaisedComesBackAtTheNextStart)
{
    Open();
    // Plays game code that fails while it stores the purchase. The exception travels out through
    // Pump and the finish is not reached, so T1 stays in the platform's queue.
    StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Create(
        [](DravikStoreTransaction* t)
        {
            g_Events.push_back("crash " + Describe(t));
            zelkor::Raise<System::InvalidOperationException>("the save failed");
        });
    StoreManager::PurchaseProduct(String::New("coins"), 1);
    Pump();
    storekit::control::Approve("coins");
    EXPECT_THROW(Pump(), zelkor::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"crash coins T1 1"});
    ASSERT_EQ(storekit::Transactions().size(), 1u);

    // The script side starts over, so the handlers are set again before Init, which raises ready.
    // The platform then offers the unfinished T1 once more, without a product request.
    RestartProcess();
    ListenToEverything();
    StoreManager::Init(String::Empty());
    Pump();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ready", "succeeded coins T1 1"}));
    EXPECT_TRUE(storekit::Transactions().empty());
}

TEST_F(StoreServiceTest, OneTransactionReachesGameLogicOncePerRun)
{
    Open();
    Buy("coins");
    StoreKitManager* layer = StoreKitManager::GetInstance();
    // Buy has already delivered T1. Repeats are recognised by the transaction identifier, whether
    // the state says Purchased or Restored, so a message that comes twice cannot credit twice.
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T1\",\"Purchased\"]"));
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T1\",\"Restored\"]"));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(StoreServiceTest, DeferredAndUnknownStatesOnlyUpdate)
{
    Open();
    std::vector<int> states;
    // A static pointer can be used in the lambda without a capture. It points at a local, so the
    // handler must not run after this test.
    static std::vector<int>* s_States;
    s_States = &states;
    StoreKitManager::onTransactionUpdated = StoreKitManager::TransactionHandler::Create(
        [](Dravik::StoreKitTransaction* t) { s_States->push_back(static_cast<int>(t->state)); });
    StoreKitManager::onPurchasing = StoreKitManager::TransactionHandler::Create([](Dravik::StoreKitTransaction*)
                                                                                { g_Events.push_back("purchasing"); });
    StoreKitManager* layer = StoreKitManager::GetInstance();
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T7\",\"Deferred\"]"));
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T8\",\"*** UNKNOWN STATE ***\"]"));
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T9\",\"purchased\"]")); // names match exactly
    // Deferred is 4 and a state name that matches nothing is -1, so an unknown name cannot pass
    // for purchasing, which is 0.
    EXPECT_EQ(states, (std::vector<int>{4, -1, -1}));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(StoreKitStoreManager::MapState(4), -1);

    // A text that does not parse, or a list of another length, is a
    // purchasing transaction with empty identifiers.
    layer->OnTransactionUpdated(String::New("[\"coins\""));
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T1\"]"));
    EXPECT_EQ(states, (std::vector<int>{4, -1, -1, 0, 0}));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"purchasing", "purchasing"}));
}

TEST_F(StoreServiceTest, UnreadableProductRepliesFailTheHeadRequestAndTheQueueMovesOn)
{
    StoreManager::Init(String::Empty());
    TakeEvents();
    const std::string prefix = Text(StoreKitManager::ProductReplyPrefix());
    struct Case
    {
        const char* reply;
        const char* detail; // null: a success
        const char* success;
    };
    // Each row fills either detail or success. A product row needs eight texts: the first is the
    // identifier and the seventh the formatted price, so the first success row gives a/$1. In the
    // last row the seven texts and the bare 7 together leave one product without fields, and the
    // invalid identifier 3 is turned into text.
    const Case cases[] = {
        {"{\"P\":", "the text does not parse", nullptr},
        {"", "the text does not parse", nullptr},
        {"[1,2]", "the reply is no object", nullptr},
        {"{\"IP\":[\"ghost\"]}", "the reply lists no products", nullptr},
        {"{\"P\":{},\"IP\":[]}", "the products are no array", nullptr},
        {"{\"P\":[],\"IP\":\"ghost\"}", "the invalid identifiers are no array", nullptr},
        {"{\"P\":[[\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"$1\",\"g\"]]}", nullptr, "products 0 a/$1 records 0 invalid"},
        {"{\"P\":[[\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"],7],\"IP\":[\"x\",3]}", nullptr,
         "products 0 <null>/<null> records 0 invalid x 3"},
    };
    StoreKitManager* layer = StoreKitManager::GetInstance();
    for (const Case& c : cases)
    {
        StoreManager* store = StoreManager::GetInstance();
        // Each case starts from an empty queue and id -1, so its first request gets 0, as the
        // expected lines say; a goes to the platform and b waits behind it.
        store->pendingRequests->Clear();
        store->lastRequestId = -1;
        StoreManager::RequestProductData(Ids({"a"}));
        StoreManager::RequestProductData(Ids({"b"}));
        storekit::control::WaitIdle();
        TakePosted(); // the layer's own answer is replaced by the case's reply
        layer->OnProductListReceived(String::New(c.reply));
        std::vector<std::string> events = TakeEvents();
        ASSERT_EQ(events.size(), 1u) << c.reply;
        if (c.detail)
            EXPECT_EQ(events[0], "productsFailed 0 " + prefix + c.detail + " -1") << c.reply;
        else
            EXPECT_EQ(events[0], c.success) << c.reply;
        // The second request went to the plug-in.
        EXPECT_EQ(store->pendingRequests->Count(), 1) << c.reply;
        // The answer to b is thrown away, so it cannot reach the next case.
        storekit::control::WaitIdle();
        TakePosted();
    }
}

TEST_F(StoreServiceTest, ARaisingProductHandlerStillHandsOnTheNextRequest)
{
    StoreManager::Init(String::Empty());
    StoreManager::onProductDataReceived = StoreManager::FourArgHandler::Create(
        [](int32_t, Dravik::StoreList<Dravik::StoreProduct*>*, Dravik::StoreList<System::Object*>*,
           Dravik::StoreList<String*>*) { zelkor::Raise<System::InvalidOperationException>("handler"); });
    StoreManager::RequestProductData(Ids({"coins"}));
    StoreManager::RequestProductData(Ids({"noads"}));
    // The exception leaves through Pump, but the queue has still moved on: coins is gone and noads
    // is with the platform. Without that, no reply would be outstanding and nothing would start
    // the next request.
    EXPECT_THROW(Pump(), zelkor::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(StoreManager::GetInstance()->pendingRequests->Count(), 1);
    EXPECT_EQ(storekit::control::Journal().back(), "requestProducts noads");
}

TEST_F(StoreServiceTest, PaymentsOffMakeTheStoreUnavailable)
{
    // Set before Init, because Init is where the service raises either ready or unavailable.
    storekit::control::SetCanMakePayments(false);
    StoreManager::Init(String::Empty());
    EXPECT_EQ(TakeEvents(),
              std::vector<std::string>{"unavailable " + Text(StoreKitStoreManager::PaymentsDisabledText()) + " -1"});
    EXPECT_TRUE(StoreManager::HasStoreService());
}

TEST_F(StoreServiceTest, ANewComponentAfterDestructionStartsAFreshQueueAndKeepsTheLists)
{
    StoreManager::Init(String::Empty());
    // Left unanswered, so the first component is destroyed with a request still in its queue.
    StoreManager::RequestProductData(Ids({"coins"}));
    StoreManager* first = StoreManager::GetInstance();
    EXPECT_EQ(StoreManager::GetInstance(), first);
    EXPECT_EQ(fakescene::Get().gameObjectNames,
              (std::vector<std::string>{"DravikStoreManager", "DravikStoreKitManager"}));
    EXPECT_EQ(fakescene::GameObjectOf(first), StoreManager::instanceObject.Get());
    EXPECT_EQ(fakescene::HideFlagsOf(StoreManager::instanceObject.Get()), 0);
    fakescene::Destroy(StoreManager::instanceObject.Get());
    StoreManager* second = StoreManager::GetInstance();
    EXPECT_NE(second, first);
    // The queue and the id counter start over with the component, so ids begin at 0 again and are
    // unique only within one component's life.
    EXPECT_EQ(StoreManager::PeekNextRequestId(), 0);
    EXPECT_FALSE(StoreManager::HasPendingProductRequests());
    // The handler lists are static and outlive the component, so listeners need not be set again.
    EXPECT_NE(StoreManager::onPurchaseSucceeded, nullptr);
}

} // namespace

TEST_F(StoreServiceTest, EachRequestIsHeardAsItGoesToThePlatformAndAForwardedValueMakesOne)
{
    StoreManager::instance = MakeAlive<StoreManager>("DravikStoreManager");
    StoreManager::onProductRequestStarted = StoreManager::RequestStartedHandler::Create(
        [](int32_t id, int32_t count)
        { g_Events.push_back("started " + std::to_string(id) + " " + std::to_string(count)); });
    StoreManager::RequestProductData(Ids({"coins", "noads"}));
    // A forwarded empty text is not dropped: it makes a request with no products, which takes id
    // 1.
    StoreManager::ForwardIntToInstance(String::Empty());
    StoreManager::ForwardIntToInstance(String::New("coins"));
    const std::string text = Text(StoreManager::NotSupportedText());
    // Started comes before the failure for each id, so a listener can open its entry for a request
    // before it has to close it.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"started 0 2", "productsFailed 0 " + text + " -1", "started 1 0",
                                                      "productsFailed 1 " + text + " -1", "started 2 1",
                                                      "productsFailed 2 " + text + " -1"}));
}

TEST_F(StoreServiceTest, ADeferredPurchaseReachesTheDeferredList)
{
    Open();
    StoreManager::onPurchaseDeferred = StoreManager::TransactionHandler::Create(
        [](DravikStoreTransaction* t) { g_Events.push_back("deferred " + Text(t->productIdentifier)); });
    StoreKitManager* layer = StoreKitManager::GetInstance();
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T7\",\"Deferred\"]"));
    // A purchasing transaction passes through the same handler and must leave the deferred list
    // alone.
    layer->OnTransactionUpdated(String::New("[\"coins\",\"T8\",\"Purchasing\"]"));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"deferred coins"});
}
