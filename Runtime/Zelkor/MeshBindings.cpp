/*
 * Implements the script calls that read and write mesh data, and the mesh property of MeshFilter.
 * Getters pass the readable gate and, for vertex data, a bounds check of the channel, then fill a
 * new script array by direct copy or through the mesh's own conversion. Setters take either a
 * script array or a List`1; both are reduced to a pointer and a count (Elements), so the two forms
 * share one path into the Mesh. A mesh that is not readable is logged and left alone, while a list
 * of the wrong type raises an argument exception.
 */
#include "Runtime/Zelkor/MeshBindings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Raises for a null or dead mesh, so callers go on without a null test.
Mesh* Self(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Mesh>(self);
}

// The script element classes by their common-table names.
ScriptingClassPtr ElementClass(const char* nameSpace, const char* name)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Null when the manager is not there or does not know the class. The array makers pass that on
    // as a null array, and ListElements turns it into an exception.
    return manager ? manager->CommonClass(nameSpace, name) : nullptr;
}

// Ties a script element class to its size in bytes. The size has to match both the script struct
// and the native type copied into it, for instance 12 for Vector3 and Vector3f, because elements
// are moved as raw bytes.
struct ElementKind
{
    const char* nameSpace;
    const char* name;
    int size;
};
constexpr ElementKind kVector2 = {"OrvexEngine", "Vector2", 8};
constexpr ElementKind kVector3 = {"OrvexEngine", "Vector3", 12};
constexpr ElementKind kVector4 = {"OrvexEngine", "Vector4", 16};
constexpr ElementKind kColor32 = {"OrvexEngine", "Color32", 4};
constexpr ElementKind kInt32 = {"System", "Int32", 4};

// Can return null when the element class is not available, so callers test the array before asking
// for an element's address. Length 0 is the getters' answer for data they may not read or do not
// have.
ScriptingArrayPtr NewArray(const ElementKind& kind, intptr_t length)
{
    ScriptingClassPtr klass = ElementClass(kind.nameSpace, kind.name);
    return klass ? ScriptingArrayNew(klass, length) : nullptr;
}

// For a caller that writes every element at once: clearing 65,000 vertices
// first would double the cost of the read.
ScriptingArrayPtr NewArrayToFill(const ElementKind& kind, intptr_t length)
{
    ScriptingClassPtr klass = ElementClass(kind.nameSpace, kind.name);
    return klass ? zelkor_array_new_uncleared(klass, length) : nullptr;
}

// The readable gate: "what" completes "Not allowed to ... on mesh '%s'".
bool ReadableOrLog(const Mesh& mesh, const char* what)
{
    if (mesh.IsReadable())
        return true;
    LogError(std::string("Not allowed to ") + what + " on mesh '" + mesh.GetName() + "'", &mesh);
    return false;
}

// True when every vertex's element of the channel lies inside the vertex
// bytes and inside its own vertex. The mesh builds its layouts itself, so
// anything else is damaged memory; reading it would go past the block.
bool ChannelInsideData(const VertexData& data, int channel)
{
    const ChannelInfo& info = data.GetChannel(channel);
    const uint32_t count = data.GetVertexCount();
    // With no data or no vertices there is nothing to read, so nothing can lie outside. This also
    // keeps count - 1 below from wrapping round.
    if (data.GetDataPtr() == nullptr || count == 0)
        return true;
    // Has to come first: the stream and format are used as indices in the lines below.
    if (info.stream >= kMaxVertexStreams || info.format >= kChannelFormatCount || info.dimension > 4)
        return false;
    const StreamInfo& stream = data.GetStream(info.stream);
    const uint64_t bytes = uint64_t(kVertexChannelFormatSizes[info.format]) * info.dimension;
    // The element must end within one vertex. Three floats at offset 12 end at byte 24, which just
    // fits a stride of 24.
    if (uint64_t(info.offset) + bytes > stream.stride)
        return false;
    // The last vertex needs only its element, not a full stride. For 10 vertices with stride 24,
    // channel offset 12 and 12 bytes each, the end is 12 + 9 * 24 + 12 = 240. The sum is done in
    // 64 bits so that large 32-bit values cannot wrap to a small end that would pass.
    const uint64_t end = uint64_t(stream.offset) + info.offset + uint64_t(count - 1) * stream.stride + bytes;
    return end <= data.GetDataSize();
}

