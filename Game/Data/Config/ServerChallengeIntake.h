#pragma once
// The server's challenge list: a JSON text that replaces the tracker's
// server-sent challenges. The whole document is read and checked before
// anything changes, so a bad document leaves the challenges as they were;
// challenges still listed keep their progress and only those no longer
// listed go. New ids (or the server's "announce") post the notice item that
// the menus show.
#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

class ServerChallengeIntake final : public System::Object
{
    ZELKOR_CLASS(ServerChallengeIntake, System::Object)

    // The store item kind of the server-challenge notice.
    static constexpr int32_t kNoticeKind = 4;

    // True when the document was read and applied; false (with an error
    // line, nothing changed) otherwise.
    static bool Receive(System::String* json);
};

} // namespace Quenmoor
