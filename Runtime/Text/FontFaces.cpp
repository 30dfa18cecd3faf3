// Font faces: FreeType over the engine allocator, the process-wide table of
// installed faces, the face search by names and the rendering of one glyph.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/SystemFonts.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using TextRenderingPrivate::Font;

namespace
{
// Three states: index -1 with a path is a file not read yet, a path with an index of 0 or more is
// a face ready to open, and an empty path with index 0 is a recorded miss, so that a family the
// system lacks is not searched for again.
struct SystemFontFile
{
    std::string path;
    // -1: the file is known but its faces were not read yet.
    int32_t faceIndex = -1;
    bool operator!=(const SystemFontFile& other) const { return path != other.path || faceIndex != other.faceIndex; }
};
using SystemFontTable = std::map<FontFaceKey, SystemFontFile>;

FT_Library g_Library = nullptr;
bool g_Initialized = false;
FT_Memory g_MemoryRecord = nullptr;
// Shared by all fonts for glyphs that do not come out as 8-bit gray. Each conversion overwrites
// it, so a pointer into it lasts until the next converted glyph.
FT_Bitmap g_ConvertBitmap;
bool g_ConvertBitmapMade = false;
SystemFontTable* g_SystemFontTable = nullptr;
std::set<std::string>* g_ScannedFontFiles = nullptr;
std::vector<std::string>* g_FallbackNames = nullptr;
// Every font's face map, so that FreeType's end closes what is still open.
std::set<FontFaces*>* g_LiveFaceMaps = nullptr;

// The transform and size last set on a face: glyphs of one size and
// style in a row set them once. Forgotten whenever a face is closed or
// sized elsewhere.
struct FaceSettings
{
    FT_Face face = nullptr;
    int pixelSize = 0;
    FT_Matrix matrix{};
};
FaceSettings g_LastSettings;

// Has to go with closing a face: a later face may get the same address, and the stale entry would
// make RasterizeGlyph skip the transform and size that the new face still needs.
void ForgetFaceSettings()
{
    g_LastSettings = FaceSettings();
}

// A file reports at most this many faces to read.
constexpr long kMaxFacesPerFile = 1024;

void* FontAllocate(FT_Memory, long size)
{
    return ORVEX_MALLOC_ALIGNED(kMemFont, size_t(std::max(size, 1L)), 16);
}

void FontFree(FT_Memory, void* block)
{
    ORVEX_FREE(kMemFont, block);
}

void* FontReallocate(FT_Memory, long, long newSize, void* block)
{
    return ORVEX_REALLOC(kMemFont, block, size_t(std::max(newSize, 1L)));
}

// Does the work of FT_Init_FreeType by hand, so that FreeType allocates through the record filled
// in here. On failure the record is freed and g_MemoryRecord is null again, which leaves shutdown
// nothing to release.
FT_Error InitFreeTypeWithEngineMemory(FT_Library* library)
{
    FT_MemoryRec_ record{};
    record.user = nullptr;
    record.alloc = &FontAllocate;
    record.free = &FontFree;
    record.realloc = &FontReallocate;
    g_MemoryRecord = static_cast<FT_Memory>(ORVEX_MALLOC(kMemFont, sizeof(FT_MemoryRec_)));
    if (g_MemoryRecord == nullptr)
    {
        LogError("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *g_MemoryRecord = record;
    const FT_Error error = FT_New_Library(g_MemoryRecord, library);
    if (error != 0)
    {
        ORVEX_FREE(kMemFont, g_MemoryRecord);
        g_MemoryRecord = nullptr;
        return error;
    }
    // A library made by FT_New_Library has no modules; without this step it has no font drivers
    // and could open no face.
    FT_Add_Default_Modules(*library);
    return 0;
}

// Packs FreeType's flags in the style encoding of the face keys: 1 is bold, 2 is italic, so a bold
// italic face gives 3.
int StyleBits(const FT_Face face)
{
    int style = 0;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        style |= 1;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        style |= 2;
    return style;
}

void EnsureSystemTables()
{
    if (g_SystemFontTable == nullptr)
        g_SystemFontTable = new SystemFontTable();
    if (g_ScannedFontFiles == nullptr)
        g_ScannedFontFiles = new std::set<std::string>();
}

// Absent keys are added; a present one is replaced only while it still
// waits for its faces to be read.
void InsertSystemFace(const FontFaceKey& key, const SystemFontFile& file)
{
    // A face already read and a recorded miss both have an index of 0 or more and stay as they
    // are, so of two files with the same family and style the first one read wins.
    auto found = g_SystemFontTable->find(key);
    if (found == g_SystemFontTable->end())
        g_SystemFontTable->emplace(key, file);
    else if (found->second != file && found->second.faceIndex == -1)
        found->second = file;
}

// Adds the scalable, named faces of a file to the table. The loop begins with a count of 1 and
// takes the real one from the face it opens, so a collection of four is read at indices 0 to 3,
// while a file that cannot be opened ends after one try.
void ReadFontFile(const std::string& path)
{
    if (g_Library == nullptr)
        return;
    long count = 1;
    for (long index = 0; index < count && index < kMaxFacesPerFile; ++index)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(g_Library, path.c_str(), index, &face) != 0)
            continue;
        count = face->num_faces;
        if (FT_IS_SCALABLE(face) && face->family_name != nullptr && *face->family_name != '\0')
            InsertSystemFace(FontFaceKey{face->family_name, StyleBits(face)}, SystemFontFile{path, int32_t(index)});
        ForgetFaceSettings();
        FT_Done_Face(face);
    }
}

// Opens the system's face for a key and files it in the asking font's map, which then owns it. The
// answer, even a miss, stays in the table, so FindSystemFont is asked at most once for a key while
// the table lives.
FT_Face LoadSystemFace(FontFaces& faces, const FontFaceKey& key)
{
    EnsureSystemTables();
    SystemFontTable& table = *g_SystemFontTable;
    auto entry = table.find(key);
    if (entry == table.end() || entry->second.faceIndex == -1)
    {
        const SystemFontRecord record = FindSystemFont(key.family.c_str(), (key.style & 1) != 0, (key.style & 2) != 0);
        const SystemFontFile miss{std::string(), 0};
        if (record.path.empty())
        {
            table[key] = miss;
        }
        else
        {
            if (g_ScannedFontFiles->insert(record.path).second)
                ReadFontFile(record.path);
            if (record.familyName == key.family)
            {
                // The file may hold the family but not this style. A bold request answered by a
                // file with just the plain face leaves no entry for style 1, and that is recorded
                // as a miss.
                auto own = table.find(key);
                if (own == table.end() || own->second.faceIndex == -1)
                    table[key] = miss;
            }
            else
            {
                // Another family answered: the request becomes its alias.
                const FontFaceKey answered{record.familyName, int32_t(record.bold) | (int32_t(record.italic) << 1)};
                // If family A is answered with B, A gets the same path and face index as B, and
                // later requests for A go straight to that file. If reading the file gave no face
                // for B, both keys become misses.
                auto substitute = table.find(answered);
                if (substitute != table.end() && substitute->second.faceIndex != -1)
                {
                    table[key] = substitute->second;
                }
                else
                {
                    table[key] = miss;
                    table[answered] = miss;
                }
            }
        }
        entry = table.find(key);
    }
    if (entry == table.end() || entry->second.path.empty() || g_Library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(g_Library, entry->second.path.c_str(), entry->second.faceIndex, &face) != 0)
        return nullptr;
    // The map owns the open faces. A second face for a key already present would have no owner, so
    // it is closed and the earlier one returned.
    auto inserted = faces.emplace(key, face);
    if (!inserted.second)
    {
        ForgetFaceSettings();
        FT_Done_Face(face);
        return inserted.first->second;
    }
    return face;
}

// Tries the wanted style first, then the plain face of the same family, which RasterizeGlyph can
// widen or slant itself. A face counts if its index for the character is not 0, as glyph 0 stands
// for a missing character.
FT_Face FindFaceWithCharacter(FontFaces& faces, const FontFaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts,
                              uint32_t codePoint)
{
    FT_Face face = FindFace(faces, key, fallbackFonts);
    if (face != nullptr && FT_Get_Char_Index(face, codePoint) != 0)
        return face;
    if (key.style != 0)
    {
        face = FindFace(faces, FontFaceKey{key.family, 0}, fallbackFonts);
        if (face != nullptr && FT_Get_Char_Index(face, codePoint) != 0)
            return face;
    }
    return nullptr;
}

// Removes the first occurrence of the suffix; false when absent.
bool RemoveWord(std::string& name, const char* word, size_t minimumLength)
{
    if (name.size() < minimumLength)
        return false;
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::char_traits<char>::length(word));
    return true;
}
} // namespace

