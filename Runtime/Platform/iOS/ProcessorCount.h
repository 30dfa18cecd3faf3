#pragma once

// The number of processors online, read once and cached. The job queue
// starts one worker fewer than this.
int GetProcessorCount();

// Tests fix the count (and with it the number of job workers); a count of 0
// or less returns to the device's own.
void SetProcessorCountOverride(int count);
