/*
 * Checks that script textures and render textures reach the engine objects behind them and that
 * bad input raises or logs the exact expected text. Tests build a script object, run the
 * script-side call, then read the result from the engine object held in its cached pointer. The
 * first fixture installs a null device that hands out native handles, and undoes the global
 * device, active target and screen permission after each test. The second fixture adds a loopback
 * HTTP server, so images travel through a real download before they are decoded into textures.
 */
#include "Runtime/Zelkor/TextureBindings.h"

#include "Platform/Net/UrlConnection.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/Core/WWW.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <jpeglib.h>
#include <limits>
#include <string>
#include <zlib.h>

namespace
{
using OrvexEngine::RenderTextureFormat;
using OrvexEngine::RenderTextureReadWrite;
using OrvexEngine::TextureFormat;

// The null device, answering a native handle for every uploaded texture.
class HandleDevice : public GfxDeviceNull
{
public:
    // Texture ID 3 gives 0x5003, while zero and negative IDs give a null handle. Handles are
    // therefore predictable, and a made-up value such as 0x1234 cannot match an uploaded texture.
    intptr_t GetNativeTexturePointer(int textureID) override { return textureID > 0 ? 0x5000 + textureID : 0; }
};

// The bridge test with the texture classes registered and render textures
// usable on the null device.
class TextureBindingTest : public bridgetest::BridgeTest
{
protected:
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        // Texture comes first because the two classes after it derive from it; it is also the one
        // with its own initialize and cleanup callbacks.
        classes.push_back(ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass));
        classes.push_back(ClassOf<Texture2D>());
        classes.push_back(ClassOf<RenderTexture>());
    }
    void SetUp() override
    {
        // The device has to be in place before the render texture support and the bridge start,
        // since both may use it while setting up.
        SetGfxDevice(&device);
        support = std::make_unique<ScopedRenderTextureSupport>();
        BridgeTest::SetUp();
    }
    void TearDown() override
    {
        // The active target is global, so it is cleared while the render texture it may point to
        // still exists.
        RenderTexture::SetActive(nullptr);
        // One test turns this global permission off; restoring it here keeps later tests
        // independent of run order, even when that test stops early.
        SetScreenReadPermission(true);
        BridgeTest::TearDown();
        // Undoes SetUp in reverse: bridge, then support, then device. The device is a member of
        // the fixture, so the global pointer must be cleared before the fixture is destroyed.
        support.reset();
        SetGfxDevice(nullptr);
    }

    // The last constructor argument is false, so these textures have no mip levels. Tests that
    // need mips or linear storage call Internal_Create directly.
    static OrvexEngine::Texture2D* NewTexture(int width, int height, TextureFormat format = TextureFormat::RGBA32)
    {
        return zelkor::New<OrvexEngine::Texture2D>(width, height, format, false);
    }
    static Texture2D* EngineOf(OrvexEngine::Texture2D* texture)
    {
        // Gives null for a script object that no engine texture is bound to. The result dangles
        // once the engine texture is destroyed, so it is fetched again rather than kept.
        return static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(ToScripting(texture)));
    }

    HandleDevice device;
    std::unique_ptr<ScopedRenderTextureSupport> support;
};

// E stands before F so that a test can name another exception type while the callable's type is
// still deduced.
template <class E = OrvexEngine::OrvexException, class F> std::string RaisedBy(F&& call)
{
    return bridgetest::RaisedMessage<E>(std::forward<F>(call));
}

// Compared as a whole against the raised message, so any change of wording in the binding has to
// be repeated here.
const std::string kNotReadable = "Texture '' is not readable, the texture memory can not be accessed from scripts. You "
                                 "can make the texture readable in the Texture Import Settings.";
const std::string kInvalidParameters = "Failed to create texture because of invalid parameters.";

