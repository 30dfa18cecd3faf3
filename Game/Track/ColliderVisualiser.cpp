/*
 * Fits this component's transform to a given box collider and paints every renderer beneath it
 * with one shared translucent red material.
 */
#include "Game/Track/ColliderVisualiser.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ColliderVisualiser, "", "ColliderVisualiser", "Game")
{
    using Quenmoor::ColliderVisualiser;
    b.Sealed();
    ZELKOR_FIELD(Material, Public);
    ZELKOR_FIELD(Target, Public);
    ZELKOR_METHOD(Show);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Vector3;

void ColliderVisualiser::Show(OrvexEngine::BoxCollider* collider)
{
    Target = collider;
    OrvexEngine::Material* material = Material.Get();
    System::Array<OrvexEngine::Renderer*>* renderers =
        GetComponentsInChildrenIncludeInactive<OrvexEngine::Renderer>(true);
    if (renderers)
        for (int32_t i = 0; i < renderers->get_Length(); ++i)
            (*renderers)[i]->set_sharedMaterial(material);
    // The colour goes onto the material itself, so whatever else shares that material turns red
    // too.
    if (material)
        material->set_color(Color(1.0f, 0.0f, 0.0f, 0.1875f));
    OrvexEngine::Transform* own = get_transform();
    own->set_localPosition(zelkor::NotNull(collider)->get_center());
    own->set_localRotation(OrvexEngine::Quaternion::get_identity());
    // Half the size suits a mesh reaching from -1 to 1 on each axis: a collider 4 wide gives scale
    // 2, and the mesh then spans -2 to 2.
    own->set_localScale(collider->get_size() * 0.5f);
}

} // namespace Quenmoor
