/*
 * Decodes PNG and JPEG streams into rows the caller owns, and encodes pixel rows back to both
 * formats, through libpng and libjpeg. Decoding takes two steps: setting a source reads the header
 * at once and settles the size or the failure, then Decode pulls the rest of the stream through
 * the same reader. Library errors come back by long jump, so the functions that drive a library
 * arm their own jump point and release what they hold there. The encoders take pixels bottom row
 * first in memory and pass finished bytes to a write callback, which the buffer converters use to
 * append to an array.
 */
#include "Runtime/Textures/Image/ImageDecoder.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace
{
// Compared with width times height when a header is read, so a change affects later headers and
// not one already accepted. The default is 67,108,864 pixels. Relaxed access is enough because no
// other data is published through it.
std::atomic<uint64_t> g_PixelBudget{uint64_t(8192) * 8192};
// Ancillary chunks (text, profiles) larger than this are not read.
constexpr png_alloc_size_t kPngChunkCap = 8u * 1024 * 1024;
constexpr long kJpegMemoryLimit = 512L * 1024 * 1024;
// The amount asked of the reader per refill. The buffer itself is two bytes longer, to leave room
// for the end marker JpegFillInput may add.
constexpr size_t kJpegBufferSize = 65536;

// The decoder's memory source: {current pointer, bytes remaining}.
struct MemorySourceView
{
    // SetSourceMemory passes the address of the decoder's m_Memory as a void pointer and
    // ReadMemory casts it to this type, so the order and types of these fields must match that
    // member.
    const uint8_t* current;
    size_t remaining;
};

// Hands out bytes in order and returns a short count once the source runs dry: with 10 bytes left,
// a request for 65536 copies 10 and the next one returns 0. Both decoders take a short count as
// the end of the stream.
size_t ReadMemory(void* userData, void* destination, size_t count)
{
    auto* memory = static_cast<MemorySourceView*>(userData);
    const size_t copied = std::min(count, memory->remaining);
    if (copied != 0)
        std::memcpy(destination, memory->current, copied);
    memory->current += copied;
    memory->remaining -= copied;
    return copied;
}
} // namespace

uint64_t GetImageDecoderPixelBudget()
{
    return g_PixelBudget.load(std::memory_order_relaxed);
}

void SetImageDecoderPixelBudget(uint64_t pixels)
{
    g_PixelBudget.store(pixels, std::memory_order_relaxed);
}

// The header is read before this returns. The user data must stay valid until Decode is done,
// because the pixel data is still unread at this point.
void ImageDecoder::SetReader(void* userData, ReadFunction read)
{
    m_UserData = userData;
    m_Read = read;
    ReadHeader();
}

// Keeps only a pointer, so the bytes must outlive Decode, and the decoder must not move, since the
// reader holds the address of its own m_Memory. Null fails at once; a size of zero fails in the
// header read, which finds no signature.
void ImageDecoder::SetSourceMemory(const void* data, size_t size)
{
    if (data == nullptr)
    {
        Fail();
        return;
    }
    m_Memory.current = static_cast<const uint8_t*>(data);
    m_Memory.remaining = size;
    SetReader(&m_Memory, &ReadMemory);
}

// Checks the sides and then the area, in 64 bits so the product of two 32-bit sides cannot wrap.
// With the default budget 10000 x 7000 is refused, as 70,000,000 exceeds 67,108,864.
bool ImageDecoder::SizeAllowed(uint64_t width, uint64_t height) const
{
    return width > 0 && height > 0 && width <= uint64_t(kImageDecoderMaxSide) &&
           height <= uint64_t(kImageDecoderMaxSide) && width * height <= GetImageDecoderPixelBudget();
}

// PNG

