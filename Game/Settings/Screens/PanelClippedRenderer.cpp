/*
 * Keeps an ordinary renderer's material in step with the UI panel above it. Setup finds the
 * material and raises needsSetup; the next Update runs Configure, which finds the panel, the
 * transforms and the screen values. From then on each Update writes the render queue and one pair
 * of clip vectors per clipping panel, walking up the parents. A widget's render hook can supply
 * the queue instead of the panel's own count. The shader property IDs are static and shared by all
 * instances.
 */
#include "Game/Settings/Screens/PanelClippedRenderer.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::PanelClippedRenderer, "", "PanelClippedRenderer", "Game")
{
    using Quenmoor::PanelClippedRenderer;
    ZELKOR_FIELD(queueOffset, Public);
    ZELKOR_FIELD(renderQueue, Private).NotSerialized();
    ZELKOR_FIELD(widget, Public);
    ZELKOR_FIELD(panel, Private).NotSerialized();
    ZELKOR_FIELD(material, Private).NotSerialized();
    ZELKOR_FIELD(screenHalfSize, Private).NotSerialized();
    ZELKOR_FIELD(aspect, Private).NotSerialized();
    ZELKOR_FIELD(needsSetup, Private).NotSerialized();
    ZELKOR_FIELD(rendererComponent, Private).NotSerialized();
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(panelTransform, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(OnDrawCallRender);
}

namespace Quenmoor
{

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

System::String* PanelClippedRenderer::ClipRangeName(int32_t level)
{
    // Indexed by clip level without a range check, so level must be from 0 to kLevels - 1.
    static const char* const kNames[kLevels] = {"_PanelClipRange0", "_PanelClipRange1", "_PanelClipRange2",
                                                "_PanelClipRange3"};
    return System::String::New(kNames[level]);
}

System::String* PanelClippedRenderer::ClipArgsName(int32_t level)
{
    static const char* const kNames[kLevels] = {"_PanelClipArgs0", "_PanelClipArgs1", "_PanelClipArgs2",
                                                "_PanelClipArgs3"};
    return System::String::New(kNames[level]);
}

System::String* PanelClippedRenderer::ScreenName()
{
    return ZSTR("_PanelScreen");
}

void PanelClippedRenderer::ResetForTests()
{
    // Dropping the flag makes the next EnsurePropertyIDs look up the range and argument IDs again;
    // the screen ID returns with the next Setup.
    s_HaveIDs = false;
    s_ClipRange.fill(0);
    s_ClipArgs.fill(0);
    s_ScreenID = 0;
}

void PanelClippedRenderer::EnsurePropertyIDs()
{
    if (s_HaveIDs)
        return;
    for (int32_t level = 0; level < kLevels; ++level)
    {
        s_ClipRange[level] = OrvexEngine::Shader::PropertyToID(ClipRangeName(level));
        s_ClipArgs[level] = OrvexEngine::Shader::PropertyToID(ClipArgsName(level));
    }
    s_HaveIDs = true;
}

void PanelClippedRenderer::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Negative means that no draw call has reported a queue yet, and Update then works one out
    // from the panel.
    renderQueue = -1;
    aspect = 1.0f;
}

void PanelClippedRenderer::Start()
{
    // A widget assigned in the scene is hooked here; otherwise Configure searches for one and
    // hooks it then.
    if (widget)
        HookWidget();
    EnsurePropertyIDs();
    Setup();
}

void PanelClippedRenderer::HookWidget()
{
    // Combined with the hook already there, so other listeners on the same widget keep getting
    // their calls.
    widget->set_renderHook(UIElement::RenderHook::Combine(
        widget->get_renderHook(), UIElement::RenderHook::Bind<&PanelClippedRenderer::OnDrawCallRender>(this)));
}

void PanelClippedRenderer::Setup()
{
    // Raised before the renderer check, so Configure still runs on the next Update when there is
    // no renderer.
    needsSetup = true;
    rendererComponent = GetComponent<OrvexEngine::Renderer>();
    if (!rendererComponent)
    {
        OrvexEngine::Debug::LogWarning(ZSTR("PanelClippedRenderer: no renderer on this object"));
        return;
    }
    material = rendererComponent->get_material();
    // Configure writes through this ID, and needsSetup is raised nowhere but in this method, so
    // the ID is looked up before it is used whenever there is a material.
    s_ScreenID = OrvexEngine::Shader::PropertyToID(ScreenName());
}

void PanelClippedRenderer::OnDrawCallRender(OrvexEngine::Material* drawCallMaterial)
{
    // A null material leaves the last queue in place. A draw call at queue 3000 with queueOffset 5
    // gives 3005.
    if (drawCallMaterial)
        renderQueue = drawCallMaterial->get_renderQueue() + queueOffset;
}

void PanelClippedRenderer::Configure()
{
    // Lowered before the panel search, so a missing panel warns once per Setup and not every
    // frame.
    needsSetup = false;
    panel = UiKitUtil::FindInParents<UIPanel>(get_gameObject());
    if (!panel)
    {
        OrvexEngine::Debug::LogWarning(ZSTR("PanelClippedRenderer: no panel above this object"));
        return;
    }
    ownTransform = get_transform();
    panelTransform = panel->get_transform();
    float adjustment = UIRootScaler::PixelScaleFor(get_gameObject());
    // With an adjustment of 1, a 1920 by 1080 screen gives half sizes 960 and 540 and an aspect of
    // about 1.78. A zero height gives an aspect of 1 rather than a division by zero.
    screenHalfSize = Vector2(adjustment * float(OrvexEngine::Screen::get_width()) * 0.5f,
                             adjustment * float(OrvexEngine::Screen::get_height()) * 0.5f);
    aspect = screenHalfSize.y != 0.0f ? screenHalfSize.x / screenHalfSize.y : 1.0f;
    if (material)
        material->SetColorOverload2(s_ScreenID, Vector4(screenHalfSize.x, screenHalfSize.y, aspect, 0.0f));
    // Once found, the widget is kept, so a later Setup does not hook it a second time.
    if (!widget)
    {
        widget = UiKitUtil::FindInParents<UIElement>(get_gameObject());
        if (widget)
            HookWidget();
    }
}

void PanelClippedRenderer::Update()
{
    if (needsSetup)
        Configure();
    if (!material || !panel || !ownTransform || !panelTransform)
        return;
    EnsurePropertyIDs();
    // Until a hook reports, the renderer goes after the panel's draw calls: a queueStart of 3000,
    // 12 draw calls and an offset of 1 give 3013.
    material->set_renderQueue(renderQueue >= 0 ? renderQueue
                                               : panel->queueStart + panel->drawCalls->count + queueOffset);

    // The object's position in the panel's local space, taken each frame because either of them
    // may move.
    Vector3 own = panelTransform.Get()->InverseTransformPoint(ownTransform.Get()->get_position());
    const Vector2 offset(own.x, own.y);
    // Level 0 starts out unclipped, which stands when no panel clips. The loop also begins at
    // level 0, so the first clipping panel overwrites it.
    WriteLevel(0, offset, Vector2(kUnclipped, kUnclipped), Vector2(0.0f, 0.0f), 0.0f);
    int32_t level = 0;
    // The level advances for clipping panels alone: if the first and third panels on the way up
    // clip, they take levels 0 and 1.
    for (UIPanel* p = panel.Get(); p; p = p->get_parentPanel())
    {
        if (!p->get_hasClipping())
            continue;
        const Vector4 region = p->get_finalClipRegion();
        WriteLevel(level++, Vector2((region.x - offset.x) * aspect, region.y - offset.y), Vector2(region.z, region.w),
                   p->softEdge, 0.0f);
    }
}

void PanelClippedRenderer::WriteLevel(int32_t level, Vector2 centre, Vector2 size, Vector2 softness, float angleDegrees)
{
    // Clipping panels beyond the fourth are ignored, which also keeps the ID arrays in range.
    if (level >= kLevels)
        return;
    // An axis without softness keeps the large factor. A size of 200 with a softness of 10 gives
    // 20.
    Vector2 factor(kUnclipped, kUnclipped);
    if (softness.x > 0.0f)
        factor.x = size.x / softness.x;
    if (softness.y > 0.0f)
        factor.y = size.y / softness.y;
    const float rx = size.x != 0.0f ? 1.0f / size.x : 0.0f;
    const float ry = size.y != 0.0f ? 1.0f / size.y : 0.0f;
    // The last two components scale a position and the first two shift it. Centre 100 and size 200
    // give a shift of -0.5 and a scale of 0.005, so position 100 maps to 0 and position 300 to 1.
    // A zero size gives a zero scale instead of a division by zero.
    material->SetColorOverload2(s_ClipRange[level], Vector4(-centre.x * rx, -centre.y * ry, rx, ry));
    // Panels do not rotate their clip: the common angle needs no sine.
    const float radians = -angleDegrees * 0.017453292f;
    const float sine = angleDegrees == 0.0f ? 0.0f : std::sin(radians);
    const float cosine = angleDegrees == 0.0f ? 1.0f : std::cos(radians);
    material->SetColorOverload2(s_ClipArgs[level], Vector4(factor.x, factor.y, sine, cosine));
}

} // namespace Quenmoor
