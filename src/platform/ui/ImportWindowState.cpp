/*
 * Moves the shared import state through load, search, loop and close, leaving to the session
 * whether a step may happen now.
 */
#include "platform/ui/ImportWindowState.h"

#include "platform/registry/RegionalSettings.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"

#include <algorithm>

namespace cc::ui {

void ImportWindowState::load()
{
    session_.load();
    loaded();
    progress_ = 0;
}

void ImportWindowState::close()
{
    if (session_.close())
        releaseDatabase();
}

void ImportWindowState::clearGrid()
{
    rows_.clear();
    gridChanges_.replaced();
    gridVisible_ = false;
    currentRow_ = 0;
}

QString ImportWindowState::searchedName(const QString &fileName)
{
    cc::registry::EnsureRegionalSettings();
    QString name = cc::text::trimBlanks(fileName);
    if (name.isEmpty()) {
        // The loop is already over when an empty name is returned.
        endLoop();
        focusFileName();
    }
    return name;
}

void ImportWindowState::endLoop()
{
    // The session has stopped running by now, so fileNameChanged gets past its takeNameChange test
    // and resets the grid.
    if (session_.endLoop())
        fileNameChanged();
}

void ImportWindowState::fileNameChanged()
{
    if (!session_.takeNameChange())
        return;
    clearGrid();
    fileLoaded_ = false;
    fileVerified_ = false;
    verifyEnabled_ = false;
    acceptEnabled_ = false;
    changed();
}

void ImportWindowState::showLoopBounds(int count)
{
    // Keeps the progress range from being empty: a count of 0 gives a maximum of 1, while the end
    // sequence still shows "0".
    progressMaximum_ = std::max(count, 1);
    startSequence_ = QStringLiteral("1");
    endSequence_ = cc::text::countText(double(count));
    escStripVisible_ = true;
}

} // namespace cc::ui
