#pragma once
// ScreenLayoutAdapter: sizes and anchors a UI panel for the device when it
// starts: layout 2 on the iPhone generations whose screen is tall, layout 3
// on other iPhones and the other handheld platform, the editor's chosen
// layout in the editor.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIElement;

// The layout record: a height and a flags word.
class PanelLayout final : public System::Object
{
    ZELKOR_CLASS(PanelLayout, System::Object)

    int32_t height;
    int32_t flags;
};

class ScreenLayoutAdapter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenLayoutAdapter, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kIPhonePlatform = 8;
    static constexpr int32_t kOtherHandheldPlatform = 11;
    static constexpr int32_t kTallGenerationA = 8;
    static constexpr int32_t kTallGenerationB = 11;
    static constexpr int32_t kFixedHeight = 964;
    static constexpr int32_t kSizeMode = 2;
    static constexpr int32_t kAnchoredFlags = 256;

    void Ctor();
    void Start();
    void Apply();
    void ApplyLayout(int32_t layout);

    // The generation names that start so keep layout 3.
    static System::String* ExcludedGenerationPrefix() { return ZSTR("iPad"); }

    zelkor::EngineRef<UIElement> panel;
    zelkor::EngineRef<OrvexEngine::Component> anchorTarget;
    PanelLayout* layout;
    bool keepExtras;
    zelkor::EngineRef<OrvexEngine::Behaviour> extraA;
    zelkor::EngineRef<OrvexEngine::Behaviour> extraB;
    int32_t editorLayout;
    System::String* label;

private:
    void BasicLayout();
    void SetExtras(bool enabled, bool active);
    void DeactivateExtras();
};

} // namespace Quenmoor
