/*
 * Checks the lookup between built-in shader parameter names and their table indices, and the
 * starting values of the block those indices address. The first test goes from index to name and
 * back, the second tries fixed names with known answers, misses included. The third stores a
 * binding by name in an array of records. The last two fill a value block with junk, reset it and
 * compare it with the expected defaults and with the block of a newly made null device.
 */
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using Finder = bool (*)(const char*, int&);
using Namer = const char* (*)(int);

// Pairs both directions of one lookup with its size, so a single loop can walk the four parameter
// kinds; the text only labels failures.
struct Table
{
    const char* what;
    Namer name;
    Finder find;
    int count;
};

const Table kTables[] = {
    {"per-draw matrices", &GetBuiltinMatrixName, &FindBuiltinMatrix, kBuiltinMatrixParamCount},
    {"global matrices", &GetBuiltinGlobalMatrixName, &FindBuiltinGlobalMatrix, kBuiltinMatrixCount},
    {"vectors", &GetBuiltinVectorName, &FindBuiltinVector, kBuiltinVectorCount},
    {"textures", &GetBuiltinTextureName, &FindBuiltinTexture, kBuiltinTexEnvCount},
};
} // namespace

TEST(BuiltinShaderParamNames, EveryNameFindsItsOwnIndex)
{
    for (const Table& table : kTables)
        for (int i = 0; i < table.count; ++i)
        {
            const char* name = table.name(i);
            ASSERT_NE(name, nullptr) << table.what << " " << i;
            // Starts outside the valid range, so a finder that returns true without writing the
            // index fails even for index 0.
            int found = -1;
            EXPECT_TRUE(table.find(name, found)) << table.what << " " << name;
            EXPECT_EQ(found, i) << table.what << " " << name;
        }
}

