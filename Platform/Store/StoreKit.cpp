#include "Platform/Store/StoreKit.h"

#include "Platform/OS/DataRoot.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

namespace storekit
{
namespace
{

using Job = std::function<void()>;

constexpr int kNoStandIn = -1;

struct Store
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool workerStarted = false;
    bool running = false;

    std::vector<TransactionObserver*> observers;
    bool replayedKept = false;
    std::vector<Product> catalogue;
    bool canMakePayments = true;
    bool failNextProducts = false;
    std::string productError;
    bool failNextRestore = false;
    std::string restoreError;
    std::vector<Transaction> queue;
    std::vector<std::string> owned; // products bought before, for restores
    long long nextTransaction = 1;
    std::vector<std::string> journal;
    bool loaded = false;
    // The stand-in store of the player setting; verdict kNoStandIn while off.
    int standInVerdict = kNoStandIn;
    int standInFrames = 0;
};

enum StandInVerdict
{
    kStandInApprove,
    kStandInCancel,
    kStandInFail,
};
constexpr const char* kStandInVerdicts[] = {"approve", "cancel", "fail"};

// Verdicts scheduled on the run loop outlive a restart: each carries the
// start it was scheduled in and does nothing in a later one.
unsigned s_Start = 0;

Store& GetStore()
{
    static Store* store = new Store; // outlives the detached worker
    return *store;
}

// Under the lock. The stand-in store shows on the console what it was asked,
// so a scripted run's log tells the purchases apart.
void Note(Store& store, const std::string& line)
{
    store.journal.push_back(line);
    if (store.standInVerdict != kNoStandIn)
    {
        const std::string entry = "storekit " + line + "\n";
        std::fwrite(entry.data(), 1, entry.size(), stderr);
    }
}

std::string StateFolder()
{
    return PlatformGetDataRoot() + "/Store";
}

std::string StatePath()
{
    return StateFolder() + "/state.txt";
}

// Tabs and line ends would break the line format.
std::string Clean(const std::string& text)
{
    std::string out = text;
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t'))
        parts.push_back(part);
    if (!line.empty() && line.back() == '\t')
        parts.emplace_back();
    return parts;
}

// Under the lock. Written whole and renamed over the old file, so a crash
// leaves the old state or the new one.
void Save(Store& store)
{
    if (!PlatformEnsureDataRoot())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(StateFolder(), ignored);
    std::string temporary = StatePath() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
            return;
        out << "next\t" << store.nextTransaction << "\n";
        for (const std::string& product : store.owned)
            out << "owned\t" << Clean(product) << "\n";
        for (const Transaction& t : store.queue)
            out << "txn\t" << Clean(t.productIdentifier) << "\t" << Clean(t.transactionIdentifier) << "\t" << t.state
                << "\t" << t.quantity << "\t" << t.errorCode << "\t" << Clean(t.errorDescription) << "\n";
        if (!out.flush())
            return;
    }
    std::rename(temporary.c_str(), StatePath().c_str());
}

bool ParseInt(const std::string& text, long long& value)
{
    if (text.empty() || text.size() > 18)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return false;
    value = std::stoll(text);
    return true;
}

// "verdict,frames": a verdict of kStandInVerdicts and a frame count from 0
// to kMaximumStandInFrames.
bool ParseStandIn(const std::string& text, int& verdict, int& frames)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    const std::string name = text.substr(0, comma);
    const std::string count = text.substr(comma + 1);
    verdict = kNoStandIn;
    for (int i = 0; i < int(std::size(kStandInVerdicts)); ++i)
        if (name == kStandInVerdicts[i])
            verdict = i;
    if (verdict == kNoStandIn || count.empty() || count.size() > 5)
        return false;
    long value = 0;
    for (char c : count)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > kMaximumStandInFrames)
        return false;
    frames = int(value);
    return true;
}

// Under the lock, at each start.
void StartStandIn(Store& store)
{
    store.standInVerdict = kNoStandIn;
    const std::string setting = GetStandardUserDefaults().GetString(kStandInSetting);
    if (setting.empty())
        return;
    int verdict = kNoStandIn;
    int frames = 0;
    if (!ParseStandIn(setting, verdict, frames))
    {
        Note(store, "stand-in setting refused");
        std::fputs("storekit stand-in setting refused\n", stderr);
        return;
    }
    store.standInVerdict = verdict;
    store.standInFrames = frames;
    Note(store, std::string("stand-in ") + kStandInVerdicts[verdict] + " after " + std::to_string(frames));
}

// Under the lock. A line it cannot read is skipped.
void Load(Store& store)
{
    store.queue.clear();
    store.owned.clear();
    store.nextTransaction = 1;
    std::ifstream in(StatePath());
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> parts = SplitTabs(line);
        long long number = 0;
        if (parts.size() == 2 && parts[0] == "next" && ParseInt(parts[1], number) && number > 0)
            store.nextTransaction = number;
        else if (parts.size() == 2 && parts[0] == "owned")
            store.owned.push_back(parts[1]);
        else if (parts.size() == 7 && parts[0] == "txn")
        {
            Transaction t;
            long long state = 0, quantity = 0, code = 0;
            if (!ParseInt(parts[3], state) || state < kPurchasing || state > kDeferred ||
                !ParseInt(parts[4], quantity) || !ParseInt(parts[5], code))
                continue;
            t.productIdentifier = parts[1];
            t.transactionIdentifier = parts[2];
            t.state = int(state);
            t.quantity = int(quantity);
            t.errorCode = int(code);
            t.errorDescription = parts[6];
            store.queue.push_back(std::move(t));
        }
    }
    store.loaded = true;
    StartStandIn(store);
}

