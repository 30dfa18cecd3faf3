// System.Collections.Generic.Dictionary<K, V> and System.Collections.Hashtable.
//
// Entries sit in one array in the order they were added; a removed entry
// joins a free list and the next addition takes its place. So enumeration
// gives the insertion order for as long as nothing has been removed.
#pragma once

#include "Platform/ScriptRuntime/System/Collections/Comparers.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"

namespace zelkor::detail
{
ZelkorClass* DictionaryClassOf(ZelkorClass* keyClass, ZelkorClass* valueClass);
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseKeyNotFound();
[[noreturn]] void RaiseNullKey();
[[noreturn]] void RaiseCollectionModified();

// The shared table. Lives inside a script object (its fields); its arrays are
// collected memory, the entries scanned for references.
template <class K, class V> struct HashStore
{
    struct Entry
    {
        int32_t m_Hash; // -1: free
        int32_t m_Next;
        K m_Key;
        V m_Value;
    };

    int32_t* m_Buckets;
    Entry* m_Entries;
    int32_t m_Capacity;
    int32_t m_Count; // entries used, free ones included
    int32_t m_FreeList;
    int32_t m_FreeCount;
    int32_t m_Version;

    int32_t Size() const { return m_Count - m_FreeCount; }

    static int32_t Hash(const K& key)
    {
        if constexpr (kIsReference<K>)
            if (!ToObject<K>(key))
                RaiseNullKey();
        return HashOf(key) & 0x7FFFFFFF;
    }

    int32_t Find(const K& key) const
    {
        if (!m_Buckets)
        {
            Hash(key);
            return -1;
        }
        int32_t hash = Hash(key);
        for (int32_t i = m_Buckets[hash & (m_Capacity - 1)] - 1; i >= 0; i = m_Entries[i].m_Next)
            if (m_Entries[i].m_Hash == hash && EqualOf(m_Entries[i].m_Key, key))
                return i;
        return -1;
    }

    // Adds or (when replace) overwrites; a duplicate without replace raises.
    void Insert(const K& key, const V& value, bool replace)
    {
        int32_t hash = Hash(key);
        if (m_Buckets)
        {
            for (int32_t i = m_Buckets[hash & (m_Capacity - 1)] - 1; i >= 0; i = m_Entries[i].m_Next)
                if (m_Entries[i].m_Hash == hash && EqualOf(m_Entries[i].m_Key, key))
                {
                    if (!replace)
                        RaiseDuplicateKey();
                    m_Entries[i].m_Value = value;
                    ++m_Version;
                    return;
                }
        }
        int32_t index;
        if (m_FreeCount > 0)
        {
            index = m_FreeList;
            m_FreeList = m_Entries[index].m_Next;
            --m_FreeCount;
        }
        else
        {
            if (m_Count == m_Capacity)
                Resize(m_Capacity ? m_Capacity * 2 : 4);
            index = m_Count++;
        }
        int32_t bucket = hash & (m_Capacity - 1);
        m_Entries[index] = Entry{hash, m_Buckets[bucket] - 1, key, value};
        m_Buckets[bucket] = index + 1;
        ++m_Version;
    }

    bool Erase(const K& key)
    {
        int32_t hash = Hash(key);
        if (!m_Buckets)
            return false;
        int32_t bucket = hash & (m_Capacity - 1);
        int32_t previous = -1;
        for (int32_t i = m_Buckets[bucket] - 1; i >= 0; previous = i, i = m_Entries[i].m_Next)
        {
            if (m_Entries[i].m_Hash != hash || !EqualOf(m_Entries[i].m_Key, key))
                continue;
            if (previous < 0)
                m_Buckets[bucket] = m_Entries[i].m_Next + 1;
            else
                m_Entries[previous].m_Next = m_Entries[i].m_Next;
            m_Entries[i] = Entry{-1, m_FreeList, K{}, V{}};
            m_FreeList = i;
            ++m_FreeCount;
            ++m_Version;
            return true;
        }
        return false;
    }

    void Clear()
    {
        for (int32_t i = 0; i < m_Capacity && m_Buckets; ++i)
            m_Buckets[i] = 0;
        for (int32_t i = 0; i < m_Count; ++i)
            m_Entries[i] = Entry{-1, -1, K{}, V{}};
        m_Count = 0;
        m_FreeList = -1;
        m_FreeCount = 0;
        ++m_Version;
    }

    void Init() { m_FreeList = -1; }

    void Resize(int32_t capacity)
    {
        auto* buckets = static_cast<int32_t*>(AllocateAtomic(sizeof(int32_t) * capacity));
        auto* entries = static_cast<Entry*>(AllocateMemory(sizeof(Entry) * capacity));
        for (int32_t i = 0; i < m_Count; ++i)
        {
            entries[i] = m_Entries[i];
            if (entries[i].m_Hash >= 0)
            {
                int32_t bucket = entries[i].m_Hash & (capacity - 1);
                entries[i].m_Next = buckets[bucket] - 1;
                buckets[bucket] = i + 1;
            }
        }
        m_Buckets = buckets;
        m_Entries = entries;
        m_Capacity = capacity;
    }

    // Index of the next used entry at or after index, or m_Count.
    int32_t NextUsed(int32_t index) const
    {
        while (index < m_Count && m_Entries[index].m_Hash < 0)
            ++index;
        return index;
    }
};
} // namespace zelkor::detail