TEST_F(TextureBindingTest, DepthBitsMapToTheDepthFormats)
{
    auto* script =
        zelkor::New<OrvexEngine::RenderTexture>(64, 32, 0, RenderTextureFormat(0), RenderTextureReadWrite::Linear);
    auto* texture = static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(ToScripting(script)));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->GetCreatedFromScript());
    EXPECT_EQ(script->get_width(), 64);
    EXPECT_EQ(script->get_height(), 32);
    const struct
    {
        // The pairs sit on both sides of each step: 0 or less gives format 0, 1 to 16 give 1, and
        // from 17 on the result is 2.
        int bits, format;
    } cases[] = {{-8, 0}, {0, 0}, {1, 1}, {16, 1}, {17, 2}, {24, 2}, {32, 2}};
    for (const auto& c : cases)
    {
        // One texture is reused for the whole table. It has not been created yet, so its depth can
        // still change between cases.
        script->set_depth(c.bits);
        EXPECT_EQ(texture->GetDepthFormat(), c.format) << c.bits << " bits";
    }
}

TEST_F(TextureBindingTest, ACreatedRenderTextureRefusesANewWidth)
{
    auto* script =
        zelkor::New<OrvexEngine::RenderTexture>(64, 64, 24, RenderTextureFormat(0), RenderTextureReadWrite::Linear);
    auto* texture = static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(ToScripting(script)));
    script->set_width(128); // before creation: taken
    ASSERT_TRUE(texture->Create());
    ConsoleCapture console;
    // The refusal is a console message and not an exception, and the earlier width of 128 must
    // survive it.
    script->set_width(32);
    EXPECT_EQ(script->get_width(), 128);
    EXPECT_EQ(console.CountOf("Setting width of already created render texture is not supported!"), 1u);
}

TEST_F(TextureBindingTest, DefaultReadWriteIsSRGBExactlyInLinearSpace)
{
    // Builds a new texture on each call, because Default is turned into a concrete sRGB flag
    // according to the colour space at that moment.
    auto make = []
    {
        auto* script =
            zelkor::New<OrvexEngine::RenderTexture>(8, 8, 0, RenderTextureFormat(0), RenderTextureReadWrite::Default);
        return static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(ToScripting(script)))->GetSRGBReadWrite();
    };
    EXPECT_FALSE(make()) << "gamma space";
    {
        // Holds linear space for this block only. Default now gives sRGB, while the two explicit
        // modes below keep their own meaning whatever the colour space is.
        LinearColorSpace linear;
        EXPECT_TRUE(make());
        auto* linearRT =
            zelkor::New<OrvexEngine::RenderTexture>(8, 8, 0, RenderTextureFormat(0), RenderTextureReadWrite::Linear);
        EXPECT_FALSE(
            static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(ToScripting(linearRT)))->GetSRGBReadWrite());
        auto* sRGB =
            zelkor::New<OrvexEngine::RenderTexture>(8, 8, 0, RenderTextureFormat(0), RenderTextureReadWrite::sRGB);
        EXPECT_TRUE(static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(ToScripting(sRGB)))->GetSRGBReadWrite());
    }
}