namespace
{
// libpng expects exactly the requested count, so a truncated file becomes an error here, unlike
// JPEG input, which is closed with an artificial end marker.
void PngRead(png_structp png, png_bytep destination, png_size_t count)
{
    auto* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    if (decoder->Read(destination, count) < count)
        png_error(png, "Read Error");
}

void PngWarning(png_structp, png_const_charp) {}

// libpng requires that its error handler never returns. The text is dropped, and control lands in
// the setjmp most recently armed on this png struct. Reading and writing both use this handler.
void PngErrorMessage(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
} // namespace

PngDecoder::~PngDecoder()
{
    Destroy();
}

// Can be called repeatedly, since both pointers are cleared. The info pointer may still be null
// when its creation failed after the read struct was made.
void PngDecoder::Destroy()
{
    if (m_Png != nullptr)
    {
        png_structp png = static_cast<png_structp>(m_Png);
        png_infop info = static_cast<png_infop>(m_Info);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    Destroy();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngErrorMessage, &PngWarning);
    if (png == nullptr)
    {
        Fail();
        return;
    }
    // Stored before the info struct exists, so that Destroy can release the read struct if the
    // next step fails.
    m_Png = png;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        Destroy();
        Fail();
        return;
    }
    m_Info = info;
    // From here on a libpng error resumes in this branch. It covers calls made until this function
    // returns; Decode has to arm its own, because a jump into a finished function is undefined.
    if (setjmp(png_jmpbuf(png)))
    {
        Destroy();
        Fail();
        return;
    }
    png_set_user_limits(png, kImageDecoderMaxSide, kImageDecoderMaxSide);
    png_set_chunk_malloc_max(png, kPngChunkCap);
    png_set_read_fn(png, this, &PngRead);
    // Stops at the first image data chunk, leaving the pixels in the stream for Decode.
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // The user limits above bound each side only; the area is checked here, before any row memory
    // is requested.
    if (!SizeAllowed(width, height))
    {
        Destroy();
        Fail();
        return;
    }
    m_Width = int(width);
    m_Height = int(height);
}

// Writes four bytes per pixel, with the file's top row first, or last when flip is set. An
// unsupported format or a short stride, negative ones included, marks the decoder failed, while a
// null destination just returns.
void PngDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error || m_Png == nullptr || destination == nullptr)
        return;
    if ((format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGRA32) ||
        rowBytes < m_Width * 4)
    {
        Destroy();
        Fail();
        return;
    }
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    // Row pointers live in engine memory so a long jump cannot leak them.
    png_bytep* rows = static_cast<png_bytep*>(AllocateMemory(sizeof(png_bytep) * size_t(m_Height), 16, kMemTempAlloc,
                                                             kAllocateOptionNone, __FILE__, __LINE__));
    // With flip, a height of 4 and a stride of 40, file row 0 lands at offset 120 and row 3 at
    // offset 0. The widening cast keeps the offset from overflowing int on large images.
    for (int i = 0; i < m_Height; ++i)
        rows[i] = destination + intptr_t(flip ? (m_Height - 1 - i) : i) * rowBytes;
    if (setjmp(png_jmpbuf(png)))
    {
        FreeMemory(rows, kMemTempAlloc);
        Destroy();
        Fail();
        return;
    }
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // A tRNS chunk counts as alpha, since the expansion below turns it into a full channel. Adding
    // a filler as well would be wrong for such files.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (format == kTexFormatBGRA32)
        png_set_bgr(png);
    // Alpha has to lead here: images without it get an opaque byte before the colour, and those
    // with it have theirs moved from the end to the front.
    if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_add_alpha(png, 255, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
        png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
    // Samples of 16 bits are cut to 8, and pixels smaller than a byte are unpacked to one byte
    // each, so that a row fits four bytes per pixel.
    png_set_strip_16(png);
    png_set_packing(png);
    // Takes effect only from here on: chunks ahead of the image data were already checked by
    // ReadHeader under libpng's default rules.
    if (m_IgnoreCrcErrors)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    // Palette entries become RGB, small grey samples become 8 bits and tRNS becomes alpha.
    // Together with the grey to RGB step this brings every colour type to the same channel count.
    if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    // Must follow all the transform settings, because the row size tested next is computed from
    // them.
    png_read_update_info(png, info);
    // The stride was only checked against width times 4, so a larger row would write past it. The
    // error jumps to the branch above, which frees the row pointers.
    if (png_get_rowbytes(png, info) > size_t(m_Width) * 4)
        png_error(png, "unexpected row size");
    // An interlaced file takes several passes over the same rows, each filling in more pixels, so
    // the destination must keep its contents between them. Other files take one pass.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, png_uint_32(m_Height));
    png_read_end(png, nullptr);
    FreeMemory(rows, kMemTempAlloc);
}

