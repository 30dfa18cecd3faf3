/*
 * Decodes the golden to RGBA bytes and reports the single largest difference over the colour
 * channels, leaving alpha out. One entry point takes a frame in memory and flips its rows, the
 * other takes a PNG file and compares byte by byte; both load through ReadPng. In update mode they
 * still go on to compare, so a golden just written is read back as well. A failed ASSERT only
 * returns from the helper, and the calling test runs on.
 */
#pragma once
// A read-back RGBA frame against a PNG golden, within a tolerance per colour
// channel; ORVEX_UPDATE_GOLDEN=1 writes the golden from the frame first.
#include "Runtime/Textures/Image/ImageDecoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace goldenframe
{

inline bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image{};
    // libpng's simplified API needs a zeroed struct with the version set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Chosen before the size is computed: PNG_IMAGE_SIZE depends on the format, and libpng
    // converts whatever the file stores to four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    width = int(image.width);
    height = int(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// The frame holds the first read-back row first, the file the last.
inline void ExpectMatches(const std::vector<uint8_t>& frame, int frameWidth, int frameHeight, const std::string& golden,
                          int tolerance)
{
    if (std::getenv("ORVEX_UPDATE_GOLDEN") != nullptr)
    {
        // The image reference takes a writable pointer, while the frame is const.
        std::vector<uint8_t> copy = frame;
        ImageReference image(frameWidth, frameHeight, frameWidth * 4, kTexFormatRGBA32, copy.data());
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(SaveImageToPNGFile(image, golden));
    }
    std::vector<uint8_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPng(golden, expected, width, height)) << golden;
    // Both sizes must match before the loop, which indexes the golden by the frame's dimensions.
    ASSERT_EQ(width, frameWidth);
    ASSERT_EQ(height, frameHeight);
    int worst = 0;
    // x counts bytes, so x % 4 == 3 is alpha. With a height of 120, frame row 0 meets file row
    // 119.
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth * 4; ++x)
            if (x % 4 != 3)
                worst =
                    std::max(worst, std::abs(int(frame[size_t(y) * frameWidth * 4 + size_t(x)]) -
                                             int(expected[size_t(frameHeight - 1 - y) * frameWidth * 4 + size_t(x)])));
    EXPECT_LE(worst, tolerance) << "against " << golden;
}

// A captured frame's PNG file against a PNG golden, both top row first;
// ORVEX_UPDATE_GOLDEN=1 copies the frame over the golden first.
inline void ExpectFileMatches(const std::string& frame, const std::string& golden, int tolerance)
{
    if (std::getenv("ORVEX_UPDATE_GOLDEN") != nullptr)
    {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        // Without the overwrite option, copy_file fails when the golden already exists.
        std::filesystem::copy_file(frame, golden, std::filesystem::copy_options::overwrite_existing);
    }
    std::vector<uint8_t> actual, expected;
    int width = 0, height = 0, goldenWidth = 0, goldenHeight = 0;
    ASSERT_TRUE(ReadPng(frame, actual, width, height)) << frame;
    ASSERT_TRUE(ReadPng(golden, expected, goldenWidth, goldenHeight))
        << golden << " is missing; ORVEX_UPDATE_GOLDEN=1 writes it";
    // Equal sizes give equal buffer lengths, so one index serves both.
    ASSERT_EQ(width, goldenWidth);
    ASSERT_EQ(height, goldenHeight);
    int worst = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        if (i % 4 != 3)
            worst = std::max(worst, std::abs(int(actual[i]) - int(expected[i])));
    EXPECT_LE(worst, tolerance) << frame << " against " << golden;
}

} // namespace goldenframe
