// Display lists: recorded once, run at their end, replayed with the values
// of the sheet and the built-in table at each call, on the render thread's
// stream or on this thread.
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Tests/Runtime/GraphicsDevices/Threaded/ThreadedTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
FastPropertyName Name(const char* name)
{
    FastPropertyName property;
    property.index = GetFastPropertyNameID(name);
    return property;
}

// Makes a client over the recording device. Threaded, its commands wait in the stream until
// RunRecorded; otherwise they reach the device during the call, and the tests skip RunRecorded.
GfxDeviceClient* MakeClient(bool threaded)
{
    RegisterStreamRecordingFactory();
    auto* client = static_cast<GfxDeviceClient*>(
        CreateGfxDevice(kRecordingRenderer, threaded ? kGfxCreateThreaded | kGfxCreateNoRenderThread : 0));
    // Drops whatever creation logged, so tests can compare the whole call list with the calls they
    // made.
    static_cast<StreamRecordingDevice*>(client->GetRealDevice())->calls.clear();
    return client;
}
StreamRecordingDevice& DeviceOf(GfxDeviceClient* client)
{
    return *static_cast<StreamRecordingDevice*>(client->GetRealDevice());
}
// Publishes and runs the given number of recorded commands.
void RunRecorded(GfxDeviceClient* client, int commands)
{
    // RunNextCommand steps into a list that is called, so the count includes the commands inside
    // the list and its end. A list holding one barrier takes three steps: call, barrier, end.
    client->GetCommandStream().WriteSubmitData();
    for (int i = 0; i < commands; ++i)
        client->GetWorker()->RunNextCommand();
}

class DisplayListTest : public ::testing::Test
{
protected:
    // Makes the client the target of SetShaders and the global device as well. A list's Call names
    // no client, so this also decides where a replay goes.
    void Use(GfxDeviceClient* client)
    {
        current = client;
        SetGfxDevice(client);
    }
    void TearDown() override
    {
        // Cleared first, so that the global pointer does not refer to a deleted client.
        SetGfxDevice(nullptr);
        for (GfxDeviceClient* client : clients)
            DeleteGfxDeviceClient(client);
    }
    // The fixture keeps each client until TearDown. A test that makes one per loop pass must not
    // delete it itself.
    GfxDeviceClient* Make(bool threaded)
    {
        clients.push_back(MakeClient(threaded));
        Use(clients.back());
        return clients.back();
    }
    // Eight vectors of stage 1: 128 bytes of values.
    void SetShaders(const std::vector<float>& values)
    {
        // Static, so the set is built once and still exists when recorded commands run later. The
        // local bytes are gone by then, and tests that run commands later rely on the client
        // holding the values itself.
        static GpuProgramParameters parameters = []
        {
            GpuProgramParameters p;
            // Vector i occupies 16 bytes from byte i * 16, so the patch offsets 16, 32, 48 and 112
            // in the tests fall on the starts of vectors 1, 2, 3 and 7.
            for (int i = 0; i < 8; ++i)
                p.AddVectorParam(i, 0, 4, ("_DLVector" + std::to_string(i)).c_str(), -1, nullptr);
            return p;
        }();
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &parameters};
        std::vector<uint8_t> bytes(size_t(parameters.GetValuesSize()), 0);
        // Values that are not given stay 0, and surplus ones are cut off at the size of the block.
        // An empty vector skips the copy, as its data pointer may be null.
        if (!values.empty())
            std::memcpy(bytes.data(), values.data(), std::min(bytes.size(), values.size() * 4));
        const uint8_t* blocks[kShaderStageCount] = {nullptr, bytes.data()};
        current->SetShadersThreadable(programs, params, blocks);
    }

    std::vector<GfxDeviceClient*> clients;
    GfxDeviceClient* current = nullptr;
};
} // namespace

