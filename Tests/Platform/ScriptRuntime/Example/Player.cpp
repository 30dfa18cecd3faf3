#include "Tests/Platform/ScriptRuntime/Example/Player.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Example::SerializeField, "Example", "SerializeField", "Game") {}

ZELKOR_REGISTER_CLASS(Example::Player, "Example", "Player", "Game")
{
    // Every field, in declaration order.
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(score, Public);
    ZELKOR_FIELD(m_Speed, Private).Attribute<Example::SerializeField>();
    ZELKOR_FIELD(m_Frames, Private);
    // Methods the engine or reflection call by name; Ctor and Update are found.
    ZELKOR_METHOD(AddScore);
}

namespace Example
{

void Player::Ctor()
{
    Object::Ctor();
    name = ZSTR("Ada");
    m_Speed = 2.5f;
}

void Player::Update()
{
    ++m_Frames;
}

int32_t Player::AddScore(int32_t points)
{
    score += points;
    return score;
}

float Player::ScaledSpeed()
{
    static zelkor::InternalCall<float(Player*, float)> s_Scale("Example.Player::INTERNAL_Scale", zelkor::kInstanceCall);
    return s_Scale(this, m_Speed);
}

} // namespace Example
