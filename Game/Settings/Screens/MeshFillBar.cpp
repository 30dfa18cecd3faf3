/*
 * Shows a fraction by scaling a mesh along its local z axis and moving two texture coordinates to
 * match. Start captures the full-size scale and texture span, and SetFill derives each new state
 * from those captured values, so repeated calls do not accumulate error. Each fill may also start
 * a two-part colour flash, which OnFlashPeak turns back to white halfway.
 */
#include "Game/Settings/Screens/MeshFillBar.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MeshFillBar, "", "MeshFillBar", "Game")
{
    using Quenmoor::MeshFillBar;
    ZELKOR_FIELD(meshFilter, Private).NotSerialized();
    ZELKOR_FIELD(flashTween, Private).NotSerialized();
    ZELKOR_FIELD(baseScale, Private).NotSerialized();
    ZELKOR_FIELD(uvSpan, Private).NotSerialized();
    ZELKOR_FIELD(uvs, Private).NotSerialized();
    ZELKOR_FIELD(flashCallback, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(SetFill);
    ZELKOR_METHOD(OnFlashPeak);
}

namespace Quenmoor
{

namespace
{
constexpr float kFlashSeconds = 0.05f;
const OrvexEngine::Color kFlashColour(1.0f, 0.92f, 0.016f, 1.0f);
const OrvexEngine::Color kRestColour(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

void MeshFillBar::Ctor()
{
    ZelkorBehaviour::Ctor();
    baseScale = OrvexEngine::Vector3(1.0f, 1.0f, 1.0f);
}

void MeshFillBar::Start()
{
    meshFilter = GetComponent<OrvexEngine::MeshFilter>();
    // Captured before the first SetFill overwrites the scale; read later, it would already include
    // a fill.
    baseScale = zelkor::NotNull(get_transform())->get_localScale();
    if (meshFilter)
    {
        uvs = zelkor::NotNull(meshFilter->get_mesh())->get_uv();
        if (!uvs || uvs->Length() < kMinTexCoords)
        {
            // Indices 0 to 2 are the bar's ends: nothing to fill.
            Dravik::DravikLog::LogWarning(ZSTR("MeshFillBar"),
                                          ZSTR("The mesh has fewer than three texture coordinates"));
            // Clearing both makes SetFill return at its first check, including the call that ends
            // Start.
            meshFilter = nullptr;
            uvs = nullptr;
        }
        else
            uvSpan = (*uvs)[0].x - (*uvs)[1].x;
    }
    SetFill(0.0f);
}

void MeshFillBar::SetFill(float value)
{
    if (!meshFilter || !uvs)
        return;
    zelkor::NotNull(get_transform())
        ->set_localScale(OrvexEngine::Vector3(baseScale.x, baseScale.y, value * baseScale.z));
    // Entry 1 is never written, so it stays the fixed end. With entries 0 and 1 starting at 0.9
    // and 0.1, uvSpan is 0.8, and a fill of 0.5 puts entries 0 and 2 at 0.1 + 0.5 * 0.8 = 0.5.
    float end = (*uvs)[1].x + value * uvSpan;
    (*uvs)[0].x = end;
    (*uvs)[2].x = end;
    zelkor::NotNull(meshFilter->get_mesh())->set_uv(uvs);
    // A flash still running is left to finish: the bar has already taken its new length, and calls
    // in quick succession do not restart the colour.
    if (flashTween && flashTween->get_enabled())
        return;
    flashTween = TweenColor::Begin(get_gameObject(), kFlashSeconds, kFlashColour);
    if (flashTween)
        flashCallback = EventDelegate::Add(flashTween->finishedCallbacks,
                                           EventDelegate::Callback::Bind<&MeshFillBar::OnFlashPeak>(this), true);
}

void MeshFillBar::OnFlashPeak()
{
    if (!flashTween)
        return;
    // The first half's callback goes before the second half starts on the
    // same tween, or it would run again when that one ends.
    flashTween->RemoveOnFinished(flashCallback);
    flashCallback = nullptr;
    TweenColor::Begin(get_gameObject(), kFlashSeconds, kRestColour);
}

} // namespace Quenmoor
