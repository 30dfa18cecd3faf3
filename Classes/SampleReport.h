#pragma once
// The headless player's line for each virtual second: the frame clock and
// what each piece of the sample data's demo scene did (Tools/SampleData/Demo/
// names them). A piece the data lacks shows "-".
#include <cstdint>
#include <string>

// Every live object.
int CountLiveObjects();

// The loader describes a data file that did not open only when asked: this
// asks for the file of every asset the loaded scenes' preload lists name
// but that did not load, and logs each description once as an error.
void LogPreloadFilesThatDidNotOpen();

class SampleReport
{
public:
    // "Second 2: frame 120, time 1.987 s, 42 objects, fixed steps 50, body y
    // 1.000, body2D y 1.015, audio 96000 frames, clip x 2, script 120 updates
    // 1 resumes, textures 7 uploaded, particles 10": the frame clock, the live objects, the
    // fixed steps of the second just ended (the script's FixedUpdate calls),
    // the bodies' heights, the frames the audio output mixed, the animated x
    // (every digit), the script's Update calls and coroutine resumptions,
    // the textures the (null) graphics device holds, the live particles of
    // the playing systems.
    std::string Line(int second);
    // "textures 7 uploaded": what the (null) graphics device holds (the six
    // built-in textures among them); the shell also reports it after the
    // first frame.
    static std::string TexturesOnDevice();
    // The loaded scene is the sample's demo (its counter script is there):
    // the lines on the demo's own pieces are said only then, so the game's
    // data, which has none of them, reads no "missing" for them.
    static bool DemoSceneLoaded();
    // The sample font: its texture size, records and rebuilds.
    static std::string SampleFontState();
    // "Material SampleMaterial on Hidden/InternalErrorShader: 1 pass, set
    // once": the demo's material as loaded and woken (its shader, the passes
    // of its active subshader); its first pass is set on the device once.
    // "Material SampleMaterial: missing" when the data has none.
    static std::string SampleMaterial();
    // "Render settings: fog mode 0, ambient probe 0.212 0.227 0.259": the
    // scene's render settings as loaded into their slot (the effective fog
    // mode and the constant terms of the working ambient probe); "Render
    // settings: missing" when the scene has none.
    static std::string SceneRenderSettings();
    // "Clip Slide: muscle clip, average duration 1 s": whether the demo's
    // clip loaded with its muscle clip and what that says of its length;
    // "Clip Slide: no muscle clip" or "Clip Slide: missing" otherwise.
    static std::string SampleClip();
    // "Avatar SampleAvatar: generic, 3 nodes named Root Body Tail": the
    // demo's avatar as loaded, its nodes' names looked up in its name table
    // by their name IDs ("?" for an ID the table lacks); "Avatar
    // SampleAvatar: no block" or "Avatar SampleAvatar: missing" otherwise.
    static std::string SampleAvatar();
    // "Camera Main Camera: 1 renderer visible, drew 1 opaque and 0
    // transparent render objects": what the demo's camera culls of the
    // renderer scene (the falling body's cube), culled once more here, and
    // what its last render drew.
    static std::string SampleCamera();
    // "draws 16: triangles indexed 36@0x1, ...": the last presented frame's
    // draws as the device kept them (the null device made with buffers, the
    // Metal device from its command journal); empty when it keeps none.
    static std::string FrameDraws();

    // The sample's network run (--net-server, --net-connect): after frame 1
    // the network manager starts ("server: listening on port N"); the
    // server then reports its first player ("server: 1 player connected,
    // index 1"), the client its handshake ("client: connected, player ID
    // 1"); each frame keeps 1/60 s of real time so two processes meet.
    static void NetworkFrame(int frame);
    // A server's run goes on past its frames until its player has come and
    // gone (at most 30 s of real time).
    static bool NetworkHoldsRun();

private:
    int32_t m_FixedUpdatesBefore = 0;
};