namespace System::Collections::Generic
{

template <class K, class V> struct KeyValuePair
{
    K Key;
    V Value;
};

template <class K, class V> class Dictionary final : public Object
{
public:
    using ZelkorSelf = Dictionary;
    static ZelkorClass* ZelkorStaticClass()
    {
        static ZelkorClass* const s_Class =
            zelkor::detail::DictionaryClassOf(zelkor::detail::DeclaredClass<K>(), zelkor::detail::DeclaredClass<V>());
        return s_Class;
    }
    static Dictionary* New() { return zelkor::New<Dictionary>(); }

    void Ctor() { m_Store.Init(); }
    void Ctor(int32_t capacity)
    {
        m_Store.Init();
        if (capacity > 0)
            m_Store.Resize(std::bit_ceil(static_cast<uint32_t>(capacity)));
    }

    int32_t Count() const { return m_Store.Size(); }
    int32_t get_Count() const { return m_Store.Size(); }
    // ArgumentException for a key already present.
    void Add(const K& key, const V& value) { m_Store.Insert(key, value, false); }
    // Adds or replaces.
    void Set(const K& key, const V& value) { m_Store.Insert(key, value, true); }
    void set_Item(const K& key, const V& value) { m_Store.Insert(key, value, true); }
    // KeyNotFoundException for a missing key.
    V& operator[](const K& key)
    {
        int32_t index = m_Store.Find(key);
        if (index < 0)
            zelkor::detail::RaiseKeyNotFound();
        return m_Store.m_Entries[index].m_Value;
    }
    V get_Item(const K& key) { return (*this)[key]; }
    bool TryGetValue(const K& key, V& value) const
    {
        int32_t index = m_Store.Find(key);
        if (index < 0)
        {
            value = V{};
            return false;
        }
        value = m_Store.m_Entries[index].m_Value;
        return true;
    }
    bool ContainsKey(const K& key) const { return m_Store.Find(key) >= 0; }
    bool ContainsValue(const V& value) const
    {
        for (int32_t i = m_Store.NextUsed(0); i < m_Store.m_Count; i = m_Store.NextUsed(i + 1))
            if (zelkor::detail::EqualOf(m_Store.m_Entries[i].m_Value, value))
                return true;
        return false;
    }
    bool Remove(const K& key) { return m_Store.Erase(key); }
    void Clear() { m_Store.Clear(); }

    // Range-for over KeyValuePair<K, V>, over Keys() or over Values();
    // changing the dictionary while one runs raises InvalidOperationException.
    template <int Part> class Iterator
    {
    public:
        Iterator(const Dictionary* dictionary, int32_t index)
            : m_Store(&dictionary->m_Store), m_Index(dictionary->m_Store.NextUsed(index)),
              m_Version(dictionary->m_Store.m_Version)
        {
        }
        decltype(auto) operator*() const
        {
            Check();
            const auto& entry = m_Store->m_Entries[m_Index];
            if constexpr (Part == 0)
                return KeyValuePair<K, V>{entry.m_Key, entry.m_Value};
            else if constexpr (Part == 1)
                return static_cast<const K&>(entry.m_Key);
            else
                return static_cast<const V&>(entry.m_Value);
        }
        Iterator& operator++()
        {
            m_Index = m_Store->NextUsed(m_Index + 1);
            return *this;
        }
        bool operator!=(const Iterator& other) const
        {
            Check();
            return m_Index != other.m_Index;
        }

    private:
        void Check() const
        {
            if (m_Version != m_Store->m_Version)
                zelkor::detail::RaiseCollectionModified();
        }
        const zelkor::detail::HashStore<K, V>* m_Store;
        int32_t m_Index;
        int32_t m_Version;
    };
    template <int Part> struct Range
    {
        const Dictionary* m_Dictionary;
        Iterator<Part> begin() const { return Iterator<Part>(m_Dictionary, 0); }
        Iterator<Part> end() const { return Iterator<Part>(m_Dictionary, m_Dictionary->m_Store.m_Count); }
        int32_t Count() const { return m_Dictionary->Count(); }
    };
    Iterator<0> begin() const { return Iterator<0>(this, 0); }
    Iterator<0> end() const { return Iterator<0>(this, m_Store.m_Count); }
    Range<1> Keys() const { return {this}; }
    Range<2> Values() const { return {this}; }

private:
    zelkor::detail::HashStore<K, V> m_Store;
};

} // namespace System::Collections::Generic

