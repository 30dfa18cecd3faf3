/*
 * Maps texture IDs to GL texture records, allocates storage for render surfaces and moves pixel
 * data into GL textures. The 2D, cube and 3D uploads check their input and meet in
 * UploadTextureFaces, which finds or creates the record, binds the texture, picks an upload
 * format, allocates storage and then walks faces and mip levels. A level whose format differs from
 * the upload format passes through PrepareLevel into a scratch buffer before UploadLevel issues
 * the GL call. Partial 2D updates use the same two helpers but allocate no storage. GL calls here
 * act on the currently bound texture, so binding has to come before storage and data.
 */
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLTranslation.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/PixelFormatGLES.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/PVRTCDecompressor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The ID map holds untyped pointers; the cast relies on entries having been inserted by
// GetOrCreateGLESTexture. The result is null for an ID without a record, so callers must test it.
GLESTexture* FindGLESTexture(int textureID)
{
    return static_cast<GLESTexture*>(TextureIdMap::Find(textureID));
}

GLESTexture& GetOrCreateGLESTexture(int textureID)
{
    GLESTexture* texture = FindGLESTexture(textureID);
    if (texture == nullptr)
    {
        // A new record starts with name 0, which the upload functions read as "no GL texture yet"
        // and answer by creating one.
        texture = ORVEX_NEW(kMemGfxDevice, GLESTexture);
        *texture = GLESTexture{0, 0, 2, false};
        TextureIdMap::Insert(textureID, texture);
    }
    return *texture;
}

// Erase hands back the stored pointer, so lookup and removal are one step; an unknown ID does
// nothing. After this the GL name is known only to whoever copied it from the record.
void UnregisterGLESTexture(int textureID)
{
    if (GLESTexture* texture = static_cast<GLESTexture*>(TextureIdMap::Erase(textureID)))
        ORVEX_DELETE(kMemGfxDevice, texture);
}

void DeleteGLESTexture(GLApiGLES& api, int textureID)
{
    GLESTexture* texture = static_cast<GLESTexture*>(TextureIdMap::Erase(textureID));
    if (texture == nullptr)
        return;
    // The GL name has to be read before the record that holds it is freed.
    api.DeleteGLTexture(texture->name);
    ORVEX_DELETE(kMemGfxDevice, texture);
}

// Uses one immutable allocation when the format and entry points allow it, otherwise specifies
// level 0 by hand and lets GL build the rest. The samples argument has no effect.
void CreateTextureStorage(GLApiGLES& api, int dimension, GLenum glFormat, int width, int height, int depth,
                          bool mipmapped, int samples)
{
    const GLEntryPoints& gl = api.gl;
    int levels = 1;
    if (mipmapped)
    {
        // Counts levels down to a largest side of 1: for 256 x 64, 256 >> 8 is still 1 and 256 >>
        // 9 is 0, so the loop stops at 9 levels. The inner max lets a depth of 0 count as 1.
        const int largest = std::max(std::max(width, height), std::max(depth, 1));
        while ((largest >> levels) > 0)
            ++levels;
    }
    const GlesCaps& caps = GetGlesCaps();
    const GLenum target = api.translation->GetTextureTarget(dimension);
    (void)samples;
    // glTexStorage2D on the cube target allocates all six faces at once, so cubes need no face
    // loop on this path, and all mip levels exist on return without generating them.
    if (caps.hasTextureStorage && IsImmutableStorageFormat(glFormat) && gl.glTexStorage2D != nullptr)
    {
        if (dimension == 3 && gl.glTexStorage3D != nullptr)
            gl.glTexStorage3D(target, levels, glFormat, width, height, depth);
        else if (dimension != 3)
            gl.glTexStorage2D(target, levels, glFormat, width, height);
        return;
    }
    // glTexImage calls take the client format and type apart from the internal format, so the
    // sized format is split into three values here.
    GLenum format = GLInternalFormatToFormat(glFormat);
    GLenum internalFormat = GLTexImageInternalFormat(glFormat);
    const GLenum type = GLInternalFormatToType(glFormat);
    if (glFormat == GL_BGRA8_EXT && caps.textureSwizzleMode == 1)
    {
        // Client data order is BGRA in all three cases; only the internal format varies, as
        // desktop GL stores such texels as RGBA8 while the ES extension wants a BGRA internal
        // format.
        format = GL_BGRA_EXT;
        internalFormat = api.IsDesktop()          ? GLenum(GL_RGBA8)
                         : caps.hasTextureStorage ? GLenum(GL_BGRA8_EXT)
                                                  : GLenum(GL_BGRA_EXT);
    }
    if (dimension == 4)
    {
        // Mutable cube storage is specified face by face, and the six face targets are consecutive
        // enum values. The null data pointer allocates without filling.
        for (int face = 0; face < 6; ++face)
            gl.glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GLint(internalFormat), width, height, 0,
                            format, type, nullptr);
    }
    else if (dimension == 3)
    {
        if (gl.glTexImage3D != nullptr)
            gl.glTexImage3D(GL_TEXTURE_3D, 0, GLint(internalFormat), width, height, depth, 0, format, type, nullptr);
    }
    else
        // Multisampled storage would need the multisample target, which the
        // framebuffer attachment does not use: textures keep one sample and
        // multisampled surfaces render into renderbuffers.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
    // Only level 0 was specified above; generating mipmaps also creates the remaining levels,
    // which makes the texture complete for mipmapped sampling.
    if (mipmapped)
        gl.glGenerateMipmap(target);
}

