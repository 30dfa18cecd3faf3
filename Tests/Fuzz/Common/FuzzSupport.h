#pragma once
// What every fuzz harness links, in the ordinary test build and in the
// libFuzzer build alike.
#include <cstddef>
#include <cstdint>
#include <vector>

struct OrvexFuzzCorpus
{
    std::vector<std::vector<uint8_t>> inputs;
};

extern "C"
{
    // Defined by each harness.
    int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
    void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus);
    // Optional in a harness.
    int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
    // How many seeded mutations the ordinary test run makes; optional.
    size_t OrvexFuzzMutationCount() __attribute__((weak));

    void OrvexFuzzAddSeed(OrvexFuzzCorpus* corpus, const void* data, size_t size);
}

inline void OrvexFuzzAddSeed(OrvexFuzzCorpus* corpus, const std::vector<uint8_t>& bytes)
{
    OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
}
