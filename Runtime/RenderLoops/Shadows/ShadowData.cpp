/*
 * Sets the starting state of a light's shadow-map header and ends the lifetime of headers and
 * caster-culling records. Both destructors wait on a fence before freeing memory, because worker
 * jobs may still be using it.
 */
#include "Runtime/RenderLoops/Shadows/ShadowData.h"

#include "Runtime/Camera/CameraCulling.h"

#include <cmath>

namespace
{
void ZeroMatrix(Matrix4x4f& m)
{
    for (float& value : m.m_Data)
        value = 0.0f;
}
} // namespace

ShadowMapJobHeader::ShadowMapJobHeader()
    : ThreadSharedObject(kMemShadow), casters(kMemShadow), casterDraws(kMemShadow), casterEntries(kMemShadow),
      casterMaterials(kMemShadow)
{
    cullContext.shadowClipToWorld.SetIdentity();
    cullContext.shadowWorldToClip.SetIdentity();
    cullContext.worldToClip.SetIdentity();
    // Zero, not identity like the other matrices: entries beyond the cascade count are expected to
    // stay zero.
    for (Matrix4x4f& m : worldToShadow)
        ZeroMatrix(m);
    for (ShadowCascadeInfo& cascade : cascades)
    {
        cascade.lightCameraToWorld.SetIdentity();
        cascade.worldToLightCamera.SetIdentity();
        cascade.projection.SetIdentity();
        cascade.viewProjection.SetIdentity();
        cascade.worldToShadow.SetIdentity();
    }
    // A squared radius of minus infinity is below every squared distance, so a cascade that was
    // never fitted contains no point.
    for (float* sphere : cascadeSpheres)
        sphere[3] = -HUGE_VALF;
    for (int face = 0; face < 6; ++face)
    {
        faceViews[face].SetIdentity();
        faceProjections[face].SetIdentity();
        faceDirections[face] = Vector3f(0, 0, 0);
    }
    spotView.SetIdentity();
    spotProjection.SetIdentity();
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    // A header released before its map was drawn still has its job out.
    SyncFence(fence);
    // The pass context's sheet goes with the member; then the arrays.
    casterMaterials.clear();
    casterEntries.clear();
    casterDraws.clear();
    casters.clear();
}

ShadowCullState::~ShadowCullState()
{
    for (ShadowCullRecord* record : records)
    {
        // The culling jobs write into the record's index arrays and sizes, so deleting it before
        // they finish would leave them writing to freed memory.
        SyncFence(record->fence);
        delete record;
    }
}

const ShadowCullContext* GetShadowCullContext(const CameraCullOutput& cullResults)
{
    return cullResults.shadowState != nullptr ? &cullResults.shadowState->context : nullptr;
}