TEST_F(DisplayListTest, AListWithoutPatchesSendsOnlyItsCallAndStaysUntilItsReplayRan)
{
    GfxDeviceClient* client = Make(true);
    client->BeginRecording();
    EXPECT_TRUE(client->IsRecordingDisplayList());
    client->BlendBarrier();
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    ASSERT_NE(list, nullptr);
    // The run at the end: 10109, the list, then the next command.
    client->SetWireframe(true);
    // Room for the call's command word, its pointer and the next command word. With 8-byte
    // pointers that is 1 + 2 + 1 = 4 words, and the next command is words[3]. The barrier went
    // into the list and so does not appear here.
    uint32_t words[4];
    std::memcpy(words, client->GetCommandStream().GetBuffer(), sizeof(words));
    EXPECT_EQ(words[0], uint32_t(kGfxCmd_CallDisplayList));
    EXPECT_EQ(words[1 + sizeof(void*) / 4], uint32_t(kGfxCmd_SetWireframe));
    // One reference belongs to this test and one to the call still waiting in the stream. Running
    // the list to its end drops the second.
    EXPECT_EQ(list->GetRefCount(), 2);
    RunRecorded(client, 4); // call, barrier, end, wireframe
    EXPECT_EQ(DeviceOf(client).blendBarriers, 1);
    EXPECT_EQ(list->GetRefCount(), 1);

    // Released by its owner right after a call: alive until the replay.
    list->Call(nullptr);
    // The count goes from 2 to 1, and the waiting call now holds the last reference. The list must
    // not be touched after the run below, which gives that reference up.
    list->Release();
    RunRecorded(client, 3);
    EXPECT_EQ(DeviceOf(client).blendBarriers, 2);
    // Depth 0 means that the worker has left the list and reads the client's own stream again.
    EXPECT_EQ(client->GetWorker()->GetReplayDepth(), 0);
}

TEST_F(DisplayListTest, PatchesTakeTheSheetsValuesAndTheBuiltInTableAtEachReplay)
{
    for (bool threaded : {true, false})
    {
        GfxDeviceClient* client = Make(threaded);
        const FastPropertyName color = Name("_DLColor");
        const FastPropertyName scale = Name("_DLScale");
        // A built-in vector's ID; the sheet has a value under it too.
        FastPropertyName builtin;
        // The low bits select the slot, here vectors[7] in the built-in table.
        builtin.index = FastPropertyName::kBuiltinVectorBase | 7;
        Shading::PropertySheet sheet;
        sheet.SetFloat(scale, 2.0f);
        sheet.SetVector(color, Vector4f(3, 4, 5, 6));
        // A decoy: if the sheet were asked before the built-in table, -1 would show up in place of
        // 70 to 73.
        sheet.SetVector(builtin, Vector4f(-1, -1, -1, -1));
        client->GetBuiltinParamValues().vectors[7] = Vector4f(70, 71, 72, 73);

        client->BeginRecording();
        SetShaders({});
        // A patch starts with the value's offset in the sheet, or -1 if it must be looked up by
        // name, then the name ID, then the byte in the block to write to. The colour patch tries
        // the offset, the others the name.
        const int32_t colorOffset = sheet.FindOffset(color, Shading::kPropertyVector);
        ASSERT_TRUE(client->AddDisplayListPatch(1, kPatchFloat, {-1, scale.index, 0, 0, 0}));
        ASSERT_TRUE(client->AddDisplayListPatch(1, kPatchVector, {colorOffset, color.index, 16, 0, 0}));
        ASSERT_TRUE(client->AddDisplayListPatch(1, kPatchVector, {-1, builtin.index, 32, 0, 0}));
        // A matrix takes 64 bytes, from 48 to 112, and the vector after it takes 112 to 128, the
        // exact end of the block. Neither name is in the sheet, so the matrix becomes identity and
        // the vector zero.
        ASSERT_TRUE(client->AddDisplayListPatch(1, kPatchMatrix, {-1, Name("_DLAbsent").index, 48, 0, 0}));
        ASSERT_TRUE(client->AddDisplayListPatch(1, kPatchVector, {-1, Name("_DLAbsentToo").index, 112, 0, 0}));
        GfxDisplayList* list = nullptr;
        // Recorded values under the patches are overwritten.
        ASSERT_TRUE(client->EndRecording(&list, &sheet));
        // Changed after the list has been recorded, so the two runs must differ in this vector and
        // in nothing else.
        sheet.SetVector(color, Vector4f(8, 9, 10, 11));
        list->Call(&sheet);
        // Two runs of three steps each: the call, the shaders and the end of the list.
        if (threaded)
            RunRecorded(client, 6);
        // All 32 floats of the block: the scale and three untouched zeros, the colour, built-in
        // vector 7, the identity matrix and the zero vector.
        const std::string first = "SetShaders 2 0 0 0 3 4 5 6 70 71 72 73 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0";
        EXPECT_EQ(DeviceOf(client).calls,
                  (std::vector<std::string>{first, "SetShaders 2 0 0 0 8 9 10 11 70 71 72 73 1 0 0 0 0 1 0 0 0 0 1 0 "
                                                   "0 0 0 1 0 0 0 0"}))
            << threaded;
        list->Release();
    }
}

