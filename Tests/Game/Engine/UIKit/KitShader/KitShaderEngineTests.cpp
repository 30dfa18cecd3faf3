// The UI kit's shaders on the OpenGL ES 3 device, headless (the software
// rasteriser): the game's shader sources (Content/game/shaders/,
// assets/uikit.assets.json, popups.assets.json and textclip.assets.json) compiled with the
// kit_shader fixture, found by name, built for the device, chosen by draw
// calls under clipping panels, and clipped quads drawn and read back.
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/OpenGLES/GlslTextGLES.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;
using api::Vector2;
using api::Vector3;
using Quenmoor::UIDrawCall;
using Quenmoor::UIPanel;

// Screen width and height in pixels. The camera is set up for one unit per pixel from the same
// number, so quad and clip sizes in these tests can be read as pixels.
constexpr int kSide = 64;
// Per channel: the rasteriser's rounding may move a value by one or two.
constexpr int kTolerance = 3;

// Paths relative to the game's content folder, used unchanged as keys in the compiled tree. Nine
// of the entries are shaders and the rest are asset lists; the reference compiler test skips the
// lists and expects exactly nine shaders, so its count has to follow a change here.
const char* const kKitSources[] = {
    "assets/uikit.assets.json",      "shaders/UIKit-Tinted.shader",   "shaders/UIKit-Tinted-1.shader",
    "shaders/UIKit-Tinted-2.shader", "shaders/UIKit-Tinted-3.shader", "shaders/UIKit-Tinted-MaskClip.shader",
    "assets/popups.assets.json",     "shaders/UIKit-Text.shader",     "shaders/UIKit-Text-1.shader",
    "assets/textclip.assets.json",   "shaders/UIKit-Text-2.shader",   "shaders/UIKit-Text-3.shader"};

// Asks the engine's own object conversion instead of comparing the pointer with null. TearDown
// uses it to pass over objects that a test has already destroyed.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error, so callers that need the content have to check for that.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The fixture's tree with the game's kit shader sources, compiled and
// started as compiledengine::Start does.
void StartWithKitShaders(compiledengine::Engine& engine, const char* program, TimeSinceStartupSource clock)
{
    // The ASSERT macros in this function return from it alone, not from its caller. SetUpTestSuite
    // therefore has to look for a fatal failure before it goes on.
    engine.dataRoot = new TemporaryDataRoot;
    // mkdtemp replaces the six X characters in the buffer it is given, so the template has to be a
    // writable string and holds the real folder name afterwards.
    std::string made = (fs::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    engine.root = made;
    // Static, so the array handed to the engine stays valid after this function returns.
    static const char* argv[1];
    argv[0] = program;
    RuntimeInitialize();
    RegisterEngineSubsystems(engine.root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();

    ContentFiles sources;
    std::string error;
    // The fixture's tree is read first and the game's sources are added to the same map
    // afterwards, so a game file replaces a fixture file with the same path.
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "kit_shader").string(), sources, &error)) << error;
    for (const char* path : kKitSources)
    {
        sources[path] = ReadFile(fs::path(ORVEX_GAME_CONTENT) / path);
        // ReadFile reports a missing file as an empty string; stopping here names the path,
        // instead of leaving an empty source for the compiler.
        ASSERT_FALSE(sources[path].empty()) << path;
    }
    // The tree is compiled into engine.output and then written to the Data folder. That folder has
    // to exist with its content before it becomes the current directory.
    ASSERT_TRUE(CompileContent(sources, {}, engine.output, &error)) << error;
    engine.data = engine.root / "Data";
    ASSERT_TRUE(WriteContentFolder(engine.output, engine.data.string(), &error)) << error;
    SetCurrentDirectory(engine.data.string());
    // The redirect is registered under the lower-case form of the built-in path. The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    for (char& c : builtIn)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    GetPersistentManager()->SetPathRedirect(builtIn, (engine.data / "orvex default resources").string());
    // From here the engine's time comes from the caller's function. The suite passes one that
    // returns s_Now, so time moves when a test runs a frame and not with the wall clock.
    SetTimeSinceStartupSource(clock);
}

// One captured frame, RGB, top row first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // Three bytes per pixel with red first: for a width of 64, pixel (32, 32) starts at (32 * 64 +
    // 32) * 3 = 6240. There is no range check, so x and y must lie inside the picture. Red alone
    // is enough because the tests draw white on black.
    int Red(int x, int y) const { return rgb[size_t((y * width + x) * 3)]; }
};

