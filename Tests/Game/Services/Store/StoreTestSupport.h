#pragma once
// The store service over the real plug-in and the scripted store, in the
// fake scene;  the plug-in's messages
// are delivered to the plug-in layer's component by name, as the engine's
// send-message queue would deliver them on the main thread.
#include "Game/Services/Store/StoreKitBinding.h"
#include "Game/Services/Store/StoreKitStoreManager.h"
#include "Libraries/Plugins/iOS/DravikStoreKit/DravikStoreKit.h"
#include "Platform/Store/StoreKit.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace storetest
{

struct Message
{
    std::string object;
    std::string method;
    std::string argument;
};

inline std::mutex& MessageMutex()
{
    static std::mutex mutex;
    return mutex;
}

inline std::vector<Message>& Posted()
{
    static std::vector<Message> messages;
    return messages;
}

inline void Capture(const char* object, const char* method, const char* argument)
{
    std::lock_guard<std::mutex> lock(MessageMutex());
    Posted().push_back({object, method, argument});
}

inline std::vector<Message> TakePosted()
{
    std::lock_guard<std::mutex> lock(MessageMutex());
    std::vector<Message> messages;
    messages.swap(Posted());
    return messages;
}

// A component of the class on a new game object of the fake scene.
template <class T> T* MakeAlive(const char* name)
{
    auto* gameObject = zelkor::New<OrvexEngine::GameObject>(System::String::New(name));
    return gameObject->AddComponent<T>();
}

// Calls the handler the message names; unknown names are dropped, as the
// engine drops a message no component answers.
inline void Deliver(Dravik::StoreKitManager* manager, const Message& message)
{
    using Handler = void (Dravik::StoreKitManager::*)(System::String*);
    struct Entry
    {
        const char* name;
        Handler handler;
    };
    static const Entry kHandlers[] = {
        {"OnProductListReceived", &Dravik::StoreKitManager::OnProductListReceived},
        {"OnProductListRequestFailed", &Dravik::StoreKitManager::OnProductListRequestFailed},
        {"OnTransactionUpdated", &Dravik::StoreKitManager::OnTransactionUpdated},
        {"OnPurchaseFailed", &Dravik::StoreKitManager::OnPurchaseFailed},
        {"OnPurchaseCancelled", &Dravik::StoreKitManager::OnPurchaseCancelled},
        {"OnRestoreTransactionsFinished", &Dravik::StoreKitManager::OnRestoreTransactionsFinished},
        {"OnRestoreTransactionsFailed", &Dravik::StoreKitManager::OnRestoreTransactionsFailed},
    };
    for (const Entry& entry : kHandlers)
        if (message.method == entry.name)
            (manager->*entry.handler)(System::String::New(message.argument));
}

// Everything a fresh process starts with.
inline void ResetStore()
{
    storekit::control::Reset();
    DravikPlugins::ResetStoreKitForTests();
    DravikPlugins::SetStoreKitMessageSink(&Capture);
    TakePosted();
    Dravik::StoreManager::ResetForTests();
    Dravik::StoreKitManager::ResetForTests();
    Dravik::StoreKitStoreManager::ResetForTests();
}

// The next start of the application: the store keeps what is under the
// data root, the plug-in and the script side start over.
inline void RestartProcess()
{
    storekit::control::Restart();
    DravikPlugins::ResetStoreKitForTests();
    TakePosted();
    Dravik::StoreManager::ResetForTests();
    Dravik::StoreKitManager::ResetForTests();
    Dravik::StoreKitStoreManager::ResetForTests();
}

inline storekit::Product MakeProduct(const std::string& id)
{
    return {id, "Title " + id, "About " + id, "0.99", "$", "USD", "$0.99", "US"};
}

inline System::Collections::Generic::List<System::String*>* Ids(std::initializer_list<const char*> ids)
{
    auto* list = System::Collections::Generic::List<System::String*>::New();
    for (const char* id : ids)
        list->Add(System::String::New(id));
    return list;
}

inline std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        ResetStore();
        storekit::control::SetCatalogue({MakeProduct("coins"), MakeProduct("noads")});
    }
    void TearDown() override
    {
        storekit::control::WaitIdle();
        ResetStore();
        DravikPlugins::SetStoreKitMessageSink(nullptr);
        fakescene::Reset();
    }

    // Waits for the store's worker, then delivers what the plug-in posted,
    // until nothing is left. Returns the method names in order.
    std::vector<std::string> Pump()
    {
        std::vector<std::string> methods;
        for (;;)
        {
            storekit::control::WaitIdle();
            std::vector<Message> messages = TakePosted();
            if (messages.empty())
                return methods;
            for (const Message& message : messages)
            {
                EXPECT_EQ(message.object, "DravikStoreKitManager");
                methods.push_back(message.method);
                Deliver(Dravik::StoreKitManager::GetInstance(), message);
            }
        }
    }

    TemporaryDataRoot root;
};

} // namespace storetest
