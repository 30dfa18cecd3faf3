/*
 * Builds procedural texture objects in memory and serializes a list of them. The usual path is a
 * package, an archive holding its bytes, then a material made from that archive and one graph,
 * which also creates a texture per graph output. The material refers to its textures by instance
 * ID, and ProceduralMaterialTextures turns those references back into pointers for the list given
 * to WriteProceduralFixture. The graph is passed separately from the archive and is not compared
 * with its package.
 */
#include "Tools/ProceduralFixtureWriter/ProceduralFixtureWriter.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Textures/Procedural/ProceduralArchive.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <set>

namespace
{
// Gives a created object its Reset before anyone fills it in. Null is passed on, so callers test
// the result first.
template <class T> T* ProduceReset(MemoryLabel label)
{
    T* object = static_cast<T*>(Produce(T::kClassID, 0, label, kCreateObjectInsertLocked));
    if (object != nullptr)
        object->Reset();
    return object;
}
} // namespace

ProceduralKit::Package SampleProceduralPackage()
{
    using namespace ProceduralKit;
    Graph graph;
    graph.name = "wood";
    // CreateProceduralMaterial looks for the name "grain" to set its range and clamp flag, so a
    // rename has to be made in both places.
    graph.inputs = {{10, kInputInteger2, "$outputsize", {3, 3, 0, 0}},
                    {11, kInputInteger1, "$randomseed", {0, 0, 0, 0}},
                    {12, kInputFloat1, "grain", {0.5f, 0, 0, 0}},
                    {13, kInputFloat1, "$time", {0, 0, 0, 0}}};
    graph.outputs = {{1, 1}, {2, 2}};
    Package package;
    package.graphs = {graph};
    return package;
}

ProceduralArchive* CreateProceduralArchive(const ProceduralKit::Package& package, const char* name)
{
    ProceduralArchive* archive = ProduceReset<ProceduralArchive>(kMemBaseObject);
    if (archive == nullptr)
        return nullptr;
    archive->SetName(name);
    archive->SetPackageBytes(ProceduralKit::WritePackage(package));
    return archive;
}

ProceduralMaterial* CreateProceduralMaterial(ProceduralArchive& archive, const ProceduralKit::Graph& graph,
                                             const ProceduralFixtureOptions& options, const char* name)
{
    ProceduralMaterial* material = ProduceReset<ProceduralMaterial>(kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    material->SetPackage(&archive);
    ProceduralMaterialData& data = material->GetData();
    data.prototypeName = graph.name;
    data.flags = options.flags;
    data.loadingBehavior = options.loadingBehavior;
    // Every graph input gets this whole set, which marks it as altering all the outputs.
    std::set<uint32_t> outputUIDs;
    for (const ProceduralKit::GraphOutput& output : graph.outputs)
        outputUIDs.insert(output.uid);
    uint32_t index = 0;
    for (const ProceduralKit::GraphInput& in : graph.inputs)
    {
        ProceduralInput input;
        input.name = in.identifier;
        input.label = in.identifier;
        input.internalType = in.type;
        // Only image inputs get 8; integers and floats alike get 0, and internalType keeps the
        // exact kind.
        input.type = in.type == ProceduralKit::kInputImage ? 8 : 0;
        input.internalIdentifier = in.uid;
        // The position in graph.inputs: in the sample package, uid 10 gets 0 and uid 13 gets 3.
        input.internalIndex = index++;
        // Copies four values whatever the input type; unused ones are simply the graph's defaults.
        std::copy(in.defaults, in.defaults + 4, input.value.scalar);
        input.minimum = 0;
        input.maximum = in.identifier == "grain" ? 1.0f : 4096.0f;
        if (in.identifier == "grain")
            input.flags |= kInputClamp;
        input.alteredTexturesUID = outputUIDs;
        data.inputs.push_back(input);
    }
    // This input has no counterpart in the graph, so its identifier, index and altered textures
    // keep their defaults. Coming last, it leaves the graph inputs at the positions their
    // internalIndex names.
    if (options.withEnumeration)
    {
        ProceduralInput mode;
        mode.name = "mode";
        mode.type = 7;
        mode.internalType = ProceduralKit::kInputInteger1;
        // Matches the key of "one", not a list position; the keys 1 and 4 have a gap.
        mode.value.scalar[0] = 1;
        mode.enumValues = {{1, "one"}, {4, "four"}};
        data.inputs.push_back(mode);
    }
    for (const ProceduralKit::GraphOutput& output : graph.outputs)
    {
        ProceduralTexture* texture = ProduceReset<ProceduralTexture>(kMemTexture);
        // A texture that could not be made is left out, so the material may hold fewer textures
        // than the graph has outputs.
        if (texture == nullptr)
            continue;
        texture->SetName((std::string(name) + "_" + std::to_string(output.kind)).c_str());
        texture->SetOwner(material);
        ProceduralOutputRecord& record = texture->GetOutputRecordForWrite();
        record.type = output.kind;
        // The uid fills both halves: 2 becomes 0x0000000200000002. The cast has to come before the
        // shift, since a 32-bit value cannot be shifted by 32.
        record.textureUID = uint64_t(output.uid) << 32 | output.uid;
        record.format = options.format;
        record.mipmaps = options.mipmaps;
        // With a size of 0 the baked data and parameters stay as Reset left them.
        if (options.bakedSize > 0)
        {
            const int size = options.bakedSize;
            std::vector<uint8_t>& baked = texture->GetBakedData();
            baked.resize(size_t(size) * size_t(size) * 4);
            // Adding the kind makes textures differ: kind 1 starts 1, 14, 27 and kind 2 starts 2,
            // 15, 28.
            for (size_t i = 0; i < baked.size(); ++i)
                baked[i] = uint8_t(i * 13 + output.kind);
            texture->GetBakedParameters() = ProceduralTextureParameters{size, size, 1, 4};
        }
        PPtr<ProceduralTexture> reference;
        reference.SetInstanceID(texture->GetInstanceID());
        material->GetTextures().push_back(reference);
    }
    return material;
}

std::vector<ProceduralTexture*> ProceduralMaterialTextures(ProceduralMaterial& material)
{
    // Keeps the material's order, which follows the graph's outputs.
    std::vector<ProceduralTexture*> textures;
    for (const PPtr<ProceduralTexture>& reference : material.GetTextures())
        textures.push_back(reference.Dereference());
    return textures;
}

bool WriteProceduralFixture(const std::vector<Object*>& objects, dynamic_array<uint8_t>& out)
{
    SerializedFileWriter writer;
    // IDs follow the list order from 1, so reordering the objects changes the file. A null or
    // refused object ends the work before Write, leaving out untouched.
    int64_t localID = 1;
    for (Object* object : objects)
        if (object == nullptr || !writer.AddObject(*object, localID++))
            return false;
    return writer.Write(out);
}
