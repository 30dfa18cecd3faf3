/*
 * Runs the scripting mesh calls against real engine meshes and checks both the data that arrives
 * and the way refusals are reported. Scripts pass arrays or generic lists, the bindings copy them
 * into the engine mesh's vertex channels and index buffer, and getters build new arrays from
 * there. Three kinds of failure are kept apart: an unreadable mesh or damaged layout logs an error
 * and answers empty, a list of the wrong type raises an argument exception, and a dead target
 * raises a null reference.
 */
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Zelkor/MeshBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using OrvexEngine::Color32;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using System::Array;
template <class T> using List = System::Collections::Generic::List<T>;

// The bridge test with the mesh and mesh filter classes registered.
class MeshBindingTest : public bridgetest::BridgeTest
{
protected:
    // The mesh filter is needed besides the mesh because the last tests reach meshes through a
    // filter component.
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<Mesh>());
        classes.push_back(ClassOf<MeshFilter>(&MeshFilter::InitializeClass));
    }

    // A mesh made by a script: the constructor makes and binds its engine mesh.
    static OrvexEngine::Mesh* NewScriptMesh(const char* name)
    {
        auto* script = zelkor::New<OrvexEngine::Mesh>();
        EngineMesh(script)->SetName(name);
        return script;
    }
    // Follows the pointer cached in the script object. It gives null once the engine mesh is
    // destroyed, which the test of dead targets relies on.
    static Mesh* EngineMesh(OrvexEngine::Mesh* script)
    {
        return static_cast<Mesh*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(script)));
    }
    template <class T> static Array<T>* ArrayOf(std::initializer_list<T> values)
    {
        Array<T>* array = Array<T>::New(int32_t(values.size()));
        int32_t i = 0;
        for (const T& value : values)
            (*array)[i++] = value;
        return array;
    }
    // The capacity sets the length of the backing array separately from the number of values
    // added, so a test can have spare elements that must not be read.
    template <class T> static List<T>* ListOf(std::initializer_list<T> values, int32_t capacity)
    {
        List<T>* list = zelkor::New<List<T>>(capacity);
        for (const T& value : values)
            list->Add(value);
        return list;
    }
    static std::vector<Vector3> Values(Array<Vector3>* array)
    {
        EXPECT_NE(array, nullptr);
        // A null array has already failed the check above; returning an empty vector lets the test
        // go on without dereferencing it.
        return array ? std::vector<Vector3>(array->Data(), array->Data() + array->Length()) : std::vector<Vector3>{};
    }
    // The layout the engine keeps first in its vertex data. Only the damage
    // tests write it: no engine path makes a layout that leaves its block.
    static ChannelInfoLayout& LayoutOf(VertexData& data)
    {
        // An object of standard layout shares its address with its first member, which is what
        // lets the cast below reach the layout.
        static_assert(std::is_standard_layout_v<VertexData>, "the layout is its first member");
        return *reinterpret_cast<ChannelInfoLayout*>(&data);
    }
};

// Compares bytes, so the match is exact and 0 and -0 count as different. The sizes are compared
// first, and empty vectors skip memcmp because their data pointer may be null.
bool SameVectors(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0);
}

// Returns the text of the exception of type E. A call that raises nothing gives "<nothing
// raised>", so an empty result means that the exception came without a message.
template <class E, class F> std::string MessageRaisedBy(F&& call)
{
    return bridgetest::RaisedMessage<E>(std::forward<F>(call));
}

