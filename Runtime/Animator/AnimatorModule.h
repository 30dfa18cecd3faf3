#pragma once
// The animator library's asset classes: the runtime animator controller
// (93) and the avatar (90). The controller asset joins through the same
// function.
void RegisterAnimatorClasses();
