// One GUI frame of 200 labels and 50 buttons (layout, repaint and one mouse
// event) beside drawing the same 250 cached text meshes and quads directly;
// AllocateControlId beside a vector push.
#include "Benchmarks/Runtime/Text/BenchmarkFont.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/RenderLoops/GUITexture.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/TextRenderingModule.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Labels take contents 0 to 199 and buttons 200 to 249; Pass and DirectFrame both rely on this
// split.
constexpr int kLabels = 200, kButtons = 50;

// Widens the text one char at a time, which is right only because the text is plain ASCII.
std::u16string Label(int index)
{
    std::string text = "Label number " + std::to_string(index);
    return std::u16string(text.begin(), text.end());
}

struct GUIFrameFixture
{
    GUIFrameFixture()
    {
        // The font member is built before this body runs, so its instance ID is ready for the
        // styles.
        CreateTextRenderingModule();
        style.font.instanceID = fonts.font->GetInstanceID();
        for (int i = 0; i < kLabels + kButtons; ++i)
        {
            GUIContent item;
            item.text = Label(i);
            contents.push_back(item);
        }
        texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
        texture->InitTexture(8, 8, kTexFormatRGBA32);
        // Every state gets the same background, so a button draws a texture whichever state it is
        // in.
        for (GUIStyleState& state : buttonStyle.states)
            state.background.instanceID = texture->GetInstanceID();
        buttonStyle.font = style.font;
        buttonStyle.padding = RectOffset{4, 4, 2, 2};
    }
    // The body runs before the members are destroyed, so the text module goes while the font it
    // used still exists.
    ~GUIFrameFixture() { DestroyTextRenderingModule(); }

    // Items wrap after 40 rows, 18 apart: index 45 lands in row 5 at y = 100, on top of index 5.
    // Since 200 is a multiple of 40, button i has the same rectangle here as item 200 + i in
    // DirectFrame.
    Rectf RectOf(int index) const { return Rectf(10, 10 + 18.0f * float(index % 40), 200, 16); }

    // Runs the whole GUI once for one event. The event is set before the clip and the behaviour
    // begin, as both work from it, and the two are closed in the opposite order.
    void Pass(int type, float mouseX, float mouseY)
    {
        IMGUIState& gui = GetIMGUIState();
        Event event;
        event.type = type;
        event.mousePosition = Vector2f(mouseX, mouseY);
        SetGUIEvent(gui, event);
        GUIClipBegin(gui.clip, *gui.currentEvent, 1);
        // The same ids object serves each pass of the fixture, so controls asked for in the same
        // order can be matched from one pass to the next.
        BeginBehaviourGUI(gui, &ids);
        for (int i = 0; i < kLabels; ++i)
        {
            // Sizes are asked for in layout passes alone, so the other events don't pay for
            // measuring text.
            if (type == kGUILayout)
                benchmark::DoNotOptimize(CalcSize(style, contents[size_t(i)]));
            DoLabel(RectOf(i), contents[size_t(i)], style);
        }
        for (int i = 0; i < kButtons; ++i)
        {
            if (type == kGUILayout)
                benchmark::DoNotOptimize(CalcSize(buttonStyle, contents[size_t(kLabels + i)]));
            benchmark::DoNotOptimize(DoButton(RectOf(i), contents[size_t(kLabels + i)], buttonStyle));
        }
        EndBehaviourGUI(gui);
        GUIClipEnd(gui.clip, *gui.currentEvent);
    }

    // A layout pass goes ahead of each of the two events. The point (50, 50) lies in row 2, y 46
    // to 62, so the mouse event hits the rectangles of buttons 2 and 42.
    void GUIFrame()
    {
        Pass(kGUILayout, 0, 0);
        Pass(kGUIMouseDown, 50, 50);
        Pass(kGUILayout, 0, 0);
        Pass(kGUIRepaint, 50, 50);
    }

    // Asks for the mesh of each of the 250 texts and draws a quad for the last 50, with no events,
    // clips or control IDs in the way.
    void DirectFrame()
    {
        TextRendering::ITextRendering* text = GetTextRenderingInterface();
        for (int i = 0; i < kLabels + kButtons; ++i)
        {
            const std::u16string& label = contents[size_t(i)].text;
            CachedTextMesh* mesh =
                text->GetCachedTextMesh(reinterpret_cast<const uint16_t*>(label.data()), int(label.size()), fonts.font,
                                        0, 3, 0, 16, 1, true, true, ColorRGBA32(0, 0, 0, 255), 1, 0, 0);
            benchmark::DoNotOptimize(mesh);
            if (i >= kLabels)
                DrawGUITexture(RectOf(i), texture, 0, 0, 0, 0, 0xffffffffu, nullptr);
        }
    }

    BenchmarkFont fonts;
    GUIStyle style, buttonStyle;
    std::vector<GUIContent> contents;
    Texture2D* texture = nullptr;
    BehaviourControlIDs ids;
};

void BM_GUIFrameBesideDirectDraws(benchmark::State& state)
{
    GUIFrameFixture fixture;
    // One untimed frame of each side fills the text caches, so the loop measures frames that reuse
    // them.
    fixture.GUIFrame();
    fixture.DirectFrame();
    double guiSeconds = 0, directSeconds = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        fixture.GUIFrame();
        const auto middle = Clock::now();
        fixture.DirectFrame();
        const auto end = Clock::now();
        guiSeconds += std::chrono::duration<double>(middle - start).count();
        directSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = double(state.iterations());
    state.counters["gui_ms"] = guiSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["gui_vs_direct"] = directSeconds > 0 ? guiSeconds / directSeconds : 0.0;
}
BENCHMARK(BM_GUIFrameBesideDirectDraws);

// Both sides handle 250 entries with the same hints, i & 7, which repeat 0 to 7: entry 8 has hint
// 0 again.
void BM_AllocateControlIdBesideVectorPush(benchmark::State& state)
{
    IMGUIState& gui = GetIMGUIState();
    Event layout;
    layout.type = kGUILayout;
    SetGUIEvent(gui, layout);
    BehaviourControlIDs ids;
    std::vector<ControlIDEntry> reference;
    constexpr int kPerPass = 250;
    double idSeconds = 0, pushSeconds = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        // Begin and end are inside the span, so id_vs_push includes their share spread over 250
        // IDs.
        BeginBehaviourGUI(gui, &ids);
        for (int i = 0; i < kPerPass; ++i)
            benchmark::DoNotOptimize(AllocateControlId(gui, i & 7));
        EndBehaviourGUI(gui);
        const auto middle = Clock::now();
        // Clearing keeps the capacity, so after the first pass the pushes no longer allocate.
        reference.clear();
        for (int i = 0; i < kPerPass; ++i)
            reference.push_back(ControlIDEntry{i & 7, i});
        benchmark::DoNotOptimize(reference.data());
        const auto end = Clock::now();
        idSeconds += std::chrono::duration<double>(middle - start).count();
        pushSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["id_vs_push"] = pushSeconds > 0 ? idSeconds / pushSeconds : 0.0;
}
BENCHMARK(BM_AllocateControlIdBesideVectorPush);
} // namespace
