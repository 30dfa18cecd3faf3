/*
 * Passes purchase calls from the script side to the store and brings the store's answers back as
 * messages to one script object. Init registers the observer once; a product request fills the
 * table of known products, and only those can be bought. Closed transactions are reported and then
 * either finished at once or, with automatic finishing off, kept as pending until the script asks
 * for the finish and the store reports them removed. One mutex guards the tables and the sink, and
 * it is released before a message is sent or the store is called, because both paths can lead back
 * into code that takes it.
 */
#include "Libraries/Plugins/iOS/DravikStoreKit/DravikStoreKit.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Store/StoreKit.h"
#include "Runtime/Zelkor/SendMessageQueue.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace
{

const char kManagerObject[] = "DravikStoreKitManager";

// Atomics, so the switches can be read in the store's callbacks and the exported calls without
// taking the state's mutex.
std::atomic<bool> s_Logging{false};
std::atomic<bool> s_AutoFinish{true};

struct PluginState
{
    std::mutex mutex;
    bool initialized = false;
    // Products the store has returned, by identifier. PurchaseProduct refuses whatever is not in
    // here.
    std::map<std::string, storekit::Product> products;
    // Invalid identifiers already reported, so each is passed on once only.
    std::set<std::string> listedInvalid;
    // Closed transactions waiting for a finish, by transaction identifier; filled only while
    // automatic finishing is off.
    std::map<std::string, storekit::Transaction> pending;
    DravikPlugins::StoreKitMessageSink sink;
};

PluginState& State()
{
    static PluginState* state = new PluginState; // the store's worker may still call in at exit
    return *state;
}

void Log(const std::string& line)
{
    DravikUtilities_Log(("DravikStoreKit: " + line).c_str());
}

// Must be called without the mutex held, since it takes it itself and std::mutex is not recursive.
// The sink is copied under the lock and called after it is released, so a handler may call
// straight back into the plug-in.
void Send(const char* method, const std::string& argument)
{
    DravikPlugins::StoreKitMessageSink sink;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        sink = State().sink;
    }
    // A sink, when set, replaces the script queue; a message never goes to both.
    if (sink)
        sink(kManagerObject, method, argument.c_str());
    else
        PostScriptMessage(kManagerObject, method, argument.c_str());
}

void AppendJsonString(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c < 0x20)
        {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += char(c);
    }
    out += '"';
}

// No items give "[]", so a receiver always gets a well-formed array.
std::string JsonArray(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i)
            out += ',';
        AppendJsonString(out, items[i]);
    }
    return out + "]";
}

