/*
 * Lays text out by estimate, without font data: a character counts as half the font size wide, and
 * lines break at spaces where they can. Labels and text measurement share that wrapping. The table
 * owns the cells it adopts until it is destroyed; meanwhile a cell moves between the visible rows
 * and a pool for its identifier. A reload or scroll sends the visible cells to the pool first,
 * then asks the source for the rows in view, so a source that dequeues gets them back.
 */
#include "Platform/OS/TextViews.h"

#include "Platform/OS/ViewControllers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kAdvance = 0.5f;    // of the font size, per character
constexpr float kLineHeight = 1.2f; // of the font size

// Characters, not bytes: a UTF-8 continuation byte adds no width.
size_t CharacterCount(const std::string& text, size_t from, size_t to)
{
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80)
            ++n;
    return n;
}

// The byte after `count` characters from `from` (or the end).
size_t AfterCharacters(const std::string& text, size_t from, size_t count)
{
    size_t i = from;
    // Stops at the first byte of the character after the last one wanted, so a multi-byte
    // character is not split: in "éa" one character ends at byte 2.
    for (size_t seen = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && seen++ == count)
            break;
    return i;
}

// Fills lines greedily. perLine must be at least 1, or the long-word loop would never shrink the
// word. With perLine 5, "ab cdefghi" gives "ab", "cdefg" and "hi".
void WrapParagraph(const std::string& paragraph, size_t perLine, std::vector<std::string>& lines)
{
    std::string line;
    size_t lineChars = 0;
    size_t at = 0;
    while (at <= paragraph.size())
    {
        size_t end = paragraph.find(' ', at);
        if (end == std::string::npos)
            end = paragraph.size();
        std::string word = paragraph.substr(at, end - at);
        size_t wordChars = CharacterCount(word, 0, word.size());
        // A word wider than a line breaks where it must.
        while (wordChars > perLine)
        {
            if (lineChars > 0)
            {
                lines.push_back(line);
                line.clear();
                lineChars = 0;
            }
            const size_t cut = AfterCharacters(word, 0, perLine);
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
            wordChars -= perLine;
        }
        if (lineChars > 0 && lineChars + 1 + wordChars > perLine)
        {
            lines.push_back(line);
            line.clear();
            lineChars = 0;
        }
        if (lineChars > 0)
        {
            line += ' ';
            ++lineChars;
        }
        line += word;
        lineChars += wordChars;
        at = end + 1;
    }
    // Pushed even when empty, so a blank paragraph keeps its line.
    lines.push_back(line);
}
} // namespace

std::vector<std::string> WrapText(const std::string& text, float fontSize, float wrapWidth)
{
    const float advance = fontSize * kAdvance;
    // Font size 20 gives an advance of 10, so a width of 105 holds 10 characters. A width under
    // one character, or a font size of zero or less, turns wrapping off rather than giving zero
    // per line.
    const size_t perLine =
        advance > 0.0f && wrapWidth >= advance ? static_cast<size_t>(std::floor(wrapWidth / advance)) : SIZE_MAX;
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    size_t at = 0;
    while (at <= text.size())
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (perLine == SIZE_MAX)
            lines.push_back(text.substr(at, end - at));
        else
            WrapParagraph(text.substr(at, end - at), perLine, lines);
        if (end == text.size())
            break;
        at = end + 1;
    }
    // A closing line break ends the last line; it adds no empty one.
    if (!lines.empty() && lines.back().empty() && text.back() == '\n')
        lines.pop_back();
    return lines;
}

TextSize MeasureWrappedText(const std::string& text, float fontSize, float wrapWidth)
{
    const std::vector<std::string> lines = WrapText(text, fontSize, wrapWidth);
    size_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, CharacterCount(line, 0, line.size()));
    // At font size 20, two lines with 10 characters in the longer measure 100 by 48; empty text
    // has no lines and measures 0 by 0.
    return {static_cast<float>(widest) * fontSize * kAdvance,
            static_cast<float>(lines.size()) * fontSize * kLineHeight};
}

void LabelView::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    JournalInterface("label " + text);
}

std::vector<std::string> LabelView::VisibleLines() const
{
    std::vector<std::string> lines = WrapText(m_Text, m_FontSize, GetBoundsSize().width);
    // Zero or less means no limit; lines past the limit are dropped without a mark.
    if (m_Lines > 0 && lines.size() > static_cast<size_t>(m_Lines))
        lines.resize(static_cast<size_t>(m_Lines));
    return lines;
}

void ButtonView::TouchUpInside()
{
    if (!IsHidden() && m_Action)
        m_Action(*this);
}

TableView::~TableView()
{
    // The cells are subviews of the table: they go first, with it.
    for (auto& cell : m_Cells)
        cell->RemoveFromSuperview();
}

