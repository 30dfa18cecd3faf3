#pragma once

// One-time start-up before any engine object exists: records the main
// thread and attaches it to the memory manager, which sets up the built-in
// allocators. Runs once until RuntimeCleanup.
bool RuntimeInitialize();
// One-time shut-down after a successful start-up; detaching the main thread
// from the memory manager is its last step.
void RuntimeCleanup();
bool IsRuntimeInitialized();
