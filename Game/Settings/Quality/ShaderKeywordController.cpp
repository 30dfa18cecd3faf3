/*
 * Switches the global shader keywords and values, and keeps the image effect components in step
 * with the rendering mode. SetMode is the full path: it applies the keyword set, updates the two
 * cached components and then records the mode, while ApplyModeZero and ApplyModeFive change
 * keywords only. All state is static and so shared by the whole game, and the first keyword's last
 * request is kept apart from the mode so that a mode change sends it again.
 */
#include "Game/Settings/Quality/ShaderKeywordController.h"

#include "Game/Settings/Quality/GlobalFog.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"

ZELKOR_REGISTER_ENUM(Quenmoor::ShaderGlobalName, "", "ShaderGlobalName", "Game")
{
    b.Value("LightningFlash", Quenmoor::ShaderGlobalName::LightningFlash);
    b.Value("ProjectedShadowColor", Quenmoor::ShaderGlobalName::ProjectedShadowColor);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ShaderKeywordName, "", "ShaderKeywordName", "Game")
{
    b.Value("QM_LIGHTNING_ON", Quenmoor::ShaderKeywordName::QM_LIGHTNING_ON);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ShaderKeywordController, "", "ShaderKeywordController", "Game")
{
    using Quenmoor::ShaderKeywordController;
    ZELKOR_STATIC_FIELD(mode, Public);
    ZELKOR_STATIC_FIELD(keyword1On, Public);
    ZELKOR_STATIC_FIELD(componentA, Public);
    ZELKOR_STATIC_FIELD(componentB, Public);
    ZELKOR_METHOD(SetKeyword1);
    ZELKOR_METHOD(GetMode);
    ZELKOR_METHOD(SetMode);
    ZELKOR_METHOD(ApplyKeywordSet);
    ZELKOR_METHOD(ApplyModeZero);
    ZELKOR_METHOD(ApplyModeFive);
    ZELKOR_METHOD(SetGlobalFloat);
    ZELKOR_METHOD(SetGlobalVector);
    ZELKOR_METHOD(SetKeyword);
    ZELKOR_METHOD(CollectSceneMaterials);
    ZELKOR_METHOD(IsAvailable);
}

