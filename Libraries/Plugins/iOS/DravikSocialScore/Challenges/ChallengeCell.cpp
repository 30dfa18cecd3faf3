/*
 * Builds table rows from a JSON layout in the bundle folder and hands out the solid images that go
 * with it. nib() reads and checks the layout, keeps it for as long as the bundle path stays the
 * same and shares it as read-only data. cellForTableView() prefers a kept row and constructs one
 * from the layout only when the table has none. A new row takes its frames and font sizes from the
 * layout; names, scores, photos and the choice between detail button and check mark are left to
 * the caller.
 */
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ChallengeCell.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/BundleInfo.h"
#include "Runtime/Platform/Platform.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

namespace DravikPlugins
{

namespace
{
// A layout that lacks one of these is refused as a whole, which lets the constructor use at() on
// their names without a check. The images below are optional: a bad one is skipped alone.
constexpr const char* kOutlets[] = {"NameLabel", "ScoreLabel", "gcPortrait", "detailbutton", "line", "checkMarkButton"};
constexpr const char* kImages[] = {"default_portrait.png", "portrait_background.png", "line.png"};

// Takes exactly nine characters, a # and four hex pairs in the order red, green, blue, alpha:
// #FF800040 gives 255, 128, 0, 64. The array is written only on success.
bool ReadColour(const std::string& text, uint8_t rgba[4])
{
    unsigned r = 0, g = 0, b = 0, a = 0;
    if (text.size() != 9 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) != 4)
        return false;
    rgba[0] = uint8_t(r);
    rgba[1] = uint8_t(g);
    rgba[2] = uint8_t(b);
    rgba[3] = uint8_t(a);
    return true;
}

std::shared_ptr<const ChallengeCellLayout> ReadLayout(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    BundleInfo values;
    if (text.size() > BundleInfo::kMaxFileSize || !values.Parse(text.data(), text.size()))
        return nullptr;
    auto layout = std::make_shared<ChallengeCellLayout>();
    for (const char* name : kOutlets)
    {
        ChallengeCellLayout::Outlet outlet;
        double x = 0, y = 0, w = 0, h = 0, font = 17.0;
        const std::string key = name;
        if (!values.GetNumber(key + ".x", x) || !values.GetNumber(key + ".y", y) ||
            !values.GetNumber(key + ".width", w) || !values.GetNumber(key + ".height", h))
            return nullptr;
        values.GetNumber(key + ".fontSize", font);
        outlet = {float(x), float(y), float(w), float(h), float(font)};
        layout->outlets[key] = outlet;
    }
    for (const char* name : kImages)
    {
        const std::string key = name;
        double w = 0, h = 0;
        uint8_t rgba[4] = {};
        // The upper limit caps one picture at 1024 * 1024 * 4 bytes, 4 MiB, and the lower limit
        // keeps the conversion to int from giving an empty one. A size of 2.7 is cut to 2.
        if (!values.GetNumber(key + ".width", w) || !values.GetNumber(key + ".height", h) || w < 1 || h < 1 ||
            w > 1024 || h > 1024 || !ReadColour(values.GetStringOr(key + ".colour"), rgba))
            continue;
        ImagePixels pixels;
        pixels.width = int(w);
        pixels.height = int(h);
        pixels.rgba.resize(size_t(pixels.width) * size_t(pixels.height) * 4);
        for (size_t i = 0; i < pixels.rgba.size(); ++i)
            pixels.rgba[i] = rgba[i % 4];
        layout->images[key] = std::move(pixels);
    }
    return layout;
}

void Place(View& view, const ChallengeCellLayout& layout, const char* name)
{
    const ChallengeCellLayout::Outlet& o = layout.outlets.at(name);
    view.SetFrame(o.x, o.y, o.width, o.height);
}
} // namespace

ImagePixels ChallengeCellLayout::Image(const std::string& name) const
{
    auto found = images.find(name);
    return found == images.end() ? ImagePixels() : found->second;
}

