// The fog's shader values come from the region's fog (downloaded) and the
// camera. Any bytes are read as the fog behaviour's settings, the scene's
// fog mode, density, start and end, and a camera (planes, field of view,
// aspect, basis and position) as raw floats. No failure; either every value
// is a number and the frame is drawn, or the frame is copied. A camera and
// fog within their ranges (near below far, a field of view inside 0 to 180,
// values of a sane size) always draw, and the linear terms are 0 unless the
// end lies past the start.
#include "Game/Settings/Quality/GlobalFog.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using OrvexEngine::Vector3;
using Quenmoor::FogCamera;
using Quenmoor::FogSettings;
using Quenmoor::GlobalFog;
using Quenmoor::SceneFog;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Reads the input front to back; past its end every read is zero.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    Vector3 Direction() { return Vector3(Float(), Float(), Float()); }
};

bool Sane(float value, float limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}

bool Unit(const Vector3& v)
{
    return Sane(v.x, 2) && Sane(v.y, 2) && Sane(v.z, 2) && std::fabs(v.get_magnitude() - 1.0f) < 1e-3f;
}

void Run(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    FogSettings settings;
    const uint8_t flags = in.Byte();
    settings.applyDistanceFog = flags & 1;
    settings.applyHeightFog = flags & 2;
    settings.useRadialDistance = flags & 4;
    settings.fogTopY = in.Float();
    settings.heightDensity = in.Float();
    settings.fogPushDistance = in.Float();
    SceneFog fog;
    fog.mode = in.Byte() % 5;
    fog.density = in.Float();
    fog.start = in.Float();
    fog.end = in.Float();
    FogCamera camera;
    camera.nearPlane = in.Float();
    camera.farPlane = in.Float();
    camera.fieldOfView = in.Float();
    camera.aspect = in.Float();
    // An orthonormal basis from one direction when the flag asks for it,
    // else the three as read.
    if (flags & 8)
    {
        const Vector3 forward = in.Direction().get_normalized();
        camera.forward = forward;
        camera.right = Vector3::Cross(Vector3(0, 1, 0), forward).get_normalized();
        camera.up = Vector3::Cross(forward, camera.right);
    }
    else
    {
        camera.right = in.Direction();
        camera.up = in.Direction();
        camera.forward = in.Direction();
    }
    camera.position = in.Direction();

    const Quenmoor::FogShaderValues values = GlobalFog::ComputeValues(settings, camera, fog);
    const bool draws = GlobalFog::CanDraw(values);
    Check(values.pass >= 0 && values.pass <= 2);
    const bool linear = fog.mode == 1;
    if (!(linear && fog.end - fog.start > 0.0001f))
        Check(values.sceneFogParameters.z == 0.0f && values.sceneFogParameters.w == 0.0f);

    const bool saneCamera = Sane(camera.nearPlane, 1e3f) && camera.nearPlane >= 0.01f && Sane(camera.farPlane, 1e5f) &&
                            camera.farPlane > camera.nearPlane && Sane(camera.fieldOfView, 180) &&
                            camera.fieldOfView >= 1.0f && camera.fieldOfView <= 179.0f && Sane(camera.aspect, 100) &&
                            camera.aspect >= 0.01f && Unit(camera.right) && Unit(camera.up) && Unit(camera.forward) &&
                            std::fabs(Vector3::Dot(camera.right, camera.up)) < 1e-3f && Sane(camera.position.x, 1e5f) &&
                            Sane(camera.position.y, 1e5f) && Sane(camera.position.z, 1e5f);
    const bool saneFog = Sane(settings.fogTopY, 1e5f) && Sane(settings.heightDensity, 1e5f) &&
                         Sane(settings.fogPushDistance, 1e5f) && Sane(fog.density, 1e5f) && Sane(fog.start, 1e5f) &&
                         Sane(fog.end, 1e5f);
    if (saneCamera && saneFog)
        Check(draws);
}

struct Writer
{
    std::vector<uint8_t> bytes;
    void Byte(uint8_t value) { bytes.push_back(value); }
    void Float(float value)
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, sizeof raw);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
};

std::vector<uint8_t> Seed(uint8_t flags, uint8_t mode, float density, float start, float end, float fov)
{
    Writer w;
    w.Byte(flags);
    for (float v : {1.0f, 2.0f, 0.5f})
        w.Float(v);
    w.Byte(mode);
    for (float v : {density, start, end, 0.3f, 200.0f, fov, 16.0f / 9.0f})
        w.Float(v);
    for (float v : {0.0f, -0.2f, 1.0f, 0.0f, 3.0f, -8.0f})
        w.Float(v);
    return w.bytes;
}

} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    OrvexFuzzAddSeed(corpus, Seed(11, 1, 0.0f, 10.0f, 120.0f, 60.0f));
    OrvexFuzzAddSeed(corpus, Seed(9, 2, 0.01f, 0.0f, 300.0f, 45.0f));
    OrvexFuzzAddSeed(corpus, Seed(10, 1, 0.0f, 10.0f, 10.0f, 90.0f));
    OrvexFuzzAddSeed(corpus, Seed(15, 3, 0.05f, 50.0f, 20.0f, 30.0f));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Run(data, size);
    return 0;
}
