#pragma once
// Transfer of the standard containers. A map travels as an array of
// (first, second) pairs and a set as an array of its elements; both are
// rebuilt from that array after every kind, which also lets the remap kind
// change keys. The other kinds leave the container untouched.
#include "Runtime/Serialization/Transfer/SerializeTraits.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

template <class First, class Second> struct SerializeTraits<std::pair<First, Second>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences =
        SerializeTraits<First>::kMightContainReferences || SerializeTraits<Second>::kMightContainReferences;
    static const char* GetTypeString() { return "pair"; }

    template <class TransferFunction> static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

template <class T, class Allocator> struct SerializeTraits<std::vector<T, Allocator>>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no addressable elements to transfer");
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = SerializeTraits<T>::kMightContainReferences;
    static const char* GetTypeString() { return "vector"; }

    template <class TransferFunction> static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

// Both map kinds store an array of pairs ("map"). Reading inserts in stored
// order, so equal keys of a multimap keep the order they were read in.
template <class Map, class Key, class Value> struct MapSerializeTraits
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = SerializeTraits<std::pair<Key, Value>>::kMightContainReferences;
    static const char* GetTypeString() { return "map"; }

    template <class TransferFunction> static void Transfer(Map& data, TransferFunction& transfer)
    {
        std::vector<std::pair<Key, Value>> pairs(data.begin(), data.end());
        transfer.TransferSTLStyleArray(pairs);
        if (!TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer())
            return;
        data.clear();
        for (auto& entry : pairs)
            data.insert(std::move(entry));
    }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : MapSerializeTraits<std::map<Key, Value, Compare, Allocator>, Key, Value>
{
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : MapSerializeTraits<std::multimap<Key, Value, Compare, Allocator>, Key, Value>
{
};

template <class Key, class Compare, class Allocator> struct SerializeTraits<std::set<Key, Compare, Allocator>>
{
    using Set = std::set<Key, Compare, Allocator>;
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = SerializeTraits<Key>::kMightContainReferences;
    static const char* GetTypeString() { return "set"; }

    template <class TransferFunction> static void Transfer(Set& data, TransferFunction& transfer)
    {
        std::vector<Key> keys(data.begin(), data.end());
        transfer.TransferSTLStyleArray(keys);
        if (!TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer())
            return;
        data.clear();
        for (auto& key : keys)
            data.insert(std::move(key));
    }
};
