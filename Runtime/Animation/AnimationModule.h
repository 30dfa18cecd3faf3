#pragma once
// The legacy animation classes' registration: clip (74, with Motion 207)
// and Animation (111). After all classes are registered the clip-changed
// callback and the animation manager are installed; the clean-up removes
// both.
void RegisterAnimationClasses();