// A JSON array of strings, the one shape the request takes; anything else
// is refused.
bool ParseStringArray(const std::string& text, std::vector<std::string>& out)
{
    size_t i = 0;
    auto skip = [&]
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
    };
    // Reads four hex digits at a position without moving i; the caller steps over them after
    // success. The length test comes first, so a cut-off escape is refused instead of read past
    // the end.
    auto hex = [&](size_t at, unsigned& value)
    {
        if (at + 4 > text.size())
            return false;
        value = 0;
        for (size_t k = at; k < at + 4; ++k)
        {
            char c = text[k];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    };
    // Writes a code point as one to four UTF-8 bytes; U+00E9, for example, becomes C3 A9.
    auto utf8 = [](std::string& s, unsigned code)
    {
        if (code < 0x80)
            s += char(code);
        else if (code < 0x800)
        {
            s += char(0xC0 | (code >> 6));
            s += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            s += char(0xE0 | (code >> 12));
            s += char(0x80 | ((code >> 6) & 0x3F));
            s += char(0x80 | (code & 0x3F));
        }
        else
        {
            s += char(0xF0 | (code >> 18));
            s += char(0x80 | ((code >> 12) & 0x3F));
            s += char(0x80 | ((code >> 6) & 0x3F));
            s += char(0x80 | (code & 0x3F));
        }
    };
    skip();
    if (i >= text.size() || text[i] != '[')
        return false;
    ++i;
    skip();
    // The empty array is accepted only here. After a comma the loop insists on another string, so
    // ["a",] is refused.
    if (i < text.size() && text[i] == ']')
    {
        ++i;
        skip();
        // Only blanks may follow the closing bracket; the same holds at the end of a filled array.
        return i == text.size();
    }
    for (;;)
    {
        skip();
        if (i >= text.size() || text[i] != '"')
            return false;
        ++i;
        std::string item;
        for (;;)
        {
            if (i >= text.size())
                return false;
            char c = text[i++];
            if (c == '"')
                break;
            if (c != '\\')
            {
                // Any byte but a quote or a backslash is copied as it stands, so UTF-8 text passes
                // through unchanged.
                item += c;
                continue;
            }
            if (i >= text.size())
                return false;
            char e = text[i++];
            switch (e)
            {
            case '"':
                item += '"';
                break;
            case '\\':
                item += '\\';
                break;
            case '/':
                item += '/';
                break;
            case 'b':
                item += '\b';
                break;
            case 'f':
                item += '\f';
                break;
            case 'n':
                item += '\n';
                break;
            case 'r':
                item += '\r';
                break;
            case 't':
                item += '\t';
                break;
            case 'u':
            {
                unsigned code = 0;
                if (!hex(i, code))
                    return false;
                i += 4;
                if (code >= 0xD800 && code < 0xDC00 && i + 6 <= text.size() && text[i] == '\\' && text[i + 1] == 'u')
                {
                    unsigned low = 0;
                    if (hex(i + 2, low) && low >= 0xDC00 && low < 0xE000)
                    {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    }
                }
                utf8(item, code);
                break;
            }
            default:
                return false;
            }
        }
        // Items are handed over as they are read, so out may be partly filled when a later error
        // returns false; the caller must then ignore it.
        out.push_back(std::move(item));
        skip();
        if (i >= text.size())
            return false;
        if (text[i] == ',')
        {
            ++i;
            continue;
        }
        if (text[i] != ']')
            return false;
        ++i;
        skip();
        return i == text.size();
    }
}

const char* StateText(int state)
{
    switch (state)
    {
    case storekit::kPurchasing:
        return "Purchasing";
    case storekit::kPurchased:
        return "Purchased";
    case storekit::kFailed:
        return "Failed";
    case storekit::kRestored:
        return "Restored";
    case storekit::kDeferred:
        return "Deferred";
    default:
        return "*** UNKNOWN STATE ***";
    }
}

// The record ends at the first value the platform does not supply: a
// purchasing transaction has no identifier yet, so it is [product].
std::string TransactionRecord(const storekit::Transaction& t)
{
    std::vector<std::string> items;
    // A purchased transaction gives [product, transaction, "Purchased"], and one without a product
    // identifier gives []. The receiver has to look at the length before reading the state.
    if (!t.productIdentifier.empty())
    {
        items.push_back(t.productIdentifier);
        if (t.state != storekit::kPurchasing && !t.transactionIdentifier.empty())
        {
            items.push_back(t.transactionIdentifier);
            items.push_back(StateText(t.state));
        }
    }
    return JsonArray(items);
}

void Verbose(const std::string& line)
{
    if (s_Logging)
        Log(line);
}

// The states after which a transaction is to be finished. Purchasing and deferred ones are still
// open: they are reported, but neither finished nor kept as pending.
bool IsClosed(int state)
{
    return state == storekit::kPurchased || state == storekit::kFailed || state == storekit::kRestored;
}

