#pragma once
// ORVEX_ASSERT(condition): checks an invariant the code relies on, never
// outside data (files, peers and callers' input are refused with an error
// instead). On when ORVEX_ENABLE_ASSERTS is defined (test programs and Debug
// builds); elsewhere it compiles to nothing and the condition is not
// evaluated, so it must have no side effects.
#if defined(ORVEX_ENABLE_ASSERTS)
#include <cstdio>
#include <cstdlib>

namespace OrvexAssert
{
[[noreturn]] inline void Fail(const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
} // namespace OrvexAssert

#define ORVEX_ASSERT(condition)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition)) [[unlikely]]                                                                                 \
            ::OrvexAssert::Fail(__FILE__, __LINE__, #condition);                                                       \
    } while (false)
#else
// sizeof keeps the names in the condition used without evaluating them.
#define ORVEX_ASSERT(condition)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        (void)sizeof(!(condition));                                                                                    \
    } while (false)
#endif