// JPEG

struct JpegDecoderState
{
    // Must stay the first member: the callbacks receive a pointer to it and cast that to the whole
    // state.
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    std::jmp_buf jump;
    ImageDecoder* decoder;
    // Lives in libjpeg's permanent pool and is released by jpeg_destroy_decompress, so it is never
    // freed separately.
    JOCTET* buffer;
};

namespace
{
// libjpeg requires that this never returns. The message is printed first, because the jump target
// destroys the state that holds it.
void JpegErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    auto* state = reinterpret_cast<JpegDecoderState*>(info);
    std::longjmp(state->jump, 1);
}

void JpegOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    PrintConsole("%s\n", text);
}

// Warnings about damaged data come once per image at most.
void JpegEmitMessage(j_common_ptr info, int level)
{
    // Negative levels are libjpeg's warnings. Trace messages have levels of zero and up, and are
    // dropped without touching the count.
    if (level < 0 && info->err->num_warnings++ == 0)
        (*info->err->output_message)(info);
}

void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

// Refills the whole buffer and never suspends. A reader must return the full count until its data
// ends, because any short read is taken as the end and closed with an end marker. A truncated
// image therefore still decodes, with a warning, and an exhausted reader yields just the two
// marker bytes.
boolean JpegFillInput(j_decompress_ptr info)
{
    auto* state = reinterpret_cast<JpegDecoderState*>(info);
    size_t count = state->decoder->Read(state->buffer, kJpegBufferSize);
    if (count < kJpegBufferSize)
    {
        state->buffer[count++] = 0xFF;
        state->buffer[count++] = JPEG_EOI;
    }
    info->src->next_input_byte = state->buffer;
    info->src->bytes_in_buffer = count;
    return TRUE;
}

// Skips across refills: with 1000 bytes buffered, a skip of 70000 drops them, drops one full
// buffer of 65536 and moves 3464 into the next. It ends even past the end of the data, since each
// refill supplies at least two bytes. The early return keeps a negative count from turning into a
// huge unsigned one.
void JpegSkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    while (size_t(count) > info->src->bytes_in_buffer)
    {
        count -= long(info->src->bytes_in_buffer);
        JpegFillInput(info);
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= size_t(count);
}
} // namespace

JpegDecoder::~JpegDecoder()
{
    Destroy();
}

