#pragma once
// The engine's change reports of transforms: a transform given a tag
// (nonzero) puts it on one journal each time its hasChanged flag goes from
// clear to set, by its own writes or its parents'. Whoever clears the flag
// hears of the next change by taking the journal, without asking each
// transform.
#include "Platform/ScriptRuntime/System/Array.h"

#include <cstdint>

namespace OrvexEngine
{

class Transform;

namespace TransformChangeReports
{

int32_t GetTag(Transform* transform);
// 0 stops the reports.
void SetTag(Transform* transform, int32_t tag);
// Fills into from its start, oldest first; answers how many it took. The
// rest wait for the next call.
int32_t Take(System::Array<int32_t>* into);

} // namespace TransformChangeReports

} // namespace OrvexEngine
