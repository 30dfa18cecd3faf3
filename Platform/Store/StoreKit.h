#pragma once
// The project's own in-app purchase layer: product requests, a payment queue
// with transaction states, finishing and restoring. The remote side, the
// store, is a scripted fake the test control drives. Every answer and every
// transaction update is delivered on the layer's worker thread, never on the
// caller's. Transactions not yet finished are kept under the data root and
// come back to the first observer after the next start.
#include <functional>
#include <string>
#include <vector>

namespace storekit
{

struct Product
{
    std::string productIdentifier;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string price; // decimal text
    std::string currencySymbol;
    std::string currencyCode;
    std::string formattedPrice;
    std::string countryCode;
};

enum TransactionState
{
    kPurchasing = 0,
    kPurchased = 1,
    kFailed = 2,
    kRestored = 3,
    kDeferred = 4,
};

struct Transaction
{
    std::string productIdentifier;
    std::string transactionIdentifier;
    int state = kPurchasing;
    int quantity = 1;
    int errorCode = 0; // failed transactions; 2 is a cancel
    std::string errorDescription;
};

// Called on the worker thread.
class TransactionObserver
{
public:
    virtual ~TransactionObserver() = default;
    virtual void UpdatedTransactions(const std::vector<Transaction>& transactions) = 0;
    virtual void RemovedTransactions(const std::vector<Transaction>& transactions) = 0;
    virtual void RestoreCompletedTransactionsFinished() = 0;
    virtual void RestoreCompletedTransactionsFailed(const std::string& error) = 0;
};

// error empty: success. Invalid identifiers are those the catalogue lacks.
using ProductsDone = std::function<void(const std::vector<Product>& products,
                                        const std::vector<std::string>& invalidIdentifiers, const std::string& error)>;

// The player setting (user defaults, text "verdict,frames") that turns on
// the stand-in store a headless run scripts its purchases with: every product
// asked for is known (the catalogue's own, else a stand-in one at 0.99 USD
// titled by its identifier), and each payment gets the verdict "approve",
// "cancel" or "fail" `frames` frames of 60 Hz after it was added. Read at each
// start; absent: off; a text of another form is refused (journaled) and
// leaves it off. While it is on, a call returns once the worker delivered
// what it asked, and the journal's lines also go to standard error.
constexpr const char* kStandInSetting = "StoreStandInPurchase";
constexpr int kMaximumStandInFrames = 36000;

bool CanMakePayments();
// The first observer added after a start is told of every unfinished
// transaction kept from an earlier run.
void AddTransactionObserver(TransactionObserver* observer);
void RemoveTransactionObserver(TransactionObserver* observer);
void RequestProducts(const std::vector<std::string>& identifiers, ProductsDone done);
// A payment for a product of the catalogue: the transaction starts as
// purchasing and waits for the store's verdict (control below).
void AddPayment(const std::string& productIdentifier, int quantity);
// Removes a purchased, restored or failed transaction from the queue; a
// purchasing or deferred one stays. Unknown identifiers are ignored.
void FinishTransaction(const std::string& transactionIdentifier);
void RestoreCompletedTransactions();
// The queue: every transaction not yet finished.
std::vector<Transaction> Transactions();

// Tests steer the remote side here.
namespace control
{
void SetCatalogue(std::vector<Product> products);
void SetCanMakePayments(bool allowed);
// The next product request fails with this text (empty: the store's default).
void FailNextProductRequest(const std::string& error);
// Verdicts on the oldest purchasing or deferred transaction of the product;
// false when there is none.
bool Approve(const std::string& productIdentifier);
bool Fail(const std::string& productIdentifier, int code, const std::string& description);
bool Cancel(const std::string& productIdentifier); // a failure with code 2
bool Defer(const std::string& productIdentifier);
// The next restore fails with this text.
void FailNextRestore(const std::string& error);
// Returns once the worker has delivered everything asked so far.
void WaitIdle();
// A new start: observers, catalogue, switches and journal forgotten; the
// unfinished transactions are read back from the data root.
void Restart();
// Restart, and the kept state under the data root removed as well.
void Reset();
// One line per call and per verdict, in order.
std::vector<std::string> Journal();
void ClearJournal();
} // namespace control

} // namespace storekit
