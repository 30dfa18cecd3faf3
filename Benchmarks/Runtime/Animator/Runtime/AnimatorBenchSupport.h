#pragma once
// What the animator runtime benchmarks share: the manual timer, and the glm
// transforms and local-to-global pass their references are written with.
#include <chrono>
#include <cstddef>
#include <cstdint>

#if __has_include(<glm/glm.hpp>)
#define ORVEX_BENCH_GLM 1
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace animbench
{
inline double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#if ORVEX_BENCH_GLM
struct GlmTransform
{
    glm::vec3 t;
    glm::quat q;
    glm::vec3 s;
};

// Parents come before their children.
__attribute__((noinline)) inline void GlmLocalToGlobal(const int32_t* parents, const GlmTransform* local,
                                                       GlmTransform* global, size_t count)
{
    global[0] = local[0];
    for (size_t i = 1; i < count; ++i)
    {
        const GlmTransform& p = global[parents[i]];
        const GlmTransform& l = local[i];
        global[i].t = p.t + p.q * (p.s * l.t);
        global[i].q = glm::normalize(p.q * l.q);
        global[i].s = p.s * l.s;
    }
}
#endif
} // namespace animbench
