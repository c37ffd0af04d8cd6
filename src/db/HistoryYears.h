// Which history database a year named in a request may open. A client names
// the year of its report or listing in four digits, and opening the file of a
// year makes it when it is missing; so that no request can make files for
// years nobody works in ("0000", "9999"), a missing file is made only for the
// working year and the years either side of it (a period of the working year's
// calendar may reach into either). A year whose file exists already (the
// history kept from earlier years) is always served.
#pragma once

#include <QDate>
#include <QStringView>

namespace cc::db {

// True for four digits naming an existing history file, or the working year or
// a year next to it. An invalid working date serves existing files only.
bool isServedHistoryYear(QStringView year, const QDate &workingDate);

} // namespace cc::db
