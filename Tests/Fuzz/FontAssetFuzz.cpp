// Fonts come from data files, with their character records and embedded
// font files: any stored bytes, read in either byte order or through the
// converting read, wake into a font whose lookups stay inside its tables
// and whose dynamic glyph cache packs every requested character inside its
// texture, without a crash. No installed fonts are seen.
#include "Platform/OS/FontCatalog.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <iterator>

using TextRenderingPrivate::Font;

namespace
{
using Bytes = dynamic_array<uint8_t>;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

Font* NewFont()
{
    Font* font = static_cast<Font*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
    if (font == nullptr)
        std::abort();
    font->Reset();
    return font;
}

bool InsideUnitSpan(float origin, float extent)
{
    const float low = std::min(origin, origin + extent);
    const float high = std::max(origin, origin + extent);
    return std::isfinite(low) && std::isfinite(high) && low >= 0.0f && high <= 1.0f;
}

void Request(Font& font, const char16_t* text, int size, int style)
{
    std::vector<uint16_t> units;
    for (const char16_t* c = text; *c != 0; ++c)
        units.push_back(uint16_t(*c));
    font.EnsureCharacters(units.data(), int(units.size()), size, style, nullptr);
    for (uint16_t unit : units)
    {
        Rectf uv, vert;
        bool flipped = false;
        if (font.GetCharacterQuad(unit, size, style, uv, vert, flipped) && font.IsDynamic())
            Check(InsideUnitSpan(uv.x, uv.width) && InsideUnitSpan(uv.y, uv.height));
    }
    font.CountCharactersInWidth(units.data(), int(units.size()), 50.0f, size, style);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    GetGraphicsCaps().npotTextureSupport = 2;
    // Bounds the glyph texture whatever sizes the data asks for.
    GetGraphicsCaps().maxTextureSize = 1024;
    OSFontCatalogUseConfiguration("<fontconfig></fontconfig>");
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                        ClassOf<Font>(&Font::InitializeClass, &Font::CleanupClass)});
    Texture::SetMasterTextureLimit(0, false);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    // Each input may parse an embedded font file of some hundred kilobytes.
    return 600;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Font* bitmap = NewFont();
    bitmap->SetName("Bitmap");
    bitmap->SetConvertCase(1);
    bitmap->SetAsciiStartOffset(32);
    std::vector<CharacterInfo> records(3);
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i].index = uint32_t(33 + i);
        records[i].uv = Rectf(0.25f * float(i), 1.0f, 0.25f, -0.25f);
        records[i].vert = Rectf(0.0f, 0.0f, 8.0f, -8.0f);
        records[i].width = 8.0f;
    }
    records[2].index = 400;
    bitmap->SetCharacterRecords(records);
    bitmap->GetKerningValuesForWrite().pairs = {{{65, 86}, -1.0f}};
    for (int kind : {fuzzobjects::kStream, fuzzobjects::kSwappedStream, fuzzobjects::kConverting})
        OrvexFuzzAddSeed(corpus, fuzzobjects::ObjectSeed(*bitmap, uint8_t(kind), kind));

    // A dynamic font with an embedded file (the one the built-in font carries).
    std::ifstream in("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Font* dynamic = NewFont();
    dynamic->SetName("Dynamic");
    dynamic->SetConvertCase(Font::kDynamicFont);
    dynamic->SetFontNames({"Liberation Sans", "Nowhere"});
    dynamic->SetFontSize(16);
    dynamic->SetFontData(data);
    for (int kind : {fuzzobjects::kStream, fuzzobjects::kConverting})
        OrvexFuzzAddSeed(corpus, fuzzobjects::ObjectSeed(*dynamic, uint8_t(kind), kind));
    DestroyOneObject(bitmap);
    DestroyOneObject(dynamic);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] & 3;
    TypeTree tree;
    Bytes bytes;
    if (!fuzzobjects::SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    Font* font = NewFont();
    fuzzobjects::ReadObjectWithKind(*font, kind, tree, bytes);
    // The references of a lone object resolve to nothing: a dynamic font
    // gets its texture as a loaded one has it.
    Texture2D* texture = nullptr;
    if (font->IsDynamic())
    {
        texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
        font->SetTexturePPtr(PPtr<Texture>(texture));
    }
    font->WakeAfterLoad(kAwakeFromLoader);
    Request(*font, u"Hello, w\u00f6rld!", 0, 0);
    Request(*font, u"AV <b>x</b>", 13, 3);
    Request(*font, u"\u4e2d\u0001 ", 600, 1);
    for (uint32_t c = 0; c < 300; ++c)
        font->GetCharacterAdvance(c, 0, 0);
    DestroyOneObject(font);
    if (texture != nullptr)
        DestroyOneObject(texture);
    return 0;
}
