/*
 * Declares the layouts of the calendar tables and builds their stored names. Each layout is a
 * function-local static, made at the first call and alive until the program ends, so callers may
 * keep the references. The name functions for years and suffixed tables pass the matching layout
 * to tableName, which keeps name and declaration together.
 */
#include "calendar/CalendarTables.h"

#include "platform/text/Padding.h"
#include "schema/LayoutBuilders.h"
#include "schema/TableNames.h"

namespace cc::calendar {

using namespace schema;
using namespace schema::build;

namespace {

// Shared by the year tables and their work copies, so that the columns of the two cannot drift
// apart; only the base name differs.
TableLayout yearLayout(const char *baseName)
{
    TableLayout l{baseName,
                  {longInt("Week"), date("StartDate"), date("EndDate"), longInt("ClosingReport"),
                   longInt("LocalPeriodWeek"), longInt("LocalPeriodMonth"), longInt("InternationalWeek")},
                  {index("InternationalWeek", "InternationalWeek")},
                  NameForm::Year,
                  Database::Setup};
    l.dataSuffix = false;
    return l;
}

// Both variants carry the same table name and differ only in the third column.
TableLayout registrationLayout(bool withModuleColumn)
{
    // The builder is written build::text because text alone also names the padding namespace used
    // below.
    std::vector<ColumnLayout> columns{build::text("ComputerTCPIP", 15), build::text("ComputerPassword", 12)};
    if (withModuleColumn)
        columns.push_back(longInt("ModuleOfInfoCenter"));
    // No index at creation in the original tables; the index repair of the
    // set-up database adds Ndex on the name, so it is declared here.
    TableLayout l{kComputerRegistrationTable, columns, {index("Ndex", "ComputerTCPIP")}, NameForm::Plain,
                  Database::Setup};
    l.dataSuffix = false;
    return l;
}

} // namespace

const TableLayout &yearTableLayout()
{
    static const TableLayout l = yearLayout("Year");
    return l;
}

const TableLayout &yearWorkCopyLayout()
{
    static const TableLayout l = yearLayout("tmpYear");
    return l;
}

const TableLayout &connectionMapLayout()
{
    static const TableLayout l{"ConnectionMap",
                               {build::text("TCPIP", 15), build::text("TCPEncript", 24), longInt("LinkNumber")},
                               {index("NDex", "LinkNumber")},
                               NameForm::Plain,
                               Database::Setup};
    return l;
}

const TableLayout &computerRegistrationLayout()
{
    static const TableLayout l = registrationLayout(true);
    return l;
}

const TableLayout &workStationRegistrationLayout()
{
    static const TableLayout l = registrationLayout(false);
    return l;
}

const TableLayout &closingStatusLayout()
{
    static const TableLayout l{"LastDateClosingStatus",
                               {date("ReportDateStart"), date("ClosingDateEnd"), integer("ClosingDateStatus"),
                                date("LastDateRunServer"), integer("InstructionToCloseReport"),
                                date("LastClosingDateEnd")},
                               {},
                               NameForm::Plain,
                               Database::Setup};
    return l;
}

const TableLayout &currentDateParameterLayout()
{
    // The lambda allows dataSuffix to be changed before the layout becomes constant.
    static const TableLayout l = [] {
        // The same columns as a year table but without Week, and placed in the current database
        // instead of the set-up database.
        TableLayout t{kCurrentDateParameterTable,
                      {date("StartDate"), date("EndDate"), longInt("ClosingReport"), longInt("LocalPeriodWeek"),
                       longInt("LocalPeriodMonth"), longInt("InternationalWeek")},
                      {},
                      NameForm::Plain,
                      Database::Current};
        t.dataSuffix = false;
        return t;
    }();
    return l;
}

const std::vector<const TableLayout *> &calendarLayouts()
{
    // The pointers stay valid because each layout is a static. ComputerRegistration appears twice,
    // once per variant, so code that walks the list meets that table name two times.
    static const std::vector<const TableLayout *> all{
        &yearTableLayout(),     &yearWorkCopyLayout(),          &connectionMapLayout(),
        &computerRegistrationLayout(), &workStationRegistrationLayout(), &closingStatusLayout(),
        &currentDateParameterLayout()};
    return all;
}

QString yearTableName(int year)
{
    // Filled to four digits: 2006 gives "Year2006" and 987 gives "Year0987". The suffix is empty,
    // as these tables carry none.
    return tableName(yearTableLayout(), {}, Year{text::zeroFilled(year, 4)});
}

QString yearWorkCopyName(int year)
{
    return tableName(yearWorkCopyLayout(), {}, Year{text::zeroFilled(year, 4)});
}

QString connectionMapTableName(const QString &dataSuffix)
{
    return tableName(connectionMapLayout(), dataSuffix);
}

QString closingStatusTableName(const QString &dataSuffix)
{
    return tableName(closingStatusLayout(), dataSuffix);
}

QString lastClosingWeekGroupTableName(const QString &dataSuffix)
{
    // Put together by hand because the table has no layout; blanks around the suffix are dropped,
    // so " A " gives "LastClosingWeekGroupA".
    return QStringLiteral("LastClosingWeekGroup") + dataSuffix.trimmed();
}

} // namespace cc::calendar
