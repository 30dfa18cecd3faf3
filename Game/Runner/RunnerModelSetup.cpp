// The runner's model: what its set-up gives the chaser and the rides.
#include "Game/Runner/RunnerController.h"

#include "Game/Seams/RunnerSeams.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Quenmoor
{

namespace
{

constexpr int32_t kSlotCaught = 8;

} // namespace

void RunnerController::CollectAllStates()
{
    allStates->Clear();
    halfRateState = -1;
    OrvexEngine::Animation* animation = characterAnimation.Get();
    for (int32_t i = 0; animation && i < animation->GetStateCount(); ++i)
        allStates->Add(animation->GetStateAtIndex(i));
}

void RunnerController::AttachBodyTo(OrvexEngine::Component* shadowParent, OrvexEngine::Transform* parent,
                                    OrvexEngine::Vector3 localPosition, OrvexEngine::Quaternion localRotation)
{
    OrvexEngine::Transform* body = characterTransform.operator->();
    body->SetParent(parent, false);
    body->set_localPosition(localPosition);
    body->set_localRotation(localRotation);
    RunnerAnimationRequests::PlaySlot(this, kSlotCaught, false, false, 0.0f);
    if (shadowParent && shadowRig)
        shadowRig->get_transform()->SetParent(shadowParent->get_transform(), false);
}

} // namespace Quenmoor
