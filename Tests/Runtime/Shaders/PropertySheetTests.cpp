/*
 * Checks how a property sheet stores shader values: entries are grouped by kind and refer by byte
 * offset to a value buffer that may move as it grows. Small helpers turn names into IDs and read
 * values back through FindOffset. Setting a texture also writes vectors derived from it, and later
 * changes of scale, offset or size must reach those vectors. The test of default textures needs a
 * device and a pass context, which are global, so it runs in a child process.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Shading;

namespace
{
FastPropertyName Name(const char* name)
{
    FastPropertyName property;
    property.index = GetFastPropertyNameID(name);
    return property;
}

// The start of the first kind, then the end of each kind, so equal neighbours mean a kind without
// entries. {0, 2, 3, 4, 4, 4} reads as two floats, one vector, one matrix and nothing in the last
// two kinds.
std::vector<int> Ranges(const PropertySheet& sheet)
{
    std::vector<int> ranges{sheet.GetRangeBegin(kPropertyFloat)};
    for (int k = 0; k < kPropertyKindCount; ++k)
        ranges.push_back(sheet.GetRangeEnd(PropertyKind(k)));
    return ranges;
}

std::vector<std::string> EntryNames(const PropertySheet& sheet)
{
    std::vector<std::string> names;
    for (int i = 0; i < sheet.GetEntryCount(); ++i)
    {
        FastPropertyName name;
        name.index = sheet.GetNameID(i);
        names.push_back(name.GetName());
    }
    return names;
}

// A function that returns a value cannot use a fatal assertion. A missing vector is reported and
// -99 comes back, so nothing is read at offset -1.
Vector4f VectorOf(const PropertySheet& sheet, const char* name)
{
    const int offset = sheet.FindOffset(Name(name), kPropertyVector);
    EXPECT_GE(offset, 0) << name;
    return offset >= 0 ? sheet.GetVector(offset) : Vector4f(-99, -99, -99, -99);
}

void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

// The name must already be a texture of the sheet, since the offset is used unchecked. The tests
// keep the reference while they set further values.
TexEnv& SlotOf(const PropertySheet& sheet, const char* name)
{
    return *sheet.GetTexEnvAt(sheet.FindOffset(Name(name), kPropertyTexture));
}

SheetTexture Texture(int id, int dimension)
{
    SheetTexture texture;
    texture.textureID = id;
    texture.dimension = dimension;
    texture.texelSizeX = 1.0f / 64.0f;
    texture.texelSizeY = 1.0f / 32.0f;
    texture.dataWidth = 64;
    texture.dataHeight = 32;
    texture.usageMode = 4;
    return texture;
}

struct ChangeCounter : PropertySheetOwner
{
    int changes = 0;
    void SetPropertiesChanged() override { ++changes; }
};
} // namespace

TEST(PropertySheet, EntriesGroupByKindAndValuesKeepTheirOffsets)
{
    PropertySheet sheet;
    sheet.SetFloat(Name("_Glossiness"), 0.5f);
    EXPECT_EQ(Ranges(sheet), (std::vector<int>{0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(sheet.FindOffset(Name("_Glossiness"), kPropertyFloat), 0);
    EXPECT_EQ(sheet.GetValueBufferSize(), 4u);
    sheet.SetVector(Name("_Color"), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(Ranges(sheet), (std::vector<int>{0, 1, 2, 2, 2, 2}));
    // The float takes bytes 0 to 3 and the vector follows at 4, so offsets count bytes and no
    // padding is put before the larger type.
    EXPECT_EQ(sheet.FindOffset(Name("_Color"), kPropertyVector), 4);

    // A matrix, then a float: the float goes before the others in the
    // entries, but no value moves in the buffer.
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    sheet.SetMatrix(Name("_Rotation"), matrix);
    // _Cutoff joins the floats as entry 1 and pushes _Color to 2 and _Rotation to 3. An entry
    // index is therefore good only until the next insertion, while an offset can be kept.
    sheet.SetFloat(Name("_Cutoff"), 0.25f);
    EXPECT_EQ(Ranges(sheet), (std::vector<int>{0, 2, 3, 4, 4, 4}));
    EXPECT_EQ(EntryNames(sheet), (std::vector<std::string>{"_Glossiness", "_Cutoff", "_Color", "_Rotation"}));
    EXPECT_EQ(sheet.IndexOf(Name("_Rotation")), 3);
    EXPECT_EQ(sheet.IndexOf(Name("_Missing")), -1);
    EXPECT_EQ(sheet.FindOffset(Name("_Color"), kPropertyFloat), -1);
    EXPECT_FLOAT_EQ(sheet.GetFloat(sheet.FindOffset(Name("_Glossiness"), kPropertyFloat)), 0.5f);
    ExpectVector(VectorOf(sheet, "_Color"), 1, 2, 3, 4);
    EXPECT_FLOAT_EQ(sheet.GetValueData(sheet.FindOffset(Name("_Rotation"), kPropertyMatrix))[15], 15.0f);
    // Setting again overwrites in place.
    sheet.SetFloat(Name("_Cutoff"), 0.75f);
    EXPECT_EQ(sheet.GetEntryCount(), 4);
    EXPECT_FLOAT_EQ(sheet.GetFloat(sheet.FindOffset(Name("_Cutoff"), kPropertyFloat)), 0.75f);

    sheet.SetGammaFlag(2);
    EXPECT_EQ(sheet.GetFlags(2), kPropertyGamma);
    // Four entries make 0 to 3 the valid indices; -1 and 4 are ignored.
    sheet.SetGammaFlag(-1);
    sheet.SetGammaFlag(4);
    EXPECT_EQ(sheet.GetMemorySize(), 100u + 4 + 4 + sheet.GetValueBufferSize() + 4);

    EXPECT_EQ(sheet.AddEntry(Name("_Bad"), kPropertyFloat, -4), -1);
    EXPECT_EQ(sheet.AddEntry(Name("_Bad"), kPropertyFloat, 4, 0), -1);
}

TEST(PropertySheet, AnAddedEntryIsAnOffsetThatSurvivesLaterInsertions)
{
    PropertySheet sheet;
    const int texture = sheet.GetOrCreateTexEnv(Name("_MainTex"));
    TexEnv* slot = sheet.GetTexEnvAt(texture);
    const int first = sheet.AddEntry(Name("_First"), kPropertyFloat, 4);
    const float value = 3.5f;
    // AddEntry is given no value, so it is written by hand. The pointer is used at once and not
    // kept, because growth moves the buffer.
    std::memcpy(const_cast<float*>(sheet.GetValueData(first)), &value, sizeof(value));
    // Enough growth to move the buffer many times over.
    for (int i = 0; i < 1000; ++i)
        sheet.SetVector(Name(("_Grow" + std::to_string(i)).c_str()), Vector4f(float(i), 0, 0, 0));
    EXPECT_FLOAT_EQ(sheet.GetFloat(first), 3.5f);
    EXPECT_EQ(sheet.FindOffset(Name("_MainTex"), kPropertyTexture), texture);
    // The slot keeps its address although the value buffer has moved, so a TexEnv pointer can be
    // held across insertions.
    EXPECT_EQ(sheet.GetTexEnvAt(texture), slot);
    EXPECT_EQ(slot->owner, &sheet);
    ExpectVector(VectorOf(sheet, "_Grow999"), 999, 0, 0, 0);
}

TEST(PropertySheet, ATextureBringsItsDerivedVectorsFirst)
{
    PropertySheet sheet;
    sheet.SetTexture(Name("_MainTex"), nullptr);
    EXPECT_EQ(EntryNames(sheet),
              (std::vector<std::string>{"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR", "_MainTex"}));
    // Even a null texture creates all four entries: no floats, vectors at 0 to 2, no matrices, and
    // the texture at 3.
    EXPECT_EQ(Ranges(sheet), (std::vector<int>{0, 0, 3, 3, 4, 4}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sheet.GetFlags(i), kPropertyTextureDerived);
    const TextureValue value = sheet.GetTextureValue(sheet.FindOffset(Name("_MainTex"), kPropertyTexture));
    EXPECT_EQ(value.stOffset, sheet.FindOffset(Name("_MainTex_ST"), kPropertyVector));
    EXPECT_EQ(value.hdrOffset, sheet.FindOffset(Name("_MainTex_HDR"), kPropertyVector));
    ExpectVector(VectorOf(sheet, "_MainTex_ST"), 1, 1, 0, 0);
    ExpectVector(VectorOf(sheet, "_MainTex_TexelSize"), 1, 1, 1, 1);
    sheet.SetTexture(Name("_MainTex"), nullptr);
    EXPECT_EQ(sheet.GetEntryCount(), 4);

    const SheetTexture texture = Texture(21, kTexDim2D);
    sheet.SetTextureWithScaleOffset(Name("_MainTex"), &texture, 2, 3, 0.5f, 0.25f);
    const TexEnv& slot = SlotOf(sheet, "_MainTex");
    EXPECT_EQ(slot.textureID, 21);
    EXPECT_EQ(slot.activeTextureID, 21);
    EXPECT_EQ(slot.dimension, kTexDim2D);
    EXPECT_EQ(slot.stOffset, value.stOffset);
    ExpectVector(VectorOf(sheet, "_MainTex_ST"), 2, 3, 0.5f, 0.25f);
    ExpectVector(VectorOf(sheet, "_MainTex_TexelSize"), 1.0f / 64, 1.0f / 32, 64, 32);
    const Vector4f hdr = GetTextureDecodeValues(4, false);
    ExpectVector(VectorOf(sheet, "_MainTex_HDR"), hdr.x, hdr.y, hdr.z, hdr.w);

    // Known only by ID: the uv scale goes into "_ST", the size is given.
    sheet.SetTextureByID(Name("_MainTex"), 40, 128, 64, 0.5f, 0.25f, 0.5f, 2.0f);
    EXPECT_EQ(slot.activeTextureID, 40);
    ExpectVector(VectorOf(sheet, "_MainTex_ST"), 1, 6, 0.5f, 0.25f);
    ExpectVector(VectorOf(sheet, "_MainTex_TexelSize"), 0.5f, 0.25f, 128, 64);
    // ID 0 clears the slot: the given size and uv scale are ignored, so "_ST" goes back to the
    // plain scale (2, 3) and the size vector to ones.
    sheet.SetTextureByID(Name("_MainTex"), 0, 128, 64, 0.5f, 0.25f, 0.5f, 2.0f);
    EXPECT_EQ(slot.dimension, kTexDimNone);
    ExpectVector(VectorOf(sheet, "_MainTex_ST"), 2, 3, 0.5f, 0.25f);
    ExpectVector(VectorOf(sheet, "_MainTex_TexelSize"), 1, 1, 1, 1);
}

TEST(PropertySheet, TilingSnapsInTheSlotButNotInTheVector)
{
    PropertySheet sheet;
    sheet.SetTextureByID(Name("_Detail"), 12, 8, 8, 0.125f, 0.125f, 2.0f, 1.0f);
    sheet.SetTextureScale(Name("_Detail"), 1.0000005f, 1.0f);
    const TexEnv& slot = SlotOf(sheet, "_Detail");
    // The comparison has to be exact: 1.0000005 is so close to 1 that EXPECT_FLOAT_EQ would accept
    // it and could not tell a snapped scale from an unsnapped one.
    EXPECT_EQ(slot.scale[0], 1.0f);
    EXPECT_EQ(slot.scale[1], 1.0f);
    EXPECT_EQ(VectorOf(sheet, "_Detail_ST").x, 1.0000005f * 2.0f);

    sheet.SetTextureOffset(Name("_Detail"), 0.0000001f, 0.0f);
    EXPECT_EQ(slot.offset[0], 0.0f);
    EXPECT_EQ(VectorOf(sheet, "_Detail_ST").z, 0.0000001f);
    sheet.SetTextureScaleOffsetComponent(Name("_Detail"), 1, 4.0f);
    // Component 7 lies outside the four and is ignored. Setting component 1, the y scale, leaves
    // the rest of the vector as it was, unsnapped digits included.
    sheet.SetTextureScaleOffsetComponent(Name("_Detail"), 7, 9.0f);
    EXPECT_EQ(slot.scale[1], 4.0f);
    ExpectVector(VectorOf(sheet, "_Detail_ST"), 1.0000005f * 2.0f, 4.0f, 0.0000001f, 0.0f);

    // A uv scale set through the slot rewrites "_ST" and tells the owner.
    ChangeCounter owner;
    sheet.SetOwner(&owner);
    // The vector is rebuilt from the snapped slot, with scale (1, 4) and offset 0: 1 * 3 = 3 and 4
    // * 0.5 = 2, and the tiny remainders are gone. The owner was attached just before, so its
    // count of 1 comes from this call alone.
    sheet.GetTexEnvAt(sheet.FindOffset(Name("_Detail"), kPropertyTexture))->SetUVScale(3.0f, 0.5f);
    ExpectVector(VectorOf(sheet, "_Detail_ST"), 3.0f, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(owner.changes, 1);
}

TEST(PropertySheet, DimensionMismatchesAreReportedAndTheTextureStaysAssigned)
{
    struct Case
    {
        int declared;
        int given;
        size_t messages;
    };
    // A mismatch is logged twice, once without and once with the property name, hence 2. A
    // property declared for any dimension takes a cubemap silently.
    const Case cases[] = {{kTexDim2D, kTexDimCube, 2}, {kTexDimAny, kTexDimCube, 0}, {kTexDim3D, kTexDim3D, 0}};
    for (const Case& c : cases)
    {
        PropertySheet sheet;
        sheet.AddTexEnvProperty(Name("_Tex"), TexEnv(-1, c.declared));
        ConsoleCapture console;
        const SheetTexture texture = Texture(33, c.given);
        sheet.SetTexture(Name("_Tex"), &texture);
        EXPECT_EQ(console.CountOf("Dimensions must match"), c.messages) << c.declared;
        EXPECT_EQ(SlotOf(sheet, "_Tex").activeTextureID, 33);
        if (c.messages != 0)
        {
            EXPECT_EQ(console.CountOf("Error assigning cubemap texture to 2D texture property: Dimensions must match"),
                      1u);
            EXPECT_EQ(
                console.CountOf("Error assigning cubemap texture to 2D texture property '_Tex': Dimensions must match"),
                1u);
        }
    }
    EXPECT_STREQ(GetTextureDimensionName(4), "cubemap");
    EXPECT_STREQ(GetTextureDimensionName(99), "NONE");
    EXPECT_STREQ(GetTextureDimensionName(-3), "NONE");
}

TEST(PropertySheet, AnUnsetTextureShowsItsDefault)
{
    RunInChildProcess(
        []
        {
            GfxDeviceNull device;
            SetGfxDevice(&device);
            device.GetBuiltinParamValues().texEnvs[0].activeTextureID = 77; // "white"
            CreateShaderPassContext();
            GetShaderPassContext()->properties.SetTextureByID(Name("_GlobalTex"), 55, 4, 4, 0.25f, 0.25f, 1, 1);

            PropertySheet sheet;
            // The first TexEnv argument is the ID of the default's name, which can be a built-in
            // record or a texture in the pass context's sheet. With -1 or an unknown name there is
            // no default, seen as 0.
            sheet.AddTexEnvProperty(Name("_White"), TexEnv(GetFastPropertyNameID("white"), kTexDim2D));
            sheet.AddTexEnvProperty(Name("_FromGlobal"), TexEnv(GetFastPropertyNameID("_GlobalTex"), kTexDim2D));
            sheet.AddTexEnvProperty(Name("_Nothing"), TexEnv(-1, kTexDim2D));
            sheet.AddTexEnvProperty(Name("_Unknown"), TexEnv(GetFastPropertyNameID("_NoSuchGlobal"), kTexDim2D));
            for (const char* name : {"_White", "_FromGlobal", "_Nothing", "_Unknown"})
                sheet.SetTexture(Name(name), nullptr);
            EXPECT_EQ(SlotOf(sheet, "_White").activeTextureID, 77);
            // An assigned texture would show in textureID; the default fills only activeTextureID.
            EXPECT_EQ(SlotOf(sheet, "_White").textureID, 0);
            EXPECT_EQ(SlotOf(sheet, "_FromGlobal").activeTextureID, 55);
            EXPECT_EQ(SlotOf(sheet, "_Nothing").activeTextureID, 0);
            EXPECT_EQ(SlotOf(sheet, "_Unknown").activeTextureID, 0);

            // Without a device or pass context there is no default to show.
            SetGfxDevice(nullptr);
            DestroyShaderPassContext();
            // The shown ID is stored in the slot, not looked up when read, so null has to be set
            // again before the loss of the device and pass context shows.
            sheet.SetTexture(Name("_White"), nullptr);
            sheet.SetTexture(Name("_FromGlobal"), nullptr);
            EXPECT_EQ(SlotOf(sheet, "_White").activeTextureID, 0);
            EXPECT_EQ(SlotOf(sheet, "_FromGlobal").activeTextureID, 0);
        });
}

TEST(PropertySheet, CopiesOwnTheirSlots)
{
    ChangeCounter owner;
    PropertySheet source;
    source.SetOwner(&owner);
    source.SetFloat(Name("_Shininess"), 0.1f);
    const SheetTexture texture = Texture(5, kTexDim2D);
    source.SetTexture(Name("_MainTex"), &texture);

    PropertySheet copy(source);
    // The copy constructor leaves the owner behind and starts a reference count of its own,
    // whereas CopyFrom further down takes the owner over.
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(EntryNames(copy), EntryNames(source));
    TexEnv& copied = SlotOf(copy, "_MainTex");
    EXPECT_NE(&copied, &SlotOf(source, "_MainTex"));
    EXPECT_EQ(copied.owner, &copy);
    EXPECT_EQ(copied.stOffset, -1);
    EXPECT_EQ(copied.activeTextureID, 5);
    copy.SetTextureScale(Name("_MainTex"), 4, 4);
    ExpectVector(VectorOf(source, "_MainTex_ST"), 1, 1, 0, 0);

    PropertySheet assigned;
    assigned.SetTexture(Name("_Other"), nullptr);
    // CopyFrom replaces the contents: _Other and its vectors are gone afterwards, and the copied
    // slot belongs to the receiving sheet, not to the source.
    assigned.CopyFrom(source);
    EXPECT_EQ(assigned.GetOwner(), &owner);
    EXPECT_EQ(EntryNames(assigned), EntryNames(source));
    EXPECT_EQ(SlotOf(assigned, "_MainTex").owner, &assigned);
    // Copying a sheet onto itself must keep its slots; clearing the target first would destroy the
    // source as well.
    assigned.CopyFrom(assigned);
    EXPECT_EQ(SlotOf(assigned, "_MainTex").activeTextureID, 5);
}
