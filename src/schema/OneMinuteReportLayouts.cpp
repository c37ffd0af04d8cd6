// One-minute reports and their progress notes, per year in the history database.
// The first six columns are the same in both tables.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

namespace {

std::vector<ColumnLayout> reportHead()
{
    return {date("ReportDate"), integer("ReportWeek"), integer("ReportPeriod"), text("ReportCode", 12),
            text("CustomerCode", 12), text("UserID", 12)};
}

std::vector<IndexLayout> reportHeadIndexes()
{
    return {index("Ndex", "ReportDate"), index("Ndex1", "ReportWeek"), index("Ndex2", "ReportPeriod"),
            index("Ndex3", "ReportCode"), index("Ndex4", "CustomerCode")};
}

} // namespace

const TableLayout &oneMinuteReportLayout()
{
    static const TableLayout layout = [] {
        TableLayout l{"OneMinuteReport", reportHead(), reportHeadIndexes(), NameForm::Year, Database::History};
        l.columns.insert(l.columns.end(),
                         {integer("Theme"), text("MeetWith", 20), text("Subject", 100),
                          text("SAStrength", 200), text("SAWeakness", 200), text("SAOpportunity", 200),
                          text("SAThreat", 200), text("Summary", 100), text("ActionPlan1", 100),
                          text("ActionPlan2", 100), text("ActionPlan3", 100), text("ActionPlan4", 100),
                          text("ActionPlan5", 100)});
        l.indexes.insert(l.indexes.end(), {index("Ndex5", "Theme"), index("Ndex6", "MeetWith")});
        // The exploration figure reads a period's reports of one theme, a
        // salesman's those of his user ID; a theme alone (Ndex5) is a few
        // values, and no declared index has UserID.
        // The overview of one theme reads a salesman's, a customer's, one
        // report's, one day's or one week's reports: the declared index of
        // each of these columns matches no more of its conditions than the
        // theme's does.
        l.ownIndexes = {indexOn("ReportPeriodTheme", "ReportPeriod", {"Theme"}),
                        indexOn("UserIDReportPeriodTheme", "UserID", {"ReportPeriod", "Theme"}),
                        indexOn("UserIDTheme", "UserID", {"Theme"}),
                        indexOn("CustomerCodeTheme", "CustomerCode", {"Theme"}),
                        indexOn("ReportCodeTheme", "ReportCode", {"Theme"}),
                        indexOn("ReportDateTheme", "ReportDate", {"Theme"}),
                        indexOn("ReportWeekTheme", "ReportWeek", {"Theme"})};
        return l;
    }();
    return layout;
}

const TableLayout &oneMinuteProgressReportLayout()
{
    static const TableLayout layout = [] {
        TableLayout l{"OneMinuteProgressReport", reportHead(), reportHeadIndexes(), NameForm::Year,
                      Database::History};
        l.columns.push_back(text("ProgressReport", 100));
        // A report's progress notes are read by its customer and code, also of
        // one period: the period's index (Ndex2, a number) would be taken for
        // the customer's otherwise.
        l.ownIndexes = {indexOn("CustomerCodeReportCode", "CustomerCode", {"ReportCode"})};
        return l;
    }();
    return layout;
}

} // namespace cc::schema