// A sheet changed since the recording may be shorter than the noted
// offset: its value is then found by name, never read past the sheet.
TEST_F(DisplayListTest, ANotedOffsetPastTheSheetsValuesFallsBackToTheName)
{
    GfxDeviceClient* client = Make(false);
    const FastPropertyName color = Name("_DLShrunkColor");
    Shading::PropertySheet recorded;
    // Six fillers of 16 bytes come before the colour and push its offset to at least 96.
    for (int i = 0; i < 6; ++i)
        recorded.SetVector(Name(("_DLFiller" + std::to_string(i)).c_str()), Vector4f(0, 0, 0, 0));
    recorded.SetVector(color, Vector4f(1, 2, 3, 4));
    const int32_t offset = recorded.FindOffset(color, Shading::kPropertyVector);
    // Guards the premise of the test: the shorter sheet holds a single vector of 16 bytes, so an
    // offset of 96 or more lies well past its values.
    ASSERT_GE(offset, 96);
    client->BeginRecording();
    SetShaders({});
    ASSERT_TRUE(client->AddDisplayListPatch(1, kPatchVector, {offset, color.index, 0, 0, 0}));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, &recorded));
    Shading::PropertySheet shorter;
    shorter.SetVector(color, Vector4f(5, 6, 7, 8));
    list->Call(&shorter);
    // One call from the run at the end of the recording and one from the replay. In the checks
    // below, rfind with position 0 tests whether the text starts with the given values.
    ASSERT_EQ(DeviceOf(client).calls.size(), 2u);
    EXPECT_EQ(DeviceOf(client).calls[0].rfind("SetShaders 1 2 3 4 0", 0), 0u);
    EXPECT_EQ(DeviceOf(client).calls[1].rfind("SetShaders 5 6 7 8 0", 0), 0u);
    list->Release();
}

TEST_F(DisplayListTest, InvalidRecordingsRunOnceAndYieldNoList)
{
    struct Case
    {
        const char* what;
        bool threaded;
    };
    // An upload spoils a recording in both modes; the patch case is run on a threaded client only.
    for (const Case& c : {Case{"upload", true}, Case{"upload", false}, Case{"patch past its block", true}})
    {
        GfxDeviceClient* client = Make(c.threaded);
        StreamRecordingDevice& device = DeviceOf(client);
        client->BeginRecording();
        // Above half the ring, still inline inside a list.
        std::vector<uint8_t> data(5000000, 0x77);
        // The upload describes 1000 * 1250 pixels of 4 bytes, which is exactly the 5000000 bytes
        // of data.
        if (std::string(c.what) == "upload")
            client->UploadTexture2D(12, 2, data.data(), int(data.size()), 1000, 1250, 4, 1, 0, 0, 0);
        else
        {
            SetShaders({});
            // The matrix would run from byte 100 to 164, past the 128 bytes of the block. The
            // patch is refused, and the refusal also makes EndRecording fail below.
            EXPECT_FALSE(client->AddDisplayListPatch(1, kPatchMatrix, {-1, 5, 100, 0, 0}));
        }
        client->BlendBarrier();
        // A non-null start value shows that EndRecording itself writes null on failure. The
        // pointer is only compared, never followed.
        GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&device);
        EXPECT_FALSE(client->EndRecording(&list, nullptr)) << c.what;
        EXPECT_EQ(list, nullptr);
        // Call, upload or shaders, barrier, end: a failed recording is still carried out once, as
        // a list, so its drawing is not lost.
        if (c.threaded)
            RunRecorded(client, 4);
        EXPECT_EQ(device.blendBarriers, 1) << c.what << c.threaded;
        if (std::string(c.what) == "upload")
        {
            EXPECT_EQ(device.uploaded, data);
        }
    }
}

