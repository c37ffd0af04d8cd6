/*
 * Answers questions about salesmen and their teams from the man-power table, whose name is worked
 * out anew for each query. Team and van lookups share one title condition, so both agree on who is
 * a salesman, while the plain count takes every row.
 */
#include "reports/performance/ManPowerTeamTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

namespace {

// The blank in front lets the text follow "And" directly. A position other than 0 means the word
// occurs somewhere in the title, so "Senior Salesman" counts.
const QLatin1String kIsSalesman(" instr(1,lcase(ManPowerTitle),'salesman') <> 0");

} // namespace

QString manPowerTableName()
{
    return cc::schema::tableName(cc::schema::manPowerLayout(), cc::db::dataSuffix());
}

std::optional<int> countManPower(cc::engine::Database &db)
{
    const QString table = manPowerTableName();
    // This test keeps a missing table apart from an empty one, since countOrZero answers 0 for
    // both.
    if (!db.tableExists(table))
        return std::nullopt;
    return countOrZero(db, countFrom(table));
}

void createManPowerTable(cc::engine::Database &db)
{
    cc::schema::CreateManPowerTable(db, cc::db::dataSuffix());
}

QStringList salesTeam(cc::engine::Database &db, TeamLevel level, const QString &head,
                      const std::optional<QString> &canvassVan)
{
    // mid counts from 1, so 12 characters from 25 end at 36 and from 43 at 54. The stamp's part is
    // trimmed but the head is bound as given.
    QString sql = QLatin1String("Select Code from [") + manPowerTableName() + QLatin1String("] Where trim(mid(Stamp,")
                  + (level == TeamLevel::Level1 ? QLatin1String("25") : QLatin1String("43"))
                  + QLatin1String(",12)) = ? And") + kIsSalesman;
    QVariantList params{head};
    if (canvassVan) {
        sql += QLatin1String(" And CanvassVan = ?");
        params << *canvassVan;
    }
    QStringList codes;
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows)
        return codes;
    for (; !rows->eof(); rows->moveNext())
        codes << textAt(*rows, QStringLiteral("Code"));
    rows->close();
    return codes;
}

std::optional<QString> salesmanVan(cc::engine::Database &db, const QString &code)
{
    const QString sql = QLatin1String("Select CanvassVan from [") + manPowerTableName()
                        + QLatin1String("] Where Code = ? And") + kIsSalesman;
    const RowsPtr rows = rowsOrNone(db, sql, {code});
    // No such salesman gives nothing, while a salesman without a van gives an empty text.
    if (!rows || rows->eof())
        return std::nullopt;
    QString van = textAt(*rows, QStringLiteral("CanvassVan"));
    rows->close();
    return van;
}

} // namespace cc::reports::performance
