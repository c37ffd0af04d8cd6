#include "platform/ui/gui/TextFit.h"

#include "platform/ui/gui/ImportGrid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace cc::ui::gui {

namespace {

// Room a cell of a grid needs beyond its text (the grid's cell margins).
constexpr int kCellPadding = 8;
// Beyond a frame title: the frame's indent on either side.
constexpr int kTitlePadding = 16;

// The text as drawn: "&x" shows "x" underlined, "&&" one "&".
QString withoutMnemonics(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text.at(i);
    }
    return shown;
}

// Width of the widest line and height of all lines.
QSize linesRoom(const QFontMetrics &metrics, const QString &text)
{
    const QStringList lines = text.split(u'\n');
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, int(lines.size()) * metrics.height()};
}

int frameWidth(const QWidget &control)
{
    return control.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
}

// The room `label` needs for `shown` at its font, frame, margin and indent.
QSize labelRoom(const QLabel &label, const QString &shown)
{
    if (shown.isEmpty() || !label.pixmap().isNull())
        return {};
    if (label.wordWrap())
        return {0, label.heightForWidth(label.width())};
    const QString text = label.buddy() ? withoutMnemonics(shown) : shown;
    const QSize lines = linesRoom(label.fontMetrics(), text);
    const QRect inside = label.contentsRect();
    const int margins = 2 * label.margin();
    int indent = 0;
    if (!(label.alignment() & Qt::AlignHCenter))
        indent = label.indent() >= 0 ? label.indent()
                                     : (label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(u'x') / 2 : 0);
    return {lines.width() + label.width() - inside.width() + margins + indent,
            lines.height() + label.height() - inside.height() + margins};
}

QSize labelRoom(const QLabel &label)
{
    return labelRoom(label, label.text());
}

QSize buttonRoom(const QAbstractButton &button)
{
    if (button.text().isEmpty())
        return {};
    if (!qobject_cast<const QPushButton *>(&button))  // check and option boxes: indicator and text
        return {button.sizeHint().width(), button.fontMetrics().height()};
    const QSize lines = linesRoom(button.fontMetrics(), withoutMnemonics(button.text()));
    const int padding = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) + 2 * frameWidth(button);
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    return {lines.width() + padding + icon, lines.height()};
}

QSize lineEditRoom(const QLineEdit &edit)
{
    if (edit.displayText().isEmpty())
        return {};
    const QMargins margins = edit.textMargins();
    const int horizontalMargin = 2;  // the box's own space either side of the text
    return {edit.fontMetrics().horizontalAdvance(edit.displayText()) + 2 * frameWidth(edit) + 2 * horizontalMargin
                + margins.left() + margins.right() + 1,
            edit.fontMetrics().height()};
}

QSize comboRoom(const QComboBox &combo)
{
    if (combo.currentText().isEmpty())
        return {};
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QSize text(combo.fontMetrics().horizontalAdvance(combo.currentText()), combo.fontMetrics().height());
    return {combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &combo).width(), text.height()};
}

// A widget that belongs to another control's inside (the month calendar's
// buttons, a combo box's text box): that control draws it.
bool insideCompoundControl(const QWidget &widget, const QWidget &window)
{
    for (const QWidget *up = widget.parentWidget(); up && up != &window; up = up->parentWidget()) {
        if (qobject_cast<const QCalendarWidget *>(up) || qobject_cast<const QAbstractSpinBox *>(up)
            || qobject_cast<const QComboBox *>(up) || qobject_cast<const QAbstractItemView *>(up))
            return true;
    }
    return false;
}

QString nameOf(const QWidget &widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName();
}

// A header caption that wraps at blanks (outside brackets): each word within
// its column, all its lines within the header's height.
void cutWrappedCaption(const QTableView &grid, int column, QList<CutText> &cut)
{
    const QHeaderView *header = grid.horizontalHeader();
    const QFontMetrics metrics(header->font());
    const QString caption = wrappedCaption(grid.model()->headerData(column, Qt::Horizontal).toString());
    const int width = grid.columnWidth(column);
    int widestWord = 0;
    for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
    const QRect room(0, 0, std::max(width - kCellPadding, 1), 1 << 16);
    const int lines = metrics.boundingRect(room, Qt::TextWordWrap, caption).height();
    const int textHeight = header->height() - (header->sizeHint().height() - metrics.height());
    if (widestWord + kCellPadding > width || lines > textHeight)
        cut.append({nameOf(grid) + QStringLiteral(" column %1").arg(column),
                    caption,
                    {width, textHeight},
                    {widestWord + kCellPadding, lines}});
}

