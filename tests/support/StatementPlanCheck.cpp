#include "support/StatementPlanCheck.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace cc::test {

namespace statement_plan_check {
namespace {

// "CallsBy = ?", "[CallsBy] = 'S1'", "Periode = 3", as the translated text has
// them, or the narrow range that stands for one number, "ReportWeek BETWEEN ? AND ?".
QRegularExpression equalityOn(const QStringList &columns)
{
    return QRegularExpression(
        QStringLiteral("(?:^|[^\\w\"])\"?(%1)\"?\\s*(?:=\\s*(?:\\?|'|-?\\d)|BETWEEN\\s+\\?)").arg(columns.join(u'|')),
        QRegularExpression::CaseInsensitiveOption);
}

// Whether a read names a customer or salesman, else a period or week, in an equality.
enum class Names { Nothing, PeriodOrWeek, CustomerOrSalesman };

Names namesOf(const QString &sql)
{
    static const QRegularExpression customer = equalityOn(customerOrSalesmanColumns());
    static const QRegularExpression period = equalityOn(periodOrWeekColumns());
    if (customer.match(sql).hasMatch())
        return Names::CustomerOrSalesman;
    return period.match(sql).hasMatch() ? Names::PeriodOrWeek : Names::Nothing;
}

bool anyOf(const QStringList &columns, const QStringList &among)
{
    return std::any_of(columns.begin(), columns.end(),
                       [&](const QString &column) { return among.contains(column, Qt::CaseInsensitive); });
}

// "SCAN TABLE t", "SCAN TABLE t USING INDEX i" (newer engines: "SCAN t");
// not a scan of a subquery or of a constant row.
const QRegularExpression &tableScan()
{
    static const QRegularExpression pattern(QStringLiteral("^SCAN (?!SUBQUERY|CONSTANT)"));
    return pattern;
}

// "SEARCH TABLE t USING INTEGER PRIMARY KEY (rowid=?)": one row.
const QRegularExpression &rowSearch()
{
    static const QRegularExpression pattern(QStringLiteral("^SEARCH (?:TABLE )?\\S+ (?:AS \\S+ )?USING INTEGER PRIMARY KEY"));
    return pattern;
}

// "SEARCH TABLE t USING [COVERING ]INDEX i (a=? AND b>?)": the index and its conditions.
const QRegularExpression &indexSearch()
{
    static const QRegularExpression pattern(
        QStringLiteral("^SEARCH (?:TABLE )?\\S+ (?:AS \\S+ )?USING (?:COVERING )?INDEX (\\S+)(?: \\((.*)\\))?$"));
    return pattern;
}

// The columns of "a=? AND b>? AND c<?".
QStringList conditionColumns(const QString &conditions)
{
    static const QRegularExpression column(QStringLiteral("^\\s*\"?([\\w$]+)\"?\\s*[=<>]"));
    QStringList columns;
    for (const QString &condition : conditions.split(QStringLiteral(" AND "))) {
        const QRegularExpressionMatch match = column.match(condition);
        if (match.hasMatch())
            columns << match.captured(1);
    }
    return columns;
}

QString stepFailure(const QString &step, Names names)
{
    if (tableScan().match(step).hasMatch())
        return QStringLiteral("reads the whole table");
    if (rowSearch().match(step).hasMatch())
        return {};
    const QRegularExpressionMatch search = indexSearch().match(step);
    if (!search.hasMatch())
        return {};
    const QStringList columns = conditionColumns(search.captured(2));
    // A range of row ids the caller found (by a narrowing index) narrows to them.
    if (columns.contains(QStringLiteral("rowid"), Qt::CaseInsensitive))
        return {};
    const bool fewValues = std::all_of(columns.begin(), columns.end(), [](const QString &column) {
        return fewValueColumns().contains(column, Qt::CaseInsensitive);
    });
    if (columns.isEmpty())
        return QStringLiteral("reads the whole index ") + search.captured(1);
    if (fewValues)
        return QStringLiteral("searches by columns of a few values alone (%1)").arg(columns.join(u','));
    const bool byOne = anyOf(columns, customerOrSalesmanColumns()) || anyOf(columns, documentColumns());
    if (names == Names::CustomerOrSalesman && !byOne)
        return QStringLiteral("names a customer or salesman but searches by (%1)").arg(columns.join(u','));
    if (!byOne && !anyOf(columns, periodOrWeekColumns()))
        return QStringLiteral("names a period but searches by (%1)").arg(columns.join(u','));
    return {};
}

} // namespace
} // namespace statement_plan_check

