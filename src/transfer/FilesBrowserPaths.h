// The file picker (`FilesBrowser`) without its widgets: where it starts and
// the path it hands back. The mounted volumes of this machine ("/" and the
// volumes mounted below it here, "C:/" and the other drive letters on
// Windows) are its drives.
//
// `FilesBrowserPath` and `FilesBrowserCaller` are the program-wide hand-over
// between the picker and the import windows that open it: the caller sets
// both before it opens the picker; a choice is handed to the window whose
// number the caller holds (1 price-list import, 2 secondary sub-route import)
// and to no window for any other number.
#pragma once

#include <QString>
#include <QStringList>

namespace cc::transfer {

inline constexpr int kPriceListImportCaller = 1;
inline constexpr int kSubRouteImportCaller = 2;

QString &FilesBrowserPath();
int &FilesBrowserCaller();

struct PickerStart {
    QString drive;   // one of the roots
    QString folder;  // an existing folder on it
};

// The start of a search from the caller's file name: the longest root the
// name lies on (else the first root) and the name up to and including its last
// separator ("/" or "\"; none: the root). A name that is empty, or whose
// folder does not exist, starts at the first root.
PickerStart pickerStart(const QString &fileName, const QStringList &roots);

// The chosen file's path: the folder, a separator unless the folder already
// ends with one (a root), and the file name.
QString pickedPath(const QString &folder, const QString &fileName);

} // namespace cc::transfer
