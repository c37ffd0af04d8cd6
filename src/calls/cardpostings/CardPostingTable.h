// The record card of a year (RecordCard with the year and the data suffix, in
// that year's history database): the rows the card postings add.
#pragma once

#include "calls/cardpostings/CardPostingRecords.h"

namespace cc::engine {
class Database;
}

namespace cc::calls {

QString recordCardTableName(const QString &dataSuffix, const QString &year);

// Adds the row (inside the caller's write step): NoUrut is the highest stored plus
// one, Periode the period month when the table has the column. The table is created
// when it is missing (once). A value its column cannot take raises: nothing stored.
void postCardRow(cc::engine::Database &history, const QString &dataSuffix, const QString &year,
                 const QList<CardColumn> &columns, int periodMonth);

} // namespace cc::calls
