#pragma once
// The state of one cloud operation: pending until its completion handler
// stores the store's answer and text.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class CloudOperationStatus final : public System::Object
{
    ZELKOR_CLASS(CloudOperationStatus, System::Object)

    void Ctor();
    // The completion: no longer pending, the answer and its text (null: empty).
    void Complete(bool success, System::String* text);

    bool isPending;
    bool succeeded;
    System::String* statusText;
};

} // namespace Dravik
