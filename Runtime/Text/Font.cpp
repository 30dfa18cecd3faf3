/*
 * Loads, upgrades and wakes font assets, and builds dynamic fonts in code. Transfer turns the grid
 * fonts of older files into character records and leaves a negative m_PixelScale as the sign that
 * their sizes are still unscaled. WakeAfterLoad finishes that scaling from the texture's width,
 * drops unusable records and rebuilds the lookup; for a dynamic font it also loads the font data
 * and clears the glyph texture. CreateDynamicFont sets up the same state by hand, in an order its
 * setters depend on.
 */
#include "Runtime/Text/Font.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <limits>

using TextRenderingPrivate::Font;

namespace
{
constexpr int kFontVersion = 4;
constexpr int kCharacterInfoVersion = 2;
// Grid fonts of old files: cells per side, bounded so a stored count
// cannot make a table larger than any font texture holds.
constexpr int32_t kMaxGridCells = 256;

// Truncates toward zero; NaN and values outside int give 0 and the bounds.
int32_t TruncatedFontSize(float value)
{
    if (!(value == value))
        return 0;
    // As a float the limit rounds up to 2147483648, so equality must be caught too: converting
    // that value to int32_t is undefined.
    if (value >= float(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= float(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

bool IsFiniteRect(const Rectf& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

// The span of a texture-coordinate rect along one axis lies in [0, 1].
bool SpanInside(float origin, float extent)
{
    // The extent may be negative, so the ends are sorted: origin 1 with extent -0.25 spans 0.75 to
    // 1 and passes. The slack absorbs float rounding at the borders.
    constexpr float kSlack = 1.0f / 65536.0f;
    const float low = std::min(origin, origin + extent);
    const float high = std::max(origin, origin + extent);
    return low >= -kSlack && high <= 1.0f + kSlack;
}
} // namespace

template <class TransferFunction> void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kCharacterInfoVersion);
    TRANSFER(index);
    TRANSFER(uv);
    TRANSFER(vert);
    TRANSFER(width);
    TRANSFER(flipped);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        if (!transfer.IsCurrentVersion())
            width = vert.width;
}

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    ResetPacker();
    TrackFontFaces(m_Faces);
}

Font::~Font()
{
    // The map holds raw face pointers, which its own destructor would not close.
    CloseFontFaces(m_Faces);
    UntrackFontFaces(m_Faces);
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kFontVersion);
    TRANSFER(m_AsciiStartOffset);
    TRANSFER(m_Kerning);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_CharacterSpacing);
    TRANSFER(m_CharacterPadding);
    // Has to come before m_CharacterRects, because IsDynamic() reads it to decide whether those
    // records are kept.
    TRANSFER(m_ConvertCase);
    TRANSFER(m_DefaultMaterial);
    if constexpr (TransferFunction::IsWriting())
    {
        // A dynamic font's records exist only at run time.
        std::vector<CharacterInfo> none;
        transfer.Transfer(IsDynamic() ? none : m_CharacterRects, "m_CharacterRects");
    }
    else
    {
        TRANSFER(m_CharacterRects);
        if constexpr (TransferFunction::IsReading())
            if (IsDynamic())
                m_CharacterRects.clear();
    }
    TRANSFER(m_Texture);
    TRANSFER(m_KerningValues);
    TRANSFER(m_PixelScale);
    transfer.Align();

    // Comes after the fields it needs or replaces: ConvertGridFont uses m_AsciiStartOffset and
    // overwrites m_CharacterRects and m_PixelScale, which a later read would undo.
    if (transfer.IsVersionSmallerOrEqual(3))
    {
        bool gridFont = false;
        transfer.Transfer(gridFont, "m_GridFont");
        if (gridFont)
        {
            int32_t countX = 0;
            int32_t countY = 0;
            std::vector<std::pair<int32_t, float>> widths;
            transfer.Transfer(countX, "m_FontCountX");
            transfer.Transfer(countY, "m_FontCountY");
            transfer.Transfer(widths, "m_PerCharacterKerning");
            ConvertGridFont(countX, countY, widths);
        }
    }

