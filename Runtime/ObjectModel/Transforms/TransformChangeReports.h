#pragma once
// Change reports: a transform given a report tag puts the tag on one journal
// each time its hasChanged flag goes up (from clear to set), so whoever
// clears the flag hears of the transform's next change, or its parents',
// without asking every transform again. Writes while the flag is up add
// nothing. The journal is read on the main thread.
#include <cstddef>
#include <cstdint>

class Transform;

// Tag 0 stops the reports.
void SetTransformChangeReportTag(Transform& transform, uint32_t tag);
uint32_t GetTransformChangeReportTag(const Transform& transform);
// Moves up to capacity tags, oldest first, into out and answers how many;
// the rest wait for the next call.
size_t TakeTransformChangeReports(uint32_t* out, size_t capacity);
// Sets or clears hasChanged, reporting when it goes up.
void SetTransformHasChanged(Transform& transform, bool changed);
