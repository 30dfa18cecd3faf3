#pragma once
// ShaderKeywordController: the game's global shader keywords and values.
// A five-keyword set follows the rendering mode (0 or 5), the first keyword
// keeps its own last request, and the setters take a game enumeration whose
// member name is the shader's property or keyword name.
#include "Game/Settings/Quality/ImageEffectMode.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Quenmoor
{

// Global shader property names; the first is the lightning's flash value.
enum class ShaderGlobalName : int32_t
{
    LightningFlash = 0,
    ProjectedShadowColor = 1,
};

// Global shader keyword names; the first is the lightning's.
enum class ShaderKeywordName : int32_t
{
    QM_LIGHTNING_ON = 0,
};

class ShaderKeywordController : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ShaderKeywordController, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kModeZero = 0;
    static constexpr int32_t kModeFive = 5;

    static void SetKeyword1(bool on);
    static int32_t GetMode() { return mode; }
    // Only 0 and 5 change anything.
    static void SetMode(int32_t value);
    static void ApplyKeywordSet(int32_t value);
    static bool ApplyModeZero();
    static bool ApplyModeFive();
    static void SetGlobalFloat(ShaderGlobalName name, float value);
    static void SetGlobalVector(ShaderGlobalName name, const OrvexEngine::Vector4& value);
    static void SetKeyword(ShaderKeywordName name, bool on);
    // Every distinct material of every renderer the engine knows: for
    // preparation, not for every frame.
    static System::Collections::Generic::List<OrvexEngine::Material*>* CollectSceneMaterials();
    static bool IsAvailable() { return true; }

    static System::String* Keyword1();
    static System::String* Keyword2();
    static System::String* Keyword3();
    static System::String* Keyword4();
    static System::String* Keyword5();

    static int32_t mode;
    static bool keyword1On;
    static zelkor::EngineRef<ImageEffectMode> componentA;
    static zelkor::EngineRef<ImageEffectMode> componentB;
    static void ResetForTests();

private:
    static void UpdateModeComponents(int32_t value);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ShaderGlobalName);
ZELKOR_ENUM(Quenmoor::ShaderKeywordName);