Store& Loaded()
{
    Store& store = GetStore();
    if (!store.loaded)
        Load(store);
    return store;
}

void WorkerLoop(Store& store)
{
    std::unique_lock<std::mutex> lock(store.mutex);
    for (;;)
    {
        store.wake.wait(lock, [&] { return !store.jobs.empty(); });
        store.running = true;
        Job job = std::move(store.jobs.front());
        store.jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        store.running = false;
        if (store.jobs.empty())
            store.idle.notify_all();
    }
}

// Under the lock.
void Post(Store& store, Job job)
{
    if (!store.workerStarted)
    {
        store.workerStarted = true;
        std::thread(&WorkerLoop, std::ref(store)).detach();
    }
    store.jobs.push_back(std::move(job));
    store.wake.notify_one();
}

// Under the lock: the update goes to the observers on the worker.
void PostUpdate(Store& store, std::vector<Transaction> transactions)
{
    std::vector<TransactionObserver*> observers = store.observers;
    Post(store,
         [observers, transactions]
         {
             for (TransactionObserver* observer : observers)
                 observer->UpdatedTransactions(transactions);
         });
}

// Under the lock.
Transaction* OldestOpen(Store& store, const std::string& productIdentifier)
{
    for (Transaction& t : store.queue)
        if (t.productIdentifier == productIdentifier && (t.state == kPurchasing || t.state == kDeferred))
            return &t;
    return nullptr;
}

std::string NewTransactionIdentifier(Store& store)
{
    return "T" + std::to_string(store.nextTransaction++);
}

bool Verdict(const std::string& productIdentifier, const std::string& line, int state, int code,
             const std::string& description)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    Note(store, line);
    Transaction* t = OldestOpen(store, productIdentifier);
    if (!t)
        return false;
    t->state = state;
    t->errorCode = code;
    t->errorDescription = description;
    if (state == kPurchased &&
        std::find(store.owned.begin(), store.owned.end(), productIdentifier) == store.owned.end())
        store.owned.push_back(productIdentifier);
    Transaction copy = *t;
    Save(store);
    PostUpdate(store, {copy});
    return true;
}

} // namespace

bool CanMakePayments()
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    Note(store, "canMakePayments");
    return store.canMakePayments;
}

void AddTransactionObserver(TransactionObserver* observer)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    Note(store, "addObserver");
    if (std::find(store.observers.begin(), store.observers.end(), observer) != store.observers.end())
        return;
    store.observers.push_back(observer);
    if (!store.replayedKept && !store.queue.empty())
    {
        std::vector<Transaction> kept = store.queue;
        Post(store, [observer, kept] { observer->UpdatedTransactions(kept); });
    }
    store.replayedKept = true;
}

void RemoveTransactionObserver(TransactionObserver* observer)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    Note(store, "removeObserver");
    store.observers.erase(std::remove(store.observers.begin(), store.observers.end(), observer), store.observers.end());
}

namespace
{

// Under the lock.
void AskProducts(Store& store, const std::vector<std::string>& identifiers, const ProductsDone& done)
{
    std::string line = "requestProducts";
    for (const std::string& id : identifiers)
        line += " " + id;
    Note(store, line);
    if (store.failNextProducts)
    {
        store.failNextProducts = false;
        std::string error = store.productError.empty() ? "Cannot connect to the store" : store.productError;
        Post(store, [done, error] { done({}, {}, error); });
        return;
    }
    std::vector<Product> products;
    std::vector<std::string> invalid;
    for (const std::string& id : identifiers)
    {
        auto found = std::find_if(store.catalogue.begin(), store.catalogue.end(),
                                  [&](const Product& p) { return p.productIdentifier == id; });
        if (found != store.catalogue.end())
            products.push_back(*found);
        else if (store.standInVerdict != kNoStandIn)
            products.push_back({id, id, id, "0.99", "$", "USD", "$0.99", "US"});
        else if (std::find(invalid.begin(), invalid.end(), id) == invalid.end())
            invalid.push_back(id);
    }
    Post(store, [done, products, invalid] { done(products, invalid, ""); });
}

// The stand-in store answers before the call returns, so a scripted run hears
// every answer in the frame it asked in.
void Settle(Store& store)
{
    bool standIn = false;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        standIn = store.standInVerdict != kNoStandIn;
    }
    if (standIn)
        control::WaitIdle();
}