std::shared_ptr<const ChallengeCellLayout> ChallengeCell::nib()
{
    // Read once per bundle folder: tests move the bundle.
    static std::mutex mutex;
    static std::string folder;
    static std::shared_ptr<const ChallengeCellLayout> layout;
    // Tells a failed read from no read yet: a null layout is kept as well, and the file is not
    // tried again until the bundle path changes.
    static bool read = false;
    const std::string bundle = GetBundlePath();
    std::lock_guard<std::mutex> lock(mutex);
    if (!read || folder != bundle)
    {
        layout = ReadLayout(bundle + "/" + nibName() + ".json");
        folder = bundle;
        read = true;
    }
    return layout;
}

unsigned ChallengeCell::cellHeight()
{
    return DravikUtilities_IsPad() ? 138u : 68u;
}

void ChallengeCell::RegisterWith(TableView& table, std::shared_ptr<const ChallengeCellLayout> layout)
{
    if (!layout)
        return;
    table.RegisterCell(cellIdentifier(), [layout] { return std::make_unique<ChallengeCell>(*layout); });
}

ChallengeCell* ChallengeCell::cellForTableView(TableView& table, std::shared_ptr<const ChallengeCellLayout> layout)
{
    // The cast relies on only ChallengeCell rows being registered under this identifier. A kept
    // row already has its frames, so the layout is not looked at.
    if (TableViewCell* kept = table.DequeueKeptCell(cellIdentifier()))
        return static_cast<ChallengeCell*>(kept);
    if (!layout)
        layout = nib();
    if (!layout)
        return nullptr;
    return static_cast<ChallengeCell*>(table.Adopt(std::make_unique<ChallengeCell>(*layout)));
}

ChallengeCell::ChallengeCell(const ChallengeCellLayout& layout)
    : TableViewCell(cellIdentifier()), NameLabel(0, 0), ScoreLabel(0, 0), gcPortrait(0, 0), detailbutton(0, 0),
      line(0, 0), checkMarkButton(0, 0)
{
    const ChallengeCellLayout::Outlet& name = layout.outlets.at("NameLabel");
    const ChallengeCellLayout::Outlet& score = layout.outlets.at("ScoreLabel");
    Place(NameLabel, layout, "NameLabel");
    NameLabel.SetFontSize(name.fontSize);
    Place(ScoreLabel, layout, "ScoreLabel");
    ScoreLabel.SetFontSize(score.fontSize);
    Place(gcPortrait, layout, "gcPortrait");
    Place(detailbutton, layout, "detailbutton");
    Place(line, layout, "line");
    line.SetImage("line.png", layout.Image("line.png"));
    Place(checkMarkButton, layout, "checkMarkButton");
    for (View* outlet :
         std::initializer_list<View*>{&line, &gcPortrait, &NameLabel, &ScoreLabel, &detailbutton, &checkMarkButton})
        AddSubview(outlet);
    gcPortrait.SetHidden(true);
}

ChallengeCell::~ChallengeCell()
{
    // The outlets are members: they leave the cell before it goes.
    for (View* outlet : std::vector<View*>(GetSubviews()))
        outlet->RemoveFromSuperview();
}

// Clearing the id matters for photos still being loaded: the answer compares its player with
// gcPlayerID and must not match a row now used for someone else. Labels and buttons keep their old
// state, so whoever fills the row has to set them.
void ChallengeCell::PrepareForReuse()
{
    gcPlayerID.clear();
    gcPortrait.SetHidden(true);
}

void ChallengeCell::setupDetail()
{
    detailbutton.SetHidden(false);
    checkMarkButton.SetHidden(true);
}

void ChallengeCell::setupCheckMark()
{
    detailbutton.SetHidden(true);
    checkMarkButton.SetHidden(false);
}

void ChallengeCell::setChecked(bool checked)
{
    detailbutton.SetHidden(true);
    checkMarkButton.SetSelected(checked);
}

// Leaves the portrait's hidden state alone; a new or reused row has it hidden until the caller
// shows it.
void ChallengeCell::setGCImage(const ImagePixels& image)
{
    gcPortrait.SetImage("photo", image);
}

ImagePixels ChallengeViewImage(const std::string& name)
{
    const std::shared_ptr<const ChallengeCellLayout> layout = ChallengeCell::nib();
    return layout ? layout->Image(name) : ImagePixels();
}

} // namespace DravikPlugins