TEST_F(MeshBindingTest, AScriptMadeMeshIsBoundAndReadsEmptyChannelsAsEmptyArrays)
{
    OrvexEngine::Mesh* script = zelkor::New<OrvexEngine::Mesh>();
    // The engine reference compares equal to null when the engine object is missing, even if the
    // script object exists, so this tests the binding and not just the pointer.
    zelkor::EngineRef<OrvexEngine::Mesh> reference(script);
    EXPECT_TRUE(reference != nullptr) << "alive right after construction";
    Mesh* mesh = EngineMesh(script);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetClassIDVirtual(), Mesh::kClassID);
    EXPECT_EQ(script->GetInstanceID(), mesh->GetInstanceID());
    // The binding has to hold in both directions: the script object leads to the mesh, and the
    // mesh leads back to the same script object.
    EXPECT_EQ(GetOrCreateScriptObjectOf(mesh), reinterpret_cast<ScriptingObjectPtr>(script));
    EXPECT_NE(mesh->GetMeshID(), 0u) << "woken";

    ConsoleCapture console;
    EXPECT_EQ(script->get_vertexCount(), 0);
    // Empty arrays of the element class, never null.
    Array<Vector3>* vertices = script->get_vertices();
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->Length(), 0);
    // An empty array can still have the wrong type, so the element class is checked separately
    // from the length.
    EXPECT_EQ(zelkor_class_get_element_class(vertices->GetClass()), zelkor::ClassOf<Vector3>());
    ASSERT_NE(script->get_normals(), nullptr);
    ASSERT_NE(script->get_tangents(), nullptr);
    ASSERT_NE(script->get_uv(), nullptr);
    ASSERT_NE(script->get_uv2(), nullptr);
    ASSERT_NE(script->get_colors32(), nullptr);
    // Lengths are never negative, so a sum of 0 means that all three are empty.
    EXPECT_EQ(script->get_tangents()->Length() + script->get_uv()->Length() + script->get_colors32()->Length(), 0);
    EXPECT_EQ(script->GetIndices(0)->Length(), 0);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(MeshBindingTest, ChannelsAndIndicesRoundTripThroughTheApi)
{
    OrvexEngine::Mesh* script = NewScriptMesh("quad");
    Mesh* mesh = EngineMesh(script);
    ConsoleCapture console;
    // Positions go first because they set the vertex count; the other channels then bring four
    // values each to match it.
    script->set_vertices(ArrayOf<Vector3>({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}));
    script->set_normals(ArrayOf<Vector3>({{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
    script->set_tangents(ArrayOf<Vector4>({{1, 0, 0, -1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}));
    script->set_uv(ArrayOf<Vector2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // The last colour has four different components, so a swapped channel order would show when it
    // is read back.
    script->set_colors32(ArrayOf<Color32>({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {1, 2, 3, 4}}));
    script->set_triangles(ArrayOf<int32_t>({0, 1, 2, 0, 2, 3}));
    script->RecalculateBounds();
    EXPECT_EQ(console.Text(), "");

    EXPECT_EQ(script->get_vertexCount(), 4);
    EXPECT_TRUE(SameVectors(Values(script->get_vertices()), {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}));
    EXPECT_TRUE(SameVectors(Values(script->get_normals()), {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
    Array<Vector4>* tangents = script->get_tangents();
    ASSERT_EQ(tangents->Length(), 4);
    EXPECT_EQ((*tangents)[0].w, -1.0f);
    EXPECT_EQ((*tangents)[3].z, 1.0f);
    Array<Vector2>* uv = script->get_uv();
    ASSERT_EQ(uv->Length(), 4);
    EXPECT_EQ((*uv)[2].x, 1.0f);
    EXPECT_EQ((*uv)[3].y, 1.0f);
    EXPECT_EQ(script->get_uv2()->Length(), 0) << "no second set";
    Array<Color32>* colors = script->get_colors32();
    ASSERT_EQ(colors->Length(), 4);
    EXPECT_EQ((*colors)[3].r, 1);
    EXPECT_EQ((*colors)[3].a, 4);
    Array<int32_t>* indices = script->GetIndices(0);
    EXPECT_EQ(std::vector<int32_t>(indices->Data(), indices->Data() + indices->Length()),
              (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    // The extent is half the size: x and y run from -1 to 1, giving 1, and the quad is flat in z,
    // giving 0.
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(1, 1, 0));
    // Scripts may change the array they receive, so two reads must not share one.
    EXPECT_NE(script->get_vertices(), script->get_vertices()) << "a new array every call";

    // The forwarding clear keeps the layout; the plain one with false drops it.
    const uint32_t channels = mesh->GetAvailableChannels();
    script->ClearOverload2();
    // Both forms of clearing remove the vertices; they differ only in whether the set of channels
    // survives.
    EXPECT_EQ(script->get_vertexCount(), 0);
    EXPECT_EQ(mesh->GetAvailableChannels(), channels);
    EXPECT_EQ(script->GetIndices(0)->Length(), 0);
    // One vertex is added again so that the second clear has something to remove.
    script->set_vertices(ArrayOf<Vector3>({{0, 0, 0}}));
    script->Clear(false);
    EXPECT_EQ(script->get_vertexCount(), 0);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0u);
}

// Past the collector's small sizes the array comes uncleared: every element
// must still be the mesh's, interleaved with other channels as it is.
TEST_F(MeshBindingTest, ALargeInterleavedMeshReadsBackEveryVertex)
{
    OrvexEngine::Mesh* script = NewScriptMesh("large");
    // At 12 bytes a position this is 480000 bytes, well beyond a small allocation.
    constexpr int32_t kCount = 40000;
    Array<Vector3>* positions = Array<Vector3>::New(kCount);
    Array<Vector2>* uvs = Array<Vector2>::New(kCount);
    // The values depend on the index, so a skipped, shifted or unwritten element would show:
    // vertex 3 is (3, -3, 1.5). Whole numbers of this size are exact in a float, so the results
    // can be compared bit for bit.
    for (int32_t i = 0; i < kCount; ++i)
    {
        (*positions)[i] = Vector3(float(i), float(-i), 0.5f * float(i % 7));
        (*uvs)[i] = Vector2(1.0f, float(i));
    }
    script->set_vertices(positions);
    script->set_uv(uvs);
    Array<Vector3>* read = script->get_vertices();
    ASSERT_EQ(read->Length(), kCount);
    EXPECT_EQ(std::memcmp(read->Data(), positions->Data(), sizeof(Vector3) * kCount), 0);
    // The last element is the one a wrong stride or a short copy would miss.
    EXPECT_EQ((*script->get_uv())[kCount - 1].y, float(kCount - 1));
}

TEST_F(MeshBindingTest, ANonReadableMeshLogsEachAccessAndAnswersEmpty)
{
    OrvexEngine::Mesh* script = NewScriptMesh("Locked");
    Mesh* mesh = EngineMesh(script);
    script->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    script->set_triangles(ArrayOf<int32_t>({0, 1, 2}));
    // The mesh is filled while it can still be written, then locked. Doing this earlier would turn
    // the two setters above into refused calls.
    mesh->SetIsReadable(false);
    // Kept to show later that MarkDynamic changed nothing on the locked mesh.
    const uint8_t stateBits = mesh->GetStateBits();

    struct Case
    {
        const char* message;
        std::function<int32_t()> call; // the length of an answered array, or -1
    };
    // The setters are given data that would visibly change the mesh if it were accepted, such as
    // one vertex in place of three or no triangles at all. The message names the channel or the
    // call, so a script author can tell which access was refused.
    const Case cases[] = {
        {"Not allowed to access vertices on mesh 'Locked'", [&] { return script->get_vertices()->Length(); }},
        {"Not allowed to access vertices on mesh 'Locked'",
         [&]
         {
             script->set_vertices(ArrayOf<Vector3>({{5, 5, 5}}));
             return -1;
         }},
        {"Not allowed to access vertices on mesh 'Locked'",
         [&]
         {
             script->SetVerticesInternalOverload2(ListOf<Vector3>({{5, 5, 5}}, 1));
             return -1;
         }},
        {"Not allowed to access normals on mesh 'Locked'", [&] { return script->get_normals()->Length(); }},
        {"Not allowed to access tangents on mesh 'Locked'", [&] { return script->get_tangents()->Length(); }},
        {"Not allowed to access uv on mesh 'Locked'", [&] { return script->get_uv()->Length(); }},
        {"Not allowed to access uv2 on mesh 'Locked'", [&] { return script->get_uv2()->Length(); }},
        {"Not allowed to access uvs on mesh 'Locked'",
         [&]
         {
             // A null list clears the channel on a readable mesh; here it must be refused before
             // that happens. The setter's message says uvs, while the getters name the single set.
             script->SetUVInternalOverload2(0, nullptr);
             return -1;
         }},
        {"Not allowed to access colors on mesh 'Locked'", [&] { return script->get_colors32()->Length(); }},
        {"Not allowed to call RecalculateBounds() on mesh 'Locked'",
         [&]
         {
             script->RecalculateBounds();
             return -1;
         }},
        {"Not allowed to access triangles on mesh 'Locked'",
         [&]
         {
             script->set_triangles(ArrayOf<int32_t>({}));
             return -1;
         }},
        {"Not allowed to call SetTriangles() on mesh 'Locked'",
         [&]
         {
             script->SetTrianglesInternalOverload2(ListOf<int32_t>({}, 0), 0);
             return -1;
         }},
        {"Not allowed to call GetIndices() on mesh 'Locked'", [&] { return script->GetIndices(0)->Length(); }},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        const int32_t length = c.call();
        const std::vector<ConsoleCapture::Entry> entries = console.Entries();
        // One access gives exactly one message; a second one would mean that the check runs twice
        // along the way.
        ASSERT_EQ(entries.size(), 1u) << c.message;
        EXPECT_EQ(entries[0].type, kLogTypeError) << c.message;
        EXPECT_NE(entries[0].text.find(c.message), std::string::npos) << entries[0].text;
        // Covers both kinds of case: -1 for calls without a result, and 0 for the empty arrays.
        EXPECT_LE(length, 0) << c.message;
    }
    EXPECT_EQ(script->get_vertexCount(), 3) << "nothing was changed, and the count needs no readable mesh";
    // Three indices are still there, so neither of the triangle setters got through.
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 3u);

    ConsoleCapture console;
    script->MarkDynamic();
    EXPECT_EQ(console.Text(), "") << "silently ignored";
    EXPECT_EQ(mesh->GetStateBits(), stateBits);
    // Clearing is allowed on a locked mesh, unlike access to its channels.
    script->Clear(false);
    EXPECT_EQ(script->get_vertexCount(), 0);

    mesh->SetIsReadable(true);
    // The same call now sets the bit, so the earlier silence came from the readable flag and not
    // from a call that does nothing.
    script->MarkDynamic();
    EXPECT_NE(mesh->GetStateBits() & Mesh::kDynamic, 0);
}

TEST_F(MeshBindingTest, ListFormsUseTheListsCountAndTriangleFormsTheirSubmeshes)
{
    OrvexEngine::Mesh* script = NewScriptMesh("lists");
    Mesh* mesh = EngineMesh(script);
    ConsoleCapture console;
    // The backing array holds 8; only the 3 counted are taken.
    List<Vector3>* positions = ListOf<Vector3>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 8);
    // Taking the backing array's length instead of the count would give 8 vertices here.
    script->SetVerticesInternalOverload2(positions);
    EXPECT_EQ(script->get_vertexCount(), 3);
    EXPECT_TRUE(SameVectors(Values(script->get_vertices()), {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    // The capacities vary between 3 and 16 while the count stays at 3, so both full and partly
    // filled lists are covered.
    script->SetNormalsInternalOverload2(ListOf<Vector3>({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, 4));
    EXPECT_TRUE(SameVectors(Values(script->get_normals()), {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
    script->SetTangentsInternalOverload2(ListOf<Vector4>({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}}, 3));
    EXPECT_EQ((*script->get_tangents())[2].w, -1.0f);
    script->SetColors32InternalOverload2(ListOf<Color32>({{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}, 16));
    EXPECT_EQ((*script->get_colors32())[2].g, 3);

    // Texture coordinates: set 1 by list; then a null list clears it.
    script->SetUVInternalOverload2(1, ListOf<Vector2>({{0.5f, 0.25f}, {1, 1}, {0, 0}}, 4));
    ASSERT_EQ(script->get_uv2()->Length(), 3);
    EXPECT_EQ((*script->get_uv2())[0].y, 0.25f);
    // The arguments after the list are the texture coordinate set and the number of components.
    // Set 0 is stored with all four, although get_uv hands out only the first two.
    script->SetUVInternal(ListOf<Vector4>({{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}, 3), 0, 4);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelTexCoord0).dimension, 4);
    EXPECT_EQ((*script->get_uv())[1].y, 2.0f) << "read as two components";
    script->SetUVInternalOverload2(1, nullptr);
    // A null list removes the channel itself and does not leave one filled with zeros.
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    EXPECT_EQ(script->get_uv2()->Length(), 0);
    EXPECT_EQ(console.Text(), "");

    // Three submeshes: the list form fills one and keeps the count; the
    // array setter leaves one submesh with its indices.
    mesh->SetSubMeshCount(3, true);
    // Ten slots are reserved but six indices are counted, and they go to submesh 1 only, leaving
    // submesh 0 empty.
    script->SetTrianglesInternalOverload2(ListOf<int32_t>({0, 1, 2, 2, 1, 0}, 10), 1);
    ASSERT_EQ(mesh->GetSubMeshCount(), 3u);
    EXPECT_EQ(script->GetIndices(1)->Length(), 6);
    EXPECT_EQ(script->GetIndices(0)->Length(), 0);
    script->set_triangles(ArrayOf<int32_t>({2, 1, 0}));
    // Assigning the whole triangle array drops the other submeshes, so the three from above
    // collapse into one.
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    Array<int32_t>* indices = script->GetIndices(0);
    EXPECT_EQ(std::vector<int32_t>(indices->Data(), indices->Data() + indices->Length()),
              (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(console.Text(), "");

    // The array form with a submesh: bounds now, or left to the
    // RecalculateBounds that follows, which gives the same box.
    script->SetTriangles(ArrayOf<int32_t>({0, 1, 2}), 0, true);
    const AABB computed = mesh->GetSubMesh(0).localAABB;
    // The vertices are (1, 2, 3), (4, 5, 6) and (7, 8, 9), so the middle of the box is (4, 5, 6).
    EXPECT_EQ(computed.m_Center, Vector3f(4, 5, 6));
    // Two indices cannot form a triangle, and the call reports that on the console.
    script->SetTriangles(ArrayOf<int32_t>({0, 1}), 0, false);
    EXPECT_NE(console.Text().find("multiple of 3"), std::string::npos);
    // Uses only vertices 0 and 1, whose box differs from the stored one. With false the old centre
    // of (4, 5, 6) stays in place, and it moves only when RecalculateBounds runs.
    script->SetTriangles(ArrayOf<int32_t>({0, 1, 1}), 0, false);
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB.m_Center, computed.m_Center) << "not recomputed";
    script->RecalculateBounds();
    // Halfway between (1, 2, 3) and (4, 5, 6).
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB.m_Center, Vector3f(2.5f, 3.5f, 4.5f));
    EXPECT_EQ(script->GetIndices(0)->Length(), 3);

    // A submesh out of range: the engine's message, then an empty array.
    Array<int32_t>* missing = script->GetIndices(9);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Length(), 0);
    EXPECT_NE(console.Text().find("Failed getting indices. Submesh index is out of bounds."), std::string::npos);
}

TEST_F(MeshBindingTest, ListFormsRefuseAnythingButAListOfTheirElementType)
{
    OrvexEngine::Mesh* script = NewScriptMesh("refusals");
    script->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // The state to compare with at the end. The refused position lists hold nines, so a list that
    // slipped through would show up in the vertices.
    const std::vector<Vector3> before = Values(script->get_vertices());

    List<Vector3>* tooLong = ListOf<Vector3>({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, 3);
    ScriptingClassPtr listClass = tooLong->GetClass();
    // The count is written straight into the list's private field, so it claims 4 elements while
    // the backing array holds 3. Trusting the count would read past the end of the array.
    const int32_t claimed = 4;
    zelkor_field_set_value(tooLong, zelkor_class_get_field_from_name(listClass, "_size"), &claimed);

    using OrvexEngine::Mesh;
    // The cases go from objects that are no list, through lists of the wrong element type, to a
    // component count above four and a count that does not fit its array.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a string", [&] { script->SetVerticesInternal(System::String::New("not a list")); }},
        {"an array",
         [&] {
             script->SetVerticesInternal(ArrayOf<Vector3>({{9, 9, 9}}));
         }},
        {"a list of Vector2",
         [&] {
             script->SetVerticesInternal(ListOf<Vector2>({{9, 9}, {9, 9}, {9, 9}}, 3));
         }},
        {"a list of Vector3 for tangents",
         [&] {
             script->SetTangentsInternal(ListOf<Vector3>({{9, 9, 9}}, 1));
         }},
        {"a list of Vector3 for colours",
         [&] {
             script->SetColors32Internal(ListOf<Vector3>({{9, 9, 9}}, 1));
         }},
        {"a list of floats for triangles",
         [&] {
             // A float and a 32-bit integer are both four bytes, so comparing element sizes would
             // not catch this; the element type itself has to be checked.
             script->SetTrianglesInternal(ListOf<float>({0, 1, 2}, 3), 0);
         }},
        {"a list of Vector2 for three components",
         [&] {
             // The element type must also fit the component count: three components need Vector3,
             // and a Vector2 holds only two.
             script->SetUVInternal(ListOf<Vector2>({{9, 9}, {9, 9}, {9, 9}}, 3), 0, 3);
         }},
        {"five components",
         [&] {
             script->SetUVInternal(ListOf<Vector4>({{9, 9, 9, 9}}, 1), 0, 5);
         }},
        {"a count above the array's length", [&] { script->SetVerticesInternal(tooLong); }},
    };
    ConsoleCapture console;
    for (const auto& [what, call] : cases)
    {
        const std::string message = MessageRaisedBy<System::ArgumentException>(call);
        // Checked before the text, because this marker is not empty and would pass the next check
        // on its own.
        EXPECT_NE(message, "<nothing raised>") << what;
        EXPECT_FALSE(message.empty()) << what;
    }
    // These refusals are reported by the exception alone and are not logged as well.
    EXPECT_EQ(console.Text(), "");
    EXPECT_TRUE(SameVectors(Values(script->get_vertices()), before));
    EXPECT_EQ(script->get_uv()->Length(), 0);
}

TEST_F(MeshBindingTest, ChannelReadsConvertFormatsThatAreNotPlainFloats)
{
    OrvexEngine::Mesh* script = NewScriptMesh("packed");
    Mesh* mesh = EngineMesh(script);
    // Positions as two floats, normals as half floats, tangents as signed
    // bytes: what a compressed import can store.
    VertexChannelFormats formats;
    // Starts from the default formats, so the channels that are not replaced below keep valid
    // entries.
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[kShaderChannelVertex] = {kChannelFormatFloat, 2};
    formats[kShaderChannelNormal] = {kChannelFormatFloat16, 3};
    formats[kShaderChannelTangent] = {kChannelFormatByte, 4};
    const uint32_t channels = kShaderChannelVertexMask | kShaderChannelNormalMask | kShaderChannelTangentMask;
    mesh->ResizeVertices(2, channels, channels, formats);
    VertexData& data = mesh->GetSharedMeshDataForWrite().vertexData;
    const uint32_t stride = data.GetChannelStride(kShaderChannelVertex);
    // Two floats take 8 bytes, three half floats 6 and four signed bytes 4, so the vertex is
    // packed into 18 bytes without padding.
    EXPECT_EQ(stride, 8u + 6u + 4u);
    const float xy[2][2] = {{1.5f, -2.0f}, {3.0f, 4.0f}};
    const uint16_t halves[2][3] = {{0x3C00, 0xBC00, 0x3800}, {0x0000, 0x4000, 0xC000}}; // 1 -1 0.5 / 0 2 -2
    // Signed bytes are read as fractions of 127: 127 becomes 1, -127 becomes -1 and 0 stays 0.
    const int8_t bytes[2][4] = {{127, 0, -127, 127}, {0, 127, 0, -127}};
    for (int v = 0; v < 2; ++v)
    {
        // Copied as bytes because an 18-byte stride puts the second vertex's floats off a
        // four-byte boundary.
        std::memcpy(data.GetChannelPointer(kShaderChannelVertex) + v * stride, xy[v], sizeof(xy[v]));
        std::memcpy(data.GetChannelPointer(kShaderChannelNormal) + v * stride, halves[v], sizeof(halves[v]));
        std::memcpy(data.GetChannelPointer(kShaderChannelTangent) + v * stride, bytes[v], sizeof(bytes[v]));
    }

    ConsoleCapture console;
    // Only x and y are stored, so the missing z is filled with 0.
    EXPECT_TRUE(SameVectors(Values(script->get_vertices()), {{1.5f, -2.0f, 0.0f}, {3.0f, 4.0f, 0.0f}}));
    EXPECT_TRUE(SameVectors(Values(script->get_normals()), {{1.0f, -1.0f, 0.5f}, {0.0f, 2.0f, -2.0f}}));
    Array<Vector4>* tangents = script->get_tangents();
    ASSERT_EQ(tangents->Length(), 2);
    // Scaled bytes are compared with a small tolerance, while zero and the half floats above are
    // expected to be exact.
    EXPECT_NEAR((*tangents)[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR((*tangents)[0].z, -1.0f, 1e-6f);
    EXPECT_NEAR((*tangents)[1].w, -1.0f, 1e-6f);
    EXPECT_EQ((*tangents)[1].x, 0.0f);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(MeshBindingTest, AChannelReachingOutsideItsVertexDataIsLoggedAndReadAsEmpty)
{
    OrvexEngine::Mesh* script = NewScriptMesh("damaged");
    Mesh* mesh = EngineMesh(script);
    script->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    script->set_normals(ArrayOf<Vector3>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    script->set_uv(ArrayOf<Vector2>({{0, 0}, {1, 0}, {0, 1}}));
    VertexData& data = mesh->GetSharedMeshDataForWrite().vertexData;
    // A reference into the live mesh, so the edits below take effect at once; the copy after it is
    // what the cases restore from.
    ChannelInfoLayout& layout = LayoutOf(data);
    const ChannelInfoLayout intact = layout;

    struct Damage
    {
        const char* what;
        int channel;
        std::function<void(ChannelInfo&)> damage;
        std::function<int32_t()> read;
    };
    // With float positions, normals and texture coordinates a vertex takes 12 + 12 + 8 = 32 bytes.
    // An offset of 250 lies wholly outside it, while 30 starts inside and ends at 38, so the check
    // must cover the end of the channel and not only its start.
    const Damage cases[] = {
        {"normals past the vertex", kShaderChannelNormal, [](ChannelInfo& c) { c.offset = 250; },
         [&] { return script->get_normals()->Length(); }},
        {"positions of an unknown format", kShaderChannelVertex, [](ChannelInfo& c) { c.format = 9; },
         [&] { return script->get_vertices()->Length(); }},
        {"positions in a stream that does not exist", kShaderChannelVertex, [](ChannelInfo& c) { c.stream = 6; },
         [&] { return script->get_vertices()->Length(); }},
        {"positions in an empty stream", kShaderChannelVertex, [](ChannelInfo& c) { c.stream = 3; },
         [&] { return script->get_vertices()->Length(); }},
        {"texture coordinates past the vertex", kShaderChannelTexCoord0, [](ChannelInfo& c) { c.offset = 30; },
         [&] { return script->get_uv()->Length(); }},
    };
    for (const Damage& c : cases)
    {
        // Restored before each case, so that only one channel is damaged at a time.
        layout = intact;
        c.damage(layout.channels[c.channel]);
        ConsoleCapture console;
        // The getter answers with an empty array rather than null, as it does for an absent
        // channel.
        EXPECT_EQ(c.read(), 0) << c.what;
        const std::vector<ConsoleCapture::Entry> entries = console.Entries();
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].type, kLogTypeError);
        EXPECT_NE(entries[0].text.find("reach outside its vertex data"), std::string::npos) << entries[0].text;
    }
    // With the layout restored the normals read normally again, so the damage was in the
    // description and not in the vertex bytes. It also leaves the mesh intact for tear-down.
    layout = intact;
    EXPECT_EQ(script->get_normals()->Length(), 3);
}

TEST_F(MeshBindingTest, AMeshFiltersMeshIsItsOwn)
{
    // The component names are a variable argument list, and nullptr ends it.
    GameObject* holder = CreateGameObjectWithComponents("Holder", "Transform", "MeshFilter", nullptr);
    auto* filter = static_cast<MeshFilter*>(holder->FindComponent(kClassIDMeshFilter));
    auto* scriptFilter = reinterpret_cast<OrvexEngine::MeshFilter*>(GetOrCreateScriptObjectOf(filter));
    ASSERT_NE(scriptFilter, nullptr);

    // No mesh: a new empty one named after the object, kept for next time.
    OrvexEngine::Mesh* own = scriptFilter->get_mesh();
    ASSERT_NE(own, nullptr);
    Mesh* ownMesh = EngineMesh(own);
    EXPECT_STREQ(ownMesh->GetName(), "Holder");
    // The new mesh is stored in the filter, so the second get_mesh returns the same object instead
    // of making another.
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), ownMesh->GetInstanceID());
    EXPECT_EQ(scriptFilter->get_mesh(), own);

    // A shared mesh with vertices: the filter gets a copy of its own.
    OrvexEngine::Mesh* shared = NewScriptMesh("Rock");
    shared->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    scriptFilter->set_mesh(shared);
    // Setting a mesh stores the shared one as it is; the copy is made only when a script asks for
    // the mesh through get_mesh.
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), shared->GetInstanceID());
    OrvexEngine::Mesh* copy = scriptFilter->get_mesh();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetInstanceID(), shared->GetInstanceID());
    EXPECT_STREQ(EngineMesh(copy)->GetName(), "Rock Instance");
    EXPECT_EQ(copy->get_vertexCount(), 3);
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), copy->GetInstanceID());
    // The filter now holds its own copy, so asking again must not make a copy of the copy.
    EXPECT_EQ(scriptFilter->get_mesh(), copy);

    scriptFilter->set_mesh(nullptr);
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), 0);
}

TEST_F(MeshBindingTest, ANullOrDestroyedTargetRaisesBeforeAnythingHappens)
{
    OrvexEngine::Mesh* dead = NewScriptMesh("gone");
    // Only the engine mesh is destroyed. The script object lives on with no engine pointer, which
    // is the state a script is left with after destroying a mesh it still refers to.
    DestroyObjectHighLevel(EngineMesh(dead));
    ASSERT_EQ(EngineMesh(dead), nullptr);
    const auto self = reinterpret_cast<ScriptingObjectPtr>(dead);
    // Some calls also pass a null argument, so the target has to be checked before the arguments
    // are looked at. The last three call the bindings directly, which allows a null target and a
    // dead object in place of a filter.
    const std::function<void()> calls[] = {
        [&] { dead->get_vertices(); },
        [&] { dead->set_vertices(nullptr); },
        [&] { dead->SetUVInternalOverload2(0, nullptr); },
        [&] { dead->GetIndices(0); },
        [&] { dead->get_vertexCount(); },
        [&] { dead->MarkDynamic(); },
        [&] { dead->ClearOverload2(); },
        [&] { Mesh_Get_Custom_PropColors32(nullptr); },
        [&] { MeshFilter_Get_Custom_PropMesh(self); },
        [&] { MeshFilter_Set_Custom_PropMesh(nullptr, self); },
    };
    ConsoleCapture console;
    for (const auto& call : calls)
        EXPECT_EQ(MessageRaisedBy<System::NullReferenceException>(call), "");
    // Raising is the only report; nothing may be logged on the way.
    EXPECT_EQ(console.Text(), "");
}
} // namespace