// Reports damage only. An absent channel is normal and has to be sorted out by the caller
// beforehand, or it could be logged as damaged.
bool ChannelReadable(const Mesh& mesh, int channel, const char* name)
{
    if (ChannelInsideData(mesh.GetVertexData(), channel))
        return true;
    LogError(std::string("The ") + name + " of mesh '" + mesh.GetName() +
                 "' reach outside its vertex data; nothing was read.",
             &mesh);
    return false;
}

// Positions, normals and tangents: a float channel of at least the wanted
// dimension is copied at its stride; anything else is converted by the mesh.
template <class Value>
ScriptingArrayPtr ReadChannel(ScriptingObjectPtr self, int channel, const ElementKind& kind, const char* access,
                              const char* name, void (Mesh::*convert)(Value*) const)
{
    Mesh* mesh = Self(self);
    // An unreadable mesh gives the script an empty array along with the log message, not an
    // exception.
    if (!ReadableOrLog(*mesh, access))
        return NewArray(kind, 0);
    const VertexData& data = mesh->GetVertexData();
    const ChannelInfo& info = data.GetChannel(channel);
    // Dimension 0 means the mesh lacks the channel, which gives an empty array without a message.
    // It is tested first so that the bounds check sees only channels that exist.
    if (info.dimension == 0 || !ChannelReadable(*mesh, channel, name))
        return NewArray(kind, 0);
    const uint8_t* source = data.GetDataPtr();
    const uint32_t count = source != nullptr ? data.GetVertexCount() : 0;
    // A Vector3f needs a float channel of 3 or more components; with 4, the copy takes the first 3
    // and skips the rest. Other formats, or too few components, cannot be copied bytewise and go
    // to the mesh's converter.
    const bool asStored = info.format == kChannelFormatFloat && info.dimension >= int(sizeof(Value) / sizeof(float));
    if (!asStored || count == 0)
    {
        ScriptingArrayPtr array = NewArray(kind, count);
        // An empty array has no element 0, so its address is not asked for.
        if (array != nullptr && count != 0)
            (mesh->*convert)(static_cast<Value*>(ScriptingArrayElementAddress(array, 0, kind.size)));
        return array;
    }
    // The array starts out uncleared, so the loop below must write all count elements before the
    // script sees it.
    ScriptingArrayPtr array = NewArrayToFill(kind, count);
    if (array == nullptr)
        return nullptr;
    uint8_t* out = static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, kind.size));
    const StreamInfo& stream = data.GetStream(info.stream);
    // Moves to the first vertex's element: the start of the stream plus the channel's place within
    // a vertex.
    source += stream.offset + info.offset;
    const size_t stride = stream.stride;
    // The source steps by the stream's stride and the output by the element size, so interleaved
    // data comes out packed: with stride 32, vertex 2 is read at byte 64 and written at byte 24.
    // Near the end the prefetch address runs past the array; a prefetch of an invalid address does
    // not fault.
    for (uint32_t v = 0; v < count; ++v, source += stride, out += sizeof(Value))
    {
        // The new array is cold memory; owning its lines early hides most of
        // the misses of the writes.
        __builtin_prefetch(out + 2048, 1);
        std::memcpy(out, source, sizeof(Value)); // a fixed size: inlined
    }
    return array;
}

// Texture coordinates and colours: vertex-count elements converted by the
// mesh from whatever it stores.
template <class Fill>
ScriptingArrayPtr ReadConverted(ScriptingObjectPtr self, int channel, const ElementKind& kind, const char* access,
                                const char* name, Fill fill)
{
    Mesh* mesh = Self(self);
    if (!ReadableOrLog(*mesh, access))
        return NewArray(kind, 0);
    const VertexData& data = mesh->GetVertexData();
    // A missing channel returns an empty array quietly; only one that exists but reaches outside
    // the data is logged.
    if (!data.HasChannel(channel) || !ChannelReadable(*mesh, channel, name))
        return NewArray(kind, 0);
    const uint32_t count = data.GetDataPtr() != nullptr ? data.GetVertexCount() : 0;
    ScriptingArrayPtr array = NewArray(kind, count);
    // The callback gets a bare pointer and no length, so it has to write exactly one element of
    // kind.size bytes per vertex.
    if (array != nullptr && count != 0)
        fill(*mesh, ScriptingArrayElementAddress(array, 0, kind.size));
    return array;
}

// A borrowed view of script memory: it owns nothing and is valid only while the array behind it
// is. The functions here hand it to the mesh within the same call and do not keep it.
struct Elements
{
    const void* data;
    size_t count;
};