namespace System::Collections
{

// Keys and values are objects, compared by their Equals / GetHashCode. A
// missing key reads as null; a null key raises ArgumentNullException.
class Hashtable final : public Object, public IDictionary
{
    ZELKOR_CLASS(Hashtable, Object)

    void Ctor() { m_Store.Init(); }
    static Hashtable* New() { return zelkor::New<Hashtable>(); }

    int32_t Count() const { return m_Store.Size(); }
    int32_t get_Count() override { return m_Store.Size(); }
    Object* get_Item(Object* key) override
    {
        int32_t index = m_Store.Find(key);
        return index < 0 ? nullptr : m_Store.m_Entries[index].m_Value;
    }
    void set_Item(Object* key, Object* value) override { m_Store.Insert(key, value, true); }
    void Add(Object* key, Object* value) override { m_Store.Insert(key, value, false); }
    bool Contains(Object* key) override { return m_Store.Find(key) >= 0; }
    bool ContainsKey(Object* key) { return m_Store.Find(key) >= 0; }
    void Remove(Object* key) override { m_Store.Erase(key); }
    void Clear() override { m_Store.Clear(); }
    IDictionaryEnumerator* GetEnumerator() override;

    // Range-for over DictionaryEntry.
    class Iterator
    {
    public:
        Iterator(const Hashtable* table, int32_t index)
            : m_Store(&table->m_Store), m_Index(table->m_Store.NextUsed(index)), m_Version(table->m_Store.m_Version)
        {
        }
        DictionaryEntry operator*() const
        {
            if (m_Version != m_Store->m_Version)
                zelkor::detail::RaiseCollectionModified();
            return {m_Store->m_Entries[m_Index].m_Key, m_Store->m_Entries[m_Index].m_Value};
        }
        Iterator& operator++()
        {
            m_Index = m_Store->NextUsed(m_Index + 1);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_Index != other.m_Index; }

    private:
        const zelkor::detail::HashStore<Object*, Object*>* m_Store;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_Store.m_Count); }

    // Used by the enumerator object.
    const zelkor::detail::HashStore<Object*, Object*>& Store() const { return m_Store; }

private:
    zelkor::detail::HashStore<Object*, Object*> m_Store;
};

} // namespace System::Collections