// Recorded on a client that is not threaded and replayed on a threaded
// one, and the other way round: the same device calls.
TEST_F(DisplayListTest, ListsReplayAlikeThreadedOrNot)
{
    for (bool recordThreaded : {false, true})
    {
        GfxDeviceClient* recorder = Make(recordThreaded);
        // Made without Use, so the recorder stays current and SetShaders below goes to it. It is
        // added to clients by hand so that TearDown deletes it.
        GfxDeviceClient* replayer = MakeClient(!recordThreaded);
        clients.push_back(replayer);
        Shading::PropertySheet sheet;
        const FastPropertyName color = Name("_DLAlike");
        sheet.SetVector(color, Vector4f(4, 3, 2, 1));
        recorder->BeginRecording();
        recorder->SetViewport(RectInt{1, 2, 3, 4});
        // Fills only the first vector with 9. The patch at byte 16 fills the second one from the
        // sheet, which gives 9 9 9 9 4 3 2 1 at the start of the block.
        SetShaders({9, 9, 9, 9});
        recorder->AddDisplayListPatch(1, kPatchVector, {-1, color.index, 16, 0, 0});
        recorder->BlendBarrier();
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(recorder->EndRecording(&list, &sheet));
        // The recorder runs the list once at its end, in five steps: call, viewport, shaders,
        // barrier and end. Its call log is what the replay is compared with.
        if (recordThreaded)
            RunRecorded(recorder, 5);
        // From here on the list's Call goes to the other client, which never saw the recording.
        Use(replayer);
        list->Call(&sheet);
        if (!recordThreaded)
            RunRecorded(replayer, 5);
        EXPECT_EQ(DeviceOf(replayer).calls, DeviceOf(recorder).calls) << recordThreaded;
        // The viewport is not part of the call log, whose first entry is the SetShaders line, so
        // it is checked on the device.
        EXPECT_EQ(DeviceOf(replayer).viewport.width, 3);
        EXPECT_EQ(DeviceOf(replayer).blendBarriers, 1);
        ASSERT_FALSE(DeviceOf(replayer).calls.empty());
        EXPECT_EQ(DeviceOf(replayer).calls[0].rfind("SetShaders 9 9 9 9 4 3 2 1", 0), 0u);
        list->Release();
        Use(recorder);
    }
}

