/*
 * Prepares one light's shadow map as a job: it copies the light's placement and settings into the
 * header, lists the caster draws, then works out the matrices for the light's type. The header is
 * both input and output and is written without locking, so jobs running at once must not share
 * one. Order matters: the caster pass fills the bounds that directional cascades are fitted to,
 * the fitting fills the cascades that per-cascade culling reads, and the atlas matrices come last.
 * A light whose casters yield no draws ends early, before any matrix is computed.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Frustum.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
float SquaredLength(const Vector3f& v)
{
    return Dot(v, v);
}

// Maps clip space [-1, 1] to texture space [0, 1].
Matrix4x4f ShadowBiasMatrix()
{
    Matrix4x4f bias;
    bias.SetIdentity();
    bias.Get(0, 0) = bias.Get(1, 1) = bias.Get(2, 2) = 0.5f;
    bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
    return bias;
}

// The right-hand matrix acts on a point first, so a chain such as bias, projection, view is
// applied from view to bias.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// The share of the shadow distance in front of the camera the stable-fit
// sphere is centred at.
float SphereFactor(const Camera& camera)
{
    if (camera.GetOrthographic())
        return 0.4f;
    // Has to give the same result as ShadowSphereFactor, which places the fade sphere; otherwise
    // ShadowRange would cut its slices for a different sphere.
    const float v = 1.0f - camera.GetFov() / 180.0f;
    return v < 0.0f ? 0.0f : v > 1.0f ? 0.4f : 0.4f * v;
}

Matrix4x4f CameraProjection(const Camera& camera, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    if (camera.GetOrthographic())
    {
        const float size = camera.GetOrthographicSize();
        projection.SetOrthographic(-size * camera.GetAspect(), size * camera.GetAspect(), -size, size, nearPlane,
                                   farPlane);
    }
    else
        projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearPlane, farPlane);
    return projection;
}

// Finds the subshader of the replacement whose tag has the caster's value. The material's override
// is asked first, then the active subshader of the caster's own shader. With neither the result is
// -1 and the caller skips the slot; a negative tagID picks subshader 0 for every caster.
int ReplacementSubShader(const Shader& shader, const Material& material, const Shader& replacement, int tagID)
{
    if (tagID < 0)
        return 0;
    int value = material.GetOverrideTagValueID(tagID);
    if (value < 0)
    {
        const Shading::RuntimeShader* runtime = shader.GetRuntimeShader();
        const int active = shader.GetActiveSubShaderIndex();
        if (runtime == nullptr || active < 0 || active >= runtime->GetSubShaderCount())
            return -1;
        value = runtime->GetSubShader(active).GetTags().Find(tagID);
        if (value < 0)
            return -1;
    }
    return replacement.GetSubShaderWithTagValue(tagID, value);
}

// Appends a draw for each usable material slot and a caster for each entry that got at least one
// draw. header.lightType must be set before the call, because directional lights also gather
// bounds here.
void BuildCasterDraws(ShadowMapJobHeader& header)
{
    const ShadowCullContext& context = header.cullContext;
    const bool directional = header.lightType == kLightDirectional;
    for (std::size_t e = 0; e < header.casterEntries.size(); ++e)
    {
        const ShadowCasterEntry& entry = header.casterEntries[e];
        // A caster's draws lie together in the half-open range from firstDraw to endDraw. If five
        // draws exist and two of its three slots are usable, it gets 5 and 7.
        const int firstDraw = int(header.casterDraws.size());
        for (int slot = 0; slot < entry.materialCount; ++slot)
        {
            const ShadowCasterMaterial& slotMaterial = header.casterMaterials[std::size_t(entry.firstMaterial + slot)];
            if (slotMaterial.material == nullptr || slotMaterial.shader == nullptr)
                continue;
            Shader* shader = slotMaterial.shader;
            int subShader;
            if (context.replacementShader != nullptr)
            {
                subShader = ReplacementSubShader(*shader, *slotMaterial.material, *context.replacementShader,
                                                 context.replacementTagID);
                // Swapped only after the lookup, which reads tags from the caster's own shader;
                // from here on subShader is an index into the replacement.
                shader = const_cast<Shader*>(context.replacementShader);
            }
            else
                subShader = shader->GetActiveSubShaderIndex();
            if (subShader < 0)
                continue;
            int passIndex = 0;
            if (shader->GetShadowCasterPassToUse(subShader, passIndex) == nullptr)
                continue;
            ShadowCasterDraw draw;
            draw.subsetIndex = entry.renderer->GetSubsetIndex(slot);
            draw.subShaderIndex = subShader;
            draw.shader = shader;
            draw.material = slotMaterial.material;
            header.casterDraws.push_back(draw);
        }
        if (int(header.casterDraws.size()) == firstDraw)
            continue;
        ShadowCaster caster;
        // Points into the cull lists instead of copying, so the lists have to outlive the casters.
        caster.worldBounds = &context.lists.bounds[entry.listIndex][entry.nodeIndex];
        // The LOD fade of casters outside the camera's visible records is
        // not known here; unfaded.
        caster.lodFade = 0.0f;
        caster.entryIndex = int(e);
        // Bit 0 alone suits a light without cascades; CullCastersPerCascade rewrites the mask
        // unless there is a single close-fit cascade.
        caster.cascadeMask = 1;
        caster.firstDraw = firstDraw;
        caster.endDraw = int(header.casterDraws.size());
        header.casters.push_back(caster);
        // A caster outside the camera's view keeps its draws but does not widen this box, which
        // places the cascades. FitCascade takes in header.casterBounds as well for the depth
        // range.
        if (directional && IntersectAABBFrustum(*caster.worldBounds, context.cameraCullPlanes))
        {
            header.directionalCasterBounds.Encapsulate(caster.worldBounds->GetMin());
            header.directionalCasterBounds.Encapsulate(caster.worldBounds->GetMax());
        }
    }
}

void SetupPointLight(ShadowMapJobHeader& header)
{
    // The rows of each entry are the right, up and backward axes of a face's view, in the order
    // +x, -x, +y, -y, +z, -z. Face 0 has (-1, 0, 0) as its third row, which is negated below to
    // give the direction (1, 0, 0).
    static const float kAxes[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    const float range = header.lightRange;
    Matrix4x4f translation;
    translation.SetTranslate(-header.lightPosition);
    for (int face = 0; face < 6; ++face)
    {
        Matrix4x4f basis;
        basis.SetIdentity();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                basis.Get(row, column) = kAxes[face][row][column];
        header.faceViews[face] = Multiply(basis, translation);
        header.faceDirections[face] = -Vector3f(kAxes[face][2][0], kAxes[face][2][1], kAxes[face][2][2]);
        // Six square views of 90 degrees meet without gaps. A range of 10 gives planes at 0.01 and
        // 10.1, a range of 0.5 gives 0.005 and 0.505, so the near plane shrinks with small lights.
        header.faceProjections[face].SetPerspective(90.0f, 1.0f, std::min(0.01f, 0.01f * range), 1.01f * range);
    }
}

void SetupSpotLight(ShadowMapJobHeader& header, const Light& light, const Matrix4x4f& worldToLight)
{
    Matrix4x4f flip;
    // The light shines along its +z while the projection expects a view down -z, so z is mirrored
    // after the change to light space.
    flip.SetScale(Vector3f(1, 1, -1));
    header.spotView = Multiply(flip, worldToLight);
    // The near plane is a fixed share of the range, 0.4 for a range of 10, which keeps the ratio
    // of far to near at 25.
    header.spotProjection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.04f * header.lightRange,
                                              header.lightRange);
    header.worldToShadow[0] = Multiply(ShadowBiasMatrix(), Multiply(header.spotProjection, header.spotView));
}

// Gives the cascade well-formed matrices, so a reader that ignores the enabled flag does not meet
// stale ones. worldToShadow is not set here; FitCascade resets it to identity beforehand.
void DisableCascade(ShadowCascadeInfo& cascade)
{
    cascade.enabled = false;
    cascade.lightCameraToWorld.SetIdentity();
    cascade.worldToLightCamera.SetIdentity();
    cascade.projection.SetOrthographic(-1, 1, -1, 1, 0.1f, 10.0f);
    cascade.viewProjection = Multiply(cascade.projection, cascade.worldToLightCamera);
}

struct LightAxes
{
    Vector3f right, up, forward;
};

// Whether the slice between the fractions can hold a cascade, and the
// stretch of the shadow distance t the slices are cut from.
bool ShadowRange(const ShadowMapJobHeader& header, bool stableFit, float& t)
{
    const ShadowCullContext& context = header.cullContext;
    const float nearPlane = context.cameraNear;
    const float farPlane = context.cameraFar;
    float g = 1.0f;
    if (stableFit && context.camera != nullptr)
    {
        Matrix4x4f inverse;
        Matrix4x4f::InvertFull(CameraProjection(*context.camera, nearPlane, farPlane), inverse);
        // Each sum is one row of the inverse projection times the clip point (1, 1, 1, 1), the far
        // plane's corner in view space before the division by w.
        const float x = inverse.m_Data[0] + inverse.m_Data[4] + inverse.m_Data[8] + inverse.m_Data[12];
        const float y = inverse.m_Data[1] + inverse.m_Data[5] + inverse.m_Data[9] + inverse.m_Data[13];
        const float z = inverse.m_Data[2] + inverse.m_Data[6] + inverse.m_Data[10] + inverse.m_Data[14];
        const float w = inverse.m_Data[3] + inverse.m_Data[7] + inverse.m_Data[11] + inverse.m_Data[15];
        // A corner at infinity gives no sphere to fit: close-fit range then.
        if (std::fabs(w) > 1e-7f && farPlane != 0.0f)
        {
            const Vector3f corner(x / w, y / w, z / w);
            const float s = std::sqrt(SquaredLength(corner)) / farPlane;
            const float k = SphereFactor(*context.camera);
            if (s * s > 0.0f)
            {
                // For a perspective view, g is the depth, in shadow distances, at which the ray
                // through the far corner leaves the fade sphere: the larger root of s * s * g * g
                // - 2 * k * g + k * k = (1 - k) * (1 - k). A square view of 90 degrees has k = 0.2
                // and s * s = 3, so root = 1.84 and g = 0.519: a shadow distance of 100 ends the
                // slices at depth 51.9.
                const float root = k * k + s * s * ((1.0f - k) * (1.0f - k) - k * k);
                g = (k + std::sqrt(std::max(root, 0.0f))) / (s * s);
            }
        }
    }
    // Turns the depth into a fraction of the way from near to far plane: planes at 1 and 101, g =
    // 1 and a shadow distance of 51 give 0.5. A result of about 0 or less means that no range is
    // left, and the cascade is disabled.
    t = farPlane != nearPlane ? (context.shadowDistance * g - nearPlane) / (farPlane - nearPlane) : 0.0f;
    return t > 1e-5f;
}

// Fits an orthographic light camera around one slice of the view: it measures the slice across the
// light and the casters along it, adds a border, snaps to texels and builds the matrices. The
// split fractions, cell size and cascade count must be in the header already. The early returns
// disable the cascade and leave cascadesProcessed as it was.
void FitCascade(ShadowMapJobHeader& header, int index, const LightAxes& axes, bool stableFit, float nearOffset)
{
    ShadowCascadeInfo& cascade = header.cascades[index];
    cascade.worldToShadow.SetIdentity();
    cascade.splitSphereCenter = Vector3f(0, 0, 0);
    // A negative radius marks a cascade without a sphere, which is how close fit leaves it.
    cascade.splitSphereRadius = -1.0e9f;
    const MinMaxAABB& casters = header.directionalCasterBounds;
    // Minimum above maximum means that no caster was added to the box, so there is nothing to fit.
    if (casters.m_Min.x > casters.m_Max.x)
    {
        DisableCascade(cascade);
        return;
    }
    const ShadowCullContext& context = header.cullContext;
    float t = 0.0f;
    if (!ShadowRange(header, stableFit, t))
    {
        DisableCascade(cascade);
        return;
    }
    const float nearPlane = context.cameraNear;
    const float span = context.cameraFar - nearPlane;
    const float* f = header.splitFractions;
    // With a near plane of 1, a span of 100, t = 0.5 and fractions 0 and 0.2 the split runs from 1
    // to 11. The slice corners below use the same products, so they match these distances.
    cascade.splitNear = nearPlane + span * t * f[index];
    cascade.splitFar = nearPlane + span * t * f[index + 1];
    Vector3f frustum[8];
    Vector3f slice[8];
    GetFrustumPoints(context.shadowClipToWorld, frustum);
    GetFrustumSlicePoints(frustum, t * f[index], t * f[index + 1], slice);

    FrustumPointArray clipped(kMemShadow);
    if (!stableFit)
    {
        // Close fit narrows the slice by the caster bounds, so that texels are not spent where no
        // shadow can fall; an empty result disables the cascade.
        ClipFrustumToBoundsAndExtrude(slice, axes.forward, header.casterBounds, clipped);
        if (clipped.empty())
        {
            DisableCascade(cascade);
            return;
        }
    }

    const Vector3f casterCentre = (casters.m_Min + casters.m_Max) * 0.5f;
    const float radius = std::sqrt(SquaredLength(casters.m_Max - casters.m_Min)) * 0.5f;
    // Origin of the measurements below, 1.2 radii from the box's centre towards the light. The
    // visible casters then lie at depths of 0.2 to 2.2 radii, while the larger depthBox may reach
    // to negative depths.
    const Vector3f start = casterCentre - axes.forward * (1.2f * radius);
    MinMaxAABB depthBox = casters;
    depthBox.Encapsulate(header.casterBounds.m_Min);
    depthBox.Encapsulate(header.casterBounds.m_Max);
    float minDepth = HUGE_VALF;
    float maxDepth = -HUGE_VALF;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? depthBox.m_Max.x : depthBox.m_Min.x,
                         (corner & 2) ? depthBox.m_Max.y : depthBox.m_Min.y,
                         (corner & 4) ? depthBox.m_Max.z : depthBox.m_Min.z);
        const float depth = Dot(p - start, axes.forward);
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
    }

    float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
    if (stableFit)
    {
        Vector3f centre;
        float sphereRadius = 0.0f;
        CalculateSliceBoundingSphere(slice, centre, sphereRadius);
        // The sphere can reach past its slice, so splitFar is moved out to its far side but not
        // beyond the shadow distance: a centre 20 deep with radius 15 gives 35, cut to 30 if
        // shadows end there. The map becomes a square with sides of two radii, whatever way the
        // camera is turned.
        const float depthInView = std::fabs(Dot(centre - context.cameraPosition, context.cameraForward));
        cascade.splitFar = std::min(context.shadowDistance, depthInView + sphereRadius);
        const float x = Dot(centre - start, axes.right);
        const float y = Dot(centre - start, axes.up);
        minX = x - sphereRadius;
        maxX = x + sphereRadius;
        minY = y - sphereRadius;
        maxY = y + sphereRadius;
        cascade.splitSphereCenter = centre;
        cascade.splitSphereRadius = sphereRadius;
    }
    else
        for (const Vector3f& p : clipped)
        {
            const float x = Dot(p - start, axes.right);
            const float y = Dot(p - start, axes.up);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }

    // A frustum too deep for floats fits nothing.
    if (!std::isfinite(minX + maxX + minY + maxY + minDepth + maxDepth))
    {
        // Infinities fail the test above, and so does the NaN that opposite infinities add up to.
        // Stable fit has already stored a sphere by now, so it is taken back.
        cascade.splitSphereCenter = Vector3f(0, 0, 0);
        cascade.splitSphereRadius = -1.0e9f;
        DisableCascade(cascade);
        return;
    }
    const float halfDepth = (maxDepth - minDepth) * 0.5f;
    Vector3f centre = start + axes.right * ((minX + maxX) * 0.5f) + axes.up * ((minY + maxY) * 0.5f) +
                      axes.forward * ((minDepth + maxDepth) * 0.5f);
    float extentX = maxX - minX;
    float extentY = maxY - minY;
    const float cellWidth = float(std::max(header.cellWidth, 1));
    const float cellHeight = float(std::max(header.cellHeight, 1));
    if (header.cascadeCount > 1)
    {
        // Ten texels of border so that filtering never reads a neighbour.
        extentX += extentX / cellWidth * 10.0f;
        extentY += extentY / cellHeight * 10.0f;
    }
    // The texel size has to include the border, as the projection does. An extent of 20 over 1000
    // texels grows to 20.2, about five texels on each side, and a texel becomes 0.0202.
    cascade.texelSizeX = extentX / cellWidth;
    cascade.texelSizeY = extentY / cellHeight;
    // Moves only in whole texels, so that a moving camera does not make the
    // shadow's edges crawl.
    const double onRight =
        double(centre.x) * axes.right.x + double(centre.y) * axes.right.y + double(centre.z) * axes.right.z;
    const double onUp = double(centre.x) * axes.up.x + double(centre.y) * axes.up.y + double(centre.z) * axes.up.z;
    // With the centre at 7.3 along right and texels of 0.5 the remainder is 0.3, and the centre
    // moves back to 7.0. Doubles keep the remainder accurate far from the origin, and the test
    // avoids fmod by zero, which gives NaN.
    if (cascade.texelSizeX > 0.0f && cascade.texelSizeY > 0.0f)
        centre = centre - axes.right * float(std::fmod(onRight, double(cascade.texelSizeX))) -
                 axes.up * float(std::fmod(onUp, double(cascade.texelSizeY)));

    // With halfDepth 10 the camera stands 11 before the centre, so the depth range spans 1 to 21
    // between planes at 1 and 22. A nearOffset of 5 moves the near plane to -4, which takes in
    // casters 5 units closer to the light; an orthographic projection allows a negative near
    // plane.
    const Vector3f position = centre - axes.forward * (1.1f * halfDepth);
    cascade.lightNear = nearOffset > 0.0f ? 0.1f * halfDepth - nearOffset : 0.1f * halfDepth;
    cascade.lightFar = 2.2f * halfDepth;
    cascade.projection.SetOrthographic(-extentX * 0.5f, extentX * 0.5f, -extentY * 0.5f, extentY * 0.5f,
                                       cascade.lightNear, cascade.lightFar);
    cascade.lightCameraToWorld.SetBasisAndTranslation(position, axes.right, axes.up, axes.forward);
    // The light camera looks down its -z.
    Matrix4x4f cameraToWorld = cascade.lightCameraToWorld;
    for (int row = 0; row < 3; ++row)
        cameraToWorld.Get(row, 2) = -cameraToWorld.Get(row, 2);
    // Only the copy has its z axis flipped; lightCameraToWorld keeps +z along the light.
    Matrix4x4f::InvertFull(cameraToWorld, cascade.worldToLightCamera);
    cascade.viewProjection = Multiply(cascade.projection, cascade.worldToLightCamera);
    cascade.worldToShadow = Multiply(ShadowBiasMatrix(), cascade.viewProjection);
    cascade.enabled = true;

    float* sphere = header.cascadeSpheres[header.cascadesProcessed];
    sphere[0] = cascade.splitSphereCenter.x;
    sphere[1] = cascade.splitSphereCenter.y;
    sphere[2] = cascade.splitSphereCenter.z;
    // Stored squared, so a radius of 5 gives 25 and a distance test needs no root. Close fit
    // stores minus infinity, which no squared distance falls below.
    sphere[3] = cascade.splitSphereRadius >= 0.0f ? cascade.splitSphereRadius * cascade.splitSphereRadius : -HUGE_VALF;
    ++header.cascadesProcessed;
}

// Clears bit i in the mask of each caster that cannot reach cascade i. Disabled cascades are
// passed over, so their bits stay set and a reader has to check enabled too.
void CullCastersPerCascade(ShadowMapJobHeader& header, const LightAxes& axes, const Matrix4x4f& lightToWorld,
                           bool stableFit)
{
    const int n = header.cascadeCount;
    // A single close-fit cascade keeps the mask of 1 from BuildCasterDraws.
    if (n == 1 && !stableFit)
        return;
    const int all = (1 << n) - 1;
    for (ShadowCaster& caster : header.casters)
        caster.cascadeMask = all;
    if (stableFit)
    {
        for (ShadowCaster& caster : header.casters)
        {
            const AABB& box = *caster.worldBounds;
            const float casterRadius = std::sqrt(SquaredLength(box.m_Extent));
            const float cx = Dot(box.m_Center, axes.right);
            const float cy = Dot(box.m_Center, axes.up);
            for (int i = 0; i < n; ++i)
            {
                const ShadowCascadeInfo& cascade = header.cascades[i];
                if (!cascade.enabled)
                    continue;
                // Compares positions across the light only, since a caster can throw its shadow
                // from any depth along it. With radii 2 and 10 and a distance of 13, 169 exceeds
                // 144 and the bit is cleared; for cascade 1 of four the mask goes from 15 to 13.
                const float dx = cx - Dot(cascade.splitSphereCenter, axes.right);
                const float dy = cy - Dot(cascade.splitSphereCenter, axes.up);
                const float reach = casterRadius + cascade.splitSphereRadius;
                if (dx * dx + dy * dy > reach * reach)
                    caster.cascadeMask &= ~(1 << i);
            }
        }
        return;
    }
    const ShadowCullContext& context = header.cullContext;
    const bool orthographic = context.camera != nullptr && context.camera->GetOrthographic();
    for (int i = 0; i < n; ++i)
    {
        const ShadowCascadeInfo& cascade = header.cascades[i];
        if (!cascade.enabled)
            continue;
        // The camera planes with the near and far planes at the split.
        Plane planes[6];
        std::copy(context.shadowCullPlanes, context.shadowCullPlanes + 6, planes);
        const Vector3f forward = planes[4].normal;
        // Planes 4 and 5 are near and far and face inwards: a point has a distance of 0 or more to
        // both when its depth lies between splitNear and splitFar.
        planes[4].distance = -Dot(forward, context.cameraPosition) - cascade.splitNear;
        planes[5] = Plane(-forward, Dot(forward, context.cameraPosition) + cascade.splitFar);
        // Bit p of the mask stands for plane p. Of two cascades the first passes 0x1F and the
        // second 0x2F, which leaves just the plane they share unmarked.
        std::uint32_t skip = 0xFu;
        if (i == 0)
            skip |= 1u << 4;
        if (i == n - 1)
            skip |= 1u << 5;
        Plane casterPlanes[kMaxShadowCasterPlanes];
        const float nearScale = context.cameraNear != 0.0f ? cascade.splitNear / context.cameraNear : 1.0f;
        const float farScale = context.cameraFar != 0.0f ? cascade.splitFar / context.cameraFar : 1.0f;
        const int count =
            CalculateShadowCasterPlanes(orthographic, planes, context.shadowClipToWorld, context.cameraPosition,
                                        nearScale, farScale, kLightDirectional, lightToWorld, casterPlanes, skip);
        for (ShadowCaster& caster : header.casters)
            if (!IntersectAABBPlanes(*caster.worldBounds, casterPlanes, count))
                caster.cascadeMask &= ~(1 << i);
    }
}

void SetupDirectionalLight(ShadowMapJobHeader& header, const Matrix4x4f& lightToWorld)
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const bool stableFit = quality != nullptr && quality->GetCurrentLevel().shadowProjection == 1;
    const float nearOffset = quality != nullptr ? quality->GetCurrentLevel().shadowNearPlaneOffset : 0.0f;
    const int n = header.cascadeCount;
    // Two cascades sit side by side and four form a square: a 2048 by 2048 map gives cells of 1024
    // by 2048 or 1024 by 1024. FitCascade reads the cell size, so this comes first.
    header.cascadesAcross = n == 4 || n == 2 ? 2 : 1;
    header.cascadesDown = n == 4 ? 2 : 1;
    header.cellWidth = header.width / header.cascadesAcross;
    header.cellHeight = header.height / header.cascadesDown;
    LightAxes axes;
    axes.right = lightToWorld.GetAxis(0);
    axes.up = lightToWorld.GetAxis(1);
    axes.forward = lightToWorld.GetAxis(2);
    for (int row = 0; row < header.cascadesDown; ++row)
        for (int column = 0; column < header.cascadesAcross; ++column)
        {
            const int index = row * header.cascadesAcross + column;
            if (index < n)
                FitCascade(header, index, axes, stableFit, nearOffset);
        }
    CullCastersPerCascade(header, axes, lightToWorld, stableFit);

    // Each cascade's matrix into its cell of the atlas.
    int lowestEnabled = -1;
    for (int row = 0; row < header.cascadesDown; ++row)
        for (int column = 0; column < header.cascadesAcross; ++column)
        {
            const int index = row * header.cascadesAcross + column;
            if (index >= n)
                continue;
            const ShadowCascadeInfo& cascade = header.cascades[index];
            if (!cascade.enabled)
            {
                header.worldToShadow[index].SetIdentity();
                continue;
            }
            Matrix4x4f cell;
            cell.SetIdentity();
            // Scales the unit square down to one cell and moves it there. Cascade 3 of four has
            // row 1 and column 1, so 0 to 1 becomes 0.5 to 1 on both axes.
            cell.Get(0, 0) = 1.0f / float(header.cascadesAcross);
            cell.Get(1, 1) = 1.0f / float(header.cascadesDown);
            cell.Get(0, 3) = float(column) / float(header.cascadesAcross);
            cell.Get(1, 3) = float(row) / float(header.cascadesDown);
            header.worldToShadow[index] = Multiply(cell, cascade.worldToShadow);
            if (lowestEnabled < 0)
                lowestEnabled = index;
        }
    const int source = lowestEnabled >= 0 ? lowestEnabled : kMaxShadowCascades - 1;
    const Matrix4x4f copy = header.worldToShadow[source];
    // Slots beyond the count and those of disabled cascades get the matrix of the lowest enabled
    // one, so that a lookup through them still lands in a rendered cell.
    for (int i = 0; i < kMaxShadowCascades; ++i)
        if (i >= n || !header.cascades[i].enabled)
            header.worldToShadow[i] = copy;
}
} // namespace

namespace
{
std::atomic<int> s_ShadowMapJobRuns{0};
}

int GetShadowMapJobRunCount()
{
    return s_ShadowMapJobRuns.load(std::memory_order_relaxed);
}

// data has to point to a ShadowMapJobHeader whose activeLight and light are set, as both are
// followed without a check.
void ShadowMapJob(void* data, unsigned)
{
    // Relaxed: a statistic, read after the jobs were waited on.
    s_ShadowMapJobRuns.fetch_add(1, std::memory_order_relaxed);
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(data);
    const Light& light = *header.activeLight->light;
    Matrix4x4f lightToWorld;
    lightToWorld.SetIdentity();
    // Fallback for a light without a transform: it keeps identity axes and its own matrix, and the
    // header's position and rotation stay as they were.
    Matrix4x4f worldToLight = light.GetWorldToLightMatrix();
    if (light.GetGameObjectPtr() != nullptr)
        if (const Transform* transform = light.GetGameObject().GetTransform())
        {
            transform->GetPositionAndRotation(header.lightPosition, header.lightRotation);
            transform->GetLocalToWorldMatrixNoScale(lightToWorld);
            transform->GetWorldToLocalMatrixNoScale(worldToLight);
        }
    header.lightForward = lightToWorld.GetAxis(2);
    header.lightType = light.GetType();
    header.lightRange = light.GetRange();
    header.shadowType = light.GetShadows();
    header.bias = light.GetShadowSettings().m_Bias;
    header.normalBias = light.GetShadowSettings().m_NormalBias;

    BuildCasterDraws(header);
    if (header.casters.empty())
        return;
    switch (header.lightType)
    {
    case kLightPoint:
        SetupPointLight(header);
        break;
    case kLightSpot:
        SetupSpotLight(header, light, worldToLight);
        break;
    case kLightDirectional:
        SetupDirectionalLight(header, lightToWorld);
        break;
    default:
        break;
    }
}