void InitializeFreeType()
{
    if (InitFreeTypeWithEngineMemory(&g_Library) != 0)
    {
        g_Library = nullptr;
        LogError("Could not initialize FreeType");
    }
    g_Initialized = true;
}

// The order matters: faces belong to the library, the shared bitmap is released through it, and
// the library gives its memory back through the record, so the record is freed after it. Clearing
// the maps leaves nothing to close for a font destroyed later, and g_LiveFaceMaps itself stays so
// that such a font can still untrack its map.
void ShutdownFreeType()
{
    ForgetFaceSettings();
    if (g_LiveFaceMaps != nullptr)
        for (FontFaces* faces : *g_LiveFaceMaps)
        {
            for (auto& entry : *faces)
                FT_Done_Face(entry.second);
            faces->clear();
        }
    if (g_ConvertBitmapMade && g_Library != nullptr)
        FT_Bitmap_Done(g_Library, &g_ConvertBitmap);
    g_ConvertBitmapMade = false;
    if (g_Initialized)
    {
        if (g_Library != nullptr)
            FT_Done_Library(g_Library);
        if (g_MemoryRecord != nullptr)
            ORVEX_FREE(kMemFont, g_MemoryRecord);
        g_Library = nullptr;
        g_MemoryRecord = nullptr;
        g_Initialized = false;
    }
    delete g_SystemFontTable;
    g_SystemFontTable = nullptr;
    delete g_ScannedFontFiles;
    g_ScannedFontFiles = nullptr;
    delete g_FallbackNames;
    g_FallbackNames = nullptr;
}