Elements ArrayElements(ScriptingArrayPtr array, int elementSize)
{
    const intptr_t length = ScriptingArrayLength(array);
    // Gives a null pointer with count 0, so no address is asked for in an array that has no first
    // element.
    if (length <= 0)
        return {nullptr, 0};
    return {ScriptingArrayElementAddress(array, 0, elementSize), size_t(length)};
}

// A List`1 handed over as an object: the first count items of its array.
// What the script side calls it with is typed object, so the class, the
// element class and the count are checked before anything is read.
Elements ListElements(ScriptingObjectPtr list, const ElementKind& kind)
{
    // A null list counts as one with no elements; it does not raise.
    if (list == nullptr)
        return {nullptr, 0};
    ScriptingClassPtr elementClass = ElementClass(kind.nameSpace, kind.name);
    ScriptingClassPtr klass = ScriptingObjectGetClass(list);
    // The fields are looked up only for a real List`1. For another class both stay null, and the
    // test below turns that into the exception.
    ScriptingFieldPtr itemsField = IsGenericList(klass) ? zelkor_class_get_field_from_name(klass, "_items") : nullptr;
    ScriptingFieldPtr sizeField = IsGenericList(klass) ? zelkor_class_get_field_from_name(klass, "_size") : nullptr;
    // RaiseArgumentException has to leave the function, because the code after it uses the fields
    // that were just found missing.
    if (elementClass == nullptr || itemsField == nullptr || sizeField == nullptr ||
        zelkor_class_get_generic_argument(klass, 0) != elementClass)
        RaiseArgumentException("The argument must be a System.Collections.Generic.List`1 of %s.%s.", kind.nameSpace,
                               kind.name);
    ScriptingArrayPtr items = nullptr;
    int32_t size = 0;
    // Reads the list's private fields by name, so this depends on the class library calling them
    // _items and _size.
    zelkor_field_get_value(ToZelkor(list), itemsField, &items);
    zelkor_field_get_value(ToZelkor(list), sizeField, &size);
    const intptr_t length = ScriptingArrayLength(items);
    // The array may be longer than the count, as lists keep spare room: 3 items in an array of 4
    // is fine and gives 3. A count above the length would read past the array.
    if (size < 0 || size > length)
        RaiseArgumentException("The list's count (%d) is more than its array holds (%d).", int(size), int(length));
    // Returns before the array's class is looked at, as an empty list has no items to check.
    if (size == 0)
        return {nullptr, 0};
    // The list's type argument does not prove what its array holds. The items are about to be read
    // as raw bytes, so the array's own element class must match too.
    if (zelkor_class_get_element_class(zelkor_object_get_class(reinterpret_cast<ZelkorObject*>(items))) != elementClass)
        RaiseArgumentException("The list's array does not hold %s.%s items.", kind.nameSpace, kind.name);
    return {ScriptingArrayElementAddress(items, 0, kind.size), size_t(size)};
}

// This setter and the three after it are where the array and list forms meet. The casts from void
// trust the caller to have built the Elements with the matching ElementKind.
void SetVertices(Mesh& mesh, Elements values)
{
    mesh.SetVertices(static_cast<const Vector3f*>(values.data), values.count);
}
void SetNormals(Mesh& mesh, Elements values)
{
    mesh.SetNormals(static_cast<const Vector3f*>(values.data), values.count);
}
void SetTangents(Mesh& mesh, Elements values)
{
    mesh.SetTangents(static_cast<const Vector4f*>(values.data), values.count);
}
void SetColors(Mesh& mesh, Elements values)
{
    mesh.SetColors32(static_cast<const ColorRGBA32*>(values.data), values.count);
}
} // namespace

ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(ScriptingObjectPtr self)
{
    // The getter goes through GetInstantiatedMesh while the setter below assigns the shared mesh,
    // so reading and writing the property are not mirror images.
    Mesh* mesh = GetEngineObjectOrRaise<MeshFilter>(self)->GetInstantiatedMesh();
    return mesh != nullptr ? GetOrCreateScriptObjectOf(mesh) : ScriptingNullObject();
}

void MeshFilter_Set_Custom_PropMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // The mesh is passed on by instance ID and is not resolved here, so unlike self it raises
    // nothing when it is null or dead.
    GetEngineObjectOrRaise<MeshFilter>(self)->SetSharedMesh(
        PPtr<Mesh>::FromInstanceID(ScriptingObjectGetInstanceID(value)));
}

