#include "ScriptingAPI/UI/Controls/AnimatorTriggerSeam.h"

#include "ScriptingAPI/Core/GameObject.h"

namespace OrvexEngine
{
namespace
{
// Plain values only (object IDs), so nothing here hides a script reference.
std::vector<AnimatorTriggerSeam::Animator>& Animators()
{
    static std::vector<AnimatorTriggerSeam::Animator> s_Animators;
    return s_Animators;
}
} // namespace

void AnimatorTriggerSeam::Attach(GameObject* gameObject, bool enabled, bool hasController)
{
    Detach(gameObject);
    Animators().push_back({gameObject->GetInstanceID(), enabled, hasController});
}

void AnimatorTriggerSeam::Detach(GameObject* gameObject)
{
    const int32_t id = gameObject->GetInstanceID();
    std::erase_if(Animators(), [id](const Animator& a) { return a.objectID == id; });
}

AnimatorTriggerSeam::Animator* AnimatorTriggerSeam::Find(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    const int32_t id = gameObject->GetInstanceID();
    for (Animator& a : Animators())
        if (a.objectID == id)
            return &a;
    return nullptr;
}

void AnimatorTriggerSeam::ResetTrigger(Animator*, const std::string& name) { Journal().push_back("reset " + name); }
void AnimatorTriggerSeam::SetTrigger(Animator*, const std::string& name) { Journal().push_back("set " + name); }

std::vector<std::string>& AnimatorTriggerSeam::Journal()
{
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

void AnimatorTriggerSeam::ResetForTests()
{
    Animators().clear();
    Journal().clear();
}

} // namespace OrvexEngine
