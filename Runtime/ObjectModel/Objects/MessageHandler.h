#pragma once
// The message registry: message IDs, the handlers that classes register,
// and the class-by-message table that makes delivery one bit test and one
// indirect call.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/DynamicBitSet.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

#include <map>
#include <string>

class Object;

// Receives (the receiving object, the message ID, the argument).
using MessageHandlerFunction = void (*)(Object* receiver, int messageID, MessageData& data);
// Whether the receiver will handle the message (the script forwarder asks
// its scripts).
using CanHandleMessageFunction = bool (*)(Object* receiver, int messageID);

class MessageHandler
{
public:
    struct ClassEntry
    {
        dynamic_array<MessageHandlerFunction> handlers;
        dynamic_array<int> parameterTypes; // 0: not checked
        MessageHandlerFunction forwardAll = nullptr;
        CanHandleMessageFunction canHandle = nullptr;
    };

    // Creates the registry and an empty table of per-class entries, then
    // assigns the message IDs. Runs after RegisterAllClasses.
    static void Create();
    // Builds the class-by-message table from the registrations (with
    // inheritance) and drops the registration table.
    static void BuildTable();
    // Drops the registry and any registration table left.
    static void Destroy();

    // Registration, normally from class initialisation callbacks (before
    // BuildTable).
    static void RegisterHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                                int parameterType);
    static void RegisterForwardAllHandler(int classID, MessageHandlerFunction forwardAll,
                                          CanHandleMessageFunction canHandle);

    // Whether the class handles the message (the table's bit).
    bool HasMessageCallback(int classID, int messageID) const;
    // Sets or clears the table's bit: a cleared bit stops delivery to the
    // class (the physics modules mute "OnTransformChanged" while they write
    // poses). Callers restore what they found.
    void SetMessageCallbackBit(int classID, int messageID, bool value);
    // The handler to call: the class's own, else its forward-all handler.
    MessageHandlerFunction GetMessageCallback(int classID, int messageID) const;
    // Whether an object of the class will handle it (asking the can-handle
    // query for forwarded messages).
    bool WillHandleMessage(Object* receiver, int classID, int messageID) const;

    int GetClassCount() const { return m_ClassCount; }
    int GetMessageCount() const { return m_MessageCount; }
    const char* MessageIDToName(int messageID) const;
    int MessageIDToParameter(int messageID) const;
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;
    int MessageNameToID(const char* name) const;

    MessageHandler() = default;

private:
    void AssignMessageIDs();
    const ClassEntry* FindEntry(int classID) const;

    DynamicBitSet m_Table{kMemDynamicArray};
    dynamic_array<ClassEntry> m_Classes{kMemDynamicArray};
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    dynamic_array<MessageIdentifier> m_Messages{kMemDynamicArray};
    std::map<std::string, int> m_NameToID;
};

// The registry; null before MessageHandler::Create and after Destroy.
MessageHandler* GetMessageHandler();

// Delivery to one object by its cached class ID; nothing when its class
// does not handle the message.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);

// The script behaviour's forwarder and its can-handle query.
void RegisterForwardAllMessagesHandler(int classID, MessageHandlerFunction forwardAll,
                                       CanHandleMessageFunction canHandle);
