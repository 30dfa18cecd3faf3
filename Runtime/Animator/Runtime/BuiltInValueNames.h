#pragma once
// The value names built into the program, with their IDs (the CRC-32 of
// each name), and the buffers the humanoid curve names are built in.
#include <cstdint>

namespace animrt
{
constexpr int kBuiltInValueNameCount = 103;
constexpr int kHumanoidCurveNameCount = 155;
constexpr int kHumanoidCurveNameLength = 128;

struct BuiltInValueName
{
    uint32_t id;
    const char* name;
};

// Built on the first call, under a one-time guard.
const BuiltInValueName* BuiltInValueNameTable();
uint32_t BuiltInValueNameID(int index);
// The CRC-32 of a name's bytes: the ID of every named value.
uint32_t ValueNameID(const char* name);

// Filled by BuildHumanoidCurveNames; empty strings until then.
extern char gHumanoidCurveNames[kHumanoidCurveNameCount][kHumanoidCurveNameLength];
} // namespace animrt
