#pragma once
// The 155 humanoid curve names (motion, root, goals, muscles, fingers,
// translation degrees of freedom) in slot order, and the look-up of a
// name's hash to its slot.
#include <cstdint>

namespace animrt
{
// Fills the curve-name buffers and the hash table; once per process.
void BuildHumanoidCurveNames();
// The slot 0..154 of the name whose CRC-32 is hash, or -1.
int32_t FindHumanoidCurveSlot(uint32_t hash);
const char* HumanoidCurveName(int slot);
} // namespace animrt
