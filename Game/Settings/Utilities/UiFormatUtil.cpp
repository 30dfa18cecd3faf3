/*
 * Writes a count into a label, shortened past a cap, and gives a renderer's material its shader
 * and tint. The two jobs share no state.
 */
#include "Game/Settings/Utilities/UiFormatUtil.h"

#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Color.h"

#include <algorithm>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::UiFormatUtil, "", "UiFormatUtil", "Game")
{
    using Quenmoor::UiFormatUtil;
    b.Sealed();
    ZELKOR_METHOD(SetCappedCount);
    ZELKOR_METHOD(SetShaderAndTint);
}

namespace Quenmoor
{

System::String* UiFormatUtil::CappedMarker()
{
    return ZSTR("+");
}

System::String* UiFormatUtil::TintName()
{
    return ZSTR("_Color");
}

void UiFormatUtil::SetCappedCount(int32_t value, UILabel* label, int32_t cap)
{
    // With a cap of 99, a value of 120 reads "99+" while 99 reads "99". There is no lower limit,
    // so negative values are shown as they are.
    const int32_t shown = std::min(value, cap);
    System::String* text = System::String::New(std::to_string(shown));
    if (value > cap)
        text = System::String::Concat(text, CappedMarker());
    zelkor::NotNull(label)->set_text(text);
}

void UiFormatUtil::SetShaderAndTint(OrvexEngine::Shader* shader, OrvexEngine::Color colour,
                                    OrvexEngine::Renderer* renderer)
{
    if (!shader || !shader->IsAlive() || !renderer || !renderer->IsAlive())
        return;
    OrvexEngine::Material* material = zelkor::NotNull(renderer->get_material());
    // Setting a shader resets the material's values in this engine, even
    // the same shader: only a different one is set.
    OrvexEngine::Shader* current = material->get_shader();
    // Shaders are told apart by instance id; a material without a shader counts as different.
    if (!current || current->GetInstanceID() != shader->GetInstanceID())
        material->set_shader(shader);
    // Reached after the shader step, so this colour skips only the tint. All four parts must be
    // zero: (1, 1, 1, 0) is still applied.
    if (colour == OrvexEngine::Color(0.0f, 0.0f, 0.0f, 0.0f))
        return;
    // Has to follow set_shader, whose reset would wipe out a tint set earlier.
    material->SetColorByName(TintName(), colour);
}

} // namespace Quenmoor
