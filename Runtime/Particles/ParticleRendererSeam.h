#pragma once
// Stands in for the particle renderer (class 199) until it is built: no
// system has a renderer, so Reset adds none and the render mode is 0.
class GameObject;

constexpr int kClassIDParticleSystemRenderer = 199;

inline bool ParticleRendererExists()
{
    return false;
}
inline int GetParticleRenderMode(const GameObject&)
{
    return 0;
}
// Whether the renderer is in the render scene (its scene handle is set):
// without a renderer nothing is, so no system is culled.
inline bool IsParticleRendererInScene(const GameObject&)
{
    return false;
}