bool ReadPicture(const std::string& path, Picture& picture)
{
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format must be chosen before the buffer is sized, because PNG_IMAGE_SIZE works from it:
    // three bytes per pixel for RGB.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows from the top down, which is the layout Red
    // counts on.
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// One engine and one graphics device serve the whole suite, so the clock and the frame number are
// static and run on from test to test. What a test creates is its own and goes in TearDown.
class KitShaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Holds back the console output of the start; its text is shown if the player can't be
        // started.
        ConsoleCapture quiet;
        StartWithKitShaders(s_Engine, "test_game_uikit_shader_engine", [] { return s_Now; });
        // Leaves s_Started false after a failed start, so the tests stop in SetUp instead of
        // running on a half-built engine.
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kSide, kSide)) << quiet.Text();
        // Without multisampling a pixel is not an average over several samples, so a column can be
        // compared with one computed alpha. The settings object may be absent, hence the check.
        if (QualitySettings* quality = GetQualitySettingsIfExists())
            quality->GetCurrentLevel().antiAliasing = 0;
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        // Capture has to be open before Frame asks for a picture. The folder lies under the
        // suite's temporary root.
        ASSERT_TRUE(OpenFrameCapture((s_Engine.root / "frames").string()));
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        // Set last, so it is true only if every step above succeeded.
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        // Goes down in the reverse of the start: the game's statics first, while device and engine
        // still exist, then the device, then the engine.
        ConsoleCapture quiet;
        Quenmoor::ResetGameStatics();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DestroyPlayerGraphicsDevice();
        compiledengine::Stop(s_Engine);
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        // Takes out and drops log entries left from the start or from an earlier test, so a test
        // that reads the log sees its own lines.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        // Draw calls hold a pointer to their panel, so they are released before the loop destroys
        // the panels.
        UIDrawCall::ReleaseEverything();
        for (api::GameObject* object : m_Made)
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
        m_Made.clear();
    }
    // Steps the clock by a sixtieth of a second, runs the player loop once and captures the
    // result. The returned number is what CapturedFramePath takes; it isn't reset between tests,
    // so a picture never overwrites an earlier one.
    static int Frame()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        ++s_Frame;
        EXPECT_TRUE(CaptureFrame(s_Frame));
        return s_Frame;
    }
    // A soft-clipping panel, nested in parent when one is given.
    UIPanel* ClippingPanel(Vector2 size, Vector2 softness, UIPanel* parent = nullptr)
    {
        // A nested panel hangs below its parent and is destroyed along with it, so just the
        // outermost one is noted in m_Made.
        auto* object = zelkor::New<api::GameObject>(ZSTR("Panel"));
        if (parent)
            object->get_transform()->SetParent(parent->get_transform(), false);
        else
            m_Made.push_back(object);
        auto* panel = object->AddComponent<UIPanel>();
        panel->clipping = Quenmoor::UIClipMode::SoftEdge;
        // The region is a centre followed by a full size, so a width of 40 clips at 20 on either
        // side of the panel's middle.
        panel->set_baseClipRegion(api::Vector4(0, 0, size.x, size.y));
        panel->set_softEdge(softness);
        // A panel finds its outer panel at its first use, a frame away; the
        // draw calls here are filled at once.
        panel->outerPanel = parent;
        return panel;
    }
    // One white quad from -half to half in the panel's space, uploaded under
    // the kit's default shader or with the given source material.
    static UIDrawCall* Quad(UIPanel* panel, float half, api::Material* material = nullptr,
                            api::Texture* texture = nullptr)
    {
        // Without a material the call falls back to the kit's default shader. Which clipped
        // variant it ends up with depends on the chain of outer panels, so that chain has to be in
        // place before the upload.
        UIDrawCall* call = UIDrawCall::Acquire(panel, material, texture, nullptr);
        call->panel = panel;
        // The corners go around the outline, not row by row. Position, texture coordinate and
        // colour are added together so that the three lists stay equally long. All texture
        // coordinates are 0, so a texture passed in has to be uniform to give a meaningful
        // picture.
        for (const Vector2 corner :
             {Vector2(-half, -half), Vector2(-half, half), Vector2(half, half), Vector2(half, -half)})
        {
            call->positions->Add(Vector3(corner.x, corner.y, 0));
            call->texCoords->Add(Vector2(0, 0));
            call->colours->Add(api::Color32(255, 255, 255, 255));
        }
        call->Upload(1);
        return call;
    }
    static std::string ShaderName(api::Material* material)
    {
        // A missing material or shader gives an empty name, so the comparison in the test fails
        // with readable text instead of following a null pointer.
        return Alive(material) && Alive(material->get_shader()) ? material->get_shader()->get_name()->ToUtf8() : "";
    }

    // An orthographic camera one unit per pixel over a black background.
    void Viewer()
    {
        auto* viewer = zelkor::New<api::GameObject>(ZSTR("Kit camera"));
        m_Made.push_back(viewer);
        // The quads lie at z = 0, ten units in front of the camera and so between the clip planes
        // at 0.3 and 100.
        viewer->get_transform()->set_position(Vector3(0, 0, -10));
        auto* camera = viewer->AddComponent<api::Camera>();
        camera->set_orthographic(true);
        // The orthographic size is half the visible height: 32 shows 64 units over 64 pixels,
        // which gives the one-to-one scale.
        camera->set_orthographicSize(kSide / 2.0f);
        camera->set_clearFlags(api::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(api::Color(0, 0, 0, 1));
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(100.0f);
    }

    // Root objects to destroy after the test. Materials and textures don't go in here; a test that
    // makes them destroys them itself.
    std::vector<api::GameObject*> m_Made;

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
    static inline int s_Frame = 0;
};