    TRANSFER(m_FontData);
    transfer.Align();
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize");
    if constexpr (TransferFunction::IsReading())
        m_FontSize = TruncatedFontSize(fontSize);
    TRANSFER(m_Ascent);
    TRANSFER(m_DefaultStyle);
    TRANSFER(m_FontNames);
    TRANSFER(m_FallbackFonts);
    transfer.Align();
    TRANSFER(m_FontRenderingMode);

    // A version 1 spacing of 0.1 becomes 1.1. This has to precede WakeAfterLoad, which divides the
    // spacing by the grid scale.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_LineSpacing += 1.0f;
}

ORVEX_IMPLEMENT_TRANSFER(TextRenderingPrivate::Font)

void Font::ConvertGridFont(int countX, int countY, const std::vector<std::pair<int32_t, float>>& widths)
{
    // On a rejected grid the records and the pixel scale stay as Transfer read them. The bound
    // also keeps countX * countY at 65536 or less, far from overflow.
    if (countX <= 0 || countY <= 0 || countX > kMaxGridCells || countY > kMaxGridCells)
    {
        LogWarning(std::string("Font '") + GetName() + "' has a grid of " + std::to_string(countX) + " by " +
                       std::to_string(countY) + " cells; its characters were dropped.",
                   this);
        return;
    }
    // The minus sign marks a pending conversion and carries the column count to WakeAfterLoad,
    // which also needs the texture width.
    m_PixelScale = -float(countX);
    m_CharacterRects.clear();
    const int cells = countX * countY;
    m_CharacterRects.reserve(size_t(cells));
    for (int i = 0; i < cells; ++i)
    {
        const int column = i % countX;
        const int row = i / countX;
        CharacterInfo record;
        record.index = uint32_t(i);
        // Rows count from the top while v runs up from the bottom. In a 16 by 16 grid, cell 17 is
        // column 1, row 1: x 0.0625, y 1 - 0.0625 - 0.0625 = 0.875.
        record.uv = Rectf(float(column) / float(countX), 1.0f - float(row) / float(countY) - 1.0f / float(countY),
                          1.0f / float(countX), 1.0f / float(countY));
        record.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        record.width = 1.0f;
        m_CharacterRects.push_back(record);
    }
    // One pass in stored order, so a later width for a cell wins, without
    // a walk over every stored width per cell.
    for (const auto& entry : widths)
    {
        // Key 65 with a start offset of 32 is cell 33. The 64-bit type keeps the subtraction from
        // overflowing, and keys outside the grid are ignored.
        const int64_t cell = int64_t(entry.first) - m_AsciiStartOffset;
        if (cell >= 0 && cell < cells)
            m_CharacterRects[size_t(cell)].width = entry.second;
    }
}

void Font::DropRecordsOutsideTexture()
{
    // Compacts in place and keeps the order; kept never passes the record being read, so no unread
    // record is overwritten.
    size_t kept = 0;
    for (const CharacterInfo& record : m_CharacterRects)
    {
        const bool inside = IsFiniteRect(record.uv) && IsFiniteRect(record.vert) && std::isfinite(record.width) &&
                            SpanInside(record.uv.x, record.uv.width) && SpanInside(record.uv.y, record.uv.height);
        if (inside)
            m_CharacterRects[kept++] = record;
    }
    if (kept == m_CharacterRects.size())
        return;
    LogWarning(std::string("Font '") + GetName() + "': " + std::to_string(m_CharacterRects.size() - kept) +
                   " character records lie outside the font texture and were dropped.",
               this);
    m_CharacterRects.resize(kept);
}

Texture* Font::GetTexture()
{
    if (Texture* texture = m_Texture)
        return texture;
    if (Material* material = m_DefaultMaterial)
        return material->GetTexture(FastPropertyName("_MainTex"));
    return nullptr;
}

float Font::ScaleToFontSize(float value) const
{
    // Font size 16 and line spacing 20 turn a line height of 40 into size 32.
    return value * float(m_FontSize) / m_LineSpacing;
}

