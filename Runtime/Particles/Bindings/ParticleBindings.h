#pragma once
// The native side of the script classes ParticleSystem, ParticleEmitter
// and ParticleAnimator. Each acts on exactly one component: a null or dead
// one raises the empty NullReferenceException before anything changes; the
// particle system's functions wait for the frame's particle jobs first.
void RegisterParticleBindings();
