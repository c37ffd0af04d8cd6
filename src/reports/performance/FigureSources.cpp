/*
 * Prepares what a period figure needs before it reads rows: the open databases and the salesman
 * codes its scope stands for. A figure first opens its databases and stops at 0 when none come
 * back. It then either makes one pass, for a salesman or the whole company, or works through the
 * members of a team. An empty code stands for every row throughout.
 */
#include "reports/performance/FigureSources.h"

#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "reports/performance/ManPowerTeamTable.h"

#include <QFileInfo>

namespace cc::reports::performance {

QCoro::Task<FigureDatabases> openFigureDatabases(net::ConnectionPtr connection, QString year)
{
    FigureDatabases databases;
    databases.current =
        co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
    // The year is checked before a path is made from it, and the file must be there before the
    // opener runs; otherwise history stays empty.
    if (db::isHistoryYear(year) && QFileInfo::exists(db::databasePath(db::DbFile::History, year))) {
        db::SlotDatabases &slot = db::slotDatabases(*connection);
        db::OpenFileHistoryOnline(slot, year);
        databases.history = slot.DepoHistoryDatabase;
    }
    co_return databases;
}

QCoro::Task<std::optional<FigureDatabases>> openPeriodFigure(net::ConnectionPtr connection, SummaryRequest request)
{
    // An unknown scope is turned away before any database is opened.
    if (request.scope == FigureScope::Unknown)
        co_return std::nullopt;
    FigureDatabases databases = co_await openFigureDatabases(connection, request.year);
    if (!databases.history)
        co_return std::nullopt;
    co_return databases;
}

bool takesOnePass(const SummaryRequest &request)
{
    return request.scope == FigureScope::Salesman || request.scope == FigureScope::Level0;
}

std::optional<QString> onePassCode(const SummaryRequest &request)
{
    if (request.scope == FigureScope::Salesman)
        return request.manPowerCode;
    // Team and unknown scopes end here too and would look like "every row", so takesOnePass has to
    // be asked first.
    return std::nullopt;
}

QStringList teamOf(engine::Database &current, const SummaryRequest &request, const std::optional<QString> &level1Van)
{
    switch (request.scope) {
    case FigureScope::Level1: return salesTeam(current, TeamLevel::Level1, request.manPowerCode, level1Van);
    case FigureScope::Level2: return salesTeam(current, TeamLevel::Level2, request.manPowerCode);
    default: return {};
    }
}

double totalOverScope(engine::Database &current, const SummaryRequest &request,
                      const std::function<double(const std::optional<QString> &code)> &perCode)
{
    switch (request.scope) {
    case FigureScope::Salesman: return perCode(request.manPowerCode);
    case FigureScope::Level0: return perCode(std::nullopt);
    case FigureScope::Level1:
    case FigureScope::Level2: {
        double total = 0;
        const QStringList members = teamOf(current, request);
        // Members' values are simply added: 3, 0 and 4 give 7, and a team without members gives 0.
        for (const QString &member : members)
            total += perCode(member);
        return total;
    }
    case FigureScope::Unknown: break;
    }
    return 0;
}

} // namespace cc::reports::performance
