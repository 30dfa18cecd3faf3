/*
 * Registers the draw call type and manages its three geometry buffers. Construction creates the
 * lists and clearing empties them, so Ctor has to run before anything appends or clears.
 */
#include "Game/Seams/UIDrawCallSeam.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIDrawCall, "", "UIDrawCall", "Game")
{
    using Quenmoor::UIDrawCall;
    b.Sealed();
    ZELKOR_FIELD(isDirty, Public);
    ZELKOR_FIELD(firstDepth, Public);
    ZELKOR_FIELD(lastDepth, Public);
    ZELKOR_FIELD(onRender, Public);
    ZELKOR_FIELD(uploads, Public);
    ZELKOR_FIELD(positions, Public);
    ZELKOR_FIELD(texCoords, Public);
    ZELKOR_FIELD(colours, Public);
}

namespace Quenmoor
{

void UIDrawCall::Ctor()
{
    Object::Ctor();
    positions = UiKitList<OrvexEngine::Vector3>::New();
    texCoords = UiKitList<OrvexEngine::Vector2>::New();
    colours = UiKitList<OrvexEngine::Color32>::New();
}

void UIDrawCall::ClearBuffers()
{
    // The three lists are emptied together because they describe the same vertices; the list
    // objects themselves stay in place.
    positions->Clear();
    texCoords->Clear();
    colours->Clear();
}

} // namespace Quenmoor
