// Every scene file carries its render settings: any stored bytes, read in
// either byte order or through the converting read, leave settings whose
// validated values are finite and in range, and that publish fog, ambient
// and the ambient probe without aborting.
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdlib>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// Runs the set-up once per process. The initializer, the seed writer and every input call it, so
// whichever comes first does the work and later calls return at the flag.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ClassOf<RenderSettings>()});
    InitShaderKeywords();
    CreateShaderPassContext();
}

// Makes a settings object and resets it before anyone reads into it, so a caller starts from reset
// values and not from whatever production left. The caller must hand the result to
// DestroyOneObject.
RenderSettings* NewSettings()
{
    Object* object = Produce(kClassIDRenderSettings, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        std::abort();
    object->Reset();
    return static_cast<RenderSettings*>(object);
}

Bytes Write(RenderSettings& settings)
{
    return fuzzobjects::StreamWriteObject(settings);
}

template <class Reader> void StreamRead(RenderSettings& settings, Bytes& bytes)
{
    fuzzobjects::StreamReadObject<Reader>(settings, bytes);
}

// The bytes under the current layout's tree, as the converting read sees
// data of this version.
void ConvertingRead(RenderSettings& settings, Bytes& bytes)
{
    fuzzobjects::ConvertingReadObject(settings, bytes);
}

// Aborts by itself instead of using assert, so the checks still work in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Finite(const ColorRGBAf& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Takes one way of reading as a callable and drives a new object through a load: read,
// CheckConsistency, value checks, then publishing. CheckConsistency has to come before the checks,
// because the raw bytes may hold any float or integer.
template <class Read> void LoadAndApply(Bytes& bytes, Read read)
{
    RenderSettings* settings = NewSettings();
    read(*settings, bytes);
    settings->CheckConsistency();
    Check(Finite(settings->m_FogColor) && Finite(settings->m_AmbientSkyColor) &&
          Finite(settings->m_AmbientEquatorColor) && Finite(settings->m_AmbientGroundColor));
    // A NaN fails both comparisons, so the range checks need no separate isfinite test.
    Check(settings->m_FogDensity >= 0.0f && settings->m_FogDensity <= 1.0f);
    Check(settings->m_HaloStrength >= 0.0f && settings->m_HaloStrength <= 1.0f);
    Check(std::isfinite(settings->m_AmbientIntensity) && std::isfinite(settings->m_FlareStrength) &&
          std::isfinite(settings->m_FlareFadeSpeed) && std::isfinite(settings->m_ReflectionIntensity));
    // Only finiteness is required here. Fog that starts after it ends, or at the same distance, is
    // accepted, and the published fogParams.x checked below must still be finite for it.
    Check(std::isfinite(settings->m_LinearFogStart) && std::isfinite(settings->m_LinearFogEnd));
    Check(settings->m_ReflectionBounces >= 1 && settings->m_ReflectionBounces <= 5);
    Check(settings->m_DefaultReflectionResolution >= 2);
    for (int i = 0; i < 27; ++i)
        Check(std::isfinite(settings->m_AmbientProbe.value.sh[i]) &&
              std::isfinite(settings->m_AmbientProbeInGamma.value.sh[i]));
    settings->ApplyFog();
    settings->ApplyAmbient();
    settings->UpdateAmbientProbe();
    // The published mode depends on the fog switch: with m_Fog set and m_FogMode 1 it must be 1,
    // with m_Fog clear it must be 0 whatever mode is stored.
    const int mode = GetAppliedFogAndAmbient().fogMode;
    Check(mode == (settings->m_Fog ? settings->m_FogMode : 0));
    Check(std::isfinite(GetAppliedFogAndAmbient().fogParams.x));
    DestroyOneObject(settings);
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
    // Each seed is a reset object with one change applied, written out as plain stream data. No
    // kind byte goes in front, since the target tries all three reads on every input.
    const auto add = [&](auto change)
    {
        RenderSettings* settings = NewSettings();
        change(*settings);
        Bytes bytes = Write(*settings);
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        DestroyOneObject(settings);
    };
    add([](RenderSettings&) {});
    add(
        [](RenderSettings& s)
        {
            s.m_Fog = true;
            s.m_FogMode = 1;
            s.m_LinearFogStart = 5.0f;
            s.m_LinearFogEnd = 40.0f;
            s.m_AmbientMode = 1;
            s.m_AmbientIntensity = 1.5f;
        });
    add(
        [](RenderSettings& s)
        {
            s.m_AmbientMode = 4;
            // Fills the probe with a ramp from 0 to 0.26, so that neighbouring coefficients
            // differ.
            for (int i = 0; i < 27; ++i)
                s.m_AmbientProbeInGamma.value.sh[i] = 0.01f * float(i);
            s.m_ReflectionBounces = 3;
            s.m_SkyboxMaterial.SetInstanceID(12);
        });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    Bytes bytes;
    bytes.assign(data, data + size);
    // Each read gets its own settings object, so nothing one read leaves behind can hide a failure
    // in the next. Seeds are written in one byte order, so the swapped read sees their numbers
    // with the bytes reversed.
    LoadAndApply(bytes, [](RenderSettings& s, Bytes& b) { StreamRead<StreamReadTransfer>(s, b); });
    LoadAndApply(bytes, [](RenderSettings& s, Bytes& b) { StreamRead<SwappedStreamReadTransfer>(s, b); });
    LoadAndApply(bytes, ConvertingRead);
    return 0;
}
