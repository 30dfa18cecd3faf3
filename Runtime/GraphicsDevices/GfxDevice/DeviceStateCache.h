#pragma once
// State objects interned by the bytes of their descriptor, the form every
// back end shares: equal descriptors give one object, whose address stays
// valid for the device's lifetime (set nodes never move).
#include <cstring>
#include <set>

// Orders records by the bytes of their `desc` member.
template <class T> struct DescriptorBytesLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a.desc, &b.desc, sizeof(a.desc)) < 0; }
};

template <class T> using DeviceStateSet = std::set<T, DescriptorBytesLess<T>>;

// The interned copy of state: the one already stored under its descriptor,
// else state itself, stored now.
template <class T> const T* InternDeviceState(DeviceStateSet<T>& set, const T& state)
{
    return &*set.insert(state).first;
}