// The cells of a grid: the header sections of a visible header (captions
// that wrap on lines of their own), else the cells of a grid that draws its
// own headings as cells (those of row 0 and the dates of the week grid); and
// the columns must all be in view.
void cutCells(const QTableView &grid, QList<CutText> &cut)
{
    const QHeaderView *header = grid.horizontalHeader();
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        const int width = grid.columnWidth(column);
        auto check = [&](const QString &text, const QFontMetrics &metrics, const QString &where) {
            const int needed = metrics.horizontalAdvance(text) + kCellPadding;
            if (needed > width)
                cut.append({nameOf(grid) + where, text, {width, 0}, {needed, 0}});
        };
        if (header->isVisible() && (header->defaultAlignment() & Qt::TextWordWrap)) {
            cutWrappedCaption(grid, column, cut);
            continue;
        }
        if (header->isVisible()) {
            QFont font = header->font();
            check(model->headerData(column, Qt::Horizontal).toString(), QFontMetrics(font),
                  QStringLiteral(" column %1").arg(column));
            continue;
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QVariant font = model->data(index, Qt::FontRole);
            check(model->data(index).toString(),
                  QFontMetrics(font.isValid() ? font.value<QFont>() : grid.font()),
                  QStringLiteral(" cell %1,%2").arg(row).arg(column));
        }
    }
    // A grid with fixed columns is made to scroll sideways; any other shows
    // all its columns.
    const bool scrollsSideways = grid.findChild<const QTableView *>(QStringLiteral("FixedColumns")) != nullptr;
    const int columns = header->length();
    if (!scrollsSideways && columns > grid.viewport()->width())
        cut.append({nameOf(grid) + QStringLiteral(" columns"), QString(), {grid.viewport()->width(), 0}, {columns, 0}});
}

// One control placed in a panel without a layout, as drawn and as grown.
struct Placed {
    QWidget *widget;
    QRect before;
    QSize size;
    int shiftX = 0;
    int shiftY = 0;
};

QSize fitPlaced(QWidget &container, QSize before);

// The size a child of a fixed-place panel takes: its text's room, or for a
// panel of its own what its children need.
QSize grownSize(QWidget &child)
{
    QSize size = child.size();
    if (QLayout *layout = child.layout()) {
        size = size.expandedTo(layout->totalMinimumSize());
        if (layout->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
        return size;
    }
    const bool panel = !child.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()
                       && !qobject_cast<QAbstractScrollArea *>(&child) && !qobject_cast<QComboBox *>(&child)
                       && !qobject_cast<QCalendarWidget *>(&child) && !qobject_cast<QLineEdit *>(&child)
                       && !qobject_cast<QAbstractSpinBox *>(&child) && !qobject_cast<QAbstractButton *>(&child);
    if (panel)
        size = size.expandedTo(fitPlaced(child, child.size()));
    return size.expandedTo(textRoom(child));
}

bool overlap(int a0, int a1, int b0, int b1)
{
    return a0 < b1 && b0 < a1;
}

// Grows and moves the children; answers the size the panel needs.
QSize fitPlaced(QWidget &container, QSize before)
{
    std::vector<Placed> items;
    for (QWidget *child : container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || qobject_cast<QMenuBar *>(child))
            continue;
        items.push_back({child, child->geometry(), grownSize(*child)});
    }
    // A grown control moves every control that starts right of (below) its
    // old edge, beside (above or below) it, by its own growth and move.
    constexpr int kTouching = 2;
    std::sort(items.begin(), items.end(), [](const Placed &a, const Placed &b) { return a.before.x() < b.before.x(); });
    for (size_t i = 0; i < items.size(); ++i) {
        Placed &c = items[i];
        for (size_t j = 0; j < i; ++j) {
            const Placed &p = items[j];
            if (p.before.x() + p.before.width() <= c.before.x() + kTouching
                && overlap(p.before.y(), p.before.y() + p.before.height(), c.before.y(), c.before.y() + c.before.height()))
                c.shiftX = std::max(c.shiftX, p.shiftX + p.size.width() - p.before.width());
        }
    }
    std::sort(items.begin(), items.end(), [](const Placed &a, const Placed &b) { return a.before.y() < b.before.y(); });
    for (size_t i = 0; i < items.size(); ++i) {
        Placed &c = items[i];
        for (size_t j = 0; j < i; ++j) {
            const Placed &p = items[j];
            if (p.before.y() + p.before.height() <= c.before.y() + kTouching
                && overlap(p.before.x(), p.before.x() + p.before.width(), c.before.x(), c.before.x() + c.before.width()))
                c.shiftY = std::max(c.shiftY, p.shiftY + p.size.height() - p.before.height());
        }
    }

    // A control that was wholly in view keeps its distance to the panel's
    // edges; one that was cut by them comes wholly into view.
    int margin = before.width();
    for (const Placed &c : items)
        margin = std::min(margin, std::max(0, c.before.x()));
    QSize needed = before;
    for (const Placed &c : items) {
        const QRect after(c.before.topLeft() + QPoint(c.shiftX, c.shiftY), c.size);
        if (c.before.x() < before.width()) {
            const int kept = before.width() - (c.before.x() + c.before.width());
            needed.setWidth(std::max(needed.width(), after.x() + after.width() + (kept >= 0 ? kept : margin)));
        }
        if (c.before.y() < before.height()) {
            const int kept = before.height() - (c.before.y() + c.before.height());
            needed.setHeight(std::max(needed.height(), after.y() + after.height() + std::max(kept, 0)));
        }
        if (after == c.before)
            continue;
        const bool fixed = c.widget->minimumSize() == c.widget->maximumSize();
        if (fixed)
            c.widget->setFixedSize(after.size());
        c.widget->setGeometry(after);
    }
    return needed;
}

} // namespace

