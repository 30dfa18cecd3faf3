// The canvas wrappers' own work (will-render listeners) and the vertex
// stream conversions over their real natives.
#include "ScriptingAPI/Canvas/Canvas.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace OrvexEngine;
// Shortens the script list type, which the conversions take for every stream.
template <class T> using List = System::Collections::Generic::List<T>;

// The listeners hang on a static field of `Canvas`, so they are dropped after each test or they
// would run in the next one.
class CanvasWrapperTest : public ::testing::Test
{
protected:
    void TearDown() override { Canvas::willRenderCanvases = nullptr; }
};

// Script objects without their engine objects.
template <class T> T* Bare()
{
    return reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
}

// Derives the channels from one number in different ways, so a swapped stream shows up. For i = 2
// the position is (2, 4, 6), the normal (0, 0, -2), red is 2, and the two UV sets are (2, -2) and
// (-2, 2).
UIVertex Vertex(float i)
{
    return UIVertex{Vector3(i, 2 * i, 3 * i), Vector3(0, 0, -i), Color32(uint8_t(i), 1, 2, 3), Vector2(i, -i),
                    Vector2(-i, i), Vector4(i, i, i, 1)};
}

// Compares bytes, which is stricter than comparing floats: 0 and -0 count as different. A round
// trip must therefore preserve every bit.
bool SameVertex(const UIVertex& a, const UIVertex& b)
{
    return std::memcmp(&a, &b, sizeof(UIVertex)) == 0;
}

// Holds a fresh, empty list for each vertex channel plus the indices, so every test starts with
// its own set.
struct Streams
{
    List<Vector3>* positions = zelkor::New<List<Vector3>>();
    List<Color32>* colors = zelkor::New<List<Color32>>();
    List<Vector2>* uv0 = zelkor::New<List<Vector2>>();
    List<Vector2>* uv1 = zelkor::New<List<Vector2>>();
    List<Vector3>* normals = zelkor::New<List<Vector3>>();
    List<Vector4>* tangents = zelkor::New<List<Vector4>>();
    List<int32_t>* indices = zelkor::New<List<int32_t>>();
};

TEST_F(CanvasWrapperTest, WillRenderRunsItsListenersInOrder)
{
    // Sent with no listener set: this must simply do nothing.
    Canvas::SendWillRenderCanvases();
    // Static because the listeners are converted to plain function pointers and cannot capture a
    // local. It is cleared in case the test runs more than once in a process.
    static std::string s_Calls;
    s_Calls.clear();
    Canvas::AddWillRenderListener(Canvas::WillRenderCanvases::Bind(+[]() { s_Calls += "a"; }));
    // Kept in a variable because the same delegate is needed again to remove it.
    Canvas::WillRenderCanvases* b = Canvas::WillRenderCanvases::Bind(+[]() { s_Calls += "b"; });
    Canvas::AddWillRenderListener(b);
    // Both listeners run here and add "ab". After `b` is removed, the next send adds only "a",
    // giving "aba".
    Canvas::NotifyCanvasesWillRender();
    Canvas::RemoveWillRenderListener(b);
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ("aba", s_Calls);
}

TEST_F(CanvasWrapperTest, SplittingFillsEveryStreamAndTheTrivialIndices)
{
    List<UIVertex>* vertices = zelkor::New<List<UIVertex>>();
    // Counts from 1 so that the values differ from a zero-filled element, which would otherwise
    // pass unnoticed.
    for (int i = 1; i <= 3; ++i)
        vertices->Add(Vertex(float(i)));
    Streams s;
    CanvasRenderer::SplitUIVertexStreams(vertices, s.positions, s.colors, s.uv0, s.uv1, s.normals, s.tangents,
                                         s.indices);
    ASSERT_EQ(3, s.positions->get_Count());
    EXPECT_EQ(3, s.colors->get_Count());
    EXPECT_EQ(3, s.uv0->get_Count());
    EXPECT_EQ(3, s.uv1->get_Count());
    EXPECT_EQ(3, s.normals->get_Count());
    EXPECT_EQ(3, s.tangents->get_Count());
    // Element 1 comes from the vertex made with 2, so its position is (2, 4, 6). The other checks
    // pick different elements and channels in the same way.
    EXPECT_EQ(Vector3(2, 4, 6), (*s.positions)[1]);
    EXPECT_EQ(Vector3(0, 0, -3), (*s.normals)[2]);
    EXPECT_EQ(2, (*s.colors)[1].r);
    EXPECT_EQ(Vector2(-1, 1), (*s.uv1)[0]);
    ASSERT_EQ(3, s.indices->get_Count());
    // Each vertex gets its own position as its index, here 0, 1, 2, so rebuilding through them
    // restores the original order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, (*s.indices)[i]);

    // And back through the trivial indices.
    List<UIVertex>* rebuilt = zelkor::New<List<UIVertex>>();
    CanvasRenderer::CreateUIVertexStream(rebuilt, s.positions, s.colors, s.uv0, s.uv1, s.normals, s.tangents,
                                         s.indices);
    ASSERT_EQ(3, rebuilt->get_Count());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameVertex((*vertices)[i], (*rebuilt)[i])) << i;
}

