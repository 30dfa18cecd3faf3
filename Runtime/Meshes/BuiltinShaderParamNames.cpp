/*
 * Translates between the names of engine-fed shader values and their table indexes. Per-draw
 * matrices have a binding table of their own; the names of the other three kinds come from
 * property IDs, each index being added to the base ID of its kind. SetBuiltinMatrixParam uses the
 * lookup to pick the record that receives a program's parameter.
 */
#include "Runtime/Meshes/BuiltinShaderParamNames.h"

#include "Runtime/ObjectModel/Maths/FastPropertyName.h"

#include <cstring>

namespace
{
const char* NameOfID(int base, int index)
{
    FastPropertyName property;
    property.index = int(unsigned(base) + unsigned(index));
    return property.GetName();
}

// The index is written only on success, so a caller's value survives a failed lookup.
bool Found(int found, int& index)
{
    if (found < 0)
        return false;
    index = found;
    return true;
}
} // namespace

const char* GetBuiltinMatrixName(int index)
{
    return GetBuiltinMatrixBindingName(index);
}

const char* GetBuiltinGlobalMatrixName(int index)
{
    return NameOfID(FastPropertyName::kBuiltinMatrixBase, index);
}

const char* GetBuiltinVectorName(int index)
{
    return NameOfID(FastPropertyName::kBuiltinVectorBase, index);
}

const char* GetBuiltinTextureName(int index)
{
    return NameOfID(FastPropertyName::kBuiltinTextureBase, index);
}

bool FindBuiltinMatrix(const char* name, int& index)
{
    return name != nullptr && Found(FindBuiltinMatrixBinding(name), index);
}

bool FindBuiltinGlobalMatrix(const char* name, int& index)
{
    return name != nullptr && Found(FindBuiltinMatrixParam(name), index);
}

bool FindBuiltinVector(const char* name, int& index)
{
    return name != nullptr && Found(FindBuiltinVectorParam(name), index);
}

bool FindBuiltinTexture(const char* name, int& index)
{
    // The inner call has one argument, so it picks the property-name table's overload and does not
    // recurse.
    return name != nullptr && Found(FindBuiltinTexture(name), index);
}

bool SetBuiltinMatrixParam(BuiltinMatrixBinding (&records)[kBuiltinMatrixParamCount], const char* name, int location,
                           int rows, int columns, int extra)
{
    int index;
    if (!FindBuiltinMatrix(name, index))
        return false;
    // The table index picks the record, while the record's own index field takes the program's
    // location.
    BuiltinMatrixBinding& record = records[index];
    record.index = location;
    record.rows = int16_t(rows);
    record.columns = int16_t(columns);
    record.constantBufferWord = extra;
    return true;
}

// The block's own construction is the reset state (zeroes, light positions
// (1, 0, 0, 0), default texture slots): one definition serves the device's
// new blocks and this reset.
void ResetBuiltinValues(BuiltinShaderParamValues& block)
{
    block = BuiltinShaderParamValues();
}