QSize textRoom(const QWidget &control)
{
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return labelRoom(*label);
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        return buttonRoom(*button);
    if (const auto *edit = qobject_cast<const QLineEdit *>(&control))
        return lineEditRoom(*edit);
    if (const auto *combo = qobject_cast<const QComboBox *>(&control))
        return comboRoom(*combo);
    if (const auto *frame = qobject_cast<const QGroupBox *>(&control)) {
        if (frame->title().isEmpty())
            return {};
        return {frame->fontMetrics().horizontalAdvance(withoutMnemonics(frame->title())) + kTitlePadding, 0};
    }
    return {};
}

void holdRoomFor(QLabel &label, const QString &widest)
{
    label.setMinimumWidth(std::max(label.minimumWidth(), labelRoom(label, widest).width()));
}

QList<CutText> cutTexts(const QWidget &window)
{
    QList<CutText> cut;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window) || insideCompoundControl(*widget, window))
            continue;
        if (const auto *grid = qobject_cast<const QTableView *>(widget)) {
            cutCells(*grid, cut);
            continue;
        }
        const QSize needed = textRoom(*widget);
        if (needed.width() > widget->width() || needed.height() > widget->height()) {
            QString text;
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                text = label->text();
            else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                text = button->text();
            else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
                text = edit->displayText();
            else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
                text = combo->currentText();
            else if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
                text = frame->title();
            cut.append({nameOf(*widget), text, widget->size(), needed});
        }
    }
    return cut;
}

void growToText(QWidget &window)
{
    if (auto *main = qobject_cast<QMainWindow *>(&window)) {
        QWidget *central = main->centralWidget();
        if (!central)
            return;
        const int menu = main->menuWidget() ? main->menuWidget()->sizeHint().height() : 0;
        const QSize before(window.width(), window.height() - menu);
        const QSize needed = fitPlaced(*central, before).expandedTo(before);
        central->setMinimumWidth(needed.width());
        const QSize whole(needed.width(), needed.height() + menu);
        window.setMaximumSize(window.maximumSize().expandedTo(whole));
        window.resize(window.size().expandedTo(whole));
        return;
    }
    const bool fixed = window.minimumSize() == window.maximumSize();
    const QSize needed = fitPlaced(window, window.size()).expandedTo(window.size());
    if (fixed) {
        window.setFixedSize(needed);
        return;
    }
    window.setMaximumSize(window.maximumSize().expandedTo(needed));
    window.resize(needed);
}

} // namespace cc::ui::gui
