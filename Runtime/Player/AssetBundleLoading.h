#pragma once
// Loading bundles from archives, which needs the player; the bundle manager
// itself lives beside the bundle it orders preloads for.
#include "Runtime/Serialization/AssetBundleManager.h"

#include <string>

class AssetBundle;
class FileSystemHandler;
class WebStream;
class WWW;

// Null on failure, after logging why; leaves no file open that it opened.
AssetBundle* LoadBundleFromArchive(WebStream* archive, const std::string& displayName, bool checkCompatibility);
AssetBundle* CreateOrReuseAssetBundleObject(const std::string& displayName, const std::string& mainPath,
                                            FileSystemHandler* mount, WebStream* archive, bool checkCompatibility);
bool CheckRuntimeCompatibility(const AssetBundle& bundle, const std::string& displayName, std::string& message);
bool CheckTypeHashes(const std::string& path, const std::string& displayName, std::string& message);
// The bundle of a finished download (waiting for its web stream to unpack
// everything); null while it runs, after a failed download, or when the
// download is no bundle archive (logged).
AssetBundle* ExtractAssetBundleFromWWW(WWW* request);
