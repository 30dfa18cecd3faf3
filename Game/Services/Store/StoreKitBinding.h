#pragma once
// StoreKitBinding: the plug-in layer of this platform, one bridge call of
// the store plug-in per operation.
#include "Game/Services/Store/StoreKitManager.h"

namespace Dravik
{

class StoreKitBinding final : public StoreKitManager
{
    ZELKOR_CLASS(StoreKitBinding, StoreKitManager)

    void Ctor() { StoreKitManager::Ctor(); }

    void SetLoggingEnabledImpl(bool on) override;
    bool GetLoggingEnabledImpl() override;
    void SetAutoFinishTransactionsImpl(bool on) override;
    bool GetAutoFinishTransactionsImpl() override;
    void InitImpl(bool logging) override;
    bool CanMakePaymentsImpl() override;
    // One compact JSON array of the identifiers.
    void RequestProductDataImpl(StoreList<System::String*>* identifiers) override;
    void PurchaseProductImpl(System::String* productIdentifier, int32_t quantity) override;
    void FinishPendingTransactionsImpl() override;
    void FinishTransactionImpl(System::String* transactionIdentifier) override;
    void RestoreCompletedTransactionsImpl() override;
    void NoOpImpl(System::String* text) override;
};

} // namespace Dravik