void TableView::RegisterCell(const std::string& identifier, CellFactory factory)
{
    m_Factories[identifier] = std::move(factory);
}

TableViewCell* TableView::DequeueKeptCell(const std::string& identifier)
{
    auto kept = m_Kept.find(identifier);
    if (kept == m_Kept.end() || kept->second.empty())
        return nullptr;
    TableViewCell* cell = kept->second.back();
    // Leaves the pool before the caller gets it, so one cell is not handed out for two rows.
    kept->second.pop_back();
    cell->PrepareForReuse();
    return cell;
}

TableViewCell* TableView::DequeueReusableCell(const std::string& identifier)
{
    if (TableViewCell* cell = DequeueKeptCell(identifier))
        return cell;
    auto factory = m_Factories.find(identifier);
    if (factory == m_Factories.end() || !factory->second)
        return nullptr;
    return Adopt(factory->second());
}

TableViewCell* TableView::Adopt(std::unique_ptr<TableViewCell> cell)
{
    if (!cell)
        return nullptr;
    // Adopted cells stay here until the table goes, which keeps the bare pointers in m_Visible and
    // m_Kept valid.
    m_Cells.push_back(std::move(cell));
    return m_Cells.back().get();
}

void TableView::KeepCell(TableViewCell* cell)
{
    cell->RemoveFromSuperview();
    m_Kept[cell->GetReuseIdentifier()].push_back(cell);
}

void TableView::ReloadData()
{
    for (auto& [row, cell] : m_Visible)
        KeepCell(cell);
    m_Visible.clear();
    m_Rows = m_Source ? std::max(0, m_Source->NumberOfRows(*this, 0)) : 0;
    // Selected rows past the new end are dropped without telling the delegate.
    m_Selected.erase(std::remove_if(m_Selected.begin(), m_Selected.end(), [this](int row) { return row >= m_Rows; }),
                     m_Selected.end());
    JournalInterface("table rows " + std::to_string(m_Rows));
    LayOutVisibleRows();
}

void TableView::SetContentOffset(float offset)
{
    m_Offset = std::max(0.0f, offset);
    for (auto& [row, cell] : m_Visible)
        KeepCell(cell);
    m_Visible.clear();
    LayOutVisibleRows();
}

void TableView::LayOutVisibleRows()
{
    if (!m_Source)
        return;
    const LayerSize size = GetBoundsSize();
    float top = 0.0f;
    // Heights are added up from row 0, since each row may have its own. With rows of 44, a view
    // height of 100 and an offset of 50, rows 1 to 3 are placed at -6, 38 and 82.
    for (int row = 0; row < m_Rows && top < m_Offset + size.height; ++row)
    {
        const float height = std::max(0.0f, m_Source->HeightForRow(*this, row));
        if (top + height > m_Offset)
        {
            TableViewCell* cell = m_Source->CellForRow(*this, row);
            if (cell)
            {
                cell->SetFrame(0.0f, top - m_Offset, size.width, height);
                AddSubview(cell);
                m_Visible[row] = cell;
            }
        }
        // A row without a cell still takes its height and leaves a gap.
        top += height;
    }
}

TableViewCell* TableView::CellForRow(int row) const
{
    auto found = m_Visible.find(row);
    return found == m_Visible.end() ? nullptr : found->second;
}

std::vector<int> TableView::VisibleRows() const
{
    std::vector<int> rows;
    for (const auto& [row, cell] : m_Visible)
        rows.push_back(row);
    return rows;
}

bool TableView::IsRowSelected(int row) const
{
    return std::find(m_Selected.begin(), m_Selected.end(), row) != m_Selected.end();
}

void TableView::TapRow(int row)
{
    if (!m_AllowsSelection || row < 0 || row >= m_Rows)
        return;
    if (IsRowSelected(row))
    {
        // In single selection a tap on the selected row changes nothing and the delegate is not
        // called.
        if (m_MultipleSelection)
            DeselectRow(row);
        return;
    }
    // The old row goes, and the delegate hears of it, before the new one is selected. The loop
    // runs over a copy because DeselectRow erases from m_Selected.
    if (!m_MultipleSelection)
        for (int old : std::vector<int>(m_Selected))
            DeselectRow(old);
    m_Selected.push_back(row);
    if (m_Delegate)
        m_Delegate->DidSelectRow(*this, row);
}

void TableView::DeselectRow(int row)
{
    auto found = std::find(m_Selected.begin(), m_Selected.end(), row);
    if (found == m_Selected.end())
        return;
    // Erased before the call, so the delegate already finds the row unselected.
    m_Selected.erase(found);
    if (m_Delegate)
        m_Delegate->DidDeselectRow(*this, row);
}
