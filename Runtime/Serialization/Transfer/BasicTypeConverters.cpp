/*
 * Registers functions that read a stored basic value of one type and write it into a field of
 * another. One template does the work for each pair, and the table finds its instance by the
 * stored type's name and the field type's name. Stored integers and bools share a common list of
 * target types, while the float conversions are registered singly.
 */
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"

#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
// Converts in locals and copies with memcpy, so data needs no alignment. Narrowing to an unsigned
// type keeps the low bits: a stored int of 300 becomes 44 in a UInt8 field.
template <class From, class To> bool ConvertBasicValue(void* data, TypeCheckedReadTransfer& transfer)
{
    From stored;
    transfer.ReadStoredValue(&stored, sizeof(From));
    To converted;
    if constexpr (std::is_same_v<To, bool>)
        converted = stored != 0;
    else
        converted = static_cast<To>(stored);
    std::memcpy(data, &converted, sizeof(To));
    return true;
}

struct IntegerType
{
    const char* name;
    int kind;
};

// From must have the width the stored type has in the data, since the converter consumes
// sizeof(From) bytes.
template <class From> void RegisterIntegerRows(const char* storedName)
{
    RegisterConverter(storedName, "UInt64", &ConvertBasicValue<From, uint64_t>);
    RegisterConverter(storedName, "SInt64", &ConvertBasicValue<From, int64_t>);
    RegisterConverter(storedName, "int", &ConvertBasicValue<From, int32_t>);
    RegisterConverter(storedName, "unsigned int", &ConvertBasicValue<From, uint32_t>);
    RegisterConverter(storedName, "UInt16", &ConvertBasicValue<From, uint16_t>);
    RegisterConverter(storedName, "SInt16", &ConvertBasicValue<From, int16_t>);
    RegisterConverter(storedName, "UInt8", &ConvertBasicValue<From, uint8_t>);
    RegisterConverter(storedName, "SInt8", &ConvertBasicValue<From, int8_t>);
    RegisterConverter(storedName, "bool", &ConvertBasicValue<From, bool>);
}
} // namespace

void RegisterBasicTypeConverters()
{
    // These three rows and nine for each of the eight stored types below make 75.
    RegisterConverter("float", "double", &ConvertBasicValue<float, double>);
    RegisterConverter("double", "float", &ConvertBasicValue<double, float>);
    RegisterConverter("int", "float", &ConvertBasicValue<int32_t, float>);
    RegisterIntegerRows<uint64_t>("UInt64");
    RegisterIntegerRows<int32_t>("int");
    RegisterIntegerRows<uint32_t>("unsigned int");
    RegisterIntegerRows<uint16_t>("UInt16");
    RegisterIntegerRows<int16_t>("SInt16");
    RegisterIntegerRows<uint8_t>("UInt8");
    RegisterIntegerRows<int8_t>("SInt8");
    // A stored bool is its byte: any non-zero byte is true.
    RegisterIntegerRows<uint8_t>("bool");
}

void ClearBasicTypeConverters()
{
    ClearConverters();
}