void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr mono)
{
    // With nothing to bind, a mesh would only leak.
    if (mono == nullptr)
        return;
    Mesh* mesh = static_cast<Mesh*>(Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (mesh == nullptr)
        return;
    // The order matters: the mesh is reset to a defined state, then tied to its script object, and
    // only then woken, so that waking finds both in place.
    mesh->Reset();
    BindScriptObject(mono, mesh);
    mesh->WakeAfterLoad(AwakeFromLoadMode(4));
}

void Mesh_CUSTOM_Clear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    // There is no readable gate here, unlike in the data setters, so the call goes to the mesh
    // whatever its readable state.
    Self(self)->Clear(keepVertexLayout);
}

ScriptingArrayPtr Mesh_Get_Custom_PropVertices(ScriptingObjectPtr self)
{
    return ReadChannel<Vector3f>(self, kShaderChannelVertex, kVector3, "access vertices", "vertices",
                                 &Mesh::GetVertices);
}

void Mesh_Set_Custom_PropVertices(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "access vertices"))
        SetVertices(*mesh, ArrayElements(value, kVector3.size));
}

void Mesh_CUSTOM_SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices)
{
    Mesh* mesh = Self(self);
    // The gate comes before the list is examined. On an unreadable mesh a wrong list is therefore
    // only logged about, while on a readable one it raises.
    if (ReadableOrLog(*mesh, "access vertices"))
        SetVertices(*mesh, ListElements(vertices, kVector3));
}

ScriptingArrayPtr Mesh_Get_Custom_PropNormals(ScriptingObjectPtr self)
{
    return ReadChannel<Vector3f>(self, kShaderChannelNormal, kVector3, "access normals", "normals", &Mesh::GetNormals);
}

void Mesh_Set_Custom_PropNormals(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "access normals"))
        SetNormals(*mesh, ArrayElements(value, kVector3.size));
}

void Mesh_CUSTOM_SetNormalsInternal(ScriptingObjectPtr self, ScriptingObjectPtr normals)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "access normals"))
        SetNormals(*mesh, ListElements(normals, kVector3));
}

ScriptingArrayPtr Mesh_Get_Custom_PropTangents(ScriptingObjectPtr self)
{
    // Tangents have four components, so a stored channel of three floats takes the conversion
    // path, not the direct copy.
    return ReadChannel<Vector4f>(self, kShaderChannelTangent, kVector4, "access tangents", "tangents",
                                 &Mesh::GetTangents);
}

void Mesh_Set_Custom_PropTangents(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "access tangents"))
        SetTangents(*mesh, ArrayElements(value, kVector4.size));
}

void Mesh_CUSTOM_SetTangentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr tangents)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "access tangents"))
        SetTangents(*mesh, ListElements(tangents, kVector4));
}

ScriptingArrayPtr Mesh_Get_Custom_PropUv(ScriptingObjectPtr self)
{
    // The 2 passed to GetUv is the number of floats per vertex and has to agree with the 8 bytes
    // of kVector2, which sized the array.
    return ReadConverted(self, kShaderChannelTexCoord0, kVector2, "access uv", "uv",
                         [](Mesh& mesh, void* out) { mesh.GetUv(0, static_cast<float*>(out), 2); });
}

ScriptingArrayPtr Mesh_Get_Custom_PropUv2(ScriptingObjectPtr self)
{
    // The script's uv2 is texture coordinate set 1, counted from 0.
    return ReadConverted(self, kShaderChannelTexCoord1, kVector2, "access uv2", "uv2",
                         [](Mesh& mesh, void* out) { mesh.GetUv(1, static_cast<float*>(out), 2); });
}

void Mesh_Set_Custom_PropUv(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = Self(self);
    if (!ReadableOrLog(*mesh, "access uv"))
        return;
    const Elements values = ArrayElements(value, kVector2.size);
    mesh->SetUv(0, static_cast<const float*>(values.data), 2, values.count);
}

