#pragma once
// The bulk data file that travels beside a serialized file. A streamed
// image records only its path; the others hold the whole file in memory.
#include <cstddef>
#include <cstdint>
#include <string>

class ResourceImage
{
public:
    // Reads the whole file unless streamed; a file that cannot be read
    // leaves the image without data.
    ResourceImage(const char* path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    std::string m_Path;
};

// The three images of one serialized file, in the order of their suffixes
// ("resG", "res", "resS"); entries without a file are null.
struct ResourceImageGroup
{
    static constexpr int kImageCount = 3;
    ResourceImage* images[kImageCount] = {};
};
