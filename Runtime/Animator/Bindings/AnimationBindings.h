#pragma once
// The native side of the script classes AnimationClip, AnimationCurve,
// Animation, AnimationState and Animator. Null or dead receivers raise the
// empty NullReferenceException; a curve or state handle without its native
// object raises it with "GetRef".

// Registered from this library's own registrar; callable again (a name is
// only ever bound once).
void RegisterAnimationBindings();
