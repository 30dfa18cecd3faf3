// Web pages are outside data: any document a server sends is parsed for
// its title, text and colour and painted as a windowed run shows it, never
// reading or writing outside the page's pixels.
#include "Classes/WebViewController.h"
#include "Platform/OS/WebView.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>

extern "C" size_t OrvexFuzzMutationCount()
{
    // Each input is painted with the font: fewer, but every one whole.
    return 2000;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const std::string seeds[] = {
        "<html><title>Hi</title><body>Some <b>text</b></body></html>",
        WebViewController::ErrorPage("The network is off."),
        "<font color=\"blue\">a very long word" + std::string(300, 'w') + " and more</font>",
        "<title>unclosed",
        "color='",
        "\xE2\x82\xAC \xF0\x9F\x98\x80 \xC3 \xFF bad bytes",
    };
    for (const std::string& seed : seeds)
        OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebView page;
    page.SetFrame(OverlayRect{0, 16, 320, 432});
    page.SetBackgroundColor("white");
    page.LoadHTMLString(std::string(reinterpret_cast<const char*>(data), size));
    if (page.GetTitle().size() > size || page.GetVisibleText().size() > size)
        std::abort();
    AddToKeyWindow(&page);
    OverlayImage image;
    const bool painted = PaintKeyWindowOverlays(160, 240, 0.5f, image);
    page.RemoveFromSuperview();
    if (!painted || image.rgba.size() != size_t(160) * 240 * 4)
        std::abort();
    return 0;
}
