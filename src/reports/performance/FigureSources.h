// The databases a period figure reads, opened into the connection's slot: the
// current database (sales teams, customers) and the history database of the
// requested year. A year that is not four digits, or that has no history file,
// gives no history database, and no file is made for it: its figures are 0.
#pragma once

#include "db/DatabaseHandles.h"
#include "net/Connection.h"
#include "reports/performance/SummaryRequest.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace cc::reports::performance {

struct FigureDatabases {
    db::DatabasePtr current;
    db::DatabasePtr history;  // empty: the year has no history database
};

QCoro::Task<FigureDatabases> openFigureDatabases(net::ConnectionPtr connection, QString year);

// The databases of a figure over a period; nothing when the figure is 0
// without reading: a scope that is none of the four, or a year without history.
QCoro::Task<std::optional<FigureDatabases>> openPeriodFigure(net::ConnectionPtr connection, SummaryRequest request);

// "salesman" and "level0" take one pass over the rows: the salesman's own
// (his code) or every row (nothing).
bool takesOnePass(const SummaryRequest &request);
std::optional<QString> onePassCode(const SummaryRequest &request);

// The members of the request's sales team ("level1", "level2"); `level1Van`
// narrows a level-1 team to the salesmen of that van.
QStringList teamOf(engine::Database &current, const SummaryRequest &request,
                   const std::optional<QString> &level1Van = std::nullopt);

// A count or sum over the request's scope: the salesman's own value, the
// company's (`perCode` given nothing), or the total over the sales team's
// members; 0 for a scope that is none of the four.
double totalOverScope(engine::Database &current, const SummaryRequest &request,
                      const std::function<double(const std::optional<QString> &code)> &perCode);

} // namespace cc::reports::performance
