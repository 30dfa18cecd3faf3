#pragma once
// Links between an object and the objects using it, breakable from either
// side in constant time. Entries are unordered: a removal moves the last
// entry into the hole and tells its target the new position.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

class Object;
class UserList;
struct MessageIdentifier;
struct MessageData;

class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    void Clear();
    bool IsInList() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;
    Object* m_Owner;
    UserList* m_List = nullptr;
    int m_Index = -1;
};

class UserList
{
public:
    // A node target has index -1; a list target holds the position, in that
    // list, of the entry pointing back here.
    struct Entry
    {
        void* target;
        int index;
        bool IsNode() const { return index == -1; }
    };

    explicit UserList(Object* owner) : m_Owner(owner) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    void AddUser(UserListNode& node);
    // Links this list and other both ways.
    void AddList(UserList& other);
    void RemoveAt(int index);
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }

    // Delivers the message to every target's owner whose class handles it,
    // from the last entry down; a handler may unlink entries (or clear the
    // list) as it runs.
    void SendMessage(const MessageIdentifier& message);
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    // The walk behind SendMessage, handing each target's owner to visit.
    template <class Visit> void VisitOwnersFromLast(Visit visit)
    {
        for (int i = int(m_Entries.size()) - 1; i >= 0;)
        {
            visit(OwnerOfEntry(size_t(i)));
            // Entries removed meanwhile: carry on from the new last one.
            const int count = int(m_Entries.size());
            i = count <= i ? count - 1 : i - 1;
        }
    }

    size_t size() const { return m_Entries.size(); }
    const Entry& operator[](size_t i) const { return m_Entries[i]; }
    Object* GetOwner() const { return m_Owner; }

private:
    Object* OwnerOfEntry(size_t i) const;

    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};