// Level 1 is not drawn here: each stage of both levels goes through the
// reference compiler as the device extracts it.
TEST_F(KitShaderTest, EveryStageOfBothLevelsPassesTheReferenceCompiler)
{
    // Numbers the stage files so that none is written twice, and doubles as the total compared at
    // the end.
    int checked = 0;
    for (const char* path : kKitSources)
    {
        const std::string text = ReadFile(fs::path(ORVEX_GAME_CONTENT) / path);
        if (fs::path(path).extension() != ".shader")
            continue;
        Shading::ShaderErrors errors;
        // Parsed for the null renderer, so this check works on the shader text and doesn't depend
        // on the running device.
        const std::unique_ptr<Shading::ParserShader> parsed =
            Shading::ParseShaderText(text.data(), text.size(), kGfxRendererNull, errors);
        ASSERT_NE(parsed, nullptr) << path;
        for (const auto& subShader : parsed->subShaders)
            for (const auto& base : subShader->passes)
            {
                // The cast below is valid for normal passes only, so other kinds have to be
                // skipped before it.
                if (base->kind != Shading::kParserNormalPass)
                    continue;
                for (const auto& program : static_cast<const Shading::ParserPass&>(*base).programs)
                    for (size_t p = 0; program && p < program->subPrograms.size(); ++p)
                    {
                        const auto& subProgram = program->subPrograms[p];
                        const std::string& source = subProgram->source;
                        // The sources start with a marker that tells the levels apart: seven
                        // characters for "!!GLES3", six for the other. The marker isn't GLSL and
                        // has to be cut off before compiling.
                        const bool level2 = source.rfind("!!GLES3", 0) == 0;
                        const std::string body = source.substr(level2 ? 7 : 6);
                        if (body.find_first_not_of(" \n\t") == std::string::npos)
                            continue; // the fragment slot: the vertex text holds both stages
                        const GlslStageSources stages = SplitGlslStages(body);
                        for (int stage : {1, 2})
                        {
                            // Index 1 is the vertex stage and index 2 the fragment stage, matching
                            // the file endings chosen below.
                            std::string code = stages.stages[stage];
                            // GLSL ES 1.00 has no default float precision in fragment shaders, so
                            // the level 1 fragment text needs one before the reference compiler
                            // accepts it.
                            if (!level2 && stage == 2)
                                code = InsertDefaultPrecision(code, true);
                            // Added after the precision step because the version line must come
                            // first in the text.
                            if (!level2)
                                code = "#version 100\n" + code;
                            // glslangValidator picks the stage from the file ending, so .vert and
                            // .frag must match the text inside.
                            const fs::path file = s_Engine.root / ("stage" + std::to_string(checked++) +
                                                                   (stage == 1 ? ".vert" : ".frag"));
                            // The stream is a temporary that closes at the end of the statement,
                            // so the text is on disk before the command reads it.
                            std::ofstream(file) << code;
                            // glslangValidator has to be on the PATH; if it isn't, the shell's
                            // exit status is not zero either and the stage fails. The compiler's
                            // messages stay in the .log file beside the source.
                            const std::string command =
                                "glslangValidator " + file.string() + " > " + file.string() + ".log 2>&1";
                            EXPECT_EQ(std::system(command.c_str()), 0) << path << "\n" << code;
                        }
                    }
            }
    }
    // 9 * 2 * 2 = 36. Without this count, a shader whose programs were all skipped by the
    // conditions above would pass unnoticed.
    EXPECT_EQ(checked, 9 * 2 * 2) << "nine shaders, two levels, two stages";
}