void TrackFontFaces(FontFaces& faces)
{
    if (g_LiveFaceMaps == nullptr)
        g_LiveFaceMaps = new std::set<FontFaces*>();
    g_LiveFaceMaps->insert(&faces);
}

void CloseFontFaces(FontFaces& faces)
{
    ForgetFaceSettings();
    if (g_Library != nullptr)
        for (auto& entry : faces)
            FT_Done_Face(entry.second);
    faces.clear();
}

// A map has to be untracked before it is destroyed, or ShutdownFreeType would follow a dangling
// pointer.
void UntrackFontFaces(FontFaces& faces)
{
    if (g_LiveFaceMaps != nullptr)
        g_LiveFaceMaps->erase(&faces);
}

// Built on the first call and shared until shutdown, so the reference must not be kept beyond
// that. The order of the list is the order of the search.
const std::vector<std::string>& GetFallbackFontNames()
{
    if (g_FallbackNames == nullptr)
    {
        g_FallbackNames = new std::vector<std::string>{
            "Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic"};
        for (const char* const* name = GetFallbackSystemFontNames(); name != nullptr && *name != nullptr; ++name)
            g_FallbackNames->push_back(*name);
        g_FallbackNames->push_back("LastResort");
    }
    return *g_FallbackNames;
}

// Looks in the font's own map, then in the open faces of its fallback fonts, and asks the system
// last. A face taken from a fallback font stays owned by that font and is not entered in this map.
// The match is by key alone: whether the face has a given character is for the caller to test.
FT_Face FindFace(FontFaces& faces, const FontFaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts)
{
    auto own = faces.find(key);
    if (own != faces.end())
        return own->second;
    for (const PPtr<Font>& reference : fallbackFonts)
    {
        Font* fallback = reference;
        if (fallback == nullptr)
            continue;
        auto found = fallback->GetFaces().find(key);
        if (found != fallback->GetFaces().end())
            return found->second;
    }
    return LoadSystemFace(faces, key);
}

// Each name is tried as it stands, then with its style words turned into style bits: Arial Bold
// with style 0 is searched again as family Arial with style 1. The shared fallback names follow
// when no listed name has the character.
FT_Face FindFaceForCharacter(FontFaces& faces, const std::vector<std::string>& names,
                             const std::vector<PPtr<Font>>& fallbackFonts, int style, uint32_t codePoint)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(faces, FontFaceKey{name, style}, fallbackFonts, codePoint))
            return face;
        std::string family = name;
        int derivedStyle = style;
        if (RemoveWord(family, " Bold", 5))
            derivedStyle |= 1;
        if (RemoveWord(family, " Italic", 7))
            derivedStyle |= 2;
        if (family == name)
            continue;
        if (FT_Face face = FindFaceWithCharacter(faces, FontFaceKey{family, derivedStyle}, fallbackFonts, codePoint))
            return face;
    }
    for (const std::string& name : GetFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(faces, FontFaceKey{name, style}, fallbackFonts, codePoint))
            return face;
    return nullptr;
}

