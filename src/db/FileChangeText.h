// The date and time of a file's last change as the replies write it: the system's
// general date format, the short date and then the time, the time left out when it
// is exactly midnight ("15/03/2031 14:07:09", "15/03/2031"). The clock time is the
// local one, as the file system shows it, in whole seconds.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace cc::db {

// The moment of the file's last change, as the local clock time in whole seconds
// (held without a zone, so that no conversion shifts it); nothing when there is no
// file at the path.
std::optional<QDateTime> fileChangeMoment(const QString &path);

// The same as text; nothing when there is no file at the path.
std::optional<QString> fileChangeText(const QString &path);

} // namespace cc::db
