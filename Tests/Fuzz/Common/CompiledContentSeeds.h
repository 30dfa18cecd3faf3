#pragma once
// Seeds from compiled content: the content trees Tests/Fuzz/CMakeLists.txt
// lists are compiled at build time, and the harnesses that read what a Data
// folder holds take their files (ORVEX_FUZZ_CONTENT_FOLDERS, the compiled
// folders separated by ';'). Nothing compiled is committed.
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fuzzcontent
{
using Files = std::map<std::string, std::vector<uint8_t>>;

// Every file of the compiled folders, "<folder name>/<relative path>" to bytes.
inline Files CompiledFiles()
{
    Files files;
#ifdef ORVEX_FUZZ_CONTENT_FOLDERS
    const std::string list = ORVEX_FUZZ_CONTENT_FOLDERS;
    for (size_t start = 0; start < list.size();)
    {
        size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        const std::filesystem::path folder = list.substr(start, end - start);
        start = end + 1;
        std::error_code code;
        for (std::filesystem::recursive_directory_iterator it(folder, code), last; !code && it != last;
             it.increment(code))
        {
            if (!it->is_regular_file())
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            files[folder.filename().string() + "/" + std::filesystem::relative(it->path(), folder).generic_string()] =
                std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
#endif
    return files;
}

// The distinct contents of the compiled files whose names end with the
// suffix (".bank", "/replay.txt"): a tree ships many copies of one clip.
inline std::vector<std::vector<uint8_t>> FilesEndingWith(const std::string& suffix)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [name, bytes] : CompiledFiles())
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        {
            bool known = false;
            for (const std::vector<uint8_t>& kept : out)
                known = known || kept == bytes;
            if (!known)
                out.push_back(bytes);
        }
    return out;
}

// The shipped data texts of the compiled folders ("Raw/GameData/iOS/data.txt").
inline std::vector<std::string> DataTexts()
{
    std::vector<std::string> out;
    const std::string file = "/Raw/GameData/iOS/data.txt";
    for (const auto& [name, bytes] : CompiledFiles())
        if (name.size() > file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0)
            out.emplace_back(bytes.begin(), bytes.end());
    return out;
}

// The fields of every row of those texts (split at ';', comments and empty
// lines left out).
inline std::vector<std::vector<std::string>> DataTextRows()
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& text : DataTexts())
        for (size_t start = 0; start < text.size();)
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            if (line.empty() || line.rfind("//", 0) == 0)
                continue;
            std::vector<std::string> fields;
            for (size_t from = 0;;)
            {
                const size_t to = line.find(';', from);
                fields.push_back(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
                if (to == std::string::npos)
                    break;
                from = to + 1;
            }
            rows.push_back(fields);
        }
    return rows;
}

inline uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           uint32_t(bytes[at + 3]);
}

// A serialized file: its header's file size is its own and its format one
// the engine reads.
inline bool IsSerializedFile(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 20 && BigEndian32(bytes, 4) == bytes.size() && BigEndian32(bytes, 8) >= 9 &&
           BigEndian32(bytes, 8) <= 15;
}

inline std::vector<std::vector<uint8_t>> SerializedFiles()
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [name, bytes] : CompiledFiles())
    {
        if (IsSerializedFile(bytes))
            out.push_back(bytes);
    }
    return out;
}

// The texts of the text assets of that name in the compiled serialized files
// (the shipped tables: "error_messages", "credits", ...). A text asset is
// stored as its name and its text, each a little-endian 32-bit length, the
// bytes and padding to four; a match whose "text" holds control bytes is
// some other record naming the asset.
inline std::vector<std::string> TextAssetsNamed(const std::string& name)
{
    std::vector<std::string> out;
    std::string key(4, '\0');
    for (int i = 0; i < 4; ++i)
        key[size_t(i)] = char((name.size() >> (8 * i)) & 0xFF);
    key += name;
    for (const std::vector<uint8_t>& file : SerializedFiles())
    {
        const std::string bytes(file.begin(), file.end());
        for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
        {
            const size_t length = (at + key.size() + 3) & ~size_t(3);
            if (length + 4 > bytes.size())
                continue;
            const uint32_t size = uint32_t(uint8_t(bytes[length])) | uint32_t(uint8_t(bytes[length + 1])) << 8 |
                                  uint32_t(uint8_t(bytes[length + 2])) << 16 |
                                  uint32_t(uint8_t(bytes[length + 3])) << 24;
            if (size == 0 || size > bytes.size() - length - 4)
                continue;
            std::string text = bytes.substr(length + 4, size);
            bool plain = true;
            for (const char c : text)
                plain = plain && (uint8_t(c) >= 0x20 || c == '\n' || c == '\r' || c == '\t');
            if (plain && std::find(out.begin(), out.end(), text) == out.end())
                out.push_back(std::move(text));
        }
    }
    return out;
}

// The shipped bundles' archives.
inline std::vector<std::vector<uint8_t>> BundleArchives()
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [name, bytes] : CompiledFiles())
    {
        WebStreamHeader header;
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".bundle") == 0 &&
            ParseWebStreamHeader(header, bytes.data(), bytes.data() + bytes.size()) == kWebStreamHeaderParsed &&
            !header.compressed)
            out.push_back(bytes);
    }
    return out;
}

// The files inside the shipped (stored) bundle archives.
inline std::vector<std::vector<uint8_t>> BundleFiles()
{
    std::vector<std::vector<uint8_t>> out;
    for (const std::vector<uint8_t>& archive : BundleArchives())
    {
        WebStreamHeader header;
        ParseWebStreamHeader(header, archive.data(), archive.data() + archive.size());
        const uint8_t* payload = archive.data() + header.headerSize;
        const uint8_t* end = archive.data() + archive.size();
        const uint8_t* cursor = payload;
        uint32_t count = 0;
        if (header.headerSize > archive.size() || !ReadBigEndianUInt32(cursor, end, count))
            continue;
        for (uint32_t i = 0; i < count; ++i)
        {
            std::string name;
            uint32_t offset = 0, size = 0;
            if (!ReadNulTerminatedString(cursor, end, &name) || !ReadBigEndianUInt32(cursor, end, offset) ||
                !ReadBigEndianUInt32(cursor, end, size) || offset > size_t(end - payload) ||
                size > size_t(end - payload) - offset)
                break;
            out.emplace_back(payload + offset, payload + offset + size);
        }
    }
    return out;
}
} // namespace fuzzcontent
