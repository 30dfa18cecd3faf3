#pragma once
// The marks a filter script (a behaviour with "OnRenderImage") carries on
// its class: ImageEffectOpaque runs it right after the opaque geometry,
// before the transparent; ImageEffectTransformsToLDR makes every image
// after its own low dynamic range. The camera's filter chain reads them
// when the script joins it.
#include "Platform/ScriptRuntime/System/Type.h"

namespace OrvexEngine
{

class ImageEffectOpaque final : public System::Attribute
{
    ZELKOR_CLASS(ImageEffectOpaque, System::Attribute)
};

class ImageEffectTransformsToLDR final : public System::Attribute
{
    ZELKOR_CLASS(ImageEffectTransformsToLDR, System::Attribute)
};

} // namespace OrvexEngine
