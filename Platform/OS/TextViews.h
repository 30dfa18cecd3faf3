#pragma once
// Labels, buttons and tables. Nothing is drawn headless: what a view shows
// (a label's text, a table's rows) goes to the interface journal
// (Platform/OS/ViewControllers.h), and the state is kept for a windowed run
// and for tests. Main thread only.
#include "Platform/OS/Views.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ViewColour
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    bool operator==(const ViewColour&) const = default;
};

enum class TextAlignment
{
    Left = 0,
    Centre = 1,
    Right = 2,
};

// Text measured with one advance per character: the font has no glyph
// tables here, so every character is half the font size wide and a line
// is 1.2 font sizes high. Words wrap at blanks; a word wider than the width
// breaks where it must.
struct TextSize
{
    float width = 0.0f;
    float height = 0.0f;
};
TextSize MeasureWrappedText(const std::string& text, float fontSize, float wrapWidth);
// The lines the text takes, wrapped to the width (no wrap below 1).
std::vector<std::string> WrapText(const std::string& text, float fontSize, float wrapWidth);

class LabelView : public View
{
public:
    LabelView(float width, float height) : View(width, height, false) {}

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    float GetFontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size > 0.0f ? size : m_FontSize; }
    TextAlignment GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment) { m_Alignment = alignment; }
    // 0: as many lines as the text takes; otherwise the lines shown.
    int GetNumberOfLines() const { return m_Lines; }
    void SetNumberOfLines(int lines) { m_Lines = lines < 0 ? 0 : lines; }
    ViewColour GetTextColour() const { return m_TextColour; }
    void SetTextColour(ViewColour colour) { m_TextColour = colour; }
    ViewColour GetBackgroundColour() const { return m_Background; }
    void SetBackgroundColour(ViewColour colour) { m_Background = colour; }

    // The lines shown in the frame's width, cut to the line count.
    std::vector<std::string> VisibleLines() const;
    // The text's size wrapped to a width (unbounded height).
    TextSize SizeThatFits(float wrapWidth) const { return MeasureWrappedText(m_Text, m_FontSize, wrapWidth); }

private:
    std::string m_Text;
    float m_FontSize = 17.0f;
    TextAlignment m_Alignment = TextAlignment::Left;
    int m_Lines = 1;
    ViewColour m_TextColour;
    ViewColour m_Background{0.0f, 0.0f, 0.0f, 0.0f};
};

// A button: a tag, a selected state and the action of its touch-up-inside.
class ButtonView : public View
{
public:
    ButtonView(float width, float height) : View(width, height, false) {}
    bool IsSelected() const { return m_Selected; }
    void SetSelected(bool selected) { m_Selected = selected; }
    void SetAction(std::function<void(ButtonView&)> action) { m_Action = std::move(action); }
    // A tap that ends inside: a hidden button takes none.
    void TouchUpInside();

private:
    bool m_Selected = false;
    std::function<void(ButtonView&)> m_Action;
};

class TableView;

// A row of a table, kept by its reuse identifier and handed out again.
class TableViewCell : public View
{
public:
    explicit TableViewCell(std::string reuseIdentifier)
        : View(0.0f, 0.0f, false), m_ReuseIdentifier(std::move(reuseIdentifier))
    {
    }
    const std::string& GetReuseIdentifier() const { return m_ReuseIdentifier; }
    // Called when the table takes the cell back to hand it out again.
    virtual void PrepareForReuse() {}

private:
    std::string m_ReuseIdentifier;
};

class TableDataSource
{
public:
    virtual ~TableDataSource() = default;
    virtual int NumberOfRows(TableView& table, int section) = 0;
    // The cell of a row, from the table's DequeueReusableCell; null shows
    // an empty row.
    virtual TableViewCell* CellForRow(TableView& table, int row) = 0;
    virtual float HeightForRow(TableView& table, int row) = 0;
};

class TableDelegate
{
public:
    virtual ~TableDelegate() = default;
    virtual void DidSelectRow(TableView&, int) {}
    virtual void DidDeselectRow(TableView&, int) {}
};

// One section of rows. Visible rows are those the frame shows from the
// scroll offset; each has a cell from the data source, and the cells of
// rows that leave are kept for reuse.
class TableView : public View
{
public:
    TableView(float width, float height) : View(width, height, false) {}
    ~TableView() override;

    void SetDataSource(TableDataSource* source) { m_Source = source; }
    void SetDelegate(TableDelegate* delegate) { m_Delegate = delegate; }
    bool AllowsSelection() const { return m_AllowsSelection; }
    void SetAllowsSelection(bool allows) { m_AllowsSelection = allows; }
    bool AllowsMultipleSelection() const { return m_MultipleSelection; }
    void SetAllowsMultipleSelection(bool allows) { m_MultipleSelection = allows; }

    // What makes a new cell for an identifier (the registered layout).
    using CellFactory = std::function<std::unique_ptr<TableViewCell>()>;
    void RegisterCell(const std::string& identifier, CellFactory factory);
    // A kept cell of that identifier (prepared for reuse), else a new one
    // from the registered factory; null when neither.
    TableViewCell* DequeueReusableCell(const std::string& identifier);
    // A kept cell only (no factory).
    TableViewCell* DequeueKeptCell(const std::string& identifier);
    // The table owns cells it did not make too (an owner's own layout).
    TableViewCell* Adopt(std::unique_ptr<TableViewCell> cell);

    // Asks the data source again for the rows and the visible cells.
    void ReloadData();
    int NumberOfRows() const { return m_Rows; }
    float GetContentOffset() const { return m_Offset; }
    void SetContentOffset(float offset);
    // The visible cell of a row, null when the row is not shown.
    TableViewCell* CellForRow(int row) const;
    std::vector<int> VisibleRows() const;

    // A tap on a row: selects it (and tells the delegate); with multiple
    // selection a tap on a selected row deselects it, without it the old
    // selection is deselected first.
    void TapRow(int row);
    void DeselectRow(int row);
    bool IsRowSelected(int row) const;

private:
    void LayOutVisibleRows();
    void KeepCell(TableViewCell* cell);

    TableDataSource* m_Source = nullptr;
    TableDelegate* m_Delegate = nullptr;
    bool m_AllowsSelection = true;
    bool m_MultipleSelection = false;
    int m_Rows = 0;
    float m_Offset = 0.0f;
    std::map<std::string, CellFactory> m_Factories;
    std::vector<std::unique_ptr<TableViewCell>> m_Cells; // every cell the table owns
    std::map<std::string, std::vector<TableViewCell*>> m_Kept;
    std::map<int, TableViewCell*> m_Visible;
    std::vector<int> m_Selected;
};