TEST_F(TextureBindingTest, SetActiveNullSelectsTheBackBuffer)
{
    auto* script =
        zelkor::New<OrvexEngine::RenderTexture>(16, 16, 0, RenderTextureFormat(0), RenderTextureReadWrite::Linear);
    OrvexEngine::RenderTexture::set_active(script);
    // The engine side stores the engine object, so the comparison goes through the cached pointer
    // and not the script object.
    EXPECT_EQ(RenderTexture::GetActive(), ScriptingObjectGetCachedPtr(ToScripting(script)));
    OrvexEngine::RenderTexture::set_active(nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(TextureBindingTest, CreationBindsTheScriptTextureWithItsColorSpace)
{
    OrvexEngine::Texture2D* script = NewTexture(4, 2);
    Texture2D* texture = EngineOf(script);
    ASSERT_NE(texture, nullptr);
    // Checks the link in the other direction: asking the engine texture for its script object must
    // return the one that was constructed, not a second wrapper.
    EXPECT_EQ(GetOrCreateScriptObjectOf(texture), ToScripting(script));
    EXPECT_EQ(script->get_width(), 4);
    EXPECT_EQ(script->get_height(), 2);
    EXPECT_EQ(texture->GetStoredColorSpace(), 1) << "sRGB unless linear";
    EXPECT_FALSE(texture->HasMipMap());

    // Allocate gives a script object without running a constructor, so nothing is bound yet and
    // Internal_Create can be given the mip and linear flags directly.
    auto* linear = zelkor::Allocate<OrvexEngine::Texture2D>();
    OrvexEngine::Texture2D::Internal_Create(linear, 4, 4, TextureFormat::RGBA32, true, true, nullptr);
    EXPECT_EQ(EngineOf(linear)->GetStoredColorSpace(), 0);
    EXPECT_TRUE(EngineOf(linear)->HasMipMap());
}

TEST_F(TextureBindingTest, FailedCreationRaisesAndLeavesNoTexture)
{
    // Counts the live engine textures. Comparing the count before and after shows whether a failed
    // creation left a half-made texture behind, which the script object alone could not reveal.
    auto count = []
    {
        dynamic_array<Object*, alignof(Object*)> found;
        Object::FindObjectsOfType(Texture2D::kClassID, found, false);
        return found.size();
    };
    const size_t before = count();
    // One width is negative and one is too large; both must fail in the same way.
    for (int width : {-1, 20000})
    {
        auto* script = zelkor::Allocate<OrvexEngine::Texture2D>();
        ConsoleCapture quiet;
        EXPECT_EQ(RaisedBy(
                      [&] {
                          OrvexEngine::Texture2D::Internal_Create(script, width, 4, TextureFormat::RGBA32, false, false,
                                                                  nullptr);
                      }),
                  kInvalidParameters);
        // The script object stays unbound after the failure, so later calls on it cannot reach a
        // partly built texture.
        EXPECT_EQ(ScriptingObjectGetCachedPtr(ToScripting(script)), nullptr);
    }
    EXPECT_EQ(count(), before);

    // A bound script texture is not bound again; a null one raises.
    OrvexEngine::Texture2D* bound = NewTexture(2, 2);
    // Remembered so that the check after the refused second creation can tell that the 2 x 2
    // texture was kept and not swapped for a 4 x 4 one.
    Texture2D* first = EngineOf(bound);
    EXPECT_EQ(
        RaisedBy(
            [&]
            { OrvexEngine::Texture2D::Internal_Create(bound, 4, 4, TextureFormat::RGBA32, false, false, nullptr); }),
        kInvalidParameters);
    EXPECT_EQ(EngineOf(bound), first);
    EXPECT_EQ(
        RaisedBy<System::NullReferenceException>(
            [&]
            { OrvexEngine::Texture2D::Internal_Create(nullptr, 4, 4, TextureFormat::RGBA32, false, false, nullptr); }),
        "");
}

TEST_F(TextureBindingTest, OnlyANativeHandleTheDeviceMadeIsAdopted)
{
    // The handle 0x1234 lies outside what HandleDevice gives out, as its handles start at 0x5001,
    // so creation must fail and leave the script object unbound.
    auto* stranger = zelkor::Allocate<OrvexEngine::Texture2D>();
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      OrvexEngine::Texture2D::Internal_Create(stranger, 4, 4, TextureFormat::RGBA32, false, false,
                                                              reinterpret_cast<void*>(intptr_t(0x1234)));
                  }),
              kInvalidParameters);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(ToScripting(stranger)), nullptr);

    OrvexEngine::Texture2D* made = NewTexture(4, 4);
    made->Apply(false, false); // uploads: the device now holds it
    const int id = EngineOf(made)->GetTextureID();
    // A zero ID would turn into a null handle, and a null handle means ordinary creation, as in
    // the other tests. The adoption below would then succeed without testing anything.
    ASSERT_GT(id, 0);
    auto* adopter = zelkor::Allocate<OrvexEngine::Texture2D>();
    OrvexEngine::Texture2D::Internal_Create(adopter, 4, 4, TextureFormat::RGBA32, false, false,
                                            reinterpret_cast<void*>(device.GetNativeTexturePointer(id)));
    EXPECT_NE(EngineOf(adopter), nullptr);
}

