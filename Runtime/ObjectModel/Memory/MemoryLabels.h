/*
 * Gives each built-in memory label a fixed integer, which the memory manager uses directly as an
 * index into its label table to find the allocator that serves a request. Custom labels continue
 * the same number line: a custom label is 115 plus its slot, so slot 0 is label 115 and slot 511
 * is label 626. Several labels can share one allocator, and memory can still be released under a
 * different label, because the manager then looks for the owner.
 */
#pragma once

// Memory labels say what memory is for. Labels 0 to 114 are built in;
// 115 to 626 are custom labels, valid once an allocator sits in their slot.
using MemoryLabel = int;

// One past the last built-in label, 114. The manager checks a label against it before indexing its
// table, so adding a built-in label means raising this count with it.
constexpr int kMemLabelCount = 115;
// Must stay equal to kMemLabelCount: a lower value would send custom labels to the built-in table,
// whose range is tested first.
constexpr MemoryLabel kMemFirstCustomLabel = 115;
// Doubles as the end mark of the manager's chain of free slots, whose links run from 0 to 511.
constexpr int kMemCustomLabelCount = 512;

// Also the label of last resort: unknown labels, and temporary requests that the temporary
// allocator turns down, are served from here.
constexpr MemoryLabel kMemDefault = 0;
constexpr MemoryLabel kMemPermanent = 1;
// Global new and delete both pass this label, so a release normally finds its allocator at the
// first try.
constexpr MemoryLabel kMemNewDelete = 2;
constexpr MemoryLabel kMemMallocFree = 3;
constexpr MemoryLabel kMemThread = 4;
constexpr MemoryLabel kMemPVS = 5;
constexpr MemoryLabel kMemManager = 6;
// Labels 7 to 11 and 13 share the graphics allocator; label 12 in between stays with the default
// one.
constexpr MemoryLabel kMemDynamicGeometry = 7;
constexpr MemoryLabel kMemVertexData = 8;
constexpr MemoryLabel kMemImmediateGeometry = 9;
constexpr MemoryLabel kMemGeometry = 10;
constexpr MemoryLabel kMemBatchedGeometry = 11;
constexpr MemoryLabel kMemParticles = 12;
constexpr MemoryLabel kMemTexture = 13;
constexpr MemoryLabel kMemShader = 14;
constexpr MemoryLabel kMemTextureCache = 15;
constexpr MemoryLabel kMemGfxDevice = 16;
constexpr MemoryLabel kMemGfxThread = 17;
constexpr MemoryLabel kMemAnimation = 18;
constexpr MemoryLabel kMemAudio = 19;
constexpr MemoryLabel kMemAudioData = 20;
constexpr MemoryLabel kMemAudioProcessing = 21;
constexpr MemoryLabel kMemAudioTemp = 22;
constexpr MemoryLabel kMemFMOD = 23;
constexpr MemoryLabel kMemFMODStream = 24;
constexpr MemoryLabel kMemFMODSample = 25;
constexpr MemoryLabel kMemFMODExtraDSP = 26;
constexpr MemoryLabel kMemFont = 27;
constexpr MemoryLabel kMemPhysics = 28;
constexpr MemoryLabel kMemPhysics2D = 29;
constexpr MemoryLabel kMemSerialization = 30;
constexpr MemoryLabel kMemInput = 31;
constexpr MemoryLabel kMemIO = 32;
constexpr MemoryLabel kMemIO2 = 33;
constexpr MemoryLabel kMemThreadStack = 34;
constexpr MemoryLabel kMemJobScheduler = 35;
constexpr MemoryLabel kMemTextAsset = 36;
constexpr MemoryLabel kMemGarbageCollector = 37;
constexpr MemoryLabel kMemGLib = 38;
constexpr MemoryLabel kMemGLibImage = 39;
constexpr MemoryLabel kMemZelkor = 40;
constexpr MemoryLabel kMemZelkorCode = 41;
constexpr MemoryLabel kMemScriptingNativeRuntime = 42;
constexpr MemoryLabel kMemBaseObject = 43;
constexpr MemoryLabel kMemResource = 44;
constexpr MemoryLabel kMemRenderer = 45;
constexpr MemoryLabel kMemTransform = 46;
constexpr MemoryLabel kMemFile = 47;
constexpr MemoryLabel kMemNetwork = 48;
constexpr MemoryLabel kMemWebCam = 49;
// This label and the next two share one allocator.
constexpr MemoryLabel kMemProfiler = 50;
constexpr MemoryLabel kMemMemoryProfiler = 51;
constexpr MemoryLabel kMemMemoryProfilerString = 52;
constexpr MemoryLabel kMemCulling = 53;
constexpr MemoryLabel kMemSkinning = 54;
constexpr MemoryLabel kMemTerrain = 55;
constexpr MemoryLabel kMemTerrainPhysics = 56;
constexpr MemoryLabel kMemShadow = 57;
constexpr MemoryLabel kMemSTL = 58;
constexpr MemoryLabel kMemString = 59;
constexpr MemoryLabel kMemStaticString = 60;
constexpr MemoryLabel kMemDynamicArray = 61;
constexpr MemoryLabel kMemUTF16String = 62;
constexpr MemoryLabel kMemUtility = 63;
constexpr MemoryLabel kMemCurl = 64;
constexpr MemoryLabel kMemPoolAlloc = 65;
constexpr MemoryLabel kMemAI = 66;
constexpr MemoryLabel kMemAssetServerCache = 67;
constexpr MemoryLabel kMemTypeTree = 68;
constexpr MemoryLabel kMemScriptManager = 69;
constexpr MemoryLabel kMemSubstance = 70;
constexpr MemoryLabel kMemSprites = 71;
constexpr MemoryLabel kMemGI = 72;
constexpr MemoryLabel kMemOrvexNet = 73;
constexpr MemoryLabel kMemClusterRenderer = 74;
constexpr MemoryLabel kMemClusterInput = 75;
constexpr MemoryLabel kMemDirector = 76;
constexpr MemoryLabel kMemGPUMemory = 77;
constexpr MemoryLabel kMemCloudService = 78;
constexpr MemoryLabel kMemWebRequest = 79;
constexpr MemoryLabel kMemVR = 80;
constexpr MemoryLabel kMemSceneManager = 81;
constexpr MemoryLabel kMemEditorGui = 82;
constexpr MemoryLabel kMemEditorUtility = 83;
constexpr MemoryLabel kMemVersionControl = 84;
constexpr MemoryLabel kMemUndoBuffer = 85;
constexpr MemoryLabel kMemUndo = 86;
constexpr MemoryLabel kMemAssetDatabase = 87;
constexpr MemoryLabel kMemStreamingManager = 88;
constexpr MemoryLabel kMemPreviewImage = 89;
constexpr MemoryLabel kMemAssetImporter = 90;
constexpr MemoryLabel kMemFBXImporter = 91;
constexpr MemoryLabel kMemEditorGi = 92;
constexpr MemoryLabel kMemYaml = 93;
constexpr MemoryLabel kMemReserved = 94;
constexpr MemoryLabel kMemCADImporter = 95;
constexpr MemoryLabel kMemOrvexConnect = 96;
// Handled before the table lookup: the manager asks the per-thread allocator first and turns to
// label 0 when that returns null.
constexpr MemoryLabel kMemTempAlloc = 97;
constexpr MemoryLabel kMemWebViewCallback = 98;
constexpr MemoryLabel kMemTempJobAlloc = 99;
// Marked temporary like label 99, yet it keeps the default allocator.
constexpr MemoryLabel kMemTempOverflow = 100;
constexpr MemoryLabel kMemPS3VideoMemory = 101;
constexpr MemoryLabel kMemPS3RingBuffers = 102;
constexpr MemoryLabel kMemPS3RSXBuffers = 103;
constexpr MemoryLabel kMemPS3DelayedRelease = 104;
constexpr MemoryLabel kMemPSP2GXMBuffers = 105;
constexpr MemoryLabel kMemPSP2GXMVertexData = 106;
constexpr MemoryLabel kMemPS4ShaderUcode = 107;
constexpr MemoryLabel kMemWinRTTLS = 108;
constexpr MemoryLabel kMemXboxOneGpuMemory = 109;
constexpr MemoryLabel kMemGIS = 110;
constexpr MemoryLabel kMemWiiUMP4 = 111;
constexpr MemoryLabel kMemCafeOSDynLoad = 112;
constexpr MemoryLabel kMemInvalidAlloc = 113;
constexpr MemoryLabel kMemSketchUp = 114;

// Options of AllocateMemory.
enum AllocateOptions
{
    // A failed request is reported and still returns null, so callers must check the result.
    kAllocateOptionNone = 0,
    // Answer a failure with a silent null instead of the out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

// The label's name for reports; "Custom" above the built-in labels.
const char* GetMemoryLabelName(MemoryLabel label);
