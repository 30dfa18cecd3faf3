/*
 * Runs a byte range through the begin, update and finish steps of a CRC, with an array overload
 * for scripts in front of the pointer one.
 */
#include "Game/Services/Core/Crc32.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::Crc32, "Dravik", "Crc32", "Game")
{
    b.Sealed();
    b.Method<static_cast<uint32_t (*)(System::Array<uint8_t>*)>(&Dravik::Crc32::Compute)>("Compute");
}

namespace Dravik
{

uint32_t Crc32::Compute(const uint8_t* data, size_t length)
{
    if (length == 0)
        return 0;
    return CRC32Finish(CRC32Update(CRC32Begin(), data, length));
}

uint32_t Crc32::Compute(System::Array<uint8_t>* data)
{
    zelkor::NotNull(data);
    // An empty array has no element 0 to take the address of, so null is passed with length 0.
    return Compute(data->Length() > 0 ? &(*data)[0] : nullptr, static_cast<size_t>(data->Length()));
}

} // namespace Dravik
