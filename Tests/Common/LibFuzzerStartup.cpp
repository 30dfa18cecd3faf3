// Start-up of a libFuzzer program (./orvex fuzz), whose main is libFuzzer's:
// the collector starts before anything else, as in every test program.
#include "Tests/Common/SanitizeStartup.h"

#include <gc/gc.h>

namespace
{
__attribute__((constructor(101))) void StartCollectorFirst()
{
    GC_INIT();
    GC_allow_register_threads();
    AttachMainThreadLikeThePlayer(0, nullptr);
}
} // namespace