void Mesh_CUSTOM_SetUVInternal(ScriptingObjectPtr self, ScriptingObjectPtr uvs, int channel, int dim)
{
    Mesh* mesh = Self(self);
    if (!ReadableOrLog(*mesh, "access uvs"))
        return;
    // A null list passes no data with a fixed dimension of 2. It returns before dim is examined,
    // so dim does not matter in this case.
    if (uvs == nullptr)
    {
        mesh->SetUv(channel, nullptr, 2, 0);
        return;
    }
    // dim decides which list type is accepted: 3 requires a list of Vector3, and a list of Vector2
    // then raises in ListElements.
    const ElementKind* kind = dim == 2 ? &kVector2 : dim == 3 ? &kVector3 : dim == 4 ? &kVector4 : nullptr;
    if (kind == nullptr)
        RaiseArgumentException("Texture coordinates have 2, 3 or 4 components, not %d.", dim);
    const Elements values = ListElements(uvs, *kind);
    // The count is in vertices, not floats: 100 Vector3 items are passed as dim 3 and count 100.
    // The channel is handed on without a range check here.
    mesh->SetUv(channel, static_cast<const float*>(values.data), dim, values.count);
}

ScriptingArrayPtr Mesh_Get_Custom_PropColors32(ScriptingObjectPtr self)
{
    // Converts to 4 bytes per vertex whatever the stored format, which matches kColor32.
    return ReadConverted(self, kShaderChannelColor, kColor32, "access colors", "colors",
                         [](Mesh& mesh, void* out) { mesh.GetColors32(static_cast<ColorRGBA32*>(out)); });
}

void Mesh_Set_Custom_PropColors32(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "access colors"))
        SetColors(*mesh, ArrayElements(value, kColor32.size));
}

void Mesh_CUSTOM_SetColors32Internal(ScriptingObjectPtr self, ScriptingObjectPtr colors)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "access colors"))
        SetColors(*mesh, ListElements(colors, kColor32));
}

void Mesh_CUSTOM_RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh* mesh = Self(self);
    if (ReadableOrLog(*mesh, "call RecalculateBounds()"))
        mesh->RecalculateBounds();
}

void Mesh_Set_Custom_PropTriangles(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = Self(self);
    if (!ReadableOrLog(*mesh, "access triangles"))
        return;
    const Elements indices = ArrayElements(value, kInt32.size);
    // Assigning triangles replaces the whole layout with a single submesh. The count is set first
    // so that submesh 0 exists when the indices arrive.
    mesh->SetSubMeshCount(1, true);
    mesh->SetIndices(indices.data, indices.count, 0, kPrimitiveTriangles, 0);
}

void Mesh_CUSTOM_SetTrianglesInternal(ScriptingObjectPtr self, ScriptingObjectPtr triangles, int submesh)
{
    Mesh* mesh = Self(self);
    if (!ReadableOrLog(*mesh, "call SetTriangles()"))
        return;
    // Evaluated before the mesh is touched, so a list that raises leaves the old indices in place.
    const Elements indices = ListElements(triangles, kInt32);
    // A negative submesh becomes one far out of range, which the mesh refuses.
    mesh->SetIndices(indices.data, indices.count, size_t(uint32_t(submesh)), kPrimitiveTriangles, 0);
}

// Without bounds, for a caller that recalculates them next: the submesh's
// box is computed once, by that call.
void Mesh_CUSTOM_SetTrianglesArray(ScriptingObjectPtr self, ScriptingArrayPtr triangles, int submesh,
                                   bool calculateBounds)
{
    Mesh* mesh = Self(self);
    if (!ReadableOrLog(*mesh, "call SetTriangles()"))
        return;
    const Elements indices = ArrayElements(triangles, kInt32.size);
    // A submesh of -1 becomes 4294967295 here as well. A flag of 0 keeps the bounds calculation,
    // as in the other triangle setters.
    mesh->SetIndices(indices.data, indices.count, size_t(uint32_t(submesh)), kPrimitiveTriangles,
                     calculateBounds ? 0 : Mesh::kNoSubmeshBounds);
}

ScriptingArrayPtr Mesh_CUSTOM_GetIndices(ScriptingObjectPtr self, int submesh)
{
    Mesh* mesh = Self(self);
    if (!ReadableOrLog(*mesh, "call GetIndices()"))
        return NewArray(kInt32, 0);
    // Goes through a native vector because the number of indices is known only after the mesh has
    // filled it in; the script array is then sized to match.
    std::vector<int32_t> indices;
    mesh->GetIndices(indices, size_t(uint32_t(submesh)));
    ScriptingArrayPtr array = NewArray(kInt32, intptr_t(indices.size()));
    // Copies 4 bytes per index, so 9 indices are 36 bytes. An empty result is returned as a
    // zero-length array without a copy.
    if (array != nullptr && !indices.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, kInt32.size), indices.data(), indices.size() * 4);
    return array;
}

