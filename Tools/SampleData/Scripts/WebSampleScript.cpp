/*
 * Fetches one file through a WWW request and one asset through a FileAccessor, and keeps their
 * byte counts. Start reads the asset at once but only creates the request; Update polls that until
 * it is done. wwwBytes doubles as the state: negative means still waiting.
 */
#include "Tools/SampleData/Scripts/WebSampleScript.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/WWW.h"

#include <filesystem>
#include <string>
#include <system_error>

ZELKOR_REGISTER_CLASS(OrvexSample::WebFetchCounter, "OrvexSample", "WebFetchCounter", "OrvexSampleScripts")
{
    ZELKOR_FIELD(request, Private).NotSerialized();
    ZELKOR_FIELD(wwwBytes, Private).NotSerialized();
    ZELKOR_FIELD(resBytes, Private).NotSerialized();
    ZELKOR_FIELD(wwwError, Private).NotSerialized();
}

namespace OrvexSample
{
void WebFetchCounter::Start()
{
    wwwBytes = -1;
    resBytes = -1;
    // A "file:" URL needs an absolute path; the player's --data may be relative.
    std::error_code ignored;
    const std::string folder =
        std::filesystem::absolute(OrvexEngine::Application::get_dataPath()->ToUtf8(), ignored).string();
    const std::string url = "file://" + folder + "/" + kWebSampleFile;
    request = zelkor::New<OrvexEngine::WWW>(System::String::New(url.c_str()));

    FileAccessor asset;
    const std::string path = std::string("res:") + kWebSampleAsset;
    // An asset that does not open leaves resBytes at -1, apart from an empty one at 0.
    if (asset.Open(path.c_str(), kFileRead))
    {
        resBytes = int32_t(asset.GetLength());
        asset.Close();
    }
}

void WebFetchCounter::Update()
{
    // The size test also keeps later frames from touching the request after its Dispose.
    if (request == nullptr || wwwBytes >= 0 || !request->get_isDone())
        return;
    wwwError = request->get_error();
    System::Array<uint8_t>* bytes = request->get_bytes();
    // A null array becomes 0, which still ends the polling.
    wwwBytes = bytes != nullptr ? int32_t(bytes->get_Length()) : 0;
    request->Dispose();
}
} // namespace OrvexSample