TEST_F(KitShaderTest, EveryKitShaderIsFoundByNameAndBuildsForTheDevice)
{
    for (const char* name : {"UIKit/Tinted", "Hidden/UIKit/Tinted 1", "Hidden/UIKit/Tinted 2", "Hidden/UIKit/Tinted 3",
                             "Hidden/UIKit/Tinted (MaskClip)", "UIKit/Text", "Hidden/UIKit/Text 1",
                             "Hidden/UIKit/Text 2", "Hidden/UIKit/Text 3"})
    {
        api::Shader* shader = api::Shader::Find(System::String::New(name));
        ASSERT_TRUE(Alive(shader)) << name;
        // Being found says nothing about compiling, so support on the device is asked separately.
        // The system log is added to the message because that is where a build error would show.
        EXPECT_TRUE(shader->get_isSupported()) << name << testing::PrintToString(DravikPlugins::TakeSystemLogEntries());
    }
    // The counterpart to the loop: a name that doesn't exist must give no shader, otherwise the
    // finds above would prove nothing.
    EXPECT_FALSE(Alive(api::Shader::Find(ZSTR("Hidden/UIKit/Tinted 4"))));
    // The mask variant reads its mask texture and one clip rectangle.
    auto* masked = zelkor::New<api::Material>(api::Shader::Find(ZSTR("Hidden/UIKit/Tinted (MaskClip)")));
    EXPECT_TRUE(masked->HasPropertyByName(ZSTR("_ClipMask")));
    EXPECT_TRUE(masked->HasPropertyByName(ZSTR("_ClipRect0")));
    EXPECT_FALSE(masked->HasPropertyByName(ZSTR("_ClipParams0")));
    api::Object::DestroyImmediate(masked, false);
}

TEST_F(KitShaderTest, ADrawCallTakesTheVariantForItsClipDepthWithItsClipValues)
{
    // The expected shader name changes with the number of clipping panels around the call; depth 0
    // stands for a panel that doesn't clip at all.
    const struct
    {
        int depth;
        const char* shader;
    } cases[] = {
        {0, "UIKit/Tinted"}, {1, "Hidden/UIKit/Tinted 1"}, {2, "Hidden/UIKit/Tinted 2"}, {3, "Hidden/UIKit/Tinted 3"}};
    for (const auto& c : cases)
    {
        UIPanel* panel = ClippingPanel(Vector2(100, 100), Vector2(0, 0));
        panel->clipping = c.depth > 0 ? Quenmoor::UIClipMode::SoftEdge : Quenmoor::UIClipMode::None;
        // The first panel already counts as one level, so the loop starts at 1: for depth 3 it
        // adds two more, each inside the last, and the quad goes into the innermost.
        for (int level = 1; level < c.depth; ++level)
            panel = ClippingPanel(Vector2(100, 100), Vector2(0, 0), panel);
        UIDrawCall* call = Quad(panel, 10);
        EXPECT_EQ(call->clipDepth, c.depth);
        api::Material* own = call->get_ownMaterial();
        EXPECT_EQ(ShaderName(own), c.shader) << c.depth;
        EXPECT_FALSE(call->legacyClipShader);
        // Runs to level 3, one beyond the deepest index in use, so missing properties are checked
        // too. At depth 2, levels 0 and 1 must exist while 2 and 3 must not.
        for (int level = 0; level < 4; ++level)
        {
            const std::string rect = "_ClipRect" + std::to_string(level);
            const std::string params = "_ClipParams" + std::to_string(level);
            EXPECT_EQ(own->HasPropertyByName(System::String::New(rect.c_str())), level < c.depth) << c.shader << rect;
            EXPECT_EQ(own->HasPropertyByName(System::String::New(params.c_str())), level < c.depth)
                << c.shader << params;
        }
        // Lets go of this depth's draw call before the next depth builds its own panels.
        UIDrawCall::ReleaseEverything();
    }
    // A fallback to an unclipped shader would be reported in the system log, so that message must
    // not have appeared for any depth.
    EXPECT_EQ(testing::PrintToString(DravikPlugins::TakeSystemLogEntries()).find("no clipped variant"),
              std::string::npos);
}