const QStringList &customerOrSalesmanColumns()
{
    // The customer (record cards, one-minute reports, loyalty and selling-out
    // rows), the salesman (the caller, the user, the one who handles).
    static const QStringList columns{
        QStringLiteral("DescCode"), QStringLiteral("OutletCode"),   QStringLiteral("CustomerCode"),
        QStringLiteral("CustCode"), QStringLiteral("CallsBy"),      QStringLiteral("SalesmanCode"),
        QStringLiteral("UserID"),   QStringLiteral("HandleBySalesman"),
    };
    return columns;
}

const QStringList &periodOrWeekColumns()
{
    static const QStringList columns{QStringLiteral("Periode"), QStringLiteral("Period"),
                                     QStringLiteral("ReportPeriod"), QStringLiteral("ReportWeek")};
    return columns;
}

const QStringList &documentColumns()
{
    static const QStringList columns{QStringLiteral("SPNumber"),        QStringLiteral("RefNumber"),
                                     QStringLiteral("NumberTRN"),       QStringLiteral("ConfirmNumberTRN"),
                                     QStringLiteral("ReferenceNumber"), QStringLiteral("ReportCode")};
    return columns;
}

const QStringList &fewValueColumns()
{
    static const QStringList columns{QStringLiteral("CallsType"), QStringLiteral("CallsResult"),
                                     QStringLiteral("TypeCall"),  QStringLiteral("DescKey"),
                                     QStringLiteral("PriceType"), QStringLiteral("Theme")};
    return columns;
}

PlanVerdict judgePlan(const cc::engine::StatementPlan &plan)
{
    PlanVerdict verdict;
    const statement_plan_check::Names names = statement_plan_check::namesOf(plan.sql);
    verdict.judged = names != statement_plan_check::Names::Nothing;
    if (!verdict.judged)
        return verdict;
    for (const QString &step : plan.steps) {
        verdict.failure = statement_plan_check::stepFailure(step, names);
        if (!verdict.failure.isEmpty())
            break;
    }
    if (plan.steps.isEmpty())
        verdict.failure = QStringLiteral("has no plan");
    return verdict;
}

PlanRecorder::PlanRecorder()
{
    cc::engine::observePlans([this](const cc::engine::StatementPlan &plan) { plans_.push_back(plan); });
}

PlanRecorder::~PlanRecorder()
{
    cc::engine::observePlans({});
}

int PlanRecorder::judged(std::size_t from) const
{
    return int(std::count_if(plans_.begin() + std::ptrdiff_t(std::min(from, plans_.size())), plans_.end(),
                             [](const cc::engine::StatementPlan &plan) { return judgePlan(plan).judged; }));
}

QStringList PlanRecorder::failures() const
{
    QStringList failures;
    QSet<QString> seen;
    for (const cc::engine::StatementPlan &plan : plans_) {
        const QString key = plan.file + QLatin1Char('\n') + plan.sql;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const PlanVerdict verdict = judgePlan(plan);
        if (!verdict.failure.isEmpty())
            failures << verdict.failure + QStringLiteral(":\n    ") + plan.sql + QStringLiteral("\n    ")
                            + plan.steps.join(QStringLiteral("\n    "));
    }
    return failures;
}

} // namespace cc::test
