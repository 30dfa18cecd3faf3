#pragma once
// A material of the meta-colour shader: what the meta pass's device tests
// and benchmarks draw.
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tools/GIFileWriter/GIMetaColorShader.h"

namespace gitest
{
inline Material* MakeMetaColorMaterial(const ColorRGBAf& colour)
{
    const std::string_view text = GIFileWriter::kMetaColorShaderText;
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    shader->Reset();
    shader->SetScriptText(text.data(), text.size());
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), colour);
    return material;
}
} // namespace gitest