// Destroying the libjpeg object also frees its source manager and read buffer, which come from its
// pools, so it has to happen before the state is deleted.
void JpegDecoder::Destroy()
{
    if (m_State == nullptr)
        return;
    jpeg_destroy_decompress(&m_State->info);
    OverloadedDelete(m_State);
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    Destroy();
    m_State = static_cast<JpegDecoderState*>(OverloadedNew(sizeof(JpegDecoderState)));
    // The zeroed memory pointer lets Destroy run even if an error strikes before libjpeg has set
    // up its memory manager.
    std::memset(static_cast<void*>(m_State), 0, sizeof(JpegDecoderState));
    JpegDecoderState* state = m_State;
    state->decoder = this;
    state->info.err = jpeg_std_error(&state->error);
    state->error.error_exit = &JpegErrorExit;
    state->error.output_message = &JpegOutputMessage;
    state->error.emit_message = &JpegEmitMessage;
    // Armed before the libjpeg object is created, because creation can already report an error,
    // for example when the version or struct size does not match the library.
    if (setjmp(state->jump))
    {
        Destroy();
        Fail();
        return;
    }
    // Creation clears the struct apart from a few fields such as the error manager, so the memory
    // limit and source can only be set after it.
    jpeg_CreateDecompress(&state->info, 62, sizeof(jpeg_decompress_struct));
    state->info.mem->max_memory_to_use = kJpegMemoryLimit;
    state->info.src = static_cast<jpeg_source_mgr*>((*state->info.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&state->info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    state->buffer = static_cast<JOCTET*>((*state->info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&state->info),
                                                                         JPOOL_PERMANENT, kJpegBufferSize + 2));
    state->info.src->init_source = &JpegInitSource;
    state->info.src->fill_input_buffer = &JpegFillInput;
    state->info.src->skip_input_data = &JpegSkipInput;
    state->info.src->resync_to_restart = &jpeg_resync_to_restart;
    state->info.src->term_source = &JpegTermSource;
    // An empty buffer makes the first read call JpegFillInput, which is why the init callback has
    // nothing to do.
    state->info.src->bytes_in_buffer = 0;
    state->info.src->next_input_byte = nullptr;
    const int result = jpeg_read_header(&state->info, TRUE);
    if (result != JPEG_HEADER_OK || state->info.image_height == 0 ||
        !SizeAllowed(state->info.image_width, state->info.image_height))
    {
        Destroy();
        Fail();
        return;
    }
    m_Width = int(state->info.image_width);
    m_Height = int(state->info.image_height);
}

// Works once per header: success and failure both destroy the state, and a later call then returns
// at the first check without writing anything.
void JpegDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error || m_State == nullptr || destination == nullptr)
        return;
    J_COLOR_SPACE space;
    int bytes;
    switch (format)
    {
    case kTexFormatRGB24:
        space = JCS_RGB;
        bytes = 3;
        break;
    // The spaces with EXT in their name are libjpeg-turbo extensions. Those with an alpha byte
    // have it filled with 255.
    case kTexFormatRGBA32:
        space = JCS_EXT_RGBA;
        bytes = 4;
        break;
    case kTexFormatARGB32:
        space = JCS_EXT_ARGB;
        bytes = 4;
        break;
    case kTexFormatBGR24:
        space = JCS_EXT_BGR;
        bytes = 3;
        break;
    case kTexFormatBGRA32:
        space = JCS_EXT_BGRA;
        bytes = 4;
        break;
    default:
        Destroy();
        Fail();
        return;
    }
    if (rowBytes < m_Width * bytes)
    {
        Destroy();
        Fail();
        return;
    }
    JpegDecoderState* state = m_State;
    const int height = m_Height;
    if (setjmp(state->jump))
    {
        Destroy();
        Fail();
        return;
    }
    // Must be set between reading the header and starting. A source libjpeg cannot convert to this
    // space, such as CMYK, ends in the error exit.
    state->info.out_color_space = space;
    jpeg_start_decompress(&state->info);
    // The rows were sized from the header, so any other output size would overrun them. ERREXIT
    // jumps to the branch above.
    if (int(state->info.output_width) != m_Width || int(state->info.output_height) != height)
        ERREXIT(&state->info, JERR_IMAGE_TOO_BIG);
    // jpeg_read_scanlines advances output_scanline itself, and as the source never suspends, each
    // call yields a row or jumps out.
    while (state->info.output_scanline < state->info.output_height)
    {
        const int i = int(state->info.output_scanline);
        JSAMPROW row = destination + intptr_t(flip ? (height - 1 - i) : i) * rowBytes;
        jpeg_read_scanlines(&state->info, &row, 1);
    }
    jpeg_finish_decompress(&state->info);
    Destroy();
}