TEST_F(CanvasWrapperTest, SplittingNothingEmptiesTheStreamsAndBumpsTheirVersions)
{
    Streams s;
    // Positions starts with an element to remove while tangents starts empty, so both cases are
    // covered.
    s.positions->Add(Vector3(1, 1, 1));
    const int32_t before = s.positions->get_Version();
    const int32_t tangentsBefore = s.tangents->get_Version();
    CanvasRenderer::AppendUIVertexStreams(zelkor::New<List<UIVertex>>(), s.positions, s.colors, s.uv0, s.uv1,
                                          s.normals, s.tangents);
    EXPECT_EQ(0, s.positions->get_Count());
    EXPECT_EQ(0, s.tangents->get_Count());
    // The version goes up by exactly one, even for the list that was already empty.
    EXPECT_EQ(before + 1, s.positions->get_Version());
    EXPECT_EQ(tangentsBefore + 1, s.tangents->get_Version());
}

TEST_F(CanvasWrapperTest, AnOutputWithALargerArrayKeepsIt)
{
    List<UIVertex>* vertices = zelkor::New<List<UIVertex>>();
    for (int i = 0; i < 4; ++i)
        vertices->Add(Vertex(float(i)));
    Streams s;
    CanvasRenderer::SplitUIVertexStreams(vertices, s.positions, s.colors, s.uv0, s.uv1, s.normals, s.tangents,
                                         s.indices);
    // Room for 100 but only 4 vertices arrive: the count becomes 4 and the capacity stays 100, so
    // the larger array is not swapped for a smaller one.
    List<UIVertex>* output = zelkor::New<List<UIVertex>>(int32_t(100));
    CanvasRenderer::CreateUIVertexStream(output, s.positions, s.colors, s.uv0, s.uv1, s.normals, s.tangents,
                                         s.indices);
    EXPECT_EQ(4, output->get_Count());
    EXPECT_EQ(100, output->get_Capacity());
}

TEST_F(CanvasWrapperTest, AnIndexOutsideAChannelIsRefusedBeforeAnythingIsWritten)
{
    List<UIVertex>* vertices = zelkor::New<List<UIVertex>>();
    for (int i = 0; i < 3; ++i)
        vertices->Add(Vertex(float(i)));
    Streams s;
    CanvasRenderer::SplitUIVertexStreams(vertices, s.positions, s.colors, s.uv0, s.uv1, s.normals, s.tangents,
                                         s.indices);
    // One channel shorter than the others.
    s.tangents->RemoveAt(2);
    // The output starts with a known vertex, so that any write before the refusal can be seen.
    List<UIVertex>* output = zelkor::New<List<UIVertex>>();
    output->Add(Vertex(9));
    // With tangents cut to two entries, 2 is valid for the other channels but not for that one, 3
    // is past the end of them all, and -1 is below the range.
    for (const int32_t bad : {2, 3, -1})
    {
        s.indices->Clear();
        // A good index comes first, so a conversion that checked and wrote one vertex at a time
        // would already have changed the output by the time it met the bad one.
        s.indices->Add(0);
        s.indices->Add(bad);
        try
        {
            CanvasRenderer::CreateUIVertexStream(output, s.positions, s.colors, s.uv0, s.uv1, s.normals, s.tangents,
                                                 s.indices);
            // Reached only if the call returns normally, which would mean the bad index was
            // accepted.
            ADD_FAILURE() << bad;
        }
        catch (const zelkor::Thrown<System::ArgumentException>& thrown)
        {
            // The message must name the offending index, for example "Index 2", and the full text
            // is printed if it does not.
            EXPECT_NE(std::string::npos,
                      thrown.Exception()->get_Message()->ToUtf8().find("Index " + std::to_string(bad)))
                << thrown.Exception()->get_Message()->ToUtf8();
        }
        ASSERT_EQ(1, output->get_Count());
        EXPECT_TRUE(SameVertex(Vertex(9), (*output)[0]));
    }
}

TEST_F(CanvasWrapperTest, ListsOfTheWrongKindOrNullAreRefused)
{
    Streams s;
    List<UIVertex>* vertices = zelkor::New<List<UIVertex>>();
    // A colour list is passed where positions belong. The compiler accepts it, so the kind has to
    // be checked at run time. The vertex list is empty, which shows that the refusal does not
    // depend on having data to convert.
    EXPECT_THROW(CanvasRenderer::SplitUIVertexStreamsInternal(vertices, s.colors, s.colors, s.uv0, s.uv1, s.normals,
                                                              s.tangents),
                 zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(CanvasRenderer::SplitIndiciesStreamsInternal(vertices, nullptr),
                 zelkor::Thrown<System::ArgumentException>);
}
} // namespace
