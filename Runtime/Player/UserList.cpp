/*
 * Keeps links that both ends can find without searching: a node knows its slot in the list, and
 * two linked lists each store the position of the other's entry. Adding, removing and clearing all
 * serve to keep those positions true while entries move.
 */
#include "Runtime/Player/UserList.h"

#include "Runtime/ObjectModel/Objects/MessageHandler.h"

void UserListNode::Clear()
{
    if (m_List != nullptr)
        m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::AddUser(UserListNode& node)
{
    // Unlinking comes before the size is read: if the node was already in this list, the list has
    // just shrunk by one.
    node.Clear();
    node.m_List = this;
    node.m_Index = int(m_Entries.size());
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::AddList(UserList& other)
{
    const int ownCount = int(m_Entries.size());
    m_Entries.push_back(Entry{&other, int(other.m_Entries.size())});
    other.m_Entries.push_back(Entry{this, ownCount});
}

void UserList::RemoveAt(int index)
{
    const int last = int(m_Entries.size()) - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        const Entry moved = m_Entries[size_t(last)];
        m_Entries[size_t(index)] = moved;
        if (moved.IsNode())
            static_cast<UserListNode*>(moved.target)->m_Index = index;
        else
            static_cast<UserList*>(moved.target)->m_Entries[size_t(moved.index)].index = index;
    }
    m_Entries.pop_back();
}

void UserList::Clear()
{
    // RemoveAt on the other list may move an entry that links back here and rewrite its index in
    // m_Entries. Reading by reference picks up that new position, and no entry here changes slot
    // during the walk.
    for (const Entry& entry : m_Entries)
    {
        if (entry.IsNode())
        {
            UserListNode* node = static_cast<UserListNode*>(entry.target);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
            static_cast<UserList*>(entry.target)->RemoveAt(entry.index);
    }
    m_Entries.clear();
    m_Entries.shrink_to_fit();
}

Object* UserList::OwnerOfEntry(size_t i) const
{
    const Entry& entry = m_Entries[i];
    return entry.IsNode() ? static_cast<UserListNode*>(entry.target)->GetOwner()
                          : static_cast<UserList*>(entry.target)->GetOwner();
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    MessageData none;
    SendMessage(message, none);
}

void UserList::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    VisitOwnersFromLast(
        [&](Object* owner)
        {
            if (owner != nullptr)
                SendMessageToObject(*owner, message, data);
        });
}
