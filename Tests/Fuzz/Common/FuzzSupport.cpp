/*
 * Seeds are copied into the corpus, so callers may free theirs afterwards.
 */
#include "Tests/Fuzz/Common/FuzzSupport.h"

extern "C" void OrvexFuzzAddSeed(OrvexFuzzCorpus* corpus, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    corpus->inputs.emplace_back(bytes, bytes + size);
}
