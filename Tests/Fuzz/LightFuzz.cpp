// Every scene's lights are read from its file: any stored bytes, read in
// either byte order or through the converting read, leave a light whose
// validated values are finite and in range, and whose derived values
// (final colour, spot terms, per-vertex block, light matrix) stay finite.
#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdlib>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// Brings the object model up once per process. Every entry point calls it, so seeds and tests work
// even if the initializer was not run, and later calls return at once.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                        ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass)});
}

// Reset puts the light in its default state before anything is read into it or changed. The caller
// owns the light and ends it with DestroyOneObject.
Light* NewLight()
{
    Object* object = Produce(kClassIDLight, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        std::abort();
    object->Reset();
    return static_cast<Light*>(object);
}

Bytes Write(Light& light)
{
    return fuzzobjects::StreamWriteObject(light);
}

template <class Reader> void StreamRead(Light& light, Bytes& bytes)
{
    fuzzobjects::StreamReadObject<Reader>(light, bytes);
}

void ConvertingRead(Light& light, Bytes& bytes)
{
    fuzzobjects::ConvertingReadObject(light, bytes);
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Finite(const ColorRGBAf& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Each read gets a fresh light, so no value carries over from another read kind. ValidateSettings
// has to come before Precalc: the derived values checked further down must be worked out from
// settings already brought into range.
template <class Read> void LoadAndValidate(Bytes& bytes, Read read)
{
    Light* light = NewLight();
    read(*light, bytes);
    light->ValidateSettings();
    light->Precalc();
    Check(light->GetType() >= kLightSpot && light->GetType() <= kLightArea);
    Check(Finite(light->GetColor()) && Finite(light->GetFinalColor()));
    // A comparison with NaN is false, so two bounds already rule out every value that is not
    // finite. Range and cookie size have only a lower bound, which infinity would pass, and so
    // they need the extra isfinite.
    Check(light->GetIntensity() >= 0.0f && light->GetIntensity() <= 8.0f);
    Check(light->GetRange() >= 0.0f && std::isfinite(light->GetRange()));
    Check(light->GetSpotAngle() >= 1.0f && light->GetSpotAngle() <= 179.0f);
    Check(light->GetCookieSize() >= 0.0f && std::isfinite(light->GetCookieSize()));
    const ShadowSettings& shadows = light->GetShadowSettings();
    Check(shadows.m_Resolution >= -1 && shadows.m_Resolution <= 3);
    Check(shadows.m_Bias >= 0.0f && shadows.m_Bias <= 10.0f);
    Check(shadows.m_NormalBias >= 0.0f && shadows.m_NormalBias <= 3.0f);
    Check(std::isfinite(shadows.m_Strength) && std::isfinite(light->GetBounceIntensity()));
    const int mode = light->GetLightmapping();
    // The accepted modes are separate values, not a range: 3 lies between 2 and 4 and must still
    // fail.
    Check(mode == 1 || mode == 2 || mode == 4);
    Check(std::isfinite(light->GetCotanHalfSpotAngle()) && std::isfinite(light->GetInvCosHalfSpotAngle()));
    const VertexLightData& data = light->GetVertexLightData();
    Check(Finite(data.color) && std::isfinite(data.quadAtten) && std::isfinite(data.range));
    // Lights too small to render never reach the shaders.
    Matrix4x4f matrix;
    // The matrix is looked at only when GetMatrix returns true; otherwise nothing promises that it
    // was filled.
    if (light->IsValidToRender() && light->GetMatrix(light->GetWorldToLightMatrix(), matrix))
        for (int i = 0; i < 16; ++i)
            Check(std::isfinite(matrix[i]));
    DestroyOneObject(light);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    // Each seed is a default light with one change applied, written out by the stream writer and
    // then destroyed.
    const auto add = [&](auto change)
    {
        Light* light = NewLight();
        change(*light);
        Bytes bytes = Write(*light);
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        DestroyOneObject(light);
    };
    // The default light, with no change at all.
    add([](Light&) {});
    add(
        [](Light& l)
        {
            l.SetType(kLightSpot);
            l.SetSpotAngle(60.0f);
            l.SetRange(25.0f);
            l.SetShadows(2);
            l.SetRenderMode(kLightRenderModeImportant);
        });
    add(
        [](Light& l)
        {
            l.SetType(kLightDirectional);
            l.SetColor(ColorRGBAf(1.0f, 0.9f, 0.7f, 1.0f));
            l.SetIntensity(0.75f);
            l.SetCullingMask(0x20u);
            l.SetLightmapping(1);
            l.SetActuallyLightmapped(true);
            l.SetDrawHalo(true);
        });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    Bytes bytes;
    bytes.assign(data, data + size);
    // There is no selector byte: the same input goes through all three reads. A seed is written in
    // one byte order, so the swapped read sees its numbers with their bytes reversed, which gives
    // that path odd values even from a well-formed seed.
    LoadAndValidate(bytes, [](Light& l, Bytes& b) { StreamRead<StreamReadTransfer>(l, b); });
    LoadAndValidate(bytes, [](Light& l, Bytes& b) { StreamRead<SwappedStreamReadTransfer>(l, b); });
    LoadAndValidate(bytes, ConvertingRead);
    return 0;
}
