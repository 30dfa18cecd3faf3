#pragma once
// The files the sample's web request reads: "Raw/hello.txt" (12 bytes,
// fetched through a "file:" request) and the data asset "greeting" (5
// bytes, read as "res:greeting"), under the Data folder, which carries its
// own assets folder.
#include <string>

inline constexpr const char* kSampleWebText = "Hello, web!\n";
inline constexpr const char* kSampleAssetText = "hello";

bool WriteSampleWebFiles(const std::string& folder, std::string* error);
