/*
 * Holds the outcome of a cloud operation and keeps its text non-null from construction onwards.
 */
#include "Game/Services/Cloud/CloudOperationStatus.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::CloudOperationStatus, "Dravik", "CloudOperationStatus", "Game")
{
    using Dravik::CloudOperationStatus;
    b.Sealed();
    ZELKOR_FIELD(isPending, Public);
    ZELKOR_FIELD(succeeded, Public);
    ZELKOR_FIELD(statusText, Public);
    ZELKOR_METHOD(Complete);
}

namespace Dravik
{

void CloudOperationStatus::Ctor()
{
    Object::Ctor();
    // A new status is not pending; nothing in this class sets the flag to true, so whoever starts
    // an operation must.
    isPending = false;
    succeeded = false;
    statusText = System::String::Empty();
}

void CloudOperationStatus::Complete(bool success, System::String* text)
{
    isPending = false;
    succeeded = success;
    statusText = text ? text : System::String::Empty();
}

} // namespace Dravik
