/*
 * Moves an object along world z at a steady rate, and gives another object an index to carry. Each
 * constructor runs the base one before it sets its own default.
 */
#include "Game/Data/Manager/SmallComponents.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ForwardMover, "", "ForwardMover", "Game")
{
    using Quenmoor::ForwardMover;
    ZELKOR_FIELD(speed, Public);
    ZELKOR_METHOD(Update);
}

ZELKOR_REGISTER_CLASS(Quenmoor::IndexTag, "", "IndexTag", "Game")
{
    using Quenmoor::IndexTag;
    ZELKOR_FIELD(index, Public);
}

namespace Quenmoor
{

void ForwardMover::Ctor()
{
    ZelkorBehaviour::Ctor();
    speed = 10.0f;
}

void ForwardMover::Update()
{
    OrvexEngine::Transform* transform = get_transform();
    // Scaling by the frame time makes speed units per second: 10 over a 0.02 s frame moves 0.2.
    const float step = speed * OrvexEngine::Time::get_deltaTime();
    OrvexEngine::Vector3 position = transform->get_position();
    position.z += step;
    transform->set_position(position);
}

void IndexTag::Ctor()
{
    ZelkorBehaviour::Ctor();
    index = -1;
}

} // namespace Quenmoor