TEST(BuiltinShaderParamNames, AliasesCaseAndUnknownNames)
{
    struct Case
    {
        Finder find;
        const char* name;
        int index; // -1: not found
    };
    // Aliases share an index: three spellings of the shadow matrix give 5, and the suffix 3 gives
    // 5 + 3 = 8. Case matters, so "_time" misses, and so do the empty and the null name.
    const Case cases[] = {
        {&FindBuiltinGlobalMatrix, "orvex_World2Shadow0", 5},
        {&FindBuiltinGlobalMatrix, "_World2Shadow", 5},
        {&FindBuiltinGlobalMatrix, "orvex_World2Shadow", 5},
        {&FindBuiltinGlobalMatrix, "orvex_World2Shadow3", 8},
        {&FindBuiltinGlobalMatrix, "orvex_cameraProjection", -1},
        {&FindBuiltinVector, "glstate_light2_position", 10},
        {&FindBuiltinVector, "glstate_light0_diffuse", 0},
        {&FindBuiltinVector, "glstate_light3_spotDirection", 19},
        {&FindBuiltinVector, "glstate_light3_attenuation", 27},
        {&FindBuiltinVector, "glstate_light4_position", -1},
        {&FindBuiltinVector, "_time", -1},
        {&FindBuiltinVector, "orvex_SpecCube1_ProbePosition", 115},
        {&FindBuiltinMatrix, "_object2World", -1},
        {&FindBuiltinMatrix, "glstate_matrix_invtrans_modelview0", 5},
        {&FindBuiltinMatrix, "orvex_MatrixV", -1},
        {&FindBuiltinTexture, "Grey", -1},
        {&FindBuiltinTexture, "_PlanarReflectionTex2", 23},
        {&FindBuiltinTexture, "", -1},
        {&FindBuiltinTexture, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        // No case expects 77, so it shows whether a miss wrote to the index.
        int found = 77;
        const bool ok = c.find(c.name, found);
        const std::string label = c.name != nullptr ? c.name : "(null)";
        EXPECT_EQ(ok, c.index >= 0) << label;
        EXPECT_EQ(found, ok ? c.index : 77) << label; // a miss leaves the index alone
    }
}

TEST(BuiltinShaderParamNames, SetMatrixParamFillsOnlyItsRecord)
{
    // Relies on the default constructor: a record nobody fills reads -1 as its index and 0 in the
    // other fields.
    BuiltinMatrixBinding records[kBuiltinMatrixParamCount];
    EXPECT_TRUE(SetBuiltinMatrixParam(records, "_World2Object", 12, 4, 3, 0x20007));
    EXPECT_FALSE(SetBuiltinMatrixParam(records, "orvex_MatrixV", 1, 4, 4, 0));
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
    {
        const bool filled = i == kBuiltinMatrixParamWorld2Object;
        EXPECT_EQ(records[i].index, filled ? 12 : -1) << i;
        EXPECT_EQ(records[i].rows, filled ? 4 : 0) << i;
        EXPECT_EQ(records[i].columns, filled ? 3 : 0) << i;
        EXPECT_EQ(records[i].constantBufferWord, filled ? 0x20007 : 0) << i;
    }
}

TEST(BuiltinShaderParamNames, ResetClearsTheBlockButLightPositions)
{
    BuiltinShaderParamValues block;
    // Junk instead of zeros proves that the reset writes these arrays itself; uninitialised memory
    // could be zero by chance.
    std::memset(block.vectors, 0x7f, sizeof(block.vectors));
    std::memset(block.matrices, 0x7f, sizeof(block.matrices));
    // Slot 3 gets values that differ from the defaults expected below, so a slot the reset skipped
    // would show.
    block.texEnvs[3].textureID = 9;
    block.texEnvs[3].stOffset = 4;
    block.texEnvs[3].uvScale[0] = 2.0f;
    ResetBuiltinValues(block);

    int position3 = -1, color3 = -1;
    ASSERT_TRUE(FindBuiltinVector("orvex_LightPosition3", position3));
    ASSERT_TRUE(FindBuiltinVector("orvex_LightColor3", color3));
    const Vector4f& p = block.vectors[position3];
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.w, 0.0f);
    const Vector4f& c = block.vectors[color3];
    EXPECT_EQ(c.x + c.y + c.z + c.w, 0.0f);
    // Indices 8 to 15 are the light positions, which reset to (1, 0, 0, 0). Light 2 was found at
    // 10 = 8 + 2 above.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        EXPECT_EQ(block.vectors[i].x, i >= 8 && i <= 15 ? 1.0f : 0.0f) << i;
    for (int m = 0; m < kBuiltinMatrixCount; ++m)
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ(block.matrices[m][k], 0.0f) << m << " " << k;
    for (const Shading::TexEnv& t : block.texEnvs)
    {
        EXPECT_EQ(t.textureID, 0);
        EXPECT_EQ(t.declaredDimension, Shading::kTexDimAny);
        EXPECT_EQ(t.stOffset, -1);
        EXPECT_EQ(t.uvScale[0], 1.0f);
        EXPECT_EQ(t.scale[1], 1.0f);
        EXPECT_EQ(t.defaultTextureNameID, -1);
    }
}

TEST(BuiltinShaderParamNames, NewDeviceStartsFromTheResetBlock)
{
    GfxDeviceNull device;
    const BuiltinShaderParamValues& fresh = device.GetBuiltinParamValues();
    BuiltinShaderParamValues reset;
    std::memset(reset.vectors, 0x7f, sizeof(reset.vectors));
    ResetBuiltinValues(reset);
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::memcmp(fresh.vectors, reset.vectors, sizeof(reset.vectors)), 0);
    EXPECT_EQ(std::memcmp(fresh.matrices, reset.matrices, sizeof(reset.matrices)), 0);
    for (int i = 0; i < kBuiltinTexEnvCount; ++i)
    {
        EXPECT_EQ(fresh.texEnvs[i].textureID, 0) << i;
        EXPECT_EQ(fresh.texEnvs[i].stOffset, -1) << i;
    }
}
