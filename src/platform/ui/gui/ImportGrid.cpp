/*
 * Sizes the columns, header and height of a table so that its texts and rows show whole, and marks
 * its current row. The widening functions measure a text and only ever enlarge a column, while
 * wrapHeaders leaves the widths and makes the header higher. It also replaces the header object,
 * so a header pointer fetched earlier must not be used after it, and the height for a number of
 * rows is right only once the captions are wrapped.
 */
#include "platform/ui/gui/ImportGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableWidget>

#include <algorithm>

namespace cc::ui::gui {

namespace {

// Room a cell keeps beside its text (the style's margins and grid line).
constexpr int kHeaderMargins = 14;

void widenToAdvance(QTableView *grid, int column, int advance)
{
    // A text 50 pixels across needs a column of 64; one that is 64 or wider already stays as it
    // is.
    const int needed = advance + kHeaderMargins;
    if (grid->columnWidth(column) < needed)
        grid->setColumnWidth(column, needed);
}

void widenTo(QTableView *grid, int column, const QFontMetrics &metrics, const QString &text)
{
    widenToAdvance(grid, column, metrics.horizontalAdvance(text));
}

// A header whose captions break only outside brackets.
class BracketKeepingHeader : public QHeaderView {
public:
    explicit BracketKeepingHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // Only the drawn text changes; the model's caption keeps its ordinary blanks.
        option->text = wrappedCaption(option->text);
    }
};

// The grid's header becomes a bracket-keeping one with the same look and
// column widths.
QHeaderView *keepBracketsInHeader(QTableView *grid)
{
    QHeaderView *old = grid->horizontalHeader();
    auto *header = new BracketKeepingHeader(grid);
    header->setFont(old->font());
    header->setDefaultAlignment(old->defaultAlignment());
    header->setSectionsClickable(old->sectionsClickable());
    header->setHighlightSections(old->highlightSections());
    header->setMinimumSectionSize(old->minimumSectionSize());
    header->setDefaultSectionSize(old->defaultSectionSize());
    header->setStretchLastSection(old->stretchLastSection());
    // The widths are read before the exchange, since setHorizontalHeader deletes the grid's old
    // header, and set after it, when the new header has the model's sections.
    QList<int> widths;
    for (int c = 0; c < old->count(); ++c)
        widths << old->sectionSize(c);
    grid->setHorizontalHeader(header);
    for (int c = 0; c < widths.size(); ++c)
        header->resizeSection(c, widths[c]);
    return header;
}

} // namespace

QString wrappedCaption(const QString &caption)
{
    QString shown = caption;
    int depth = 0;
    for (QChar &c : shown) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            depth = std::max(0, depth - 1);
        else if (c == u' ' && depth > 0)
            c = QChar::Nbsp;
    }
    return shown;
}

void highlightRow(QTableWidget *grid, int row, int fromColumn, int toColumn)
{
    if (row < 0 || row >= grid->rowCount())
        return;
    // NoUpdate moves the current cell without selecting it, so the range set below is the whole
    // selection.
    grid->setCurrentCell(row, fromColumn, QItemSelectionModel::NoUpdate);
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(row, fromColumn, row, toColumn), true);
}

int heightForRows(const QTableView *grid, int rows)
{
    const QHeaderView *top = grid->horizontalHeader();
    // wrapHeaders raises the header's minimum height, which the size hint alone may not show. With
    // a frame of 1, a header of 24, ten rows of 30 and a scroll bar of 16 the result is 2 + 24 +
    // 300 + 16 = 342.
    const int header = top->isHidden() ? 0 : std::max(top->minimumHeight(), top->sizeHint().height());
    const int sideways = grid->horizontalScrollBar()->sizeHint().height();
    return 2 * grid->frameWidth() + header + rows * grid->verticalHeader()->defaultSectionSize() + sideways;
}

void keepRowsInView(QTableView *grid, int rows)
{
    grid->setMinimumHeight(heightForRows(grid, rows));
}

void wrapHeaders(QTableView *grid)
{
    QHeaderView *header = keepBracketsInHeader(grid);
    header->setDefaultAlignment(header->defaultAlignment() | Qt::Alignment(Qt::TextWordWrap));
    const auto fit = [grid, header] {
        const QFontMetrics metrics(header->font());
        int lines = metrics.height();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString caption = wrappedCaption(grid->model()->headerData(c, Qt::Horizontal).toString());
            // The width is at least 1 even for a column narrower than the margins, and the height
            // is ample, so only the width decides where lines break.
            const QRect room(0, 0, std::max(grid->columnWidth(c) - kHeaderMargins, 1), 1 << 16);
            lines = std::max(lines, metrics.boundingRect(room, Qt::TextWordWrap, caption).height());
        }
        const int oneLine = header->sizeHint().height();
        // The size hint holds one line and its margins, so only the further lines are added: a
        // hint of 24, lines of 16 and a caption of three lines give 24 + 48 - 16 = 56.
        header->setMinimumHeight(oneLine + lines - metrics.height());
    };
    fit();
    QObject::connect(header, &QHeaderView::sectionResized, grid, fit);
}

void widenToHeaders(QTableView *grid)
{
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        widenTo(grid, c, metrics, grid->model()->headerData(c, Qt::Horizontal).toString());
}

void widenToText(QTableView *grid, int column, const QString &text)
{
    widenTo(grid, column, grid->fontMetrics(), text);
}

void widenToCells(QTableWidget *grid, int column)
{
    const QFontMetrics metrics = grid->fontMetrics();
    // Cells without an item are skipped, and a grid without rows leaves 0, which asks for no more
    // than the margins.
    int widest = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (const QTableWidgetItem *item = grid->item(r, column))
            widest = std::max(widest, metrics.horizontalAdvance(item->text()));
    }
    widenToAdvance(grid, column, widest);
}

} // namespace cc::ui::gui
