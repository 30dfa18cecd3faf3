/*
 * Constant tables that say how each kind of script value is laid out in memory and in stored data.
 * A ScriptElement value is the index of its row in kInfos, and ScriptElementInfoOf returns that
 * row by reference. Composite rows point to an array of children with their names and offsets, and
 * a child can point to another row, which is how a bounds contains two vectors. All of it is
 * constexpr, so there is no setup order or mutable state. The enum and kInfos must stay in the
 * same order.
 */
#pragma once
// The element types a typed field command carries: their stored type names,
// bytes, byte order, alignment and type-tree children.
#include <cstdint>

// The numbering starts at 0 and is used directly as a table index: Vector3 is 11 and finds its row
// at kInfos[11]. A new element needs its row at the same position in kInfos, or every later
// element reads its neighbour's layout.
enum class ScriptElement : uint8_t
{
    UInt8,
    SInt8,
    UInt16,
    SInt16,
    Int,
    UInt,
    SInt64,
    UInt64,
    Float,
    Double,
    String,
    Vector3,
    Vector2,
    Vector4,
    Rect,
    Quaternion,
    Matrix4x4,
    Bounds,
    Color,
    Color32,
    LayerMask,
};

// Declared ahead because the two structs point at each other: a row lists its children and a
// composite child names its row.
struct ScriptElementInfo;

struct ScriptElementChild
{
    const char* name;
    const char* typeName;
    // Counted from the start of the direct parent, not of the outermost value. The y of a bounds'
    // m_Extent is therefore at 12 + 4 = 16.
    uint16_t offset;
    uint8_t size;
    uint32_t metaFlags;
    // A composite child (the halves of a bounds), else a leaf.
    const ScriptElementInfo* composite;
};

// Rows without children hold a null children pointer and a childCount of 0, with composite false.
struct ScriptElementInfo
{
    const char* typeName;
    uint8_t size;
    // 1: stored as is; 2, 4, 8: each unit byte-reversed in swapped data.
    uint8_t swapUnit;
    // Set on the one- and two-byte numbers and on the string. The sizes of the other rows are
    // multiples of 4 already.
    bool alignAfter;
    bool composite;
    // Added to the value's own node (0x200000 on vectors and float colours).
    uint32_t nodeMetaFlag;
    int version;
    const ScriptElementChild* children;
    // Use this count rather than the length of the child array: Vector2 shares kXYZ with Vector3
    // and stops after two entries.
    uint8_t childCount;
    // The children are not in memory order (the matrix).
    bool permuted;
};

