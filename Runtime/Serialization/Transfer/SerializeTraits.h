#pragma once
// How each type is transferred, shared by every transfer kind. A class or
// structure with its own routine provides
//     static const char* GetTypeString();
//     template <class TransferFunction> void Transfer(TransferFunction& transfer);
// and is served by the primary template; a type that holds no object
// references says so with
//     static constexpr bool kMightContainReferences = false;
// so the reference-remap kind passes it by. Basic values, strings and
// dynamic_array are specialised here; the standard containers in
// SerializeTraitsSTL.h.
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

template <class T, size_t Alignment> class dynamic_array;

// Transfers a member under its own name: TRANSFER(m_Speed).
#define TRANSFER(field) transfer.Transfer(field, #field)

namespace SerializeTraitsDetail
{
template <class T> constexpr bool MightContainReferences()
{
    if constexpr (requires { T::kMightContainReferences; })
        return T::kMightContainReferences;
    else
        return true;
}
} // namespace SerializeTraitsDetail

template <class T> struct SerializeTraits
{
    // Basic values are read and written as raw bytes (arrays of them in one copy).
    static constexpr bool kIsBasicType = false;
    // Whether the reference-remap kind has to visit the value at all.
    static constexpr bool kMightContainReferences = SerializeTraitsDetail::MightContainReferences<T>();

    static const char* GetTypeString() { return T::GetTypeString(); }

    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

#define ORVEX_BASIC_SERIALIZE_TRAITS(Type, Name)                                                                       \
    template <> struct SerializeTraits<Type>                                                                           \
    {                                                                                                                  \
        static constexpr bool kIsBasicType = true;                                                                     \
        static constexpr bool kMightContainReferences = false;                                                         \
        static const char* GetTypeString() { return Name; }                                                            \
        template <class TransferFunction> static void Transfer(Type& data, TransferFunction& transfer)                 \
        {                                                                                                              \
            transfer.TransferBasicData(data);                                                                          \
        }                                                                                                              \
    };

ORVEX_BASIC_SERIALIZE_TRAITS(bool, "bool")
ORVEX_BASIC_SERIALIZE_TRAITS(char, "char")
ORVEX_BASIC_SERIALIZE_TRAITS(signed char, "SInt8")
ORVEX_BASIC_SERIALIZE_TRAITS(unsigned char, "UInt8")
ORVEX_BASIC_SERIALIZE_TRAITS(short, "SInt16")
ORVEX_BASIC_SERIALIZE_TRAITS(unsigned short, "UInt16")
ORVEX_BASIC_SERIALIZE_TRAITS(int, "int")
ORVEX_BASIC_SERIALIZE_TRAITS(unsigned int, "unsigned int")
ORVEX_BASIC_SERIALIZE_TRAITS(float, "float")
ORVEX_BASIC_SERIALIZE_TRAITS(double, "double")
ORVEX_BASIC_SERIALIZE_TRAITS(long, "SInt64")
ORVEX_BASIC_SERIALIZE_TRAITS(unsigned long, "UInt64")
ORVEX_BASIC_SERIALIZE_TRAITS(long long, "SInt64")
ORVEX_BASIC_SERIALIZE_TRAITS(unsigned long long, "UInt64")
#undef ORVEX_BASIC_SERIALIZE_TRAITS

static_assert(sizeof(bool) == 1 && sizeof(short) == 2 && sizeof(int) == 4 && sizeof(long) == 8 && sizeof(float) == 4 &&
                  sizeof(double) == 8,
              "stored basic types keep their sizes");

// A string is an array of chars. Every string ends aligned, in the stream
// kinds too: the type tree records the alignment inside each string node,
// so the bytes must follow it wherever a string stands (array elements too).
template <class CharTraits, class Allocator> struct SerializeTraits<std::basic_string<char, CharTraits, Allocator>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static const char* GetTypeString() { return "string"; }

    template <class TransferFunction>
    static void Transfer(std::basic_string<char, CharTraits, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        transfer.Align();
    }
};

// Arrays of strings get loops of their own in the stream kinds.
template <class T> inline constexpr bool kIsCharString = false;
template <class CharTraits, class Allocator>
inline constexpr bool kIsCharString<std::basic_string<char, CharTraits, Allocator>> = true;

template <class T, size_t Alignment> struct SerializeTraits<dynamic_array<T, Alignment>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = SerializeTraits<T>::kMightContainReferences;
    static const char* GetTypeString() { return "vector"; }

    template <class TransferFunction>
    static void Transfer(dynamic_array<T, Alignment>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

// Arrays read by a stream kind take the transfer's label when they own no
// memory yet; other containers keep their allocator.
template <class Container> inline void SetTransferArrayLabel(Container&, MemoryLabel) {}

template <class T, size_t Alignment>
inline void SetTransferArrayLabel(dynamic_array<T, Alignment>& data, MemoryLabel label)
{
    data.set_label(label);
}
