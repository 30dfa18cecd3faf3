/*
 * Fetches a table's text resource and turns it into a JSON envelope only when the digest verifies.
 * Both functions report failure as null, but only ReadVerified logs it.
 */
#include "Game/Content/Tables/TableDocument.h"

#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Resources.h"

namespace Quenmoor::TableDocument
{

using Dravik::JsonObject;
using System::String;

JsonObject* ReadVerified(String* text, String* logTag)
{
    JsonObject* document = nullptr;
    try
    {
        // Text that parses to something other than an object gives null here, and so joins the
        // failed parses at the single check below, which logs one line for either case.
        document = zelkor::As<JsonObject>(Dravik::Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        document = nullptr; // a cut or empty text: refused below
    }
    if (!DocumentDigest::Verify(document))
    {
        Dravik::DravikLog::LogError(logTag, ZSTR("The document is refused: no envelope or a wrong digest"));
        return nullptr;
    }
    return document;
}

String* ResourceText(String* path)
{
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(
        Dravik::ResourceUtil::LoadOfType(path, System::Type::Of<OrvexEngine::TextAsset>()));
    if (!OrvexEngine::Object::op_Implicit(asset))
        return nullptr;
    return asset->get_text();
}

} // namespace Quenmoor::TableDocument
