#pragma once
// The names of the values the engine feeds programs itself, by table:
// per-draw matrices, global matrices, vectors and built-in textures. A
// program's parameter found here is addressed by its index from then on.
// The global tables (with their aliases) are the property-name table's own,
// so a name and its property ID can never disagree.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"

// The name at an index; callers stay inside the table.
const char* GetBuiltinMatrixName(int index);       // per-draw, 0..5
const char* GetBuiltinGlobalMatrixName(int index); // 0..16
const char* GetBuiltinVectorName(int index);       // 0..115
const char* GetBuiltinTextureName(int index);      // 0..23

// True and the index when the name (or an alias) is in the table. Exact,
// case-sensitive matches only.
bool FindBuiltinMatrix(const char* name, int& index);
bool FindBuiltinGlobalMatrix(const char* name, int& index);
bool FindBuiltinVector(const char* name, int& index);
bool FindBuiltinTexture(const char* name, int& index);

// Fills the record of a per-draw matrix name; false for any other name.
bool SetBuiltinMatrixParam(BuiltinMatrixBinding (&records)[kBuiltinMatrixParamCount], const char* name, int location,
                           int rows, int columns, int extra);

// All vectors and matrices zero except the light positions (vectors 8..15),
// whose x is 1, and every texture slot back to an empty one.
void ResetBuiltinValues(BuiltinShaderParamValues& block);
