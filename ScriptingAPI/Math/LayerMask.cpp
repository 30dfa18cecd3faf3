#include "ScriptingAPI/Math/LayerMask.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::LayerMask, "OrvexEngine", "LayerMask", "OrvexEngine")
{
    ZELKOR_FIELD(value, Public);
    ZELKOR_METHOD(LayerToName);
    ZELKOR_METHOD(NameToLayer);
    ZELKOR_METHOD(GetMask);
}

namespace OrvexEngine
{

System::String* LayerMask::LayerToName(int32_t layer)
{
    static zelkor::InternalCall<System::String*(int32_t)> s_Call("OrvexEngine.LayerMask::LayerToName",
                                                                 zelkor::kStaticCall);
    return s_Call(layer);
}

int32_t LayerMask::NameToLayer(System::String* layerName)
{
    static zelkor::InternalCall<int32_t(System::String*)> s_Call("OrvexEngine.LayerMask::NameToLayer",
                                                                 zelkor::kStaticCall);
    return s_Call(layerName);
}

int32_t LayerMask::GetMask(System::Array<System::String*>* layerNames)
{
    uint32_t mask = 0;
    for (System::String* name : *zelkor::NotNull(layerNames))
    {
        int32_t layer = NameToLayer(name);
        if (layer >= 0 && layer < 32)
            mask |= 1u << layer;
    }
    return static_cast<int32_t>(mask);
}

} // namespace OrvexEngine
