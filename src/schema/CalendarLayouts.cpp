// The calendar's tables: the year calendars and their work copies, the module
// map, the work-station registrations and the closing status in the set-up
// database, and the one-row date parameter in the current database. Their
// stored shapes follow the files of the installations, so they keep their own
// index names (or none).
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

namespace {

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

TableLayout registrationLayout(bool withModuleColumn)
{
    std::vector<ColumnLayout> columns{text("ComputerTCPIP", 15), text("ComputerPassword", 12)};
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
                               {text("TCPIP", 15), text("TCPEncript", 24), longInt("LinkNumber")},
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
    static const TableLayout l = [] {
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
    static const std::vector<const TableLayout *> all{
        &yearTableLayout(),     &yearWorkCopyLayout(),          &connectionMapLayout(),
        &computerRegistrationLayout(), &workStationRegistrationLayout(), &closingStatusLayout(),
        &currentDateParameterLayout()};
    return all;
}

} // namespace cc::schema