// Under the lock: the stand-in's verdict on the payment, once its frames
// have passed.
void ScheduleStandInVerdict(Store& store, const std::string& productIdentifier)
{
    if (store.standInVerdict == kNoStandIn)
        return;
    const unsigned start = s_Start;
    const int verdict = store.standInVerdict;
    RunLoop::DispatchAfter(store.standInFrames / 60.0,
                           [start, verdict, productIdentifier]
                           {
                               if (start != s_Start)
                                   return;
                               if (verdict == kStandInApprove)
                                   control::Approve(productIdentifier);
                               else if (verdict == kStandInCancel)
                                   control::Cancel(productIdentifier);
                               else
                                   control::Fail(productIdentifier, 0, "The stand-in store declined the payment");
                               Settle(GetStore());
                           });
}

// Under the lock.
void AddPaymentLocked(Store& store, const std::string& productIdentifier, int quantity)
{
    Note(store, "addPayment " + productIdentifier + " " + std::to_string(quantity));
    Transaction t;
    t.productIdentifier = productIdentifier;
    t.transactionIdentifier = NewTransactionIdentifier(store);
    t.quantity = quantity;
    store.queue.push_back(t);
    Save(store);
    PostUpdate(store, {t});
    ScheduleStandInVerdict(store, productIdentifier);
}

} // namespace

void RequestProducts(const std::vector<std::string>& identifiers, ProductsDone done)
{
    Store& store = Loaded();
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        AskProducts(store, identifiers, done);
    }
    Settle(store);
}

void AddPayment(const std::string& productIdentifier, int quantity)
{
    Store& store = Loaded();
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        AddPaymentLocked(store, productIdentifier, quantity);
    }
    Settle(store);
}

void FinishTransaction(const std::string& transactionIdentifier)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    Note(store, "finish " + transactionIdentifier);
    auto found = std::find_if(store.queue.begin(), store.queue.end(),
                              [&](const Transaction& t) { return t.transactionIdentifier == transactionIdentifier; });
    if (found == store.queue.end() || found->state == kPurchasing || found->state == kDeferred)
        return;
    Transaction removed = *found;
    store.queue.erase(found);
    Save(store);
    std::vector<TransactionObserver*> observers = store.observers;
    Post(store,
         [observers, removed]
         {
             for (TransactionObserver* observer : observers)
                 observer->RemovedTransactions({removed});
         });
}

void RestoreCompletedTransactions()
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    Note(store, "restore");
    std::vector<TransactionObserver*> observers = store.observers;
    if (store.failNextRestore)
    {
        store.failNextRestore = false;
        std::string error = store.restoreError;
        Post(store,
             [observers, error]
             {
                 for (TransactionObserver* observer : observers)
                     observer->RestoreCompletedTransactionsFailed(error);
             });
        return;
    }
    std::vector<Transaction> restored;
    for (const std::string& product : store.owned)
    {
        Transaction t;
        t.productIdentifier = product;
        t.transactionIdentifier = NewTransactionIdentifier(store);
        t.state = kRestored;
        store.queue.push_back(t);
        restored.push_back(t);
    }
    Save(store);
    Post(store,
         [observers, restored]
         {
             for (TransactionObserver* observer : observers)
             {
                 if (!restored.empty())
                     observer->UpdatedTransactions(restored);
                 observer->RestoreCompletedTransactionsFinished();
             }
         });
}

std::vector<Transaction> Transactions()
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.queue;
}

namespace control
{

void SetCatalogue(std::vector<Product> products)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.catalogue = std::move(products);
}

void SetCanMakePayments(bool allowed)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.canMakePayments = allowed;
}

void FailNextProductRequest(const std::string& error)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.failNextProducts = true;
    store.productError = error;
}

bool Approve(const std::string& productIdentifier)
{
    return Verdict(productIdentifier, "approve " + productIdentifier, kPurchased, 0, "");
}

bool Fail(const std::string& productIdentifier, int code, const std::string& description)
{
    return Verdict(productIdentifier, "fail " + productIdentifier + " " + std::to_string(code), kFailed, code,
                   description);
}

bool Cancel(const std::string& productIdentifier)
{
    return Verdict(productIdentifier, "cancel " + productIdentifier, kFailed, 2, "Cancelled by the user");
}

bool Defer(const std::string& productIdentifier)
{
    return Verdict(productIdentifier, "defer " + productIdentifier, kDeferred, 0, "");
}

void FailNextRestore(const std::string& error)
{
    Store& store = Loaded();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.failNextRestore = true;
    store.restoreError = error;
}

void WaitIdle()
{
    Store& store = GetStore();
    std::unique_lock<std::mutex> lock(store.mutex);
    store.idle.wait(lock, [&] { return store.jobs.empty() && !store.running; });
}

void Restart()
{
    WaitIdle();
    Store& store = GetStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    ++s_Start;
    store.observers.clear();
    store.replayedKept = false;
    store.catalogue.clear();
    store.canMakePayments = true;
    store.failNextProducts = false;
    store.failNextRestore = false;
    store.journal.clear();
    Load(store);
}

void Reset()
{
    WaitIdle();
    std::remove(StatePath().c_str());
    Restart();
}

std::vector<std::string> Journal()
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.journal;
}

void ClearJournal()
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.journal.clear();
}

} // namespace control

} // namespace storekit
