/*
 * Serves the bundle's data assets as read-only files. A path is reduced to an asset name, which is
 * looked up in the current bundle; opening hangs a record on the entry that shares ownership of
 * the asset and holds the read position. Reads, seeks and position queries work on that record and
 * fail or give 0 without one, while length and existence can also be answered for an entry that is
 * not open. Closing frees the record.
 */
#include "Runtime/Platform/iOS/AssetCatalogFileSystemHandler.h"

#include "Platform/OS/DataAssets.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/Platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// What an open entry holds: the asset (alive while open) and the position.
struct OpenAsset
{
    std::shared_ptr<const DataAsset> asset;
    uint64_t position = 0;
};

// Null when the entry is not open. The cast relies on the handle having been set by Open in this
// class.
OpenAsset* OpenRecord(const FileSystemEntry& entry)
{
    return static_cast<OpenAsset*>(entry.GetFileHandle());
}
} // namespace

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix) : m_Prefix(prefix ? prefix : "") {}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() = default;

std::string AssetCatalogFileSystemHandler::AssetNameOf(const char* path) const
{
    if (path == nullptr)
        return std::string();
    size_t i = 0;
    while (path[i] != '\0' && i < m_Prefix.size() && path[i] == m_Prefix[i])
        ++i;
    const char* name = path + i;
    if (*name == '/')
        while (*name == '/')
            ++name;
    return name;
}

static std::shared_ptr<const DataAsset> ResolveAsset(const std::string& name)
{
    return DataAsset::Load(GetBundlePath(), name);
}

bool AssetCatalogFileSystemHandler::Open(FileSystemEntry& entry, int mode, int)
{
    if (mode != kFileRead)
        return false;
    // Resolved before the old record is deleted, so a failed reopening leaves the entry's earlier
    // asset open.
    auto asset = ResolveAsset(AssetNameOf(entry.GetPath()));
    if (!asset)
        return false;
    delete OpenRecord(entry);
    auto* record = new OpenAsset;
    record->asset = std::move(asset);
    entry.SetFileHandle(record);
    entry.SetHandlers(this, this);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer,
                                           uint64_t* bytesRead)
{
    OpenAsset* record = OpenRecord(entry);
    if (record == nullptr)
        return false;
    const uint64_t size = record->asset->GetLength();
    // Clamped by subtraction, since offset + length could overflow. With 10 bytes, offset 8 and
    // length 5 copy 2; an offset at or past the end copies none and still succeeds.
    const uint64_t n = offset >= size ? 0 : std::min(length, size - offset);
    if (n > 0)
        std::memcpy(buffer, record->asset->GetBytes() + offset, static_cast<size_t>(n));
    if (bytesRead)
        *bytesRead = n;
    // A positioned read moves the position too; Read depends on this to advance.
    record->position = offset + n;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead)
{
    OpenAsset* record = OpenRecord(entry);
    if (record == nullptr)
        return false;
    return ReadAt(entry, record->position, length, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::Close(FileSystemEntry& entry)
{
    OpenAsset* record = OpenRecord(entry);
    if (record == nullptr)
        return false;
    delete record;
    // Clearing the handle makes a second close, or a release after a close, return false instead
    // of freeing the record twice.
    entry.SetFileHandle(nullptr);
    return true;
}

// Works in unsigned arithmetic, where a negative offset wraps and the sum wraps back: position 40
// with -10 gives 30. With -50 the result stays huge and fails the check against the size, leaving
// the position unchanged.
bool AssetCatalogFileSystemHandler::Seek(FileSystemEntry& entry, int64_t offset, int origin)
{
    OpenAsset* record = OpenRecord(entry);
    if (record == nullptr)
        return false;
    const uint64_t size = record->asset->GetLength();
    const uint64_t by = static_cast<uint64_t>(offset);
    uint64_t target = 0;
    switch (origin)
    {
    case kFileSeekBegin:
        target = by;
        break;
    case kFileSeekCurrent:
        target = record->position + by;
        break;
    case kFileSeekEnd:
        // Counts back from the end; an offset past the start wraps past the
        // length and fails below.
        target = size - by;
        break;
    default:
        // An unknown origin rewinds to the start and ignores the offset.
        record->position = 0;
        return true;
    }
    // The end itself is a valid target; reading there gives 0 bytes.
    if (target > size)
        return false;
    record->position = target;
    return true;
}

int64_t AssetCatalogFileSystemHandler::GetPosition(const FileSystemEntry& entry)
{
    const OpenAsset* record = OpenRecord(entry);
    return record ? static_cast<int64_t>(record->position) : 0;
}

uint64_t AssetCatalogFileSystemHandler::GetLength(const FileSystemEntry& entry)
{
    if (const OpenAsset* record = OpenRecord(entry))
        return record->asset->GetLength();
    // Without an open record the asset is loaded just to measure it; a missing one counts as 0.
    const auto asset = ResolveAsset(AssetNameOf(entry.GetPath()));
    return asset ? asset->GetLength() : 0;
}

bool AssetCatalogFileSystemHandler::CanHandlePath(const char* path)
{
    // An empty prefix is refused explicitly, because comparing zero characters would match every
    // path.
    return path != nullptr && !m_Prefix.empty() && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

std::string AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, path ? path : "");
}

void AssetCatalogFileSystemHandler::InitEntry(FileSystemEntry& entry)
{
    // Only attaches the handlers; the asset is not looked up until it is needed.
    entry.SetHandlers(this, this);
}

bool AssetCatalogFileSystemHandler::Exists(const FileSystemEntry& entry)
{
    return ResolveAsset(AssetNameOf(entry.GetPath())) != nullptr;
}
