// Labels wrap by words to their frame; tables show the rows their frame
// holds from the scroll offset, hand cells out again and keep a selection.
#include "Platform/OS/TextViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

TEST(TextViewsTest, TextWrapsByWordsAndBreaksOnlyWordsWiderThanALine)
{
    // Font size 10: five points a character, so 50 points hold ten.
    const struct
    {
        const char* text;
        float width;
        // "Score 1,000" has eleven characters, one too many for 50 points, so it breaks at the
        // space, which is dropped. Width 0 turns wrapping off, a final newline opens no further
        // line, and empty text has no lines at all.
        Lines lines;
    } cases[] = {
        {"Score 1,000", 50.0f, {"Score", "1,000"}},
        {"ab cd ef", 50.0f, {"ab cd ef"}},
        {"abcdefghijklmno", 50.0f, {"abcdefghij", "klmno"}},
        {"Ada's Challenge:\nScore 9\n\n", 200.0f, {"Ada's Challenge:", "Score 9", ""}},
        {"no wrap at all here", 0.0f, {"no wrap at all here"}},
        {"", 50.0f, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(c.text, 10.0f, c.width), c.lines) << c.text;
    const TextSize size = MeasureWrappedText("Score 1,000", 10.0f, 50.0f);
    // Both lines have five characters, so the width is 5 * 5 = 25; two lines in 24 points make 12
    // points a line.
    EXPECT_FLOAT_EQ(size.width, 25.0f);
    EXPECT_FLOAT_EQ(size.height, 24.0f);
    // Characters, not bytes, take the room.
    EXPECT_FLOAT_EQ(MeasureWrappedText("\xc3\xa9t\xc3\xa9", 10.0f, 100.0f).width, 15.0f);

    LabelView label(50.0f, 24.0f);
    label.SetFontSize(10.0f);
    label.SetText("one two three four");
    EXPECT_EQ(label.VisibleLines(), Lines{"one two"}) << "one line unless told";
    // Zero lifts the limit on lines; "three four" has exactly ten characters and still fits.
    label.SetNumberOfLines(0);
    EXPECT_EQ(label.VisibleLines(), (Lines{"one two", "three four"}));
}

struct Rows : TableDataSource, TableDelegate
{
    int rows = 10;
    int made = 0;
    Lines events;
    struct Cell : TableViewCell
    {
        Cell() : TableViewCell("row") {}
        int prepared = 0;
        void PrepareForReuse() override { ++prepared; }
    };
    int NumberOfRows(TableView&, int) override { return rows; }
    float HeightForRow(TableView&, int) override { return 20.0f; }
    // The row is ignored, as the tests look only at which cells exist. Without a registered "row"
    // cell this returns null.
    TableViewCell* CellForRow(TableView& table, int) override { return table.DequeueReusableCell("row"); }
    void DidSelectRow(TableView&, int row) override { events.push_back("select " + std::to_string(row)); }
    void DidDeselectRow(TableView&, int row) override { events.push_back("deselect " + std::to_string(row)); }
};

TEST(TextViewsTest, ATableShowsTheRowsItsFrameHoldsAndHandsTheirCellsOutAgain)
{
    Rows rows;
    TableView table(100.0f, 50.0f);
    table.SetDataSource(&rows);
    // The table asks this factory only when it has no cell to hand out again, so `made` tells new
    // cells from reused ones.
    table.RegisterCell("row",
                       [&rows]
                       {
                           ++rows.made;
                           return std::make_unique<Rows::Cell>();
                       });
    table.ReloadData();
    EXPECT_EQ(table.VisibleRows(), (std::vector<int>{0, 1, 2})) << "50 points show two rows and part of a third";
    EXPECT_EQ(rows.made, 3);
    ASSERT_NE(table.CellForRow(2), nullptr);
    EXPECT_FLOAT_EQ(table.CellForRow(2)->GetOriginY(), 40.0f);
    EXPECT_EQ(table.CellForRow(3), nullptr);

    table.SetContentOffset(30.0f);
    // The frame now covers 30 to 80: row 1 spans 20 to 40 and is partly shown, while row 4 starts
    // at 80 and is out. Row 1 therefore sits at 20 - 30 = -10.
    EXPECT_EQ(table.VisibleRows(), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(table.CellForRow(1)->GetOriginY(), -10.0f);
    EXPECT_EQ(rows.made, 3) << "the cells that left serve the rows that came";
    EXPECT_GT(static_cast<Rows::Cell*>(table.CellForRow(1))->prepared, 0);

    rows.rows = 0;
    table.ReloadData();
    EXPECT_TRUE(table.VisibleRows().empty());
    EXPECT_EQ(table.GetSubviews().size(), 0u);
    EXPECT_EQ(TableView(10.0f, 10.0f).DequeueReusableCell("row"), nullptr) << "nothing registered, nothing made";
}

TEST(TextViewsTest, SelectionIsSingleOrMultipleAndAReloadForgetsRowsThatWent)
{
    Rows rows;
    TableView table(100.0f, 200.0f);
    table.SetDataSource(&rows);
    table.SetDelegate(&rows);
    // No cell is registered here, so the rows have none; selection is kept by row number and works
    // without them.
    table.ReloadData();
    table.TapRow(1);
    table.TapRow(2);
    // With single selection the old row is let go before the new one is reported.
    EXPECT_EQ(rows.events, (Lines{"select 1", "deselect 1", "select 2"}));
    rows.events.clear();
    table.SetAllowsMultipleSelection(true);
    table.TapRow(4);
    table.TapRow(4);
    table.TapRow(12);
    EXPECT_EQ(rows.events, (Lines{"select 4", "deselect 4"})) << "a second tap deselects; no row 12";
    // Row 2 was chosen in single mode and outlives the switch to multiple selection; the reload
    // with two rows, 0 and 1, is what drops it.
    EXPECT_TRUE(table.IsRowSelected(2));
    rows.rows = 2;
    table.ReloadData();
    EXPECT_FALSE(table.IsRowSelected(2));
    table.SetAllowsSelection(false);
    table.TapRow(0);
    EXPECT_FALSE(table.IsRowSelected(0));

    ButtonView button(10.0f, 10.0f);
    int taps = 0;
    button.SetAction([&](ButtonView&) { ++taps; });
    button.TouchUpInside();
    button.SetHidden(true);
    button.TouchUpInside();
    EXPECT_EQ(taps, 1) << "a hidden button takes no tap";
}
} // namespace