// Clip half width 20 with softness 8: full alpha within 12 of the centre,
// fading to nothing at 20, none beyond; the clip's height cuts nothing of
// the quad.
TEST_F(KitShaderTest, ASoftClippedQuadFadesOutAcrossItsClipEdge)
{
    Viewer();
    UIPanel* panel = ClippingPanel(Vector2(40, kSide), Vector2(8, 0));
    UIDrawCall* call = Quad(panel, 30);
    Frame();
    EXPECT_EQ(ShaderName(call->get_ownMaterial()), "Hidden/UIKit/Tinted 1");
    Picture picture;
    ASSERT_TRUE(ReadPicture(CapturedFramePath(Frame()), picture));
    // These sizes are asserted, not just expected, because Red indexes the buffer without a range
    // check.
    ASSERT_EQ(picture.width, kSide);
    ASSERT_EQ(picture.height, kSide);
    const int row = kSide / 2;
    for (int column = 0; column < kSide; ++column)
    {
        // Pixel centres lie half a unit off the whole numbers. Column 44 is at 12.5, so its alpha
        // is (20 - 12.5) / 8 = 0.9375 and its red about 239; column 51 is at 19.5 and comes to
        // about 16.
        const float x = float(column) - kSide / 2.0f + 0.5f;
        const float alpha = std::fabs(x) >= 30.0f ? 0.0f : std::clamp((20.0f - std::fabs(x)) / 8.0f, 0.0f, 1.0f);
        EXPECT_NEAR(picture.Red(column, row), 255.0f * alpha, kTolerance) << "column " << column;
    }
    // Rows near the top and bottom lie inside the clip's height.
    EXPECT_NEAR(picture.Red(kSide / 2, 3), 255, kTolerance);
    // Rows 3 and 60 both have their centre 28.5 from the middle, inside the quad's 30 and the
    // clip's 32.
    EXPECT_NEAR(picture.Red(kSide / 2, kSide - 4), 255, kTolerance);
}

// A label's glyphs are an alpha-only texture, whose colour samples black:
// two clipping panels deep it must still draw its vertex colour, cut by
// both panels (the outer one narrow, the inner one low).
TEST_F(KitShaderTest, ALabelTwoClippingPanelsDeepDrawsItsColourInsideBothClips)
{
    Viewer();
    // All sixteen texels get full alpha, so whatever point the quad samples, the result depends on
    // the vertex colour and the clips alone.
    auto* glyphs = zelkor::New<api::Texture2D>(4, 4, api::TextureFormat::Alpha8, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            glyphs->SetPixel(x, y, api::Color(1, 1, 1, 1));
    glyphs->ApplyOverload2();
    auto* font = zelkor::New<api::Material>(api::Shader::Find(ZSTR("UIKit/Text")));
    font->set_mainTexture(glyphs);

    // Each panel cuts one axis and leaves the other at full screen size, so a dark pixel off one
    // axis can be traced to one panel.
    UIPanel* outer = ClippingPanel(Vector2(40, kSide), Vector2(0, 0));
    UIPanel* inner = ClippingPanel(Vector2(kSide, 40), Vector2(0, 0), outer);
    UIDrawCall* call = Quad(inner, 30, font, glyphs);
    Frame();
    EXPECT_EQ(call->clipDepth, 2);
    EXPECT_EQ(ShaderName(call->get_ownMaterial()), "Hidden/UIKit/Text 2");
    Picture picture;
    ASSERT_TRUE(ReadPicture(CapturedFramePath(Frame()), picture));
    const int mid = kSide / 2;
    // Pixel mid + 25 lies 25.5 from the middle: beyond the clip at 20 but still inside the quad's
    // half size of 30. Black there therefore comes from the clip and not from the quad ending.
    EXPECT_NEAR(picture.Red(mid, mid), 255, kTolerance) << "inside both clips";
    EXPECT_NEAR(picture.Red(mid + 25, mid), 0, kTolerance) << "beyond the outer panel's width";
    EXPECT_NEAR(picture.Red(mid, mid + 25), 0, kTolerance) << "beyond the inner panel's height";
    EXPECT_NEAR(picture.Red(mid + 25, mid + 25), 0, kTolerance);
    // Neither object is in m_Made, so TearDown wouldn't destroy them. The material goes before the
    // texture it uses.
    api::Object::DestroyImmediate(font, false);
    api::Object::DestroyImmediate(glyphs, false);
}

} // namespace
