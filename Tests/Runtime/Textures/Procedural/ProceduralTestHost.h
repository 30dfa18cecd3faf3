/*
 * Keeps plain material and texture records in two maps keyed by id, which the host's overrides
 * read and change when the system calls them. Tests set the records up directly or through
 * AddTestMaterial, which builds a material's inputs from the graph of TestPackage.
 * UpdateAndDrainWorker then moves the work along, and the test reads counters, pixels and data
 * back from the same maps.
 */
#pragma once
// A host of plain records in place of procedural materials and textures, so
// the system's queues, worker and uploads are tested on their own.
#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"

#include <map>
#include <string>
#include <thread>

struct TestMaterial
{
    std::string name = "mat";
    bool exists = true;
    // Starts at 0 and is lowered by the host but raised by nothing here, so a test reads it as a
    // relative count that can go below zero.
    int inFlight = 0;
    int animationUpdates = 0;
    int textureInputReleases = 0;
    ProceduralMaterialData data;
};

struct TestTexture
{
    // Lets a test keep the record and still have it reported as gone.
    bool exists = true;
    int uploads = 0;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    TextureInputStatus status = TextureInputStatus::kExtracted;
};

class ProceduralTestHost : public ProceduralHost
{
public:
    std::map<int, TestMaterial> materials;
    std::map<int, TestTexture> textures;
    float time = 0;
    bool simulating = true;

    // The count comes first because operator[] would insert a default record, whose exists is
    // true, and an unknown id would then seem to exist.
    bool MaterialExists(int id, bool) override { return materials.count(id) && materials[id].exists; }
    const Object* MaterialContext(int) override { return nullptr; }
    std::string MaterialName(int id) override { return materials[id].name; }
    uint32_t MaterialFlags(int id) override { return materials[id].data.flags; }
    void SetMaterialFlags(int id, uint32_t flags) override { materials[id].data.flags = flags; }
    int LoadingBehavior(int id) override { return materials[id].data.loadingBehavior; }
    LinkedProceduralData* MaterialLinked(int id) override { return materials[id].data.linked; }
    void LowerInFlightCount(int id) override { --materials[id].inFlight; }
    void CopyMaterialData(int id, ProceduralMaterialData& copy) override
    {
        copy = materials[id].data;
        // everFilled is derived from the upload count and set on the copy alone: 0 uploads give
        // false, 1 or more give true.
        for (ProceduralOutputRecord& output : copy.outputs)
            output.everFilled = textures[output.textureID].uploads > 0;
    }
    // Takes over the whole copy but keeps input values set since it was taken. If grain was 0.5 in
    // the copy and is 0.8 now, 0.8 stays.
    void ApplyResults(int id, const ProceduralMaterialData& copy) override
    {
        // Saved by value before the next line overwrites the list it comes from.
        std::vector<ProceduralInput> current = materials[id].data.inputs;
        materials[id].data = copy;
        for (size_t i = 0; i < current.size() && i < copy.inputs.size(); ++i)
            materials[id].data.inputs[i].value = current[i].value;
    }
    void UpdateAnimation(int id, float) override { ++materials[id].animationUpdates; }
    void ReleaseTextureInputs(int id) override { ++materials[id].textureInputReleases; }
    bool TextureExists(int id) override { return textures.count(id) && textures[id].exists; }
    void UploadResult(int id, OutputResult& result) override
    {
        TestTexture& texture = textures[id];
        ++texture.uploads;
        // Copies the bytes, so the record does not depend on the result's buffer afterwards.
        texture.pixels.assign(result.pixels, result.pixels + result.size);
        texture.width = result.width;
        texture.height = result.height;
    }
    TextureInputStatus ExtractTextureInput(int id, ProceduralTextureInput& image) override
    {
        if (!TextureExists(id))
            return TextureInputStatus::kMissing;
        TestTexture& texture = textures[id];
        image.width = texture.width;
        image.height = texture.height;
        // The size is filled in for any status, the pixels for kExtracted alone.
        if (texture.status == TextureInputStatus::kExtracted)
            image.pixels = texture.pixels;
        return texture.status;
    }
    const Object* TextureContext(int) override { return nullptr; }
    bool IsSimulating() override { return simulating; }
    float CurrentTime() override { return time; }
};

// A package of one graph: "$outputsize" (8 x 8), "grain" and an image input,
// feeding output 1.
inline ProceduralKit::Package TestPackage(bool withImage = false)
{
    using namespace ProceduralKit;
    Package package;
    Graph graph;
    graph.name = "wood";
    // The size is given as powers of two: 3 stands for 2^3 = 8.
    graph.inputs = {{10, kInputInteger2, "$outputsize", {3, 3, 0, 0}}, {11, kInputFloat1, "grain", {0.5f, 0, 0, 0}}};
    if (withImage)
        graph.inputs.push_back({12, kInputImage, "pattern", {0, 0, 0, 0}});
    graph.outputs = {{1, 1}};
    package.graphs = {graph};
    return package;
}

// A material of the test package with one output into texture `textureID`.
inline void AddTestMaterial(ProceduralTestHost& host, ProceduralPackageData* package, int id, int textureID,
                            bool withImage = false)
{
    // Creates the record or reuses it; a second call with the same id would append the inputs and
    // outputs again.
    TestMaterial& material = host.materials[id];
    material.name = "mat" + std::to_string(id);
    material.data.materialID = id;
    material.data.prototypeName = "wood";
    material.data.SetPackageData(package);
    // The inputs come from a new TestPackage and not from `package`, so `withImage` has to agree
    // with what `package` holds.
    const ProceduralKit::Package graphs = TestPackage(withImage);
    uint32_t index = 0;
    for (const ProceduralKit::GraphInput& in : graphs.graphs[0].inputs)
    {
        ProceduralInput input;
        input.name = in.identifier;
        input.internalType = in.type;
        input.internalIdentifier = in.uid;
        input.internalIndex = index++;
        std::copy(in.defaults, in.defaults + 4, input.value.scalar);
        input.alteredTexturesUID = {1};
        material.data.inputs.push_back(input);
    }
    if (withImage)
    {
        ProceduralTextureInput image;
        // No record is made for this id, so extraction reports kMissing until the test adds one.
        image.textureID = textureID + 1;
        material.data.textureInputs.push_back(image);
    }
    ProceduralOutputRecord output;
    output.textureID = textureID;
    // The cast precedes the shift, as shifting a 32-bit int by 32 is undefined.
    output.textureUID = uint64_t(1) << 32;
    output.internalFormat = 4;
    output.format = 1;
    material.data.outputs.push_back(output);
    // The bare index inserts an existing texture with no uploads.
    host.textures[textureID];
}

// Runs Update until the worker has taken and finished what was handed over.
inline void UpdateAndDrainWorker(ProceduralSystem& system)
{
    system.Update(false);
    // There is no time limit, and no second Update follows the wait.
    while (system.IsWorkerBusy())
        std::this_thread::yield();
}
