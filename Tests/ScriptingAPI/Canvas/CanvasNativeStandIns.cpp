/*
 * Replaces the canvas natives with functions that read and write a `Record` kept for each script
 * object. A static `Registration` object registers them by full name during static initialisation,
 * before any test runs. After that a wrapper call lands in one of the functions here, which finds
 * its record through `Of`, and a test can inspect the same record. Calls whose effect is not
 * recorded do nothing or return a zero value.
 */
#include "Tests/ScriptingAPI/Canvas/CanvasNativeStandIns.h"

#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cstring>
#include <utility>

namespace canvasstandin
{
namespace
{
// A function-local static is built on first use, so the map is ready even if another file's static
// initialiser gets here first.
std::map<const void*, Record>& Records()
{
    static std::map<const void*, Record> records;
    return records;
}

// Four packed floats, matching `Record::color`, so `SetColor` can copy the whole struct in one go
// and `GetColor` can return it by value.
struct Rgba
{
    float r, g, b, a;
};
struct Box
{
    float x, y, width, height;
};

// Serves getters whose value is not recorded. `T{}` gives 0, false or null, and each registration
// picks the `T` that matches the return type of its call.
template <class T> T Zero(const void*)
{
    return T{};
}

// The colour arrives by pointer because the registered signature takes `Color&`, while `GetColor`
// returns the struct itself.
void SetColor(const void* self, const Rgba* color)
{
    std::memcpy(Of(self).color, color, sizeof(Rgba));
}
Rgba GetColor(const void* self)
{
    const Record& r = Of(self);
    return Rgba{r.color[0], r.color[1], r.color[2], r.color[3]};
}
void RectClipping(const void*, const Box*) {}
void Nothing(const void*) {}
void SetBool(const void*, bool) {}
void SetInt(const void*, int32_t) {}
int32_t GetMaterialCount(const void* self)
{
    return Of(self).materialCount;
}
// Only the number is stored. Entries in `materials` are kept apart from it, so lowering the count
// does not remove them.
void SetMaterialCount(const void* self, int32_t count)
{
    Of(self).materialCount = count;
}
// Slots live in a map keyed by index, so an index is accepted whatever the count is, and setting
// it again replaces the earlier material.
void SetMaterial(const void* self, const void* material, int32_t index)
{
    Of(self).materials[index] = material;
}
void SetTexture(const void* self, const void* texture)
{
    Of(self).texture = texture;
}
void SetPopMaterial(const void*, const void*, int32_t) {}
void SetMesh(const void*, const void*) {}
// Also registered for `CanvasGroup::get_blocksRaycasts`, so a group's answer is steered through
// `cull` in its record and is false until set.
bool GetCull(const void* self)
{
    return Of(self).cull;
}
void SetCull(const void* self, bool cull)
{
    Of(self).cull = cull;
}
// Also backs the alpha of a `CanvasGroup`. Records are kept per object, so a group's alpha does
// not touch a canvas's scale, and a group nobody has set reads 1.
float GetScaleFactor(const void* self)
{
    return Of(self).scaleFactor;
}
void SetFloat(const void* self, float value)
{
    Of(self).scaleFactor = value;
}
// Takes no object, unlike the getters above, because `GetDefaultCanvasMaterial` is registered
// without one.
const void* NoObject()
{
    return nullptr;
}

// Does its work in the constructor, so defining one static instance is enough to register the
// whole table.
struct Registration
{
    Registration()
    {
        // The names include parameter types, and the `INTERNAL_CALL_` forms also list the object
        // first and pass structs by reference. Every function is cast to an untyped pointer, so
        // the compiler cannot catch a mismatch: a changed signature must be changed both in the
        // name and in the function.
        const std::pair<const char*, const void*> calls[] = {
            {"OrvexEngine.Canvas::get_renderMode()", reinterpret_cast<const void*>(&Zero<int32_t>)},
            {"OrvexEngine.Canvas::get_isRootCanvas()", reinterpret_cast<const void*>(&Zero<bool>)},
            {"OrvexEngine.Canvas::get_worldCamera()", reinterpret_cast<const void*>(&Zero<const void*>)},
            {"OrvexEngine.Canvas::get_scaleFactor()", reinterpret_cast<const void*>(&GetScaleFactor)},
            {"OrvexEngine.Canvas::set_scaleFactor(System.Single)", reinterpret_cast<const void*>(&SetFloat)},
            {"OrvexEngine.Canvas::get_referencePixelsPerUnit()", reinterpret_cast<const void*>(&Zero<float>)},
            {"OrvexEngine.Canvas::set_referencePixelsPerUnit(System.Single)", reinterpret_cast<const void*>(&SetFloat)},
            {"OrvexEngine.Canvas::get_pixelPerfect()", reinterpret_cast<const void*>(&Zero<bool>)},
            {"OrvexEngine.Canvas::get_renderOrder()", reinterpret_cast<const void*>(&Zero<int32_t>)},
            {"OrvexEngine.Canvas::get_overrideSorting()", reinterpret_cast<const void*>(&Zero<bool>)},
            {"OrvexEngine.Canvas::set_overrideSorting(System.Boolean)", reinterpret_cast<const void*>(&SetBool)},
            {"OrvexEngine.Canvas::get_sortingOrder()", reinterpret_cast<const void*>(&Zero<int32_t>)},
            {"OrvexEngine.Canvas::set_sortingOrder(System.Int32)", reinterpret_cast<const void*>(&SetInt)},
            {"OrvexEngine.Canvas::get_sortingLayerID()", reinterpret_cast<const void*>(&Zero<int32_t>)},
            {"OrvexEngine.Canvas::set_sortingLayerID(System.Int32)", reinterpret_cast<const void*>(&SetInt)},
            {"OrvexEngine.Canvas::GetDefaultCanvasMaterial()", reinterpret_cast<const void*>(&NoObject)},
            {"OrvexEngine.CanvasGroup::get_alpha()", reinterpret_cast<const void*>(&GetScaleFactor)},
            {"OrvexEngine.CanvasGroup::set_alpha(System.Single)", reinterpret_cast<const void*>(&SetFloat)},
            {"OrvexEngine.CanvasGroup::get_interactable()", reinterpret_cast<const void*>(&Zero<bool>)},
            {"OrvexEngine.CanvasGroup::get_blocksRaycasts()", reinterpret_cast<const void*>(&GetCull)},
            {"OrvexEngine.CanvasGroup::get_ignoreParentGroups()", reinterpret_cast<const void*>(&Zero<bool>)},
            {"OrvexEngine.CanvasRenderer::INTERNAL_CALL_SetColor(OrvexEngine.CanvasRenderer,OrvexEngine.Color&)",
             reinterpret_cast<const void*>(&SetColor)},
            {"OrvexEngine.CanvasRenderer::GetColor()", reinterpret_cast<const void*>(&GetColor)},
            {"OrvexEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(OrvexEngine.CanvasRenderer,"
             "OrvexEngine.Rect&)",
             reinterpret_cast<const void*>(&RectClipping)},
            {"OrvexEngine.CanvasRenderer::DisableRectClipping()", reinterpret_cast<const void*>(&Nothing)},
            {"OrvexEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)",
             reinterpret_cast<const void*>(&SetBool)},
            {"OrvexEngine.CanvasRenderer::get_materialCount()", reinterpret_cast<const void*>(&GetMaterialCount)},
            {"OrvexEngine.CanvasRenderer::set_materialCount(System.Int32)",
             reinterpret_cast<const void*>(&SetMaterialCount)},
            {"OrvexEngine.CanvasRenderer::SetMaterial(OrvexEngine.Material,System.Int32)",
             reinterpret_cast<const void*>(&SetMaterial)},
            {"OrvexEngine.CanvasRenderer::SetTexture(OrvexEngine.Texture)", reinterpret_cast<const void*>(&SetTexture)},
            {"OrvexEngine.CanvasRenderer::set_popMaterialCount(System.Int32)", reinterpret_cast<const void*>(&SetInt)},
            {"OrvexEngine.CanvasRenderer::SetPopMaterial(OrvexEngine.Material,System.Int32)",
             reinterpret_cast<const void*>(&SetPopMaterial)},
            {"OrvexEngine.CanvasRenderer::SetMesh(OrvexEngine.Mesh)", reinterpret_cast<const void*>(&SetMesh)},
            {"OrvexEngine.CanvasRenderer::Clear()", reinterpret_cast<const void*>(&Nothing)},
            {"OrvexEngine.CanvasRenderer::get_cull()", reinterpret_cast<const void*>(&GetCull)},
            {"OrvexEngine.CanvasRenderer::set_cull(System.Boolean)", reinterpret_cast<const void*>(&SetCull)},
            {"OrvexEngine.CanvasRenderer::get_absoluteDepth()", reinterpret_cast<const void*>(&Zero<int32_t>)},
            {"OrvexEngine.CanvasRenderer::get_hasMoved()", reinterpret_cast<const void*>(&Zero<bool>)},
        };
        for (const auto& [name, function] : calls)
            RegisterInternalCall(name, function);
    }
};
// Before the runtime resolves anything: static initialisation.
const Registration s_Registration;
} // namespace

// Looking up an object creates its record with the defaults if there is none, so a test may ask
// before any native has run. The reference survives later insertions, as map elements do not move,
// but not a call to `Reset`.
Record& Of(const void* scriptObject)
{
    return Records()[scriptObject];
}

// Records are keyed by address and stay until this call, so one left behind would be found again
// by a later object at the same address.
void Reset()
{
    Records().clear();
}
} // namespace canvasstandin
