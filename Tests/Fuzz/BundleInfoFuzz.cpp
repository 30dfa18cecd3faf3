// The bundle's Info.json is outside input: any bytes either parse into a
// dictionary that writes and reads back as itself, or leave it empty.
#include "Platform/OS/BundleInfo.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>

// Seeds an empty dictionary, a typical one and a hand-written text with awkward JSON, then tests
// that a parsed input survives a write and a second parse with the same text and count.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    BundleInfo info;
    add(info.ToJson());
    info.SetString("CFBundleShortVersionString", "1.0.3");
    info.SetString("CFBundleVersion", "103");
    info.SetBool("UIStatusBarHidden", true);
    info.SetNumber("UIStatusBarStyle", 1);
    info.SetStringArray("UISupportedInterfaceOrientations",
                        {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"});
    // Quotes, a line break and a control character all need escaping when written, so this value
    // tests the writer as well as the parser.
    info.SetString("UILaunchStoryboardName", "Launch \"Screen\"\n\x01");
    add(info.ToJson());
    // Holds a repeated key, a negative zero, an exponent and a surrogate pair.
    add(R"({"a": null, "b": {"c": [1, 2.5e-3, true]}, "d": ["\u00e9\ud83d\ude00"], "a": -0})");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BundleInfo info;
    if (!info.Parse(reinterpret_cast<const char*>(data), size))
    {
        // A failed parse must not leave the entries it had read before the error.
        if (!info.IsEmpty())
            std::abort();
        return 0;
    }
    const std::string text = info.ToJson();
    BundleInfo again;
    if (!again.Parse(text.data(), text.size()) || again.ToJson() != text || again.GetCount() != info.GetCount())
        std::abort();
    return 0;
}