namespace Quenmoor
{

using OrvexEngine::Shader;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

int32_t ShaderKeywordController::mode = 0;
bool ShaderKeywordController::keyword1On = false;
zelkor::EngineRef<ImageEffectMode> ShaderKeywordController::componentA;
zelkor::EngineRef<ImageEffectMode> ShaderKeywordController::componentB;

namespace
{

// The switch has no default, so a new enumerator needs its own case here as well as its line in
// the registration. Without one it would end up as the empty string.
String* GlobalNameText(ShaderGlobalName name)
{
    switch (name)
    {
    case ShaderGlobalName::LightningFlash:
        return ZSTR("LightningFlash");
    case ShaderGlobalName::ProjectedShadowColor:
        return ZSTR("ProjectedShadowColor");
    }
    return String::Empty();
}

String* KeywordNameText(ShaderKeywordName name)
{
    switch (name)
    {
    case ShaderKeywordName::QM_LIGHTNING_ON:
        return ZSTR("QM_LIGHTNING_ON");
    }
    return String::Empty();
}

// The mode component beside the first live scene object of type T (not a
// prefab's or an asset's).
template <class T> ImageEffectMode* FindModeComponent()
{
    System::Array<T*>* found = OrvexEngine::Object::FindObjectsOfType<T>();
    for (int32_t i = 0; found && i < found->get_Length(); ++i)
    {
        zelkor::EngineRef<T> candidate((*found)[i]);
        // The search ends at the first live object even if that one has no ImageEffectMode beside
        // it; the result is then null and later objects are not tried.
        if (candidate)
            return candidate->template GetComponent<ImageEffectMode>();
    }
    return nullptr;
}

// Skips null and destroyed materials as well as repeats. Contains walks the whole list, so the
// cost grows with every material already collected.
void AddOnce(List<OrvexEngine::Material*>* list, OrvexEngine::Material* material)
{
    zelkor::EngineRef<OrvexEngine::Material> alive(material);
    if (alive && !list->Contains(material))
        list->Add(material);
}

} // namespace

void ShaderKeywordController::ResetForTests()
{
    mode = 0;
    keyword1On = false;
    componentA = nullptr;
    componentB = nullptr;
}

// Not tied to a mode: ApplyKeywordSet only sends its last requested state again.
String* ShaderKeywordController::Keyword1()
{
    return ZSTR("QM_CURVED_WORLD");
}

String* ShaderKeywordController::Keyword2()
{
    return ZSTR("QM_LIGHT_MODE_NIGHT");
}

// Both mode 0 and mode 5 switch this keyword off, as they do Keyword4.
String* ShaderKeywordController::Keyword3()
{
    return ZSTR("QM_LIGHT_MODE_DAY");
}

String* ShaderKeywordController::Keyword4()
{
    return ZSTR("QM_SOFT_SHADOW");
}

String* ShaderKeywordController::Keyword5()
{
    return ZSTR("QM_RIM_LIGHT");
}

// The request is stored before the shader call because ApplyKeywordSet reads it back to repeat it.
void ShaderKeywordController::SetKeyword1(bool on)
{
    keyword1On = on;
    if (on)
        Shader::EnableKeyword(Keyword1());
    else
        Shader::DisableKeyword(Keyword1());
}

// An unsupported value returns before anything is touched, so GetMode goes on reporting the last
// accepted mode. Setting the current mode again is not skipped: the keywords and components are
// all updated once more.
void ShaderKeywordController::SetMode(int32_t value)
{
    if (value != kModeZero && value != kModeFive)
        return;
    ApplyKeywordSet(value);
    UpdateModeComponents(value);
    mode = value;
}

void ShaderKeywordController::UpdateModeComponents(int32_t value)
{
    // The scene is searched only while the cached reference is empty or its object is gone, so a
    // component lost with its scene is found anew on the next call. If none exists, the search
    // repeats each time.
    if (!componentA)
        componentA = FindModeComponent<ScreenEffectBase>();
    if (!componentB)
        componentB = FindModeComponent<UICamera>();
    // For mode 0 and mode 5 alike this is false and the level is 0, so both components are
    // disabled and set to level 0.
    const bool enabled = value >= 6 && value <= 13;
    const int32_t level = enabled ? value - 5 : 0;
    for (ImageEffectMode* component : {componentA.Get(), componentB.Get()})
    {
        // Either component may still be null after the search, so each is tested on its own and
        // one that is missing does not keep the other from being updated.
        zelkor::EngineRef<ImageEffectMode> alive(component);
        if (!alive)
            continue;
        alive->set_enabled(enabled);
        alive->SetMode(level);
    }
    if (enabled)
        ApplyKeywordSet(value);
}

// Sends the first keyword's stored state again, then the enables, then the disables. Mode 5
// enables keywords 2 and 5 and disables 3 and 4; mode 0 disables all four. Any other value leaves
// both lists empty, so only the first keyword is sent.
void ShaderKeywordController::ApplyKeywordSet(int32_t value)
{
    // The sizes are exactly what the modes need: at most two enables (mode 5) and four disables
    // (mode 0). One more keyword in either needs a larger array, as the index is not checked.
    String* enable[2] = {};
    String* disable[4] = {};
    int32_t enableCount = 0;
    int32_t disableCount = 0;
    if (value == kModeFive)
    {
        enable[enableCount++] = Keyword2();
        enable[enableCount++] = Keyword5();
        disable[disableCount++] = Keyword3();
        disable[disableCount++] = Keyword4();
    }
    else if (value == kModeZero)
    {
        disable[disableCount++] = Keyword2();
        disable[disableCount++] = Keyword3();
        disable[disableCount++] = Keyword5();
        disable[disableCount++] = Keyword4();
    }
    SetKeyword1(keyword1On);
    for (int32_t i = 0; i < enableCount; ++i)
        Shader::EnableKeyword(enable[i]);
    for (int32_t i = 0; i < disableCount; ++i)
        Shader::DisableKeyword(disable[i]);
}

// Leaves mode and the components as they are, so GetMode can still report 5 after this call.
bool ShaderKeywordController::ApplyModeZero()
{
    ApplyKeywordSet(kModeZero);
    return true;
}

bool ShaderKeywordController::ApplyModeFive()
{
    ApplyKeywordSet(kModeFive);
    return true;
}

void ShaderKeywordController::SetGlobalFloat(ShaderGlobalName name, float value)
{
    Shader::SetGlobalFloatByName(GlobalNameText(name), value);
}

void ShaderKeywordController::SetGlobalVector(ShaderGlobalName name, const OrvexEngine::Vector4& value)
{
    Shader::SetGlobalVectorByName(GlobalNameText(name), value);
}

void ShaderKeywordController::SetKeyword(ShaderKeywordName name, bool on)
{
    if (on)
        Shader::EnableKeyword(KeywordNameText(name));
    else
        Shader::DisableKeyword(KeywordNameText(name));
}

List<OrvexEngine::Material*>* ShaderKeywordController::CollectSceneMaterials()
{
    auto* materials = List<OrvexEngine::Material*>::New();
    System::Array<OrvexEngine::Renderer*>* renderers =
        OrvexEngine::Resources::FindObjectsOfTypeAll<OrvexEngine::Renderer>();
    for (int32_t i = 0; renderers && i < renderers->get_Length(); ++i)
    {
        zelkor::EngineRef<OrvexEngine::Renderer> renderer((*renderers)[i]);
        if (!renderer)
            continue;
        // The single material is usually in the array too, and AddOnce drops the repeat. A
        // renderer with material A and array A, B, followed by one with B and B, C, gives A, B, C.
        AddOnce(materials, renderer->get_sharedMaterial());
        System::Array<OrvexEngine::Material*>* shared = renderer->get_sharedMaterials();
        for (int32_t j = 0; shared && j < shared->get_Length(); ++j)
            AddOnce(materials, (*shared)[j]);
    }
    return materials;
}

} // namespace Quenmoor
