#pragma once
// The resources load waits for the procedural system's pending work before
// it returns; installed by the procedural layer (nothing without a system).
void SetResourcesLoadWait(void (*wait)());
void WaitForResourcesLoadWork();
