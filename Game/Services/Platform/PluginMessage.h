#pragma once
// PluginMessage: the plug-ins' list separator and the splitting of their
// replies, the same as PluginText's. Join differs: it writes a separator
// between every two items, leading empty ones included (the alert's button
// titles keep their places).
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class PluginMessage final : public System::Object
{
    ZELKOR_CLASS(PluginMessage, System::Object)

    // "<!--!>", the text the plug-ins join list items with.
    static System::String* Separator();
    // The parts between separators, empty parts kept; null for null.
    static System::Array<System::String*>* Split(System::String* message);
    static System::String* Join(System::Array<System::String*>* parts);
};

} // namespace Dravik