// Uploads of texture data.

namespace
{
// True only for a format in the compressed ranges that the device does not support. Each true
// result also prints a warning, so this is more than a plain query.
bool MustDecompress(int format)
{
    const bool compressed =
        (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 41 && format <= 59);
    if (!compressed || GetGraphicsCaps().supportsTextureFormat[format])
        return false;
    if (format >= 30 && format <= 33)
        PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (format >= 10 && format <= 12)
        PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (format == 34)
        PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (format >= 45 && format <= 47)
        PrintConsole("WARNING: ETC2 texture format is not supported, decompressing texture\n");
    else if (format == 35 || format == 36)
        PrintConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    else
        PrintConsole("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
    return true;
}

bool HasFormatRow(const GLApiGLES& api, int format)
{
    // The range test comes first because it guards the table index; format 0 counts as having no
    // row.
    return format > 0 && format < kTextureFormatCount &&
           api.translation->textureFormats[format].internalFormat != kGLNoEquivalent;
}

// Picks the format the pixels are sent in; a result different from the argument tells the caller
// to convert. Decompression is decided first, so the switch sees compressed formats only when the
// device supports them.
int ChooseUploadFormat(const GLApiGLES& api, int format)
{
    if (MustDecompress(format))
        return kTexFormatRGBA32;
    const GraphicsCaps& caps = GetGraphicsCaps();
    int result = format;
    switch (format)
    {
    case kTexFormatAlpha8:
        // On desktop GL without swizzle mode 2, alpha-only data is widened to RGBA32; in other
        // cases it keeps its own format.
        result = (api.IsDesktop() && GetGlesCaps().textureSwizzleMode != 2) ? kTexFormatRGBA32 : format;
        break;
    case kTexFormatARGB4444:
        result = kTexFormatRGBA4444;
        break;
    case kTexFormatARGB32:
        result = kTexFormatRGBA32;
        break;
    case kTexFormatARGBFloat:
        // Falling back from float to RGBA32 drops to 8 bits a channel, so values outside 0 to 1
        // cannot survive it.
        result = caps.supportsTextureFormat[6] ? format : kTexFormatRGBA32;
        break;
    case kTexFormatBGR24:
        result = kTexFormatRGB24;
        break;
    case kTexFormatBGRA32:
        result = caps.supportsTextureFormat[14] ? format : kTexFormatRGBA32;
        break;
    default:
        break;
    }
    // Formats without a table row here go up as RGBA32.
    if (!HasFormatRow(api, result) && !IsCompressedTextureFormat(result))
        result = kTexFormatRGBA32;
    // A compressed format without a table row comes back unchanged, since a blit cannot stand in
    // for it. Callers must therefore test HasFormatRow again before indexing the table.
    return result;
}

int LevelSide(int side, int level)
{
    // Long mip chains run past the short side: 64 >> 7 is 0 and becomes 1. Capping the shift at 30
    // keeps it below the width of int, beyond which shifting is undefined.
    return std::max(1, side >> std::min(level, 30));
}

// Where a level goes and which family of GL calls may write it. For cubes the target is the single
// face, not the cube target the texture is bound to.
struct LevelTarget
{
    GLenum target;
    // When set, levels already exist and are written with sub-image calls; GL rejects respecifying
    // a level of immutable storage.
    bool immutable;
    bool is3D;
};

// Writes one level to the bound texture. The size argument matters only for compressed data, as GL
// derives the length of other data from dimensions, format and type. The 3D branch ignores x and y
// and replaces the whole level.
void UploadLevel(GLApiGLES& api, const LevelTarget& where, const GLTextureFormatRow& row, GLenum internalFormat,
                 int level, int x, int y, int width, int height, int depth, const void* data, size_t size)
{
    const GLEntryPoints& gl = api.gl;
    const bool compressed = (row.flags & 1u) != 0;
    if (where.is3D)
    {
        if (gl.glTexImage3D == nullptr || !GetGraphicsCaps().has3DTextures)
            return;
        if (where.immutable && gl.glTexSubImage3D != nullptr)
            gl.glTexSubImage3D(where.target, level, 0, 0, 0, width, height, depth, row.format, row.type, data);
        else
            gl.glTexImage3D(where.target, level, GLint(internalFormat), width, height, depth, 0, row.format, row.type,
                            data);
        return;
    }
    if (compressed)
    {
        // A nonzero offset means a partial update, which only the sub-image call can express, so
        // that level must have been allocated before.
        if (where.immutable || x != 0 || y != 0)
            gl.glCompressedTexSubImage2D(where.target, level, x, y, width, height, internalFormat, GLsizei(size), data);
        else
            gl.glCompressedTexImage2D(where.target, level, internalFormat, width, height, 0, GLsizei(size), data);
    }
    else if (where.immutable || x != 0 || y != 0)
        gl.glTexSubImage2D(where.target, level, x, y, width, height, row.format, row.type, data);
    else
        gl.glTexImage2D(where.target, level, GLint(internalFormat), width, height, 0, row.format, row.type, data);
}

// Decodes or converts one level into scratch, in the upload format.
void PrepareLevel(int format, int uploadFormat, bool decompress, const uint8_t* source, int width, int height,
                  int depth, uint8_t* scratch, int textureID, GLESTexture& record)
{
    if (decompress)
    {
        // The decoder writes whole 4 x 4 blocks: small levels go through a
        // rounded buffer.
        const int roundedWidth = (width + 3) / 4 * 4, roundedHeight = (height + 3) / 4 * 4;
        // A 2 x 2 level decodes into a 4 x 4 buffer of 64 bytes, of which only the first two
        // texels of the first two rows are wanted.
        dynamic_array<uint8_t> rounded(kMemTempAlloc);
        rounded.resize_uninitialized(size_t(roundedWidth) * size_t(roundedHeight) * 4);
        if (DecompressPVRTC(format, width, height, source, roundedWidth, rounded.data()))
        {
            // Copies row by row because the strides differ: the decoder's rows are roundedWidth
            // texels apart, while the upload expects rows packed at the true width.
            for (int y = 0; y < height; ++y)
                std::memcpy(scratch + size_t(y) * size_t(width) * 4, rounded.data() + size_t(y) * roundedWidth * 4,
                            size_t(width) * 4);
        }
        else
        {
            // No decoder for this format: one defined colour instead of
            // whatever the scratch held.
            const size_t bytes = size_t(width) * size_t(height) * 4;
            for (size_t i = 0; i < bytes; i += 4)
            {
                scratch[i] = 255;
                scratch[i + 1] = 0;
                scratch[i + 2] = 255;
                scratch[i + 3] = 255;
            }
            // The flag lives in the texture's record, so the message appears once per texture
            // however many levels, faces or later uploads take this path.
            if (!record.loggedFlatFill)
            {
                record.loggedFlatFill = true;
                char message[128];
                std::snprintf(message, sizeof message,
                              "Texture %d: format %d cannot be decompressed, uploading a flat colour", textureID,
                              format);
                LogMessage(message, 0, __FILE__, __LINE__, kLogModeAssert);
            }
        }
        return;
    }
    // Slices lie back to back in both buffers, but their sizes differ with the format, so source
    // and target advance by separate strides.
    const size_t sourceSlice = CalculateImageSize(width, height, format);
    const size_t targetSlice = CalculateImageSize(width, height, uploadFormat);
    for (int slice = 0; slice < depth; ++slice)
    {
        ImageReference from(width, height, GetRowBytesFromWidthAndFormat(width, format), format,
                            const_cast<uint8_t*>(source + sourceSlice * size_t(slice)));
        ImageReference to(width, height, GetRowBytesFromWidthAndFormat(width, uploadFormat), uploadFormat,
                          scratch + targetSlice * size_t(slice));
        BlitImage(to, from, kImageBlitCopy);
    }
}
} // namespace

// Returns the bytes sent, counted in the upload format: 0 when the arguments or format are
// refused, a partial sum when the data runs out. Face f starts at f * faceStride, and its mip
// levels follow each other without gaps.
int GfxDeviceGLES::UploadTextureFaces(int textureID, int dimension, const uint8_t* data, size_t dataSize,
                                      size_t faceStride, int faces, int width, int height, int depth, int format,
                                      int mipCount, int colorSpace)
{
    // Runs before the record lookup, so refused arguments leave no new record behind.
    if (format <= 0 || format >= kTextureFormatCount || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0)
        return 0;
    GLESTexture& texture = GetOrCreateGLESTexture(textureID);
    if (texture.name == 0)
    {
        texture.name = m_Api.CreateGLTexture(dimension);
        texture.dimension = dimension;
    }
    // A shader may still be writing the texture: the upload waits for it.
    AddPendingBarrier(texture.writeGeneration, 7);
    // Six faces select the cube target whatever the dimension argument says; a depth above 1
    // selects 3D even if the dimension is 2.
    const int targetIndex = faces == 6 ? 4 : depth > 1 || dimension == 3 ? 3 : 2;
    BindTextureToUnit(0, texture.name, targetIndex, m_Units[0].samplerKind);
    const GlesCaps& glesCaps = GetGlesCaps();
    // An alpha texture already samples as (0, 0, 0, a): the red-to-alpha
    // swizzle is for the red-channel row only.
    if (glesCaps.textureSwizzleMode == 2 && (format == 1 || format == 8 || format == 9 || format == 14) &&
        HasFormatRow(m_Api, format) && m_Api.translation->textureFormats[format].format != GL_ALPHA)
        m_Api.SetGLTextureSwizzle(targetIndex, int(m_Api.translation->textureFormats[format].swizzle));

    const int uploadFormat = ChooseUploadFormat(m_Api, format);
    if (!HasFormatRow(m_Api, uploadFormat))
        return 0;
    const GLTextureFormatRow& row = m_Api.translation->textureFormats[uploadFormat];
    const bool srgb = colorSpace == 1 || colorSpace == 2;
    const GLenum internalFormat = srgb ? row.internalFormatSRGB : row.internalFormat;
    const GLEntryPoints& gl = m_Api.gl;
    const GLenum target = m_Api.translation->GetTextureTarget(targetIndex);
    LevelTarget where{target, false, targetIndex == 3};

    int levels = mipCount;
    // Alpha storage is only sized through the ES2 storage extension; without
    // it the storage call fails and leaves the texture incomplete.
    const bool alphaRow = row.storageFormat == GL_ALPHA8_EXT || row.storageFormat == GL_ALPHA;
    if (glesCaps.hasTextureStorage && (row.flags & 4u) && gl.glTexStorage2D != nullptr &&
        (!alphaRow || IsImmutableStorageFormat(row.storageFormat)))
    {
        const GLenum storageFormat = srgb ? row.internalFormatSRGB : row.storageFormat;
        const int minimum = GLMinimumBlockSize(dimension, storageFormat);
        // Drops tail levels smaller than the format's minimum block. With a chain of 3 (sides 4,
        // 2, 1), a 256 x 256 texture of 9 levels keeps 9 - 3 + 1 = 7, the last one being 4 x 4.
        if (minimum > 1 && levels > 1)
        {
            const int chain = CalculateMipMapCount3D(minimum, minimum, 1);
            levels = levels < chain ? 1 : levels - chain + 1;
        }
        // Immutable storage can be allocated only once per texture, so a repeated upload finds it
        // in place and just rewrites the levels.
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 0)
        {
            if (where.is3D && gl.glTexStorage3D != nullptr)
                gl.glTexStorage3D(target, levels, storageFormat, width, height, depth);
            else if (!where.is3D)
                gl.glTexStorage2D(target, levels, storageFormat, width, height);
            // The allocated count may be lower than mipCount after the trimming above, so sampling
            // is limited to levels that exist.
            gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
        }
        where.immutable = true;
    }

