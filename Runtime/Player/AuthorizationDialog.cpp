/*
 * Brings the dialog object into line with the record on each call: the stored instance ID is
 * resolved again, then the show flag decides whether the object is destroyed, reused or created.
 */
#include "Runtime/Player/AuthorizationDialog.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/AddComponent.h"

namespace
{
constexpr int kHideInHierarchy = 1;
}

Component* UpdateAuthorizationDialog(AuthorizationDialogState& state)
{
    GameObject* dialog = nullptr;
    if (state.dialogInstanceID != 0)
    {
        // The ID can outlive its object. A lookup that gives null or another class counts as no
        // dialog, and a new one is made if still wanted.
        Object* object = InstanceIDToObject(state.dialogInstanceID);
        if (object != nullptr && object->IsDerivedFromClass(kClassIDGameObject))
            dialog = static_cast<GameObject*>(object);
    }
    if (state.show == 0)
    {
        if (dialog != nullptr)
            DestroyObjectChecked(dialog, false);
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = CreateGameObjectWithComponents("", "Transform", "UserAuthorizationDialog", nullptr);
        if (dialog == nullptr)
            return nullptr;
        state.dialogInstanceID = dialog->GetInstanceID();
        dialog->SetHideFlags(kHideInHierarchy);
    }
    return dialog->FindComponentExact(kClassIDZelkorBehaviour);
}
