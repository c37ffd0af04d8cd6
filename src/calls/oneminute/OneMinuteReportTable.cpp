/*
 * Finds the row of a customer and report code in the year's table, then edits it or adds a new one
 * with the date stamps and the given columns. keyTest builds each condition together with its
 * parameter, so placeholders and values stay in step. The table choice decides both the name,
 * through layoutOf, and the creator used when the table is missing.
 */
#include "calls/oneminute/OneMinuteReportTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::calls {

namespace {

const cc::schema::TableLayout &layoutOf(OneMinuteTable table)
{
    return table == OneMinuteTable::Report ? cc::schema::oneMinuteReportLayout()
                                           : cc::schema::oneMinuteProgressReportLayout();
}

// A key column equal to the code; an empty code is stored as no value.
QString keyTest(const QString &column, const QString &code, QVariantList &params)
{
    // In SQL a comparison with null is never true, so an equals test would miss a row stored
    // without a code and add another on each save. No parameter is added here, as this test has no
    // placeholder.
    if (code.isEmpty())
        return column + QLatin1String(" Is Null");
    params << code;
    return column + QLatin1String(" = ?");
}

} // namespace

QString oneMinuteTableName(OneMinuteTable table, const QString &dataSuffix, const QString &year)
{
    return cc::schema::tableName(layoutOf(table), dataSuffix, cc::schema::Year{year});
}

void saveOneMinuteRow(cc::engine::Database &history, OneMinuteTable table, const QString &dataSuffix,
                      const OneMinuteRow &row, const ReportStamp &stamp)
{
    const cc::schema::Year year{row.year};
    QVariantList params;
    // One after the other: the parameters go in the order of the tests.
    const QString customerTest = keyTest(QStringLiteral("CustomerCode"), row.customerCode, params);
    const QString reportTest = keyTest(QStringLiteral("ReportCode"), row.reportCode, params);
    // With no customer code and report code R1, the text ends in "CustomerCode Is Null And
    // ReportCode = ?", with R1 as its one parameter.
    const QString sql = QLatin1String("Select * from ") + oneMinuteTableName(table, dataSuffix, row.year)
        + QLatin1String(" Where ") + customerTest + QLatin1String(" And ") + reportTest;
    const auto make = [&](cc::engine::Database &db) {
        if (table == OneMinuteTable::Report)
            cc::schema::CreateOneMinuteReportTable(db, dataSuffix, year);
        else
            cc::schema::CreateOneMinuteProgressReportTable(db, dataSuffix, year);
    };
    const auto rows = cc::schema::openCreatingTable(history, sql, make, cc::engine::RecordsetType::Dynaset, params);
    if (rows->eof())
        rows->addNew();
    else
        rows->edit();
    try {
        // The stamps are written on edits too, so a report sent again carries the date, week and
        // period of its last save.
        rows->setValue(QStringLiteral("ReportDate"), stamp.date.isValid() ? QVariant(stamp.date) : QVariant());
        rows->setValue(QStringLiteral("ReportWeek"), stamp.week);
        rows->setValue(QStringLiteral("ReportPeriod"), stamp.month);
        for (const ReportColumn &column : row.columns)
            rows->setValue(column.name, column.value);
        rows->update();
    } catch (...) {
        // The pending edit is dropped and the recordset closed before the error goes on to the
        // caller's write step.
        rows->cancelUpdate();
        rows->close();
        throw;
    }
    rows->close();
}

} // namespace cc::calls
