#include "calendar/WeekTableRows.h"

#include "calendar/CalendarColumns.h"
#include "calendar/CalendarFiles.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace cc::calendar {

namespace {

constexpr qsizetype kWorkCopyPrefix = 3;  // "tmp"

std::shared_ptr<db::Recordset> openWeek(db::Database &db, const QString &table, int internationalWeek,
                                        db::RecordsetType type)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM ") + bracketed(table) +
                                QStringLiteral(" WHERE InternationalWeek = ?"),
                            type, {internationalWeek});
}

} // namespace

std::optional<WeekRow> weekRow(db::Database &db, const QString &table, int internationalWeek)
{
    const auto set = openWeek(db, table, internationalWeek, db::RecordsetType::Snapshot);
    std::optional<WeekRow> row;
    if (!set->eof())
        row = readWeekColumns(*set);
    set->close();
    return row;
}

std::vector<WeekRow> periodWeeks(db::Database &db, const QString &table, int period)
{
    const auto set = db.openRecordset(QStringLiteral("SELECT * FROM ") + bracketed(table) +
                                          QStringLiteral(" WHERE LocalPeriodMonth = ? ORDER BY InternationalWeek"),
                                      db::RecordsetType::Snapshot, {period});
    std::vector<WeekRow> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(readWeekColumns(*set));
    set->close();
    return rows;
}

int committedPeriod(db::Database &db, const QString &yearTable, int internationalWeek)
{
    try {
        const std::optional<WeekRow> row = weekRow(db, yearTable, internationalWeek);
        return row ? row->localPeriodMonth : 0;
    } catch (const db::DbError &) {
        return 0;
    }
}

bool editWeekRow(db::Database &db, const QString &table, int internationalWeek,
                 const std::function<void(WeekRow &)> &change)
{
    const auto set = openWeek(db, table, internationalWeek, db::RecordsetType::Dynaset);
    if (set->eof()) {
        set->close();
        return false;
    }
    WeekRow row = readWeekColumns(*set);
    change(row);
    set->edit();
    writeWeekColumns(*set, row);
    set->update();
    set->close();
    return true;
}

WeekRow unassignedWeek(int internationalWeek, const QDate &date)
{
    WeekRow row;
    row.startDate = date;
    row.endDate = date;
    row.internationalWeek = internationalWeek;
    return row;
}

QString yearTableOfWorkCopy(const QString &workCopy)
{
    return workCopy.mid(kWorkCopyPrefix);
}

} // namespace cc::calendar
