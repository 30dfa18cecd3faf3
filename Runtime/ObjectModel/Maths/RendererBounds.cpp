/*
 * Answers bounds queries for a renderer, as its world box or carried into another space, and
 * resolves a game object to its renderer through a function pointer installed at run time.
 * GetRendererLocalBounds chains the rest: transform, finder, matrix, then the conversion.
 */
#include "Runtime/ObjectModel/Maths/RendererBounds.h"

#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

namespace
{
FindRendererFunction s_FindRenderer = nullptr;
} // namespace

bool GetGameObjectRendererBounds(BaseRenderer* renderer, AABB& out)
{
    if (renderer != nullptr)
    {
        renderer->GetWorldAABB(out);
        if (out.m_Extent != Vector3f::zero)
            return true;
    }
    // Also overwrites a zero-extent box that GetWorldAABB has just written, so its centre does not
    // reach the caller.
    out = AABB::zero;
    return false;
}

bool GetRendererBoundsInGameObjectSpace(BaseRenderer* renderer, const Matrix4x4f& worldToLocal, AABB& out)
{
    if (renderer != nullptr)
    {
        // Must come before the local box and world matrix are read straight from the renderer's
        // fields below.
        renderer->RefreshTransformInfo();
        if (renderer->m_LocalAABB.m_Extent != Vector3f::zero)
        {
            Matrix4x4f rendererToLocal;
            MultiplyMatrices4x4(worldToLocal, renderer->m_WorldMatrix, rendererToLocal);
            TransformAABB(renderer->m_LocalAABB, rendererToLocal, out);
            return true;
        }
    }
    out = AABB::zero;
    return false;
}

void SetRendererFinder(FindRendererFunction find)
{
    s_FindRenderer = find;
}

BaseRenderer* FindRenderer(GameObject& gameObject)
{
    // Until a finder is installed, every game object counts as having no renderer.
    return s_FindRenderer != nullptr ? s_FindRenderer(gameObject) : nullptr;
}

bool GetRendererLocalBounds(GameObject& gameObject, AABB& out)
{
    Transform* transform = gameObject.GetTransform();
    BaseRenderer* renderer = FindRenderer(gameObject);
    if (transform == nullptr || renderer == nullptr)
    {
        out = AABB::zero;
        return false;
    }
    Matrix4x4f worldToLocal;
    transform->GetWorldToLocalMatrix(worldToLocal);
    return GetRendererBoundsInGameObjectSpace(renderer, worldToLocal, out);
}
