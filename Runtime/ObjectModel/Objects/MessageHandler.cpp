#include "Runtime/ObjectModel/Objects/MessageHandler.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <cstring>

namespace
{
MessageHandler* s_Registry = nullptr;
// Registrations wait here until BuildTable.
dynamic_array<MessageHandler::ClassEntry>* s_Registrations = nullptr;
int s_HighestComponentClassID = -1;

dynamic_array<MessageHandler::ClassEntry>& Registrations()
{
    if (s_Registrations == nullptr)
        s_Registrations = ORVEX_NEW(kMemDynamicArray, dynamic_array<MessageHandler::ClassEntry>, kMemDynamicArray);
    return *s_Registrations;
}

void DestroyRegistrations()
{
    ORVEX_DELETE(kMemDynamicArray, s_Registrations);
    s_Registrations = nullptr;
}

// Entries are only ever appended; a class entry holds two arrays, which move
// bytewise like every element of dynamic_array.
void GrowTo(dynamic_array<MessageHandler::ClassEntry>& table, uint32_t count)
{
    while (table.size() < count)
        table.emplace_back();
}

void GrowEntry(MessageHandler::ClassEntry& entry, uint32_t count)
{
    if (entry.handlers.size() < count)
    {
        entry.handlers.resize_initialized(count, nullptr);
        entry.parameterTypes.resize_initialized(count, 0);
    }
}

// One more than the larger of the class ID and the highest Component class.
MessageHandler::ClassEntry& RegistrationEntry(int classID)
{
    if (s_HighestComponentClassID < 0)
    {
        dynamic_array<int> components(kMemTempAlloc);
        Object::FindAllDerivedClasses(kClassIDComponent, components, false);
        s_HighestComponentClassID = components.empty() ? 0 : components.back();
    }
    dynamic_array<MessageHandler::ClassEntry>& table = Registrations();
    GrowTo(table, uint32_t(std::max(classID, s_HighestComponentClassID)) + 1);
    return table[uint32_t(classID)];
}
} // namespace

MessageHandler* GetMessageHandler()
{
    return s_Registry;
}

void MessageHandler::Create()
{
    Destroy();
    s_Registry = ORVEX_NEW(kMemDynamicArray, MessageHandler);
    Registrations();
    s_Registry->AssignMessageIDs();
}

void MessageHandler::Destroy()
{
    ORVEX_DELETE(kMemDynamicArray, s_Registry);
    s_Registry = nullptr;
    DestroyRegistrations();
    s_HighestComponentClassID = -1;
}

void MessageHandler::AssignMessageIDs()
{
    // Ordered by byte-wise comparison of the names; the first definition of
    // a name stays.
    std::map<std::string, MessageIdentifier*> byName;
    for (size_t i = 0; i < GetMessageIdentifierCount(); ++i)
    {
        MessageIdentifier* message = GetMessageIdentifier(i);
        if ((message->options & kMessageNotInRegistry) != 0)
            continue;
        auto [found, inserted] = byName.emplace(message->name, message);
        if (inserted)
            continue;
        const MessageIdentifier& first = *found->second;
        const bool sameClassName = (first.parameterClassName == nullptr) == (message->parameterClassName == nullptr) &&
                                   (first.parameterClassName == nullptr ||
                                    std::strcmp(first.parameterClassName, message->parameterClassName) == 0);
        const std::string conflict = std::string("There are conflicting definitions of the message: ") + message->name +
                                     ". The parameter of one message has to be the same across all definitions of "
                                     "that message.";
        if (first.parameterType != message->parameterType)
            LogError(conflict);
        if (!sameClassName)
            LogError(conflict);
        if (first.options != message->options)
            LogError(std::string("There are conflicting options of the message: ") + message->name);
    }

    m_Messages.clear();
    m_NameToID.clear();
    m_Messages.reserve(uint32_t(byName.size()));
    int nextID = 0;
    for (const auto& [name, message] : byName)
    {
        m_NameToID.emplace(name, nextID);
        MessageIdentifier copy = *message;
        copy.messageID = nextID++;
        m_Messages.push_back(copy);
    }
    m_MessageCount = nextID;

    for (size_t i = 0; i < GetMessageIdentifierCount(); ++i)
    {
        MessageIdentifier* message = GetMessageIdentifier(i);
        auto found = m_NameToID.find(message->name);
        if ((message->options & kMessageNotInRegistry) == 0 && found != m_NameToID.end())
            message->messageID = found->second;
    }
}

void MessageHandler::RegisterHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                                     int parameterType)
{
    // An identifier outside the registry has no column.
    if (classID < 0 || message.messageID < 0)
        return;
    ClassEntry& entry = RegistrationEntry(classID);
    GrowEntry(entry, uint32_t(message.messageID) + 1);
    entry.handlers[uint32_t(message.messageID)] = handler;
    entry.parameterTypes[uint32_t(message.messageID)] = parameterType;
}

void MessageHandler::RegisterForwardAllHandler(int classID, MessageHandlerFunction forwardAll,
                                               CanHandleMessageFunction canHandle)
{
    if (classID < 0)
        return;
    ClassEntry& entry = RegistrationEntry(classID);
    entry.forwardAll = forwardAll;
    entry.canHandle = canHandle;
}

void RegisterForwardAllMessagesHandler(int classID, MessageHandlerFunction forwardAll,
                                       CanHandleMessageFunction canHandle)
{
    MessageHandler::RegisterForwardAllHandler(classID, forwardAll, canHandle);
}

