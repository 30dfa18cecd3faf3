#pragma once
// PanelClippedRenderer: an ordinary renderer shown inside a UI panel sorts
// after the panel's widgets and clips like the panel and its clipping
// parents (up to four levels). The property IDs are looked up once and kept
// for every instance; each frame writes the queue and the clip values
// without allocating.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <array>

namespace OrvexEngine
{
class Material;
class Renderer;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIElement;
class UIPanel;

class PanelClippedRenderer : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PanelClippedRenderer, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kLevels = 4;
    // The size and softness factor of a level that does not clip.
    static constexpr float kUnclipped = 1000.0f;

    void Ctor();
    void Start();
    void Update();
    // The renderer and its material found again; the panel and the screen
    // values follow on the next frame.
    void Setup();
    void OnDrawCallRender(OrvexEngine::Material* drawCallMaterial);

    // The shaders' property names, shared with them.
    static System::String* ClipRangeName(int32_t level);
    static System::String* ClipArgsName(int32_t level);
    static System::String* ScreenName();
    static void ResetForTests();

    int32_t queueOffset;
    int32_t renderQueue;
    zelkor::EngineRef<UIElement> widget;
    zelkor::EngineRef<UIPanel> panel;
    zelkor::EngineRef<OrvexEngine::Material> material;
    OrvexEngine::Vector2 screenHalfSize;
    float aspect;
    bool needsSetup;
    zelkor::EngineRef<OrvexEngine::Renderer> rendererComponent;
    // Both transforms, kept from the configuration for the frame's offset.
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<OrvexEngine::Transform> panelTransform;

private:
    void Configure();
    void HookWidget();
    void WriteLevel(int32_t level, OrvexEngine::Vector2 centre, OrvexEngine::Vector2 size,
                    OrvexEngine::Vector2 softness, float angleDegrees);
    static void EnsurePropertyIDs();

    static inline bool s_HaveIDs = false;
    static inline std::array<int32_t, kLevels> s_ClipRange{};
    static inline std::array<int32_t, kLevels> s_ClipArgs{};
    static inline int32_t s_ScreenID = 0;
};

} // namespace Quenmoor
