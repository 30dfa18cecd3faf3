// Atlas records, sprite borders and texture sizes come from asset data. Any
// bytes are read as a sprite record (rectangle, borders, paddings), a
// texture size, a widget rectangle, a pixel scale, a kind, flip, fill and
// per-part kinds, and the geometry is built from the record's texture
// rectangles exactly as an atlas sprite builds it. No failure; the vertex
// count is a multiple of 4 below the draw call's 65000 and every position
// and texture coordinate is finite.
#include "Game/UIKit/Internal/UISpriteBase.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UISpriteRecord.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using OrvexEngine::Color32;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using Quenmoor::UiKitList;
using Quenmoor::UISpriteBase;

namespace
{

// Reads the input front to back; past its end every read is zero.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(Byte()) << (8 * i);
        int32_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    // Small values mostly; the top bit of the first byte takes raw bits.
    float Float()
    {
        const uint8_t mode = Byte();
        if (mode & 0x80)
        {
            uint32_t v = uint32_t(Int());
            float out;
            std::memcpy(&out, &v, sizeof out);
            return out;
        }
        return float(int8_t(Byte())) * float(mode & 0x0f) * 0.5f;
    }
};

void Check(UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* cols)
{
    if (verts->count % 4 != 0 || verts->count >= 65000 || uvs->count != verts->count || cols->count != verts->count)
        std::abort();
    for (int32_t i = 0; i < verts->count; ++i)
    {
        const Vector3 p = (*verts)[i];
        const Vector2 u = (*uvs)[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(u.x) ||
            !std::isfinite(u.y))
            std::abort();
    }
}

std::vector<uint8_t> Bytes(std::initializer_list<int32_t> ints)
{
    std::vector<uint8_t> out;
    for (int32_t v : ints)
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("SpriteGeometryFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Record, texture, then the widget's settings as small floats.
    for (int32_t kind = 0; kind < 6; ++kind)
    {
        std::vector<uint8_t> seed = Bytes({8, 8, 32, 32, 4, 4, 4, 4, 0, 0, 0, 0, 64, 64});
        for (uint8_t b : {uint8_t(1),  uint8_t(0), uint8_t(1), uint8_t(0),    uint8_t(2),    uint8_t(40), uint8_t(2),
                          uint8_t(30), uint8_t(1), uint8_t(1), uint8_t(kind), uint8_t(kind), uint8_t(1),  uint8_t(3),
                          uint8_t(1),  uint8_t(2), uint8_t(0), uint8_t(1),    uint8_t(2),    uint8_t(0)})
            seed.push_back(b);
        OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
    }
    const std::vector<uint8_t> outside = Bytes({300, -20, -5, 1000, 900, -3, 70000, 2, 1, 1, 1, 1, 256, 0});
    OrvexFuzzAddSeed(corpus, outside.data(), outside.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    static zelkor::Handle<UiKitList<Vector3>> s_Verts(UiKitList<Vector3>::New());
    static zelkor::Handle<UiKitList<Vector2>> s_Uvs(UiKitList<Vector2>::New());
    static zelkor::Handle<UiKitList<Color32>> s_Cols(UiKitList<Color32>::New());
    static zelkor::Handle<Quenmoor::UISpriteRecord> s_Record(zelkor::New<Quenmoor::UISpriteRecord>());
    Reader in{data, size};
    Quenmoor::UISpriteRecord* record = s_Record.Get();
    record->SetRect(in.Int(), in.Int(), in.Int(), in.Int());
    record->SetBorder(in.Int(), in.Int(), in.Int(), in.Int());
    record->SetPadding(in.Int(), in.Int(), in.Int(), in.Int());
    const int32_t tw = in.Int();
    const int32_t th = in.Int();

    UISpriteBase::GeometryInput geometry;
    const float x0 = in.Float();
    const float y0 = in.Float();
    geometry.drawRect = Vector4(x0, y0, x0 + in.Float() * 8.0f, y0 + in.Float() * 8.0f);
    geometry.pixelScale = in.Float();
    geometry.type = Quenmoor::SpriteType(in.Byte() % 6);
    geometry.flip = Quenmoor::Flip(in.Byte() % 4);
    geometry.fillDirection = Quenmoor::FillDirection(in.Byte() % 5);
    geometry.fillAmount = float(in.Byte()) / 255.0f;
    geometry.invert = (in.Byte() & 1) != 0;
    geometry.centerType = Quenmoor::PartType(in.Byte() % 3);
    geometry.leftType = Quenmoor::PartType(in.Byte() % 3);
    geometry.rightType = Quenmoor::PartType(in.Byte() % 3);
    geometry.bottomType = Quenmoor::PartType(in.Byte() % 3);
    geometry.topType = Quenmoor::PartType(in.Byte() % 3);
    geometry.border = Vector4(float(record->borderLeft), float(record->borderBottom), float(record->borderRight),
                              float(record->borderTop));
    geometry.textureWidth = float(tw);
    geometry.textureHeight = float(th);
    geometry.colour = Color32(255, 255, 255, 255);

    UiKitList<Vector3>* verts = s_Verts.Get();
    UiKitList<Vector2>* uvs = s_Uvs.Get();
    UiKitList<Color32>* cols = s_Cols.Get();
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    if (Quenmoor::UIAtlasSprite::TextureRects(record, tw, th, geometry.outer, geometry.inner))
    {
        UISpriteBase::BuildGeometry(geometry, verts, uvs, cols);
        Check(verts, uvs, cols);
    }
    // The same settings over raw rectangles, as a texture widget's texture
    // rectangle can be anything.
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    geometry.outer = Rect(in.Float(), in.Float(), in.Float(), in.Float());
    geometry.inner = Rect(in.Float(), in.Float(), in.Float(), in.Float());
    UISpriteBase::BuildGeometry(geometry, verts, uvs, cols);
    Check(verts, uvs, cols);
    return 0;
}
