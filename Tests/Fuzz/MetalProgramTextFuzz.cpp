// Metal program texts come from shader assets: the GPU layer's library
// scan takes any bytes, finds entry points and argument indices inside the
// text and costs time in line with its length.
#include "Platform/Metal/GpuLayer.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>

// Compiles the input as a Metal library on a simulated device and checks what the scan reports. A
// refusal must carry a description; an accepted text must yield function names that occur in it,
// can be made into functions and have no negative buffer index.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    static gpu::Device device;
    // The device is shared by all inputs, so its journal is emptied each time instead of growing
    // over the run.
    device.ClearJournal();
    gpu::Error error;
    gpu::Ref<gpu::Library> library = device.NewLibraryWithSource(text, &error);
    if (library == nullptr)
    {
        if (error.description.empty())
            std::abort();
        return 0;
    }
    for (const std::string& name : library->FunctionNames())
    {
        if (name.empty() || name.size() > text.size() || text.find(name) == std::string::npos)
            std::abort();
        gpu::Ref<gpu::Function> function = library->NewFunction(name);
        if (function == nullptr)
            std::abort();
        for (int index : function->bufferIndices)
            if (index < 0)
                std::abort();
    }
    // Asked for whether or not the text defines it, so looking up an absent name is exercised too;
    // the result may be null.
    library->NewFunction("xlatMtlMain");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The second text puts blanks inside the sampler attribute, and the third holds two entry
    // points with other names.
    const std::string seeds[] = {
        "#include <metal_stdlib>\nusing namespace metal;\nstruct xlatMtlMain_in { float4 p [[attribute(0)]]; };\n"
        "vertex float4 xlatMtlMain(xlatMtlMain_in i [[stage_in]], constant float4* u [[buffer(0)]]) "
        "{ return i.p * u[0]; }\n",
        "fragment half4 xlatMtlMain(texture2d<half> t [[texture(3)]], sampler s [[ sampler ( 2 ) ]]) "
        "{ return t.sample(s, float2(0)); }\n",
        "vertex V vprog(const device float4* v [[buffer(1)]]) { V o; return o; }\nfragment half4 fshader() { }\n",
    };
    for (const std::string& seed : seeds)
        OrvexFuzzAddSeed(corpus, reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
}