void MessageHandler::BuildTable()
{
    if (s_Registry == nullptr)
        return;
    MessageHandler& registry = *s_Registry;
    dynamic_array<ClassEntry>& table = Registrations();

    dynamic_array<int> classes(kMemTempAlloc);
    Object::FindAllDerivedClasses(kClassIDObject, classes, false);
    const int classCount = classes.empty() ? 0 : classes.back() + 1;
    GrowTo(table, uint32_t(classCount));

    // Inherited handlers are copied down, so delivery never walks bases.
    for (int classID : classes)
    {
        ClassEntry& entry = table[uint32_t(classID)];
        for (int base = Object::GetSuperClassID(classID); base != 0; base = Object::GetSuperClassID(base))
        {
            if (base >= classCount)
                break;
            const ClassEntry& inherited = table[uint32_t(base)];
            GrowEntry(entry, inherited.handlers.size());
            for (uint32_t m = 0; m < inherited.handlers.size(); ++m)
            {
                if (entry.handlers[m] == nullptr && inherited.handlers[m] != nullptr)
                {
                    entry.handlers[m] = inherited.handlers[m];
                    entry.parameterTypes[m] = inherited.parameterTypes[m];
                }
            }
            if (entry.forwardAll == nullptr && inherited.forwardAll != nullptr)
            {
                entry.forwardAll = inherited.forwardAll;
                entry.canHandle = inherited.canHandle;
            }
        }
    }

    registry.m_ClassCount = classCount;
    registry.m_Table.resize_and_clear(size_t(classCount) * size_t(registry.m_MessageCount));
    for (int c = 0; c < classCount; ++c)
    {
        const ClassEntry& entry = table[uint32_t(c)];
        for (int m = 0; m < registry.m_MessageCount; ++m)
        {
            const bool ownHandler = uint32_t(m) < entry.handlers.size() && entry.handlers[uint32_t(m)] != nullptr;
            const MessageIdentifier& message = registry.m_Messages[uint32_t(m)];
            const bool handles =
                ownHandler || (entry.forwardAll != nullptr && (message.options & kMessageToScripts) != 0);
            const int expected = uint32_t(m) < entry.parameterTypes.size() ? entry.parameterTypes[uint32_t(m)] : 0;
            bool bit = handles;
            if (handles && expected != 0 && expected != message.parameterType)
            {
                LogError(Format("The message: %s in the class with classID: %d uses a parameter type "
                                "that is different from the message's parameter type: %d != %d.",
                                message.name, c, expected, message.parameterType));
                bit = false;
            }
            registry.m_Table.set(size_t(c) + size_t(m) * size_t(classCount), bit);
        }
    }

    registry.m_Classes = std::move(table);
    DestroyRegistrations();
}

const MessageHandler::ClassEntry* MessageHandler::FindEntry(int classID) const
{
    if (classID < 0 || uint32_t(classID) >= m_Classes.size())
        return nullptr;
    return &m_Classes[uint32_t(classID)];
}

bool MessageHandler::HasMessageCallback(int classID, int messageID) const
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return false;
    return m_Table.test(size_t(classID) + size_t(messageID) * size_t(m_ClassCount));
}

void MessageHandler::SetMessageCallbackBit(int classID, int messageID, bool value)
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return;
    m_Table.set(size_t(classID) + size_t(messageID) * size_t(m_ClassCount), value);
}

MessageHandlerFunction MessageHandler::GetMessageCallback(int classID, int messageID) const
{
    const ClassEntry* entry = FindEntry(classID);
    if (entry == nullptr)
        return nullptr;
    if (messageID >= 0 && uint32_t(messageID) < entry->handlers.size() && entry->handlers[uint32_t(messageID)])
        return entry->handlers[uint32_t(messageID)];
    return entry->forwardAll;
}

bool MessageHandler::WillHandleMessage(Object* receiver, int classID, int messageID) const
{
    if (!HasMessageCallback(classID, messageID))
        return false;
    const ClassEntry* entry = FindEntry(classID);
    if (entry == nullptr)
        return false;
    if (uint32_t(messageID) < entry->handlers.size() && entry->handlers[uint32_t(messageID)] != nullptr)
        return true;
    return entry->forwardAll != nullptr && (m_Messages[uint32_t(messageID)].options & kMessageToScripts) != 0 &&
           entry->canHandle != nullptr && entry->canHandle(receiver, messageID);
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    return messageID >= 0 && messageID < m_MessageCount ? m_Messages[uint32_t(messageID)].name : "";
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    return messageID >= 0 && messageID < m_MessageCount ? m_Messages[uint32_t(messageID)].parameterType : 0;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    if (messageID >= 0 && messageID < m_MessageCount)
        return m_Messages[uint32_t(messageID)];
    return MessageIdentifier("", kMessageParamNone, kMessageNotInRegistry);
}

int MessageHandler::MessageNameToID(const char* name) const
{
    auto found = m_NameToID.find(name);
    return found != m_NameToID.end() ? found->second : -1;
}

void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler* registry = GetMessageHandler();
    if (registry == nullptr || !registry->HasMessageCallback(object.GetClassID(), message.messageID))
        return;
    if (MessageHandlerFunction callback = registry->GetMessageCallback(object.GetClassID(), message.messageID))
        callback(&object, message.messageID, data);
}