// Receives the store's queue events. It holds no data of its own; what must outlast a call goes
// into State().
class Observer final : public storekit::TransactionObserver
{
public:
    void UpdatedTransactions(const std::vector<storekit::Transaction>& transactions) override
    {
        Verbose("UdpatedTransactions");
        for (const storekit::Transaction& t : transactions)
        {
            const std::string message = TransactionRecord(t);
            // Both codes count as a cancellation, and only on a failed transaction. This changes
            // the message's name alone: the record still says "Failed", and the transaction is
            // finished or kept like any other closed one.
            const bool cancelled = t.state == storekit::kFailed && (t.errorCode == 2 || t.errorCode == -2);
            Verbose(std::string("\t") + StateText(t.state) + ": " + t.transactionIdentifier + " : " +
                    t.productIdentifier);
            // A deferred transaction also lands here: it is logged, then still sent as
            // OnTransactionUpdated.
            if (!IsClosed(t.state) && t.state != storekit::kPurchasing)
                Log("\tUnexpected transaction state " + std::to_string(t.state));
            const bool keep = IsClosed(t.state) && !s_AutoFinish;
            // Kept before it is reported, so a finish asked from the handler finds it.
            if (keep && !t.transactionIdentifier.empty())
            {
                std::lock_guard<std::mutex> lock(State().mutex);
                State().pending[t.transactionIdentifier] = t;
            }
            else if (keep)
                Log("\tA transaction without an identifier cannot wait to be finished: " + t.productIdentifier);
            if (cancelled)
                Verbose("\tCalling OnPurchaseCancelled: " + message);
            Send(cancelled ? "OnPurchaseCancelled" : "OnTransactionUpdated", message);
            if (IsClosed(t.state) && s_AutoFinish)
            {
                Verbose("\tCalling finishTransaction!");
                // Finished after the report, so the script's message is handed over before the
                // store is told to let the transaction go.
                storekit::FinishTransaction(t.transactionIdentifier);
            }
        }
    }
    void RemovedTransactions(const std::vector<storekit::Transaction>& transactions) override
    {
        Verbose("RemovedTransactions");
        std::lock_guard<std::mutex> lock(State().mutex);
        // Outside the test reset, this is the only place where pending entries are dropped.
        // Identifiers that were never kept, as with automatic finishing, are simply not found.
        for (const storekit::Transaction& t : transactions)
            State().pending.erase(t.transactionIdentifier);
    }
    void RestoreCompletedTransactionsFinished() override { Send("OnRestoreTransactionsFinished", ""); }
    void RestoreCompletedTransactionsFailed(const std::string& error) override
    {
        Send("OnRestoreTransactionsFailed", error);
    }
};

Observer& TheObserver()
{
    // Never deleted, like State(). The store gets its address at Init, and the same address is
    // needed to remove it again.
    static Observer* observer = new Observer;
    return *observer;
}

bool Initialized()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().initialized;
}

void OnProducts(const std::vector<storekit::Product>& products, const std::vector<std::string>& invalid,
                const std::string& error)
{
    // A failed request leaves the product table alone, so products from an earlier answer can
    // still be bought.
    if (!error.empty())
    {
        Send("OnProductListRequestFailed", error);
        return;
    }
    std::string reply = "{\"P\":[";
    std::vector<std::string> newInvalid;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        for (size_t i = 0; i < products.size(); ++i)
        {
            const storekit::Product& p = products[i];
            // A later answer replaces the stored product, while products missing from it stay
            // known.
            State().products[p.productIdentifier] = p;
            if (i)
                reply += ',';
            // Each product is an array of eight texts whose order is the contract with the script
            // side; a new value may only go at the end without shifting the others.
            reply += JsonArray({p.productIdentifier, p.localizedTitle, p.localizedDescription, p.price,
                                p.currencySymbol, p.currencyCode, p.formattedPrice, p.countryCode});
        }
        for (const std::string& id : invalid)
            if (State().listedInvalid.insert(id).second)
                newInvalid.push_back(id);
    }
    reply += "],\"IP\":" + JsonArray(newInvalid) + "}";
    // Sent outside the block above, because Send locks the same mutex.
    Send("OnProductListReceived", reply);
}

} // namespace

extern "C" bool DravikStoreKit_CanMakePayments()
{
    // Before Init the answer is false without asking the store.
    if (!Initialized())
    {
        if (s_Logging)
            Log("DravikStoreKit not initialize!");
        return false;
    }
    return storekit::CanMakePayments();
}

extern "C" void DravikStoreKit_FinishPendingTransactions()
{
    Verbose("FinishPendingTransactions");
    // The identifiers are copied first because a finish can lead to RemovedTransactions, which
    // takes the mutex and erases from this very map.
    std::vector<std::string> identifiers;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        for (const auto& entry : State().pending)
            identifiers.push_back(entry.first);
    }
    // Each entry leaves the list when the queue reports it removed.
    for (const std::string& id : identifiers)
        storekit::FinishTransaction(id);
}