// The parameter set notes where its values came from while a list is
// recorded; a replay then draws the sheet's and the table's values of the
// moment, and a value only the global properties had spoils the list.
TEST_F(DisplayListTest, TheValuesPreparedWhileRecordingArePatchedAtEachReplay)
{
    Shading::InstallPropertyLookups();
    if (GetShaderPassContext() == nullptr)
        CreateShaderPassContext();
    // A built-in vector (the table's slot 9) and a material colour, sorted
    // by name ID in the block.
    FastPropertyName builtin;
    builtin.index = FastPropertyName::kBuiltinVectorBase | 9;
    const FastPropertyName color = Name("_DLNotedColor");
    const FastPropertyName global = Name("_DLNotedGlobal");
    for (bool threaded : {false, true})
    {
        GfxDeviceClient* client = Make(threaded);
        // PrepareValues therefore gets null notes in ordinary drawing; record below asks for them
        // only after BeginRecording.
        EXPECT_EQ(client->GetDisplayListPatchNotes(1), nullptr) << "nothing is noted outside a recording";
        GpuProgramParameters params;
        params.AddVectorParam(0, kShaderParamFloat, 4, "_DLNotedColor", -1, nullptr);
        params.AddVectorParam(1, kShaderParamFloat, 4, builtin.GetName(), -1, nullptr);
        // Fixes the order of the values in the block, so it comes before the size is asked for and
        // values are written.
        params.Prepare();
        Shading::PropertySheet sheet;
        sheet.SetVector(color, Vector4f(1, 0, 0, 1));
        client->GetBuiltinParamValues().vectors[9] = Vector4f(5, 5, 5, 5);

        // Does one whole recording and returns whether it gave a list. The notes are taken between
        // BeginRecording and SetShadersThreadable, so that they belong to the block set right
        // after them.
        const auto record = [&](const GpuProgramParameters& set, GfxDisplayList** list)
        {
            client->BeginRecording();
            std::vector<uint8_t> values(size_t(set.GetValuesSize()));
            set.PrepareValues(&sheet, GetShaderPassContext(), values.data(), values.data(), nullptr, nullptr,
                              client->GetDisplayListPatchNotes(1));
            GpuProgram* programs[kShaderStageCount] = {};
            const GpuProgramParameters* sets[kShaderStageCount] = {nullptr, &set};
            const uint8_t* blocks[kShaderStageCount] = {nullptr, values.data()};
            client->SetShadersThreadable(programs, sets, blocks);
            return client->EndRecording(list, &sheet);
        };
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(record(params, &list)) << threaded;
        ASSERT_NE(list, nullptr);
        // One patch for each parameter. The built-in vector and the sheet's colour are of the same
        // kind, although a replay fetches them from different places.
        EXPECT_EQ(static_cast<ThreadedDisplayList*>(list)->GetPatchCount(kPatchVector), 2u);

        sheet.SetVector(color, Vector4f(0, 1, 0, 1));
        client->GetBuiltinParamValues().vectors[9] = Vector4f(6, 6, 6, 6);
        list->Call(&sheet);
        if (threaded)
            RunRecorded(client, 6);
        // Name IDs are handed out at run time, so the test works out the expected order of the two
        // vectors instead of assuming one.
        const bool colorFirst = color.index < builtin.index;
        const std::string red = colorFirst ? "SetShaders 1 0 0 1 5 5 5 5" : "SetShaders 5 5 5 5 1 0 0 1";
        const std::string green = colorFirst ? "SetShaders 0 1 0 1 6 6 6 6" : "SetShaders 6 6 6 6 0 1 0 1";
        EXPECT_EQ(DeviceOf(client).calls, (std::vector<std::string>{red, green})) << threaded;
        list->Release();

        // A value from the global properties: run once, no list.
        GpuProgramParameters withGlobal;
        withGlobal.AddVectorParam(0, kShaderParamFloat, 4, "_DLNotedGlobal", -1, nullptr);
        withGlobal.Prepare();
        // The sheet has no value under this name, so PrepareValues finds it only here. A replay
        // refreshes values from the sheet and the built-in table, so a list could not keep this
        // one current.
        GetShaderPassContext()->properties.SetVector(global, Vector4f(3, 3, 3, 3));
        DeviceOf(client).calls.clear();
        GfxDisplayList* spoiled = nullptr;
        EXPECT_FALSE(record(withGlobal, &spoiled)) << threaded;
        EXPECT_EQ(spoiled, nullptr);
        // Call, shaders and end: the values still reach the device once, although no list is
        // handed back.
        if (threaded)
            RunRecorded(client, 3);
        EXPECT_EQ(DeviceOf(client).calls, (std::vector<std::string>{"SetShaders 3 3 3 3"})) << threaded;
    }
}
