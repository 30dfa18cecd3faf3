#pragma once
// Named data assets of the application bundle: the file "DataAssets/<name>"
// under the bundle folder, read whole and kept immutable while anyone holds
// it. Names come from scripts: an empty name, one starting with '/', and one
// holding "..", '\' or NUL names nothing, so no name reaches a file outside
// the assets folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataAsset
{
public:
    // Null when the name is refused or no such file can be read. The assets
    // folder is "<bundle>/DataAssets" unless SetFolder named another.
    static std::shared_ptr<const DataAsset> Load(const std::string& bundleFolder, const std::string& name);
    // A data folder that stands apart from the bundle (the player's --data)
    // brings its own assets folder; empty: the bundle's again.
    static void SetFolder(const std::string& assetsFolder);
    static std::string GetFolder(const std::string& bundleFolder);
    static bool IsValidName(const std::string& name);
    static constexpr const char* kFolderName = "DataAssets";

    const std::string& GetName() const { return m_Name; }
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    uint64_t GetLength() const { return m_Bytes.size(); }

private:
    std::string m_Name;
    std::vector<uint8_t> m_Bytes;
};