// The second argument of Apply gives up the CPU copy of the pixels. Every later access that needs
// that copy must raise, and the change cannot be undone by another Apply.
TEST_F(TextureBindingTest, ApplyMakingTheTextureUnreadableBlocksPixelAccess)
{
    OrvexEngine::Texture2D* script = NewTexture(2, 2);
    script->SetPixel(0, 0, OrvexEngine::Color(1, 0, 0, 1));
    script->ApplyOverload2();
    EXPECT_TRUE(EngineOf(script)->IsReadable()) << "the overload keeps it readable";
    script->Apply(false, true);
    EXPECT_FALSE(EngineOf(script)->IsReadable());

    // Starts after the successful calls, so the final check covers just the refused ones.
    ConsoleCapture console;
    EXPECT_EQ(RaisedBy([&] { script->SetPixel(0, 0, OrvexEngine::Color(0, 1, 0, 1)); }), kNotReadable);
    EXPECT_EQ(RaisedBy([&] { script->GetPixelBilinear(0.5f, 0.5f); }), kNotReadable);
    EXPECT_EQ(RaisedBy([&] { script->ReadPixels(OrvexEngine::Rect(0, 0, 1, 1), 0, 0); }), kNotReadable);
    EXPECT_EQ(RaisedBy([&] { script->EncodeToPNG(); }), kNotReadable);
    // Even an Apply that asks to keep the texture readable is refused, because there are no pixels
    // left to upload.
    EXPECT_EQ(RaisedBy([&] { script->Apply(true, false); }), kNotReadable);
    EXPECT_EQ(console.Text(), "") << "raised, never logged";
}

// Red and blue sit at mirrored positions, (1, 0) and (0, 1), so swapped axes, a vertical flip or
// swapped colour channels would all show up.
TEST_F(TextureBindingTest, PixelsRoundTripThroughPNG)
{
    OrvexEngine::Texture2D* source = NewTexture(2, 2);
    source->SetPixel(1, 0, OrvexEngine::Color(1, 0, 0, 1));
    source->SetPixel(0, 1, OrvexEngine::Color(0, 0, 1, 1));
    System::Array<uint8_t>* png = source->EncodeToPNG();
    ASSERT_NE(png, nullptr);
    ASSERT_GT(png->Length(), 8);
    // 0x89 is the first byte of the PNG signature.
    EXPECT_EQ((*png)[0], 0x89);

    // Starts at 16 x 16 so that the 2 x 2 result proves that LoadImage takes its size from the
    // image and not from the texture.
    OrvexEngine::Texture2D* target = NewTexture(16, 16);
    EXPECT_TRUE(target->LoadImage(png));
    EXPECT_EQ(target->get_width(), 2);
    EXPECT_EQ(target->get_height(), 2);
    ColorRGBA32 pixels[4];
    ASSERT_TRUE(EngineOf(target)->GetPixels32(0, 0, 2, 2, 0, pixels));
    // Pixels are stored row by row, so (x, y) is at y * 2 + x: (1, 0) is index 1 and (0, 1) is
    // index 2.
    EXPECT_EQ(pixels[1], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(pixels[2], ColorRGBA32(0, 0, 255, 255));
}

// LoadImage returns true even for undecodable or null data. A caller can recognise the failure
// only by the 8 x 8 placeholder; the 4 x 4 start shows that the size really changed.
TEST_F(TextureBindingTest, BytesThatAreNoImageGiveThePlaceholder)
{
    OrvexEngine::Texture2D* texture = NewTexture(4, 4);
    auto* junk = System::Array<uint8_t>::New({1, 2, 3, 4, 5});
    EXPECT_TRUE(texture->LoadImage(junk));
    EXPECT_EQ(texture->get_width(), 8);
    EXPECT_EQ(texture->get_height(), 8);
    EXPECT_TRUE(texture->LoadImage(nullptr));
}

TEST_F(TextureBindingTest, ReadPixelsConvertsTheRectangleSafelyAndHonoursThePermission)
{
    OrvexEngine::Texture2D* texture = NewTexture(4, 4);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    {
        ConsoleCapture console;
        // -1e30 saturates to the lowest int rather than being undefined.
        texture->ReadPixels(OrvexEngine::Rect(kNaN, 0, -1e30f, 1), 0, 0);
        EXPECT_EQ(console.CountOf("Negative read pixels rectangle width|height"), 1u);
        // The source rectangle is valid here, but the destination x of 9 lies outside the 4 pixel
        // wide texture.
        texture->ReadPixels(OrvexEngine::Rect(0, 0, 1, 1), 9, 0);
        EXPECT_EQ(console.CountOf("Trying to read pixels out of bounds"), 1u);
    }
    // The same rectangle and a valid destination now raise, so the permission alone decides.
    // TearDown turns it on again.
    SetScreenReadPermission(false);
    EXPECT_EQ(RaisedBy<System::Security::SecurityException>(
                  [&] { texture->ReadPixels(OrvexEngine::Rect(0, 0, 1, 1), 0, 0); }),
              "Reading from the screen is not allowed when you have used a downloaded texture without proper "
              "crossdomain.xml authorization");
}

TEST_F(TextureBindingTest, TheBaseClassRefusesASizeAndDeadTexturesRaise)
{
    OrvexEngine::Texture2D* texture = NewTexture(4, 4);
    EXPECT_EQ(RaisedBy<System::Exception>([&] { texture->set_width(8); }), OrvexEngine::Texture::kNoResizeMessage);
    // Destroys just the engine texture. The script object lives on with nothing behind it, which
    // is the state the next two checks need.
    DestroyObjectByID(EngineOf(texture)->GetInstanceID());
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([&] { texture->get_width(); }), "");
    // A null image is accepted by a live texture, so this exception can come only from the missing
    // engine object.
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([&] { texture->LoadImage(nullptr); }), "");
}
} // namespace