std::vector<std::string> ListSystemFontNames()
{
    if (g_SystemFontTable == nullptr)
    {
        EnsureSystemTables();
        // The files stay closed here: index -1 marks them as unread until LoadSystemFace wants one
        // of their faces.
        for (const SystemFontRecord& record : ListSystemFonts())
            if (!record.familyName.empty())
                InsertSystemFace(FontFaceKey{record.familyName, int32_t(record.bold) | (int32_t(record.italic) << 1)},
                                 SystemFontFile{record.path, -1});
    }
    // Indexed by the two style bits: family Arial with style 3 is listed as Arial Bold Italic, a
    // name that FindFaceForCharacter can take apart again.
    static const char* const kSuffixes[] = {"", " Bold", " Italic", " Bold Italic"};
    std::vector<std::string> names;
    for (const auto& entry : *g_SystemFontTable)
        names.push_back(entry.first.family + kSuffixes[entry.first.style & 3]);
    return names;
}

bool IsSystemFontTableCreated()
{
    return g_SystemFontTable != nullptr;
}

void ResetSystemFontTablesForTests()
{
    delete g_SystemFontTable;
    g_SystemFontTable = nullptr;
    delete g_ScannedFontFiles;
    g_ScannedFontFiles = nullptr;
}

// Takes the line metrics from the first name that has a plain face. Design units are scaled by
// pixels per em: an ascender of 1500 in an em of 2000 units at 20 pixels gives an ascent of 15.
bool Font::ComputeMetricsFrom(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        FT_Face face = FindFace(m_Faces, FontFaceKey{name, 0}, m_FallbackFonts);
        if (face == nullptr)
            continue;
        const int size = std::clamp(m_FontSize, 1, kMaxFontSize);
        // The size is changed without going through g_LastSettings, so the next RasterizeGlyph
        // must set its own again.
        ForgetFaceSettings();
        FT_Set_Pixel_Sizes(face, FT_UInt(size), 0);
        if (face->units_per_EM != 0 && face->size != nullptr)
        {
            const float perEm = float(face->units_per_EM);
            const float ppem = float(face->size->metrics.y_ppem);
            m_Ascent = float(face->ascender) * ppem / perEm;
            m_LineSpacing = ppem * float(face->height) / perEm;
        }
        return true;
    }
    return false;
}

// Opens the font's own bytes while no face is open, then fills in missing metrics. The family goes
// to the front of the names so that the embedded face is tried before any system font.
void Font::LoadFontData()
{
    if (!m_FontData.empty() && m_Faces.empty())
    {
        // The faces read the bytes for as long as they live: a copy that
        // changes only while no face is open.
        m_FaceData = m_FontData;
        FT_Face face = nullptr;
        if (g_Library == nullptr || FT_New_Memory_Face(g_Library, reinterpret_cast<const FT_Byte*>(m_FaceData.data()),
                                                       FT_Long(m_FaceData.size()), 0, &face) != 0)
        {
            LogError("Failed to load font from memory", this);
        }
        else
        {
            const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int style = StyleBits(face);
            m_Faces.emplace(FontFaceKey{family, style}, face);
            // ComputeMetricsFrom and the plain-style retry ask for style 0. A font file that is
            // itself bold or italic is therefore opened a second time under that key, so that
            // those requests get it instead of a system font.
            FT_Face regular = nullptr;
            if (style != 0 && FT_New_Memory_Face(g_Library, reinterpret_cast<const FT_Byte*>(m_FaceData.data()),
                                                 FT_Long(m_FaceData.size()), 0, &regular) == 0)
            {
                if (!m_Faces.emplace(FontFaceKey{family, 0}, regular).second)
                {
                    ForgetFaceSettings();
                    FT_Done_Face(regular);
                }
            }
        }
    }
    if (m_Ascent == 0.0f && !ComputeMetricsFrom(m_FontNames))
        ComputeMetricsFrom(GetFallbackFontNames());
}