    const bool converting = uploadFormat != format;
    const bool decompress = converting && MustDecompress(format);
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    if (converting)
    {
        // One buffer serves all levels and faces: level 0 is the largest, and rounding its sides
        // up to the block size covers textures smaller than a block.
        const int block = GetTextureFormatMinimumMipSize(format);
        scratch.resize_uninitialized(size_t(depth) *
                                     CalculateImageSize(std::max(width, block), std::max(height, block), uploadFormat));
    }
    int uploaded = 0;
    for (int face = 0; face < faces; ++face)
    {
        size_t offset = size_t(face) * faceStride;
        where.target = faces == 6 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target;
        // Runs over all levels in the data, including those trimmed from storage, so the size
        // check below covers them too.
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = LevelSide(width, level), h = LevelSide(height, level);
            const int d = where.is3D ? LevelSide(depth, level) : 1;
            const size_t levelSize = CalculateImageSize(w, h, format) * size_t(d);
            // Comparing against the remainder avoids overflow in offset + levelSize, and testing
            // offset first keeps the subtraction from wrapping. With 100 bytes, offset 80 and a
            // level of 64, only 20 remain and the upload stops.
            if (offset > dataSize || levelSize > dataSize - offset)
            {
                LogMessage("Texture upload data is smaller than its faces and mip levels", 0, __FILE__, __LINE__,
                           kLogModeError);
                // Levels sent before this point stay in the texture, and their byte count is
                // returned.
                return uploaded;
            }
            if (level < levels)
            {
                const uint8_t* source = data + offset;
                const void* bytes = source;
                size_t bytesSize = levelSize;
                if (converting)
                {
                    PrepareLevel(format, uploadFormat, decompress, source, w, h, d, scratch.data(), textureID, texture);
                    bytes = scratch.data();
                    bytesSize = CalculateImageSize(w, h, uploadFormat) * size_t(d);
                }
                UploadLevel(m_Api, where, row, internalFormat, level, 0, 0, w, h, d, bytes, bytesSize);
                // Counted in the upload format, while the offset moves by the source size: a 4 x 4
                // Alpha8 level sent as RGBA32 adds 64 here but advances the data by 16.
                uploaded += int(CalculateImageSize(w, h, uploadFormat) * size_t(d));
            }
            offset += levelSize;
        }
    }
    return uploaded;
}

