// Light-probe cells, positions, hull normals and coefficients come baked
// from scene data. Input = the counts of cells, probes and hull normals (a
// byte each), each cell's four probe and four neighbour indices (a signed
// byte each) and twelve floats, the positions, the hull normals and one
// coefficient per probe (floats), then a query point and its hint. Whatever
// the bytes, a query ends in a cell of the data or in -1 with a cleared SH,
// within the cell count's steps.
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Runtime/Camera/LightProbesTestSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
int Silent(int, const char*, va_list)
{
    return 0;
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        float value = 0.0f;
        if (at + sizeof(value) <= size)
            std::memcpy(&value, data + at, sizeof(value));
        at += sizeof(value);
        return value;
    }
    Vector3f Vector()
    {
        const float x = Float(), y = Float();
        return Vector3f(x, y, Float());
    }
};

struct Writer
{
    std::vector<uint8_t> bytes;
    void Byte(int value) { bytes.push_back(uint8_t(value)); }
    void Float(float value)
    {
        uint8_t raw[sizeof(value)];
        std::memcpy(raw, &value, sizeof(value));
        bytes.insert(bytes.end(), raw, raw + sizeof(value));
    }
    void Vector(const Vector3f& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
};

std::vector<uint8_t> Encode(const LightProbeData& data, const Vector3f& query, int hint)
{
    Writer w;
    w.Byte(int(data.tetrahedra.size()));
    w.Byte(int(data.positions.size()));
    w.Byte(int(data.hullNormals.size()));
    for (const LightProbeTetrahedron& t : data.tetrahedra)
    {
        for (int i : t.indices)
            w.Byte(i);
        for (int n : t.neighbors)
            w.Byte(n);
        for (float m : t.matrix)
            w.Float(m);
    }
    for (const Vector3f& p : data.positions)
        w.Vector(p);
    for (const Vector3f& n : data.hullNormals)
        w.Vector(n);
    for (const SphericalHarmonicsL2& sh : data.bakedCoefficients)
        w.Float(sh.sh[0]);
    w.Vector(query);
    w.Byte(hint);
    return w.bytes;
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    using namespace lightprobestest;
    OrvexFuzzAddSeed(corpus, Encode(TwoCells(), Vector3f(0.1f, 0.2f, 0.3f), 0));
    OrvexFuzzAddSeed(corpus, Encode(TwoCells(), Vector3f(0.1f, 0.1f, -0.2f), -1));
    OrvexFuzzAddSeed(corpus, Encode(OuterCell(), Vector3f(0.25f, 0.25f, 2.0f), 0));
    OrvexFuzzAddSeed(corpus, Encode(OuterCell(), Vector3f(0.25f, 0.25f, -1.0f), 1));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    SetConsoleHandler(&Silent);
    Reader in{bytes, size};
    LightProbeData data;
    const int cells = in.Byte() % 17, probes = in.Byte() % 17, normals = in.Byte() % 17;
    for (int c = 0; c < cells; ++c)
    {
        LightProbeTetrahedron t;
        for (int& i : t.indices)
            i = int8_t(in.Byte());
        for (int& n : t.neighbors)
            n = int8_t(in.Byte());
        for (float& m : t.matrix)
            m = in.Float();
        data.tetrahedra.push_back(t);
    }
    for (int p = 0; p < probes; ++p)
        data.positions.push_back(in.Vector());
    for (int n = 0; n < normals; ++n)
        data.hullNormals.push_back(in.Vector());
    for (int p = 0; p < probes; ++p)
    {
        SphericalHarmonicsL2 sh;
        for (float& v : sh.sh)
            v = 0.0f;
        sh.sh[0] = in.Float();
        data.bakedCoefficients.push_back(sh);
    }
    const Vector3f query = in.Vector();
    int hint = int8_t(in.Byte());

    Vector4f weights;
    int steps = 0;
    int walkHint = hint;
    const int found = FindLightProbeTetrahedron(data, query, walkHint, weights, steps);
    if (found < -1 || found >= cells || steps > cells || walkHint != found)
        std::abort();

    SphericalHarmonicsL2 sh;
    const int cell = InterpolateLightProbeSH(data, query, hint, sh);
    if (cell < -1 || cell >= cells || hint != cell)
        std::abort();
    if (cell == -1)
        for (float v : sh.sh)
            if (v != 0.0f)
                std::abort();
    SetConsoleHandler(nullptr);
    return 0;
}