namespace scriptelements
{
constexpr uint32_t kVectorFlag = 0x200000;
inline constexpr ScriptElementChild kXYZ[] = {
    {"x", "float", 0, 4, 0, nullptr}, {"y", "float", 4, 4, 0, nullptr}, {"z", "float", 8, 4, 0, nullptr}};
inline constexpr ScriptElementChild kXYZW[] = {{"x", "float", 0, 4, 0, nullptr},
                                               {"y", "float", 4, 4, 0, nullptr},
                                               {"z", "float", 8, 4, 0, nullptr},
                                               {"w", "float", 12, 4, 0, nullptr}};
inline constexpr ScriptElementChild kRect[] = {{"x", "float", 0, 4, 0, nullptr},
                                               {"y", "float", 4, 4, 0, nullptr},
                                               {"width", "float", 8, 4, 0, nullptr},
                                               {"height", "float", 12, 4, 0, nullptr}};
inline constexpr ScriptElementChild kRGBA[] = {{"r", "float", 0, 4, 0, nullptr},
                                               {"g", "float", 4, 4, 0, nullptr},
                                               {"b", "float", 8, 4, 0, nullptr},
                                               {"a", "float", 12, 4, 0, nullptr}};
// eRC is row R, column C; memory holds the matrix column by column.
#define ORVEX_MATRIX_ELEMENT(R, C)                                                                                     \
    {                                                                                                                  \
        "e" #R #C, "float", uint16_t(4 * (4 * C + R)), 4, 0, nullptr                                                   \
    }
// Children are listed row by row while their offsets go column by column. The second entry, e01,
// is row 0 and column 1, so its offset is 4 * (4 * 1 + 0) = 16, not 4. This is why the matrix row
// sets permuted.
inline constexpr ScriptElementChild kMatrix[] = {
    ORVEX_MATRIX_ELEMENT(0, 0), ORVEX_MATRIX_ELEMENT(0, 1), ORVEX_MATRIX_ELEMENT(0, 2), ORVEX_MATRIX_ELEMENT(0, 3),
    ORVEX_MATRIX_ELEMENT(1, 0), ORVEX_MATRIX_ELEMENT(1, 1), ORVEX_MATRIX_ELEMENT(1, 2), ORVEX_MATRIX_ELEMENT(1, 3),
    ORVEX_MATRIX_ELEMENT(2, 0), ORVEX_MATRIX_ELEMENT(2, 1), ORVEX_MATRIX_ELEMENT(2, 2), ORVEX_MATRIX_ELEMENT(2, 3),
    ORVEX_MATRIX_ELEMENT(3, 0), ORVEX_MATRIX_ELEMENT(3, 1), ORVEX_MATRIX_ELEMENT(3, 2), ORVEX_MATRIX_ELEMENT(3, 3)};
#undef ORVEX_MATRIX_ELEMENT
// The single child is one four-byte integer, yet the row in kInfos has swapUnit 1, so the four
// colour bytes keep their order in swapped data.
inline constexpr ScriptElementChild kColor32[] = {{"rgba", "unsigned int", 0, 4, 1, nullptr}};
inline constexpr ScriptElementChild kBits[] = {{"m_Bits", "unsigned int", 0, 4, 0x400001, nullptr}};

// Kept as a named object because kBounds needs its address before kInfos exists. kInfos holds a
// copy, so the two have different addresses and rows should not be compared by pointer.
inline constexpr ScriptElementInfo kVector3Info = {"Vector3f", 12, 4, false, true, kVectorFlag, 1, kXYZ, 3, false};
inline constexpr ScriptElementChild kBounds[] = {{"m_Center", "Vector3f", 0, 12, 0, &kVector3Info},
                                                 {"m_Extent", "Vector3f", 12, 12, 0, &kVector3Info}};

// One row per ScriptElement, in enum order. Both colours are named ColorRGBA; their size, version
// and children tell them apart.
inline constexpr ScriptElementInfo kInfos[] = {
    {"UInt8", 1, 1, true, false, 0, 1, nullptr, 0, false},
    {"SInt8", 1, 1, true, false, 0, 1, nullptr, 0, false},
    {"UInt16", 2, 2, true, false, 0, 1, nullptr, 0, false},
    {"SInt16", 2, 2, true, false, 0, 1, nullptr, 0, false},
    {"int", 4, 4, false, false, 0, 1, nullptr, 0, false},
    {"unsigned int", 4, 4, false, false, 0, 1, nullptr, 0, false},
    {"SInt64", 8, 8, false, false, 0, 1, nullptr, 0, false},
    {"UInt64", 8, 8, false, false, 0, 1, nullptr, 0, false},
    {"float", 4, 4, false, false, 0, 1, nullptr, 0, false},
    {"double", 8, 8, false, false, 0, 1, nullptr, 0, false},
    {"string", 4, 4, true, false, 0, 1, nullptr, 0, false},
    kVector3Info,
    {"Vector2f", 8, 4, false, true, kVectorFlag, 1, kXYZ, 2, false},
    {"Vector4f", 16, 4, false, true, kVectorFlag, 1, kXYZW, 4, false},
    {"Rectf", 16, 4, false, true, 0, 2, kRect, 4, false},
    {"Quaternionf", 16, 4, false, true, kVectorFlag, 1, kXYZW, 4, false},
    {"Matrix4x4f", 64, 4, false, true, 0, 1, kMatrix, 16, true},
    {"AABB", 24, 4, false, true, 0, 1, kBounds, 2, false},
    {"ColorRGBA", 16, 4, false, true, kVectorFlag, 1, kRGBA, 4, false},
    {"ColorRGBA", 4, 1, false, true, 0, 2, kColor32, 1, false},
    {"BitField", 4, 4, false, true, 0, 2, kBits, 1, false},
};
} // namespace scriptelements

// There is no range check, so the argument must be one of the declared enumerators. The reference
// stays valid for the whole run.
constexpr const ScriptElementInfo& ScriptElementInfoOf(ScriptElement element)
{
    return scriptelements::kInfos[int(element)];
}
