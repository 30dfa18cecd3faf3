#pragma once

#include <cstdint>

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

// What the renderer-bounds queries read of a renderer, until the renderers'
// own BaseRenderer takes its place: the two dirty marks, the cached world
// matrix and bounds, the local bounds and the update that refreshes them.
class BaseRenderer
{
public:
    virtual ~BaseRenderer() = default;

    // Recomputes m_WorldMatrix and m_WorldAABB from the transform and
    // m_LocalAABB; callers clear the dirty marks after it.
    virtual void UpdateTransformInfo() = 0;

    // Refreshes the cache when either mark is set, then copies the world
    // bounds.
    void GetWorldAABB(AABB& out);

    std::uint8_t m_TransformDirty = 1;
    std::uint8_t m_BoundsDirty = 1;
    Matrix4x4f m_WorldMatrix;
    AABB m_LocalAABB = AABB::zero;
    AABB m_WorldAABB = AABB::zero;

protected:
    BaseRenderer() { m_WorldMatrix.SetIdentity(); }
};

// The bounds queries of a game object, given the first Renderer among its
// components (null when it has none). The game-object forms find that
// renderer and, for the second, take the world-to-local matrix of the game
// object's transform.
// World bounds; false and the zero box without a renderer or when the
// extent is exactly zero.
bool GetGameObjectRendererBounds(BaseRenderer* renderer, AABB& out);
// The local bounds carried into the game object's space by
// worldToLocal * world matrix; false and the zero box without a renderer or
// for all-zero local bounds.
bool GetRendererBoundsInGameObjectSpace(BaseRenderer* renderer, const Matrix4x4f& worldToLocal, AABB& out);

class GameObject;

// Finding a game object's first Renderer, until the renderer components
// exist: a seam that answers none unless one is installed (null restores
// that).
using FindRendererFunction = BaseRenderer* (*)(GameObject& gameObject);
void SetRendererFinder(FindRendererFunction find);
BaseRenderer* FindRenderer(GameObject& gameObject);

// The game-object form of GetRendererBoundsInGameObjectSpace, through the
// game object's own transform (scale included).
bool GetRendererLocalBounds(GameObject& gameObject, AABB& out);