// An 8 x 8 RGB picture of a red question mark on white, 8 * 8 * 3 = 192 bytes, tightly packed. The
// strings run bottom row first, so the dot comes before the hook. It is built on the first call
// and stays valid until the program exits.
const uint8_t* GetQuestionMarkPicture()
{
    static const char* const kRows[8] = {"...RR...", "...RR...", "........", "...RR...",
                                         "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR.."};
    static const struct Picture
    {
        uint8_t bytes[192];
        Picture()
        {
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    uint8_t* p = bytes + (y * 8 + x) * 3;
                    const bool red = kRows[y][x] == 'R';
                    p[0] = 255;
                    p[1] = red ? 0 : 255;
                    p[2] = red ? 0 : 255;
                }
        }
    } picture;
    return picture.bytes;
}

// A write callback whose output is a byte array. It grows by at least half, so many small writes
// do not each copy the array: from a capacity of 4096, needing 4100 reserves 6144, while needing
// 10000 reserves exactly that.
void AppendToByteArray(void* output, const void* data, size_t size)
{
    auto* array = static_cast<dynamic_array<uint8_t>*>(output);
    const size_t needed = array->size() + size;
    if (needed > array->capacity())
        array->reserve(std::max<size_t>(needed, array->capacity() + array->capacity() / 2));
    const size_t at = array->size();
    array->resize_uninitialized(needed);
    std::memcpy(array->data() + at, data, size);
}

namespace
{
struct PngWriteContext
{
    void* output;
    ImageWriteFunction writer;
};

void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    auto* context = static_cast<PngWriteContext*>(png_get_io_ptr(png));
    context->writer(context->output, data, size);
}

void PngFlush(png_structp) {}

// Owns nothing, so an error can simply return false and leave the cleanup to EncodePNG. Anything
// but RGB24 is read as four bytes per pixel in RGBA order, and the writer may already have
// received part of the file when this fails.
bool EncodePNGRows(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, int rowBytes,
                   TextureFormat format, PngWriteContext* context)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, context, &PngWrite, &PngFlush);
    // The lowest compressing level of zlib: quick to write, at the price of a larger file.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first, so memory is walked backwards from the last row.
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(pixels + intptr_t(y) * rowBytes));
    png_write_end(png, info);
    return true;
}
} // namespace

bool EncodePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format, void* output,
               ImageWriteFunction writer)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngErrorMessage, &PngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWriteContext context{output, writer};
    const bool written = EncodePNGRows(png, info, pixels, width, height, rowBytes, format, &context);
    png_destroy_write_struct(&png, &info);
    return written;
}

namespace
{
struct JpegWriteState
{
    // Must stay the first member, for the same cast from the libjpeg pointer as in the decoder
    // state.
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    jpeg_destination_mgr destination;
    std::jmp_buf jump;
    JOCTET* buffer;
    void* output;
    ImageWriteFunction writer;
    size_t total;
};

constexpr size_t kJpegOutBuffer = 65535;

void JpegWriteErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegWriteState*>(info)->jump, 1);
}

void JpegInitDestination(j_compress_ptr info)
{
    auto* state = reinterpret_cast<JpegWriteState*>(info);
    state->destination.next_output_byte = state->buffer;
    state->destination.free_in_buffer = kJpegOutBuffer;
}

// Called when the buffer is full. libjpeg's contract is to write out the entire buffer and ignore
// the current free count, hence the constant size here.
boolean JpegEmptyOutput(j_compress_ptr info)
{
    auto* state = reinterpret_cast<JpegWriteState*>(info);
    state->writer(state->output, state->buffer, kJpegOutBuffer);
    state->total += kJpegOutBuffer;
    JpegInitDestination(info);
    return TRUE;
}

// Flushes the remainder: with 65000 bytes free, 535 are written.
void JpegTermDestination(j_compress_ptr info)
{
    auto* state = reinterpret_cast<JpegWriteState*>(info);
    const size_t count = kJpegOutBuffer - state->destination.free_in_buffer;
    if (count != 0)
        state->writer(state->output, state->buffer, count);
    state->total += count;
}