namespace
{
// A 16 x 16 baseline JPEG of one colour.
std::string SolidJpeg(uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // Must be set before jpeg_create_compress, which may already report errors through it. The
    // standard handler ends the process on a fatal error, so no return codes are checked below.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself and may move it as it
    // grows. Both variables are valid only after jpeg_finish_compress, and the caller has to free
    // the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so the image fields have to be filled in first; the
    // quality is set afterwards or it would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves for all 16 scanlines, since the image has a single colour.
    uint8_t row[16 * 3];
    for (int x = 0; x < 16; ++x)
        row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
    for (int y = 0; y < 16; ++y)
    {
        JSAMPROW p = row;
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress releases the library's own memory but not the output buffer.
    free(buffer);
    return out;
}

// Adds a local server and a network mode limited to loopback, so the WWW tests do not depend on an
// outside network. The mode is global and is reset before the base fixture is torn down.
class WWWTextureTest : public TextureBindingTest
{
protected:
    void SetUp() override
    {
        TextureBindingTest::SetUp();
        SetNetworkMode(NetworkMode::kLoopback);
    }
    void TearDown() override
    {
        ResetNetworkMode();
        TextureBindingTest::TearDown();
    }
    // The route is registered before the request starts, since the server must know the path when
    // the request arrives. Returns a finished download unless the deadline passes first.
    OrvexEngine::WWW* Fetch(const std::string& path, const std::string& body)
    {
        server.Route(path, LoopbackRoute::Body(body));
        OrvexEngine::WWW* www = zelkor::New<OrvexEngine::WWW>(System::String::New(server.Url(path)));
        // Progress is made only while NetPump runs on this thread. The deadline ends the loop if
        // the download hangs, so a fault shows up as a failed check and not as an endless test.
        for (PumpDeadline guard; !www->get_isDone() && guard.Pending();)
            NetPump(5);
        // An ASSERT would not compile here, because it returns without a value from a function
        // that has to return one.
        EXPECT_TRUE(www->get_isDone());
        return www;
    }
    std::string RedPng()
    {
        OrvexEngine::Texture2D* red = NewTexture(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                red->SetPixel(x, y, OrvexEngine::Color(1, 0, 0, 1));
        System::Array<uint8_t>* png = red->EncodeToPNG();
        // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
        // string conversion would stop.
        return std::string(reinterpret_cast<const char*>(png->Data()), size_t(png->get_Length()));
    }
    // Judges by size alone, so an image served by these tests must not be 8 x 8 itself; RedPng and
    // SolidJpeg use 16 x 16.
    static bool IsPlaceholder(OrvexEngine::Texture2D* texture)
    {
        return texture != nullptr && texture->get_width() == 8 && texture->get_height() == 8;
    }
    LoopbackHttpServer server;
};

TEST_F(WWWTextureTest, AFinishedPngOrJpegDecodesAndTheNonReadableOneRefusesPixelReads)
{
    OrvexEngine::WWW* www = Fetch("/red.png", RedPng());
    OrvexEngine::Texture2D* texture = www->get_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_width(), 16);
    EXPECT_EQ(texture->get_height(), 16);
    // 0.5 / 16 is the centre of the first texel, where bilinear filtering takes that texel alone
    // and exact comparison is possible.
    const OrvexEngine::Color pixel = texture->GetPixelBilinear(0.5f / 16, 0.5f / 16);
    EXPECT_EQ(pixel.r, 1.0f);
    EXPECT_EQ(pixel.g, 0.0f);
    EXPECT_EQ(pixel.b, 0.0f);
    EXPECT_EQ(pixel.a, 1.0f);
    EXPECT_NE(www->get_texture(), texture) << "a new texture each call";

    OrvexEngine::Texture2D* sealed = www->get_textureNonReadable();
    EXPECT_EQ(sealed->get_width(), 16);
    // The same read that succeeded on the readable texture must raise here, so only the readable
    // flag differs.
    EXPECT_EQ(RaisedBy([&] { sealed->GetPixelBilinear(0.5f / 16, 0.5f / 16); }), kNotReadable);
    www->Dispose();

    OrvexEngine::WWW* jpeg = Fetch("/red.jpg", SolidJpeg(255, 0, 0));
    OrvexEngine::Texture2D* decoded = jpeg->get_texture();
    EXPECT_EQ(decoded->get_width(), 16);
    const OrvexEngine::Color near = decoded->GetPixelBilinear(0.5f / 16, 0.5f / 16);
    // JPEG is lossy, so the channels may be off by 0.02, about 5 steps of 255. The PNG above is
    // compared exactly.
    EXPECT_NEAR(near.r, 1.0f, 0.02f);
    EXPECT_NEAR(near.g, 0.0f, 0.02f);
    EXPECT_NEAR(near.b, 0.0f, 0.02f);
    jpeg->Dispose();
    // Dispose cuts the script object off from its download, and asking for a texture afterwards
    // raises instead of giving the placeholder.
    EXPECT_THROW(jpeg->get_texture(), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(WWWTextureTest, BeforeItFinishesTheTextureIsThePlaceholder)
{
    LoopbackRoute stall = LoopbackRoute::Body(RedPng());
    stall.stallAtEnd = true;
    // Works with stallAtEnd to keep the response from completing, so the request is still open
    // when the texture is asked for.
    stall.truncateBy = 10;
    server.Route("/slow.png", stall);
    OrvexEngine::WWW* www = zelkor::New<OrvexEngine::WWW>(System::String::New(server.Url("/slow.png")));
    ConsoleCapture console;
    EXPECT_FALSE(www->get_isDone());
    EXPECT_TRUE(IsPlaceholder(www->get_texture()));
    EXPECT_EQ(console.Text(), "") << "not finished is no fault";
    // The request is dropped before the server is released, and the short pumping rounds then let
    // both ends finish their remaining network work before the fixture is torn down.
    www->Dispose();
    server.Release();
    for (int i = 0; i < 50; ++i)
        NetPump(1);
}

TEST_F(WWWTextureTest, BodiesThatAreNoUsableImageGiveThePlaceholderAndOneMessage)
{
    std::string truncated = RedPng();
    truncated.resize(truncated.size() / 2);
    // A PNG signature and header chunk claiming 65,536 x 65,536 with no data.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\0\0\0\x01\0\0\x08\x06\0\0\0", 29);
    // A PNG chunk checksum covers the type and the data but not the length: it starts after 8
    // signature and 4 length bytes, at 12, and spans 4 + 13 = 17 bytes. With a correct checksum
    // the header is believable, so the claimed size itself must be handled; at 4 bytes a pixel it
    // would need 16 GiB.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    // PNG stores numbers with the highest byte first, so the shifts run 24, 16, 8, 0.
    for (int shift = 24; shift >= 0; shift -= 8)
        huge += char((crc >> shift) & 0xFF);
    struct Case
    {
        const char* path;
        std::string body;
    };
    for (const Case& c :
         {Case{"/text", "plain words, no image"}, Case{"/half.png", truncated}, Case{"/huge.png", huge}})
    {
        OrvexEngine::WWW* www = Fetch(c.path, c.body);
        // Created after the download has finished, so just the messages from decoding are counted:
        // exactly one for each bad body.
        ConsoleCapture console;
        EXPECT_TRUE(IsPlaceholder(www->get_texture())) << c.path;
        EXPECT_EQ(console.Entries().size(), 1u) << c.path << console.Text();
        www->Dispose();
    }
}
} // namespace
