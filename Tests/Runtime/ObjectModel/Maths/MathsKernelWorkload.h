#pragma once
// A fixed workload over the maths kernels that have a SIMD path (4x4
// inverse and products, spherical-harmonics gamma, plane culling, box
// transforms): the CRC-32 of its result bits. Built once with the SIMD path
// and once with the scalar path; both must give the same value.
#include <cstdint>

std::uint32_t MathsKernelWorkloadCRC();

// The value both builds must give; a change of compiler, flags or kernel
// that changes any result bit changes it.
constexpr std::uint32_t kMathsKernelWorkloadCRC = 0x0A5E3EEAu;
