#pragma once

#include <cstdint>

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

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

// Finding a game object's first Renderer: the renderer components install
// the finder when their class registers (null answers none).
using FindRendererFunction = BaseRenderer* (*)(GameObject& gameObject);
void SetRendererFinder(FindRendererFunction find);
BaseRenderer* FindRenderer(GameObject& gameObject);

// The game-object form of GetRendererBoundsInGameObjectSpace, through the
// game object's own transform (scale included).
bool GetRendererLocalBounds(GameObject& gameObject, AABB& out);
