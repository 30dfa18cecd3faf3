#pragma once
// What the forward and vertex-lit loops share while drawing their lists:
// the render manager's camera renderables taken in key order between the
// objects, and the identity world matrix they are drawn with.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

// The render manager's camera renderables from a queue on, in key order.
class CameraRenderableCursor
{
public:
    explicit CameraRenderableCursor(int queueStart)
    {
        RenderManager* manager = GetRenderManagerPtr();
        if (manager == nullptr)
            return;
        m_Map = &manager->GetRenderables();
        m_Position = m_Map->lower_bound(queueStart);
    }
    // Runs those whose key passes the test; true when any ran.
    template <class Test> bool RunWhile(Camera& camera, Test test)
    {
        bool ran = false;
        while (m_Map != nullptr && m_Position != m_Map->end() && test(m_Position->first))
        {
            // Moved on first: a renderable may take itself out of the map.
            CameraRenderable* renderable = m_Position->second;
            ++m_Position;
            renderable->RenderRenderable(camera);
            ran = true;
        }
        return ran;
    }

private:
    const RenderManager::RenderableMap* m_Map = nullptr;
    RenderManager::RenderableMap::const_iterator m_Position;
};

inline const Matrix4x4f& IdentityMatrix()
{
    static const Matrix4x4f identity = []
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        return matrix;
    }();
    return identity;
}
