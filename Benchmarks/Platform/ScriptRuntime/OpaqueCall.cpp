// The reference for calls by name: a plain function reached through a
// pointer from another translation unit, so the caller can neither inline
// nor devirtualise it.
#include "Benchmarks/Platform/ScriptRuntime/OpaqueCall.h"

namespace Bench
{

namespace
{
int32_t AddTo(int32_t* total, int32_t value)
{
    *total += value;
    return *total;
}
} // namespace

OpaqueAdd g_OpaqueAdd = &AddTo;

} // namespace Bench
