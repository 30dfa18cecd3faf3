/*
 * Turns the manager's virtual operations into calls of the C bridge, converting script strings to
 * UTF-8 and the identifier list to JSON on the way. It keeps no state: settings are written to and
 * read back from the plug-in, and answers to requests do not return through these functions but
 * reach StoreKitManager as messages.
 */
#include "Game/Services/Store/StoreKitBinding.h"

#include "Game/Services/Core/Json.h"
#include "Libraries/Plugins/iOS/DravikStoreKit/DravikStoreKit.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::StoreKitBinding, "Dravik", "StoreKitBinding", "Game") {}

using System::String;

namespace Dravik
{

namespace
{
// A temporary UTF-8 copy for the call; null crosses as the empty text.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}
} // namespace

void StoreKitBinding::SetLoggingEnabledImpl(bool on)
{
    DravikStoreKit_SetLoggingEnabled(on);
}

bool StoreKitBinding::GetLoggingEnabledImpl()
{
    return DravikStoreKit_GetLoggingEnabled();
}

void StoreKitBinding::SetAutoFinishTransactionsImpl(bool on)
{
    DravikStoreKit_SetAutoFinishTransactions(on);
}

bool StoreKitBinding::GetAutoFinishTransactionsImpl()
{
    return DravikStoreKit_GetAutoFinishTransactions();
}

void StoreKitBinding::InitImpl(bool logging)
{
    DravikStoreKit_Init(logging);
}

bool StoreKitBinding::CanMakePaymentsImpl()
{
    return DravikStoreKit_CanMakePayments();
}

void StoreKitBinding::RequestProductDataImpl(StoreList<String*>* identifiers)
{
    // Serialize sets the writer's shared layout flag to compact as well.
    auto* list = JsonList::New();
    // A null list still sends a request, with an empty array.
    if (identifiers)
        for (String* identifier : *identifiers)
            list->Add(identifier);
    // The temporary string lives until the end of this statement, so the pointer is valid only
    // during the call. Two identifiers a and b cross as ["a","b"].
    DravikStoreKit_RequestProductData(Utf8(Json::Serialize(list, false)).c_str());
}

void StoreKitBinding::PurchaseProductImpl(String* productIdentifier, int32_t quantity)
{
    DravikStoreKit_PurchaseProduct(Utf8(productIdentifier).c_str(), quantity);
}

void StoreKitBinding::FinishPendingTransactionsImpl()
{
    DravikStoreKit_FinishPendingTransactions();
}

void StoreKitBinding::FinishTransactionImpl(String* transactionIdentifier)
{
    DravikStoreKit_FinishTransaction(Utf8(transactionIdentifier).c_str());
}

void StoreKitBinding::RestoreCompletedTransactionsImpl()
{
    DravikStoreKit_RestoreCompletedTransactions();
}

// Overrides the operation without any bridge call.
void StoreKitBinding::NoOpImpl(String*) {}

} // namespace Dravik
