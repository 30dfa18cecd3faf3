#pragma once
// Stands in for the Animator's trigger calls until the Animator scripting
// API exists: an object is given a pretend animator (enabled, with or
// without a controller), and every reset and set of a trigger on it is
// written to a journal the tests read.
#include <cstdint>
#include <string>
#include <vector>

namespace OrvexEngine
{
class GameObject;

class AnimatorTriggerSeam
{
public:
    struct Animator
    {
        int32_t objectID;
        bool enabled;
        bool hasController;
    };

    // Adds or replaces the pretend animator of the object.
    static void Attach(GameObject* gameObject, bool enabled, bool hasController);
    static void Detach(GameObject* gameObject);
    // The object's animator, or null.
    static Animator* Find(GameObject* gameObject);
    static void ResetTrigger(Animator* animator, const std::string& name);
    static void SetTrigger(Animator* animator, const std::string& name);
    // "reset <name>" and "set <name>", in call order.
    static std::vector<std::string>& Journal();
    static void ResetForTests();
};

} // namespace OrvexEngine
