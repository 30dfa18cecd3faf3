/*
 * Writes the two small text files for the sample's web requests, creating their folders as needed.
 */
#include "Tools/SampleData/SampleWebFiles.h"

#include "Platform/OS/DataAssets.h"
#include "Tools/SampleData/Scripts/WebSampleScript.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{
bool WriteText(const std::string& path, const char* text, std::string* error)
{
    // A folder that can't be created shows up as a failed write below.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes, so the check also catches late write errors.
    file.close();
    if (!file && error != nullptr)
        *error = "could not write " + path;
    return bool(file);
}
} // namespace

bool WriteSampleWebFiles(const std::string& folder, std::string* error)
{
    // The asset is skipped if the first write fails.
    return WriteText(folder + "/" + OrvexSample::kWebSampleFile, kSampleWebText, error) &&
           WriteText(folder + "/" + DataAsset::kFolderName + "/" + OrvexSample::kWebSampleAsset, kSampleAssetText,
                     error);
}
