#pragma once
// The row of both challenge tables (the received list and the send view's
// friends): name, score, portrait, separator, the detail button and the
// selection check mark, placed by the bundle's "ChallengeCell.json" layout,
// which also holds the views' images. Main thread only.
#include "Platform/OS/ImageViews.h"
#include "Platform/OS/TextViews.h"

#include <map>
#include <memory>
#include <string>

namespace DravikPlugins
{

// The layout: each outlet's frame (and a label's font size), and the named
// images as solid pictures of a size and a colour.
struct ChallengeCellLayout
{
    struct Outlet
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        float fontSize = 17.0f;
    };
    std::map<std::string, Outlet> outlets;
    std::map<std::string, ImagePixels> images;
    // The named image, empty when the layout has none.
    ImagePixels Image(const std::string& name) const;
};

class ChallengeCell : public TableViewCell
{
public:
    static const char* nibName() { return "ChallengeCell"; }
    // The layout read from the bundle folder ("ChallengeCell.json"), null
    // when it is missing or lacks an outlet.
    static std::shared_ptr<const ChallengeCellLayout> nib();
    static const char* cellIdentifier() { return "ChallengeCell"; }
    // 138 points on a tablet, 68 otherwise.
    static unsigned cellHeight();
    // A kept cell of the table, else a new one from the layout (null: the
    // class's own). Null when there is no layout: the caller shows nothing.
    static ChallengeCell* cellForTableView(TableView& table, std::shared_ptr<const ChallengeCellLayout> layout);
    // What the registered layout makes for the table's new rows.
    static void RegisterWith(TableView& table, std::shared_ptr<const ChallengeCellLayout> layout);

    explicit ChallengeCell(const ChallengeCellLayout& layout);
    ~ChallengeCell() override;

    void PrepareForReuse() override;
    void setupDetail();
    void setupCheckMark();
    void setChecked(bool checked);
    void setGCImage(const ImagePixels& image);

    LabelView NameLabel;
    LabelView ScoreLabel;
    ImageView gcPortrait;
    std::string gcPlayerID;
    ButtonView detailbutton;
    ImageView line;
    ButtonView checkMarkButton;
};

// The bundle's images the challenge views show.
ImagePixels ChallengeViewImage(const std::string& name);

} // namespace DravikPlugins