// The bitmap handed out points into the face's glyph slot or into g_ConvertBitmap, so it must be
// used before the next glyph is rendered. When the result is false, out is left as it came in.
bool Font::RasterizeGlyph(uint32_t codePoint, int size, int style, RasterizedGlyph& out)
{
    const int pixelSize = std::clamp(size == 0 ? m_FontSize : size, 1, kMaxFontSize);
    FT_Face face = FindFaceForCharacter(m_Faces, m_FontNames, m_FallbackFonts, style, codePoint);
    if (face == nullptr)
    {
        // The built-in font is the last try, searched with its own names and fallbacks; a system
        // face opened on the way belongs to its map. The test against this avoids repeating the
        // search just made.
        BuiltInResourceTable& table = GetBuiltInResourceTable();
        Object* builtin = table.IsFilled() ? table.Find(kClassIDFont, "Arial.ttf") : nullptr;
        if (builtin != nullptr && builtin != this)
        {
            Font* arial = static_cast<Font*>(builtin);
            face = FindFaceForCharacter(arial->m_Faces, arial->m_FontNames, arial->m_FallbackFonts, style, codePoint);
        }
    }
    if (face == nullptr)
        return false;

    FT_Matrix matrix;
    // A style the face lacks is made by the matrix, in 16.16 fixed point: 0x14000 is 1.25, a
    // quarter wider for bold, and 0x4000 is 0.25, a slant of a quarter pixel per pixel of height
    // for italic. A face that is bold already keeps 0x10000, which is 1.
    matrix.xx = ((style & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) ? 0x14000 : 0x10000;
    matrix.xy = ((style & 2) && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // yx and yy are the same for all glyphs, so comparing xx and xy is enough. The settings are
    // remembered by face, not by font, because fonts can share a face through their fallbacks.
    const bool sameFace = g_LastSettings.face == face;
    if (!sameFace || g_LastSettings.matrix.xx != matrix.xx || g_LastSettings.matrix.xy != matrix.xy)
        FT_Set_Transform(face, &matrix, nullptr);
    // The size is in 1/64 points, and at 72 dpi a point is a pixel, so 20 pixels are passed as
    // 1280.
    if (!sameFace || g_LastSettings.pixelSize != pixelSize)
        FT_Set_Char_Size(face, 0, FT_F26Dot6(pixelSize) * 64, 72, 72);
    g_LastSettings = FaceSettings{face, pixelSize, matrix};

    const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
    if (glyph == 0)
        return false;
    FT_Int32 loadFlags = FT_LOAD_NO_HINTING;
    switch (m_FontRenderingMode)
    {
    case 0:
    case 3:
        loadFlags = FT_LOAD_NO_HINTING;
        break;
    case 1:
        loadFlags = FT_LOAD_DEFAULT;
        break;
    case 2:
        loadFlags = FT_LOAD_TARGET_MONO;
        break;
    default:
        // The flags keep their initial value, so an unknown mode draws like 0 and 3.
        LogError("Unknown font rendering mode.", this);
        break;
    }
    if (FT_Load_Glyph(face, glyph, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return false;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_ConvertBitmapMade)
        {
            FT_Bitmap_Init(&g_ConvertBitmap);
            g_ConvertBitmapMade = true;
        }
        if (FT_Bitmap_Convert(g_Library, bitmap, &g_ConvertBitmap, 4) != 0)
            return false;
        // One-bit glyphs convert to the values 0 and 1 with 2 grays, so the scale is 255 and 1
        // becomes full coverage. The test for more than one gray keeps the divisor from being
        // zero.
        if (g_ConvertBitmap.num_grays != 256 && g_ConvertBitmap.num_grays > 1)
        {
            const float scale = 1.0f / float(g_ConvertBitmap.num_grays - 1) * 255.0f;
            const size_t bytes = size_t(g_ConvertBitmap.rows) * size_t(std::abs(g_ConvertBitmap.pitch));
            for (size_t i = 0; i < bytes; ++i)
                g_ConvertBitmap.buffer[i] = uint8_t(int(scale * float(g_ConvertBitmap.buffer[i])));
        }
        bitmap = &g_ConvertBitmap;
    }

    out.width = int(bitmap->width);
    out.height = int(bitmap->rows);
    out.pitch = bitmap->pitch;
    // The y axis points up and the height is negative: a bitmap top of 12 with an ascent of 15
    // puts the upper edge at -3.
    out.vert =
        Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent, float(out.width), -float(out.height));
    // Advances come in 1/64 pixels: 543 is about 8.48 and rounds to 8, while 544 is 8.5 and
    // becomes 9.
    out.advance = std::floor(float(slot->metrics.horiAdvance) / 64.0f + 0.5f);
    // Rows running upwards are not written anywhere: no bitmap then.
    const bool usable = out.width != 0 && out.height != 0 && out.pitch >= out.width && bitmap->buffer != nullptr;
    out.bitmap = usable ? bitmap->buffer : nullptr;
    return true;
}