extern "C" void DravikStoreKit_FinishTransaction(const char* transactionIdentifier)
{
    // Null is treated as an empty text, which is never a key in the pending table and so ends in
    // the "not found" line.
    std::string id = transactionIdentifier ? transactionIdentifier : "";
    Verbose("FinishPendingTransaction: " + id);
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        found = State().pending.count(id) > 0;
    }
    if (!found)
    {
        Log("Transaction not found in pending list: " + id);
        return;
    }
    // The entry stays pending until the store reports the removal, so a repeated call before then
    // passes the check again.
    storekit::FinishTransaction(id);
}

extern "C" bool DravikStoreKit_GetAutoFinishTransactions()
{
    return s_AutoFinish;
}

extern "C" bool DravikStoreKit_GetLoggingEnabled()
{
    return s_Logging;
}

// May be called again: later calls change only the logging switch.
extern "C" void DravikStoreKit_Init(bool logging)
{
    Log(std::string("DravikStoreKit_Init: Logging ") + (logging ? "true" : "false"));
    s_Logging = logging;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().initialized)
            return;
        // Set in the same locked step as the test, so of two calls at once only one adds the
        // observer. The observer is added after the lock is released, since its callbacks take the
        // mutex.
        State().initialized = true;
    }
    storekit::AddTransactionObserver(&TheObserver());
}

extern "C" const char* DravikStoreKit_NoOp(const char* text)
{
    return text;
}

// The product must have come back in an earlier product answer; an identifier known only to the
// caller is refused. The quantity is passed to the store as given.
extern "C" void DravikStoreKit_PurchaseProduct(const char* productIdentifier, int quantity)
{
    std::string id = productIdentifier ? productIdentifier : "";
    Verbose("PurchaseProduct: " + std::to_string(quantity) + " " + id);
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        known = State().products.count(id) > 0;
    }
    if (!known)
    {
        Verbose("Product not found: " + id);
        // Same layout as a full transaction record, with an empty transaction identifier since no
        // transaction was made: ["gold","","Failed"].
        Send("OnPurchaseFailed", JsonArray({id, "", "Failed"}));
        return;
    }
    storekit::AddPayment(id, quantity);
}

extern "C" void DravikStoreKit_RequestProductData(const char* identifiersJson)
{
    std::vector<std::string> identifiers;
    // The store's queue waits for an answer to every request: one that is
    // no array of texts is answered as a failed request, never dropped.
    if (!identifiersJson || !ParseStringArray(identifiersJson, identifiers))
    {
        Log("RequestProductData: the identifiers are no JSON array of texts");
        Send("OnProductListRequestFailed", "The product identifiers are no JSON array of texts");
        return;
    }
    Verbose(std::string("RequestProductData: ") + identifiersJson);
    // The answer comes through OnProducts, as a list or as a failure. An empty array is valid and
    // goes to the store as an empty request.
    storekit::RequestProducts(identifiers, &OnProducts);
}

extern "C" void DravikStoreKit_RestoreCompletedTransactions()
{
    Verbose("RestoreCompletedTransactions");
    // Nothing is returned here; the end of the restore arrives through the observer's finished or
    // failed callback.
    storekit::RestoreCompletedTransactions();
}

extern "C" void DravikStoreKit_SetAutoFinishTransactions(bool on)
{
    // Applies to transactions reported from now on. Turning it on does not finish those already
    // pending; they still need one of the finish calls.
    s_AutoFinish = on;
}

extern "C" void DravikStoreKit_SetLoggingEnabled(bool on)
{
    s_Logging = on;
}

namespace DravikPlugins
{

// An empty sink sends the messages back to the script queue.
void SetStoreKitMessageSink(StoreKitMessageSink sink)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().sink = std::move(sink);
}

size_t StoreKitPendingCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // Includes transactions already asked to finish whose removal the store has not reported yet.
    return State().pending.size();
}

void ResetStoreKitForTests()
{
    // Done before the lock is taken, as the observer's callbacks need the same mutex, and before
    // the tables are emptied. The message sink stays as it was set.
    storekit::RemoveTransactionObserver(&TheObserver());
    s_Logging = false;
    s_AutoFinish = true;
    std::lock_guard<std::mutex> lock(State().mutex);
    State().initialized = false;
    State().products.clear();
    State().listedInvalid.clear();
    State().pending.clear();
}

} // namespace DravikPlugins