// Like EncodePNGRows it leaves all cleanup to its caller. The input is three bytes per pixel in
// RGB order.
bool EncodeJPEGRows(JpegWriteState* state, const uint8_t* pixels, int width, int height, int rowBytes, int quality)
{
    if (setjmp(state->jump))
        return false;
    jpeg_CreateCompress(&state->info, 62, sizeof(jpeg_compress_struct));
    state->destination.init_destination = &JpegInitDestination;
    state->destination.empty_output_buffer = &JpegEmptyOutput;
    state->destination.term_destination = &JpegTermDestination;
    // Has to come after creation, which clears the struct.
    state->info.dest = &state->destination;
    state->info.image_width = JDIMENSION(width);
    state->info.image_height = JDIMENSION(height);
    state->info.input_components = 3;
    state->info.in_color_space = JCS_RGB;
    // Picks its defaults from the input colour space, so that must be set first; the quality call
    // then replaces the default tables.
    jpeg_set_defaults(&state->info);
    // FALSE allows quantisation values above 255 at low quality, which goes beyond baseline JPEG.
    jpeg_set_quality(&state->info, quality, FALSE);
    jpeg_start_compress(&state->info, TRUE);
    for (int y = height - 1; y >= 0; --y)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + intptr_t(y) * rowBytes);
        jpeg_write_scanlines(&state->info, &row, 1);
    }
    jpeg_finish_compress(&state->info);
    return true;
}
} // namespace

bool EncodeJPEG(const uint8_t* pixels, int width, int height, int rowBytes, int quality, void* output,
                ImageWriteFunction writer)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    auto* state = static_cast<JpegWriteState*>(OverloadedNew(sizeof(JpegWriteState)));
    // Zeroing lets jpeg_destroy_compress run even when creation itself failed.
    std::memset(static_cast<void*>(state), 0, sizeof(JpegWriteState));
    state->info.err = jpeg_std_error(&state->error);
    state->error.error_exit = &JpegWriteErrorExit;
    state->error.output_message = &JpegOutputMessage;
    state->output = output;
    state->writer = writer;
    state->buffer = static_cast<JOCTET*>(
        AllocateMemory(kJpegOutBuffer, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    const bool written = EncodeJPEGRows(state, pixels, width, height, rowBytes, quality);
    jpeg_destroy_compress(&state->info);
    FreeMemory(state->buffer, kMemTempAlloc);
    OverloadedDelete(state);
    return written;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& buffer)
{
    if (image.IsEmpty())
        return false;
    const TextureFormat working = HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    Image converted;
    // Points at the caller's image when its format already fits, which saves a copy; otherwise at
    // the local one, which lives until the encoder is done.
    const ImageReference* source = &image;
    if (image.GetFormat() != working)
    {
        converted.SetDimensions(image.GetWidth(), image.GetHeight(), working, true);
        BlitImage(converted, image, kImageBlitCopy);
        source = &converted;
    }
    buffer.reserve(buffer.size() + 4096);
    EncodePNG(source->GetImageData(), source->GetWidth(), source->GetHeight(), source->GetRowBytes(), working, &buffer,
              &AppendToByteArray);
    return !buffer.empty();
}

bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& buffer, int quality)
{
    if (image.IsEmpty())
        return false;
    // JPEG has no alpha, so every other format is first converted to RGB24 and any alpha is lost.
    Image converted;
    const ImageReference* source = &image;
    if (image.GetFormat() != kTexFormatRGB24)
    {
        converted.SetDimensions(image.GetWidth(), image.GetHeight(), kTexFormatRGB24, true);
        BlitImage(converted, image, kImageBlitCopy);
        source = &converted;
    }
    EncodeJPEG(source->GetImageData(), source->GetWidth(), source->GetHeight(), source->GetRowBytes(), quality, &buffer,
               &AppendToByteArray);
    return !buffer.empty();
}

// The file is encoded fully in memory before the path is used, so an empty image returns false
// without touching the disk.
bool SaveImageToPNGFile(const ImageReference& image, const std::string& path)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    if (!ConvertImageToPNGBuffer(image, buffer))
        return false;
    return WriteBytesToFile(buffer.data(), buffer.size(), path);
}