int GfxDeviceGLES::UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width,
                                   int height, int format, int mipCount, uint32_t, int, int colorSpace)
{
    // A negative size must be refused here, because the cast to size_t would turn it into a huge
    // one and defeat the bounds check.
    if (data == nullptr || dataSize < 0)
        return 0;
    (void)dimension;
    return UploadTextureFaces(textureID, 2, data, size_t(dataSize), 0, 1, width, height, 1, format, mipCount,
                              colorSpace);
}

int GfxDeviceGLES::UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                     int format, int mipCount, uint32_t, int colorSpace)
{
    if (data == nullptr || dataSize < 0 || faceDataSize < 0)
        return 0;
    // The face size becomes the stride between faces, and one side length serves as both width and
    // height.
    return UploadTextureFaces(textureID, 4, data, size_t(dataSize), size_t(faceDataSize), 6, size, size, 1, format,
                              mipCount, colorSpace);
}

int GfxDeviceGLES::UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                   int format, int mipCount, uint32_t)
{
    if (data == nullptr || dataSize < 0)
        return 0;
    // The final 0 is the color space, so volume textures use the internal format without sRGB.
    return UploadTextureFaces(textureID, 3, data, size_t(dataSize), 0, 1, width, height, depth, format, mipCount, 0);
}

// Replaces a rectangle of one 2D level. It allocates nothing, so the level must already exist with
// a matching internal format.
void GfxDeviceGLES::UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                           int width, int height, int format, int colorSpace)
{
    if (data == nullptr || dataSize < 0 || width <= 0 || height <= 0 || format <= 0 || format >= kTextureFormatCount)
        return;
    if (CalculateImageSize(width, height, format) > size_t(dataSize))
    {
        LogMessage("Texture upload data is smaller than its faces and mip levels", 0, __FILE__, __LINE__,
                   kLogModeError);
        return;
    }
    GLESTexture& texture = GetOrCreateGLESTexture(textureID);
    if (texture.name == 0)
    {
        texture.name = m_Api.CreateGLTexture(2);
        texture.dimension = 2;
    }
    AddPendingBarrier(texture.writeGeneration, 7);
    BindTextureToUnit(0, texture.name, 2, m_Units[0].samplerKind);
    const int uploadFormat = ChooseUploadFormat(m_Api, format);
    if (!HasFormatRow(m_Api, uploadFormat))
        return;
    const GLTextureFormatRow& row = m_Api.translation->textureFormats[uploadFormat];
    const GLenum internalFormat = (colorSpace == 1 || colorSpace == 2) ? row.internalFormatSRGB : row.internalFormat;
    // The immutable flag is set without asking GL, to force the sub-image call. Otherwise an
    // update at offset 0, 0 would respecify the level at the rectangle's size.
    const LevelTarget where{GL_TEXTURE_2D, true, false};
    if (uploadFormat == format)
    {
        UploadLevel(m_Api, where, row, internalFormat, mipLevel, x, y, width, height, 1, data,
                    CalculateImageSize(width, height, format));
        return;
    }
    const int block = GetTextureFormatMinimumMipSize(format);
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    scratch.resize_uninitialized(CalculateImageSize(std::max(width, block), std::max(height, block), uploadFormat));
    // A compressed format reaches this point only if ChooseUploadFormat decided to decompress it,
    // so this test is enough and avoids printing the MustDecompress warning again.
    const bool decompress = IsCompressedTextureFormat(format);
    PrepareLevel(format, uploadFormat, decompress, data, width, height, 1, scratch.data(), textureID, texture);
    UploadLevel(m_Api, where, row, internalFormat, mipLevel, x, y, width, height, 1, scratch.data(),
                CalculateImageSize(width, height, uploadFormat));
}