void Font::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // Runs once per converted font, as the scale ends up positive. 16 columns over a texture 256
    // wide give 0.0625, so a quad becomes 16 by -16, a width of 1 becomes 16 and a spacing of 1.1
    // becomes 17.6. Without a texture the scale is 1.
    if (m_PixelScale < 0.0f)
    {
        Texture* texture = GetTexture();
        const int textureWidth = texture != nullptr ? texture->GetDataWidth() : 0;
        const float scale = textureWidth > 0 ? -m_PixelScale / float(textureWidth) : 1.0f;
        m_PixelScale = scale;
        for (CharacterInfo& record : m_CharacterRects)
        {
            record.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
            record.width = record.width / scale;
        }
        m_LineSpacing /= scale;
    }
    // Done before the lookup is rebuilt, so that it cannot hold a dropped record.
    if (!IsDynamic())
        DropRecordsOutsideTexture();
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            LogError("Font does not contain font names!", this);
            m_FontNames.push_back("Arial");
        }
        LoadFontData();
        ClearGlyphTexture();
        // For a dynamic font, mode 0 does both this and the invalidation below, an odd mode only
        // this, and other modes only the invalidation.
        if (mode == 0 || (mode & 1))
            InvokeTextureRebuilt();
    }
    if ((mode & 1) == 0)
        InvalidateTextCaches();
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        LogError("Font.names can only be set for dynamic fonts.", this);
        return;
    }
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ClearGlyphTexture();
}

void Font::InitializeClass()
{
    InitializeFreeType();
}

void Font::CleanupClass()
{
    ShutdownFreeType();
}

namespace TextRenderingPrivate
{
// Returns null only when Produce fails; the font is returned even if its texture or material could
// not be made.
Font* CreateDynamicFont(const std::vector<std::string>& names, int size)
{
    Font* font = static_cast<Font*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
    if (font == nullptr)
        return nullptr;
    font->Reset();
    // m_ConvertCase does not have the dynamic value yet, so this wake skips the dynamic branch and
    // its error about missing names.
    font->WakeAfterLoad(kAwakeMadeInCode);
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
    Material* material = Material::CreateObjectFromCode(kAwakeMadeInCode, kMemFont);
    if (!names.empty())
    {
        font->SetName(names.front().c_str());
        if (texture != nullptr)
            texture->SetName(names.front().c_str());
        if (material != nullptr)
            material->SetName(names.front().c_str());
    }
    // Must precede SetFontNames, which refuses a font that is not dynamic.
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontNames(names);
    font->SetTexturePPtr(PPtr<Texture>(texture));
    font->SetFontSize(std::min(size, kMaxFontSize));
    font->SetDefaultMaterial(PPtr<Material>(material));
    font->LoadFontData();
    // Any clear made by SetFontNames came before the texture was attached, so it is done again now
    // that texture, size and font data are in place.
    font->ClearGlyphTexture();
    if (material != nullptr)
    {
        BuiltInResourceTable& table = GetBuiltInResourceTable();
        Object* shader = table.IsFilled() ? table.Find(kClassIDShader, "Font.shader") : nullptr;
        if (shader != nullptr)
            material->SetShader(static_cast<Shader*>(shader));
        material->SetTexture(FastPropertyName("_MainTex"), texture);
    }
    return font;
}
} // namespace TextRenderingPrivate

void RefreshAllFontTextures()
{
    dynamic_array<Object*, alignof(Object*)> fonts;
    Object::FindObjectsOfType(kClassIDFont, fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ClearGlyphTexture();
    // Once, after the last font, since cached meshes hold texture coordinates into the cleared
    // textures.
    InvalidateTextCaches();
}

void RegisterTextClasses()
{
    RegisterClassInitCallbacks(kClassIDFont, &Font::RegisterClassWithBases, &Font::InitializeClass, nullptr,
                               &Font::CleanupClass);
    GetPlayerSteps().Fill(PlayerStep::kTextCachesClear, &ClearTextMeshCache, "orvex_text");
}
