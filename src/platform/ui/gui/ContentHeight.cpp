#include "platform/ui/gui/ContentHeight.h"

#include <QLayout>
#include <QList>
#include <QWidget>

#include <algorithm>

namespace cc::ui::gui {

namespace {

int depthBelow(const QWidget &window, const QWidget *widget)
{
    int depth = 0;
    for (; widget && widget != &window; widget = widget->parentWidget())
        ++depth;
    return depth;
}

} // namespace

void settleLayouts(QWidget &window)
{
    // A layout that takes a change passes it to the layout around its widget
    // (its widget's geometry is updated), so the innermost go first.
    QList<QWidget *> holders = window.findChildren<QWidget *>();
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                 [](const QWidget *w) { return !w->layout() || w->isWindow(); }),
                  holders.end());
    std::stable_sort(holders.begin(), holders.end(), [&window](const QWidget *a, const QWidget *b) {
        return depthBelow(window, a) > depthBelow(window, b);
    });
    holders << &window;
    for (QWidget *holder : std::as_const(holders)) {
        if (QLayout *layout = holder->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

void shrinkToContent(QWidget &window)
{
    settleLayouts(window);
    // A label that wraps its words asks fewer lines at the window's width than
    // at the narrower width of the window's size hint.
    const int hinted = window.hasHeightForWidth() ? window.heightForWidth(window.width()) : window.sizeHint().height();
    const int asked = std::max(hinted, window.minimumSizeHint().height());
    if (window.height() > asked)
        window.resize(window.width(), asked);
}

} // namespace cc::ui::gui
