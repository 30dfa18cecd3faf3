/*
 * Gives script code access to a rect transform's layout values. Each call resolves the script
 * object to its engine object through Self and then copies a value out to, or passes one in from,
 * storage the caller supplies. The Vector2f properties share two templates, which
 * RegisterRectTransformBindings instantiates once per accessor.
 */
#include "Runtime/Zelkor/RectTransformBindings.h"

#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

namespace
{
// Raises instead of returning null, which is why the callers use the result without a check.
RectTransform* Self(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<RectTransform>(self);
}

// One getter and one setter per layout value, over the engine's accessors.
template <const Vector2f& (RectTransform::*Get)() const> void GetValue(ScriptingObjectPtr self, Vector2f& value)
{
    // The accessor is a template argument, so each instantiation is a plain function with its own
    // address, as registration needs. It must return const Vector2f& exactly; an accessor
    // returning by value would not match.
    value = (Self(self)->*Get)();
}

template <void (RectTransform::*Set)(const Vector2f&)> void SetValue(ScriptingObjectPtr self, const Vector2f& value)
{
    (Self(self)->*Set)(value);
}
} // namespace

void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf& value)
{
    value = Self(self)->GetRect();
}

void RegisterRectTransformBindings()
{
    // The rectangle has a getter only; scripts change it through the values below.
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_get_rect", &RectTransform_CUSTOM_INTERNAL_get_rect);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_get_anchorMin", &GetValue<&RectTransform::GetAnchorMin>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_set_anchorMin", &SetValue<&RectTransform::SetAnchorMin>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_get_anchorMax", &GetValue<&RectTransform::GetAnchorMax>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_set_anchorMax", &SetValue<&RectTransform::SetAnchorMax>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_get_anchoredPosition",
                         &GetValue<&RectTransform::GetAnchoredPosition>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_set_anchoredPosition",
                         &SetValue<&RectTransform::SetAnchoredPosition>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_get_sizeDelta", &GetValue<&RectTransform::GetSizeDelta>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_set_sizeDelta", &SetValue<&RectTransform::SetSizeDelta>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_get_pivot", &GetValue<&RectTransform::GetPivot>);
    RegisterInternalCall("OrvexEngine.RectTransform::INTERNAL_set_pivot", &SetValue<&RectTransform::SetPivot>);
}
