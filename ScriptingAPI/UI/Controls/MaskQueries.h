#pragma once
// OrvexEngine.UI.MaskQueries: the hierarchy walks that masks and maskable
// graphics share.
#include "ScriptingAPI/Events/ItemPool.h"

#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <cstdint>

namespace OrvexEngine
{
class IClipTarget;
class Mask;
class RectMask2D;
class Transform;

namespace UI
{
// A list from the shared pool, given back on every path.
template <class T> struct ScopedPooledList
{
    System::Collections::Generic::List<T>* list = ListRecycler<T>::Get();
    ScopedPooledList() = default;
    ScopedPooledList(const ScopedPooledList&) = delete;
    ScopedPooledList& operator=(const ScopedPooledList&) = delete;
    ~ScopedPooledList() { ListRecycler<T>::Release(list); }
};
} // namespace UI

class MaskQueries final : public System::Object
{
    ZELKOR_CLASS(MaskQueries, System::Object)

    static void NotifyMaskChanged(Mask* mask);
    static void NotifyRectMaskChanged(RectMask2D* rectMask);
    // The nearest canvas overriding its sorting, else the topmost canvas.
    static Transform* FindSortingRoot(Transform* start);
    // Active masks with an active graphic above t, up to and with stop.
    static int32_t CountMasksAbove(Transform* t, Transform* stop);
    static RectMask2D* FindEnclosingRectMask(IClipTarget* target);
    static void CollectRectMaskChain(RectMask2D* clipper, System::Collections::Generic::List<RectMask2D*>* list);
};

} // namespace OrvexEngine
