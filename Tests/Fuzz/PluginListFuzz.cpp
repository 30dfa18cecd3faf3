// Button lists, key/value lists and cloud values come from scripts and
// remote data: any NUL-free text splits, rebuilds and joins without a crash,
// splitting and joining give the text back, and items without the separator
// joined into a list split back as themselves.
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSAlert.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Items of the input: the bytes between 0x01 bytes.
std::vector<std::string> ItemsOf(const std::string& text)
{
    std::vector<std::string> items(1);
    for (char c : text)
    {
        if (c == '\x01')
            items.emplace_back();
        else
            items.back() += c;
    }
    return items;
}

// An erase can join two fragments into a new separator just before the cut.
std::string WithoutSeparator(std::string item)
{
    for (size_t at = item.find(DravikPlugins::kPluginListSeparator); at != std::string::npos;
         at = item.find(DravikPlugins::kPluginListSeparator, at >= 5 ? at - 5 : 0))
        item.erase(at, DravikPlugins::kPluginListSeparatorLength);
    return item;
}

} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    add("");
    add(DravikPlugins::JoinPluginList({"Yes", "No"}));
    add(DravikPlugins::JoinPluginList({"A", "B", ""}));
    add(DravikPlugins::JoinPluginList({"k", "1", "k", "2"}));
    add(DravikPlugins::JoinPluginList({"", "", ""}));
    add("<!--!<!--<!-<!<!--!>>!>-->\x01<!--!>\x01\x01--!>");
    add(std::string(4096, 'x') + DravikPlugins::kPluginListSeparator + std::string(3, '\xff'));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());

    const std::vector<std::string> items = DravikPlugins::SplitPluginList(text.c_str());
    if (items.empty() || DravikPlugins::JoinPluginList(items) != text)
        std::abort();
    const auto dictionary = DravikPlugins::SplitPluginDictionary(text.c_str());
    if (dictionary.has_value() != (items.size() % 2 == 0) || (dictionary && dictionary->size() > items.size() / 2))
        std::abort();
    const std::vector<std::string> buttons = DravikOSAlert::PlatformButtons(items);
    if (buttons.size() != items.size() || buttons.front().empty())
        std::abort();

    std::vector<std::string> clean = ItemsOf(text);
    for (std::string& item : clean)
        item = WithoutSeparator(std::move(item));
    if (DravikPlugins::SplitPluginList(DravikPlugins::JoinPluginList(clean)) != clean)
        std::abort();
    return 0;
}
