// Flare assets come from asset files: the stream read, the byte-swapped
// read and the converting read. Input = kind byte, then for the converting
// kinds a blob-form type tree, then the object's data. Whatever the bytes,
// the read ends, and every element's image rectangle and quad are worked
// out without undefined behaviour, whatever its layout and image index.
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/LensFlares.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cstdarg>

namespace
{
using namespace fuzzobjects;

int Silent(int, const char*, va_list)
{
    return 0;
}

Flare* Make()
{
    auto* flare = static_cast<Flare*>(Produce(kClassIDFlare, 0, kMemBaseObject, kCreateObjectInsertLocked));
    flare->Reset();
    return flare;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    BringUpObjectModel({ClassOf<Flare>()});
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Flare* plain = Make();
    Flare* full = Make();
    full->m_TextureLayout = 1;
    full->m_UseFog = false;
    for (int i = 0; i < 4; ++i)
    {
        FlareElement element;
        element.m_ImageIndex = i * 3;
        element.m_Position = 0.3f * float(i);
        element.m_Size = 5.0f + float(i);
        element.m_Rotate = (i & 1) != 0;
        element.m_Zoom = (i & 2) != 0;
        full->m_Elements.push_back(element);
    }
    for (int kind : {kStream, kSwappedStream, kConverting, kConvertingSwapped})
    {
        OrvexFuzzAddSeed(corpus, ObjectSeed(*plain, uint8_t(kind), kind));
        OrvexFuzzAddSeed(corpus, ObjectSeed(*full, uint8_t(kind), kind));
    }
    DestroyOneObject(plain);
    DestroyOneObject(full);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int kind = data[0] & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    if (!SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    Flare* flare = Make();
    ReadObjectWithKind(*flare, kind, tree, bytes);
    const Vector2f halfTexel = flare->GetHalfTexelSize();
    for (const FlareElement& element : flare->m_Elements)
    {
        FlareVertex quad[4];
        WriteFlareElementQuad(element, Vector3f(1.0f, -2.0f, -10.0f), Vector2f(1.0f, 0.0f), 0.5f,
                              ColorRGBAf(1, 1, 1, 1),
                              GetFlareImageRect(flare->m_TextureLayout, element.m_ImageIndex, halfTexel), 0.25f,
                              flare->m_UseFog, (element.m_ImageIndex & 1) != 0, quad);
    }
    DestroyOneObject(flare);
    return 0;
}