int Mesh_Get_Custom_PropVertexCount(ScriptingObjectPtr self)
{
    // Not gated, as only the count is read and no vertex data; it works on an unreadable mesh too.
    return int(Self(self)->GetVertexCount());
}

void Mesh_CUSTOM_MarkDynamic(ScriptingObjectPtr self)
{
    Mesh* mesh = Self(self);
    // An unreadable mesh is skipped without a message, unlike in the calls that go through
    // ReadableOrLog.
    if (mesh->IsReadable())
        mesh->MarkDynamic();
}

// The names must match the script declarations exactly, and so must the parameter lists. There is
// an entry for get_uv2 but none for set_uv2: the second coordinate set is written through
// SetUVInternal with channel 1.
void RegisterMeshBindings()
{
    RegisterInternalCall("OrvexEngine.MeshFilter::get_mesh", &MeshFilter_Get_Custom_PropMesh);
    RegisterInternalCall("OrvexEngine.MeshFilter::set_mesh", &MeshFilter_Set_Custom_PropMesh);
    RegisterInternalCall("OrvexEngine.Mesh::Internal_Create", &Mesh_CUSTOM_Internal_Create);
    RegisterInternalCall("OrvexEngine.Mesh::Clear", &Mesh_CUSTOM_Clear);
    RegisterInternalCall("OrvexEngine.Mesh::get_vertices", &Mesh_Get_Custom_PropVertices);
    RegisterInternalCall("OrvexEngine.Mesh::set_vertices", &Mesh_Set_Custom_PropVertices);
    RegisterInternalCall("OrvexEngine.Mesh::SetVerticesInternal", &Mesh_CUSTOM_SetVerticesInternal);
    RegisterInternalCall("OrvexEngine.Mesh::get_normals", &Mesh_Get_Custom_PropNormals);
    RegisterInternalCall("OrvexEngine.Mesh::set_normals", &Mesh_Set_Custom_PropNormals);
    RegisterInternalCall("OrvexEngine.Mesh::SetNormalsInternal", &Mesh_CUSTOM_SetNormalsInternal);
    RegisterInternalCall("OrvexEngine.Mesh::get_tangents", &Mesh_Get_Custom_PropTangents);
    RegisterInternalCall("OrvexEngine.Mesh::set_tangents", &Mesh_Set_Custom_PropTangents);
    RegisterInternalCall("OrvexEngine.Mesh::SetTangentsInternal", &Mesh_CUSTOM_SetTangentsInternal);
    RegisterInternalCall("OrvexEngine.Mesh::get_uv", &Mesh_Get_Custom_PropUv);
    RegisterInternalCall("OrvexEngine.Mesh::get_uv2", &Mesh_Get_Custom_PropUv2);
    RegisterInternalCall("OrvexEngine.Mesh::set_uv", &Mesh_Set_Custom_PropUv);
    RegisterInternalCall("OrvexEngine.Mesh::SetUVInternal", &Mesh_CUSTOM_SetUVInternal);
    RegisterInternalCall("OrvexEngine.Mesh::get_colors32", &Mesh_Get_Custom_PropColors32);
    RegisterInternalCall("OrvexEngine.Mesh::set_colors32", &Mesh_Set_Custom_PropColors32);
    RegisterInternalCall("OrvexEngine.Mesh::SetColors32Internal", &Mesh_CUSTOM_SetColors32Internal);
    RegisterInternalCall("OrvexEngine.Mesh::RecalculateBounds", &Mesh_CUSTOM_RecalculateBounds);
    RegisterInternalCall("OrvexEngine.Mesh::set_triangles", &Mesh_Set_Custom_PropTriangles);
    RegisterInternalCall("OrvexEngine.Mesh::SetTrianglesInternal", &Mesh_CUSTOM_SetTrianglesInternal);
    RegisterInternalCall("OrvexEngine.Mesh::SetTrianglesArray", &Mesh_CUSTOM_SetTrianglesArray);
    RegisterInternalCall("OrvexEngine.Mesh::GetIndices", &Mesh_CUSTOM_GetIndices);
    RegisterInternalCall("OrvexEngine.Mesh::get_vertexCount", &Mesh_Get_Custom_PropVertexCount);
    RegisterInternalCall("OrvexEngine.Mesh::MarkDynamic", &Mesh_CUSTOM_MarkDynamic);
}
