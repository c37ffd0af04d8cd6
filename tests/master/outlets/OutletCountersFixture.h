// A current database with what the outlet counters read: outlet types T1 and
// T2, sub-route SR1 under area A1, depot D1, stock point P1 and route R1, and
// salesmen placed in the hierarchy (S1 under level-1 L1 and level-2 L2, S2
// under M1 and M2), one without a place (S3) and one with only a level-2 tag
// (S4). Counters are read back as table -> key -> total.
#pragma once

#include "support/DbTestSupport.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"

#include <map>

namespace cc::master::outlets::test {

using Counters = std::map<QString, std::map<QString, double>>;

class OutletCountersTest : public cc::engine::test::DbTest
{
protected:
    void SetUp() override { seed(); }

    // A fresh database file with the seeded tables (a table of cases takes one each).
    void seed(const QString &file = QStringLiteral("test.db"))
    {
        db = create(file);
        const QString suffix = cc::db::dataSuffix();
        cc::schema::CreateCodeTable(*db, QStringLiteral("ServerMasterOutletType"), suffix);
        cc::schema::CreateGeographicTable(*db, QStringLiteral("ServerGeographicSubRoute"), suffix);
        cc::schema::CreateManPowerTable(*db, suffix);
        cc::schema::CreateCustomerMultiCreditTable(*db, suffix);
        for (const char *type : {"T1", "T2"})
            exec(QStringLiteral("Insert into ServerMasterOutletTypeZCC (Code, Description) values (?, ?)"),
                 {QLatin1String(type), QStringLiteral("Type ") + QLatin1String(type)});
        exec(QStringLiteral("Insert into ServerGeographicSubRouteZCC (Code, UnderArea, UnderDepo, UnderStockPoint, "
                            "UnderRoute) values ('SR1', 'A1', 'D1', 'P1', 'R1')"));
        addSalesman(QStringLiteral("S1"), stamp(QStringLiteral("L1"), QStringLiteral("L2")));
        addSalesman(QStringLiteral("S2"), stamp(QStringLiteral("M1"), QStringLiteral("M2")));
        addSalesman(QStringLiteral("S3"), QStringLiteral(" "));
        addSalesman(QStringLiteral("S4"), QStringLiteral("Level1Executive").leftJustified(18) + QString(18, u' ') +
                                              QStringLiteral("LEVEL2") + QStringLiteral("N2").leftJustified(12));
    }

    static QString stamp(const QString &level1, const QString &level2)
    {
        return QStringLiteral("Level1Executive").leftJustified(18) + QStringLiteral("LEVEL1") +
               level1.leftJustified(12) + QStringLiteral("LEVEL2") + level2.leftJustified(12);
    }

    void addSalesman(const QString &code, const QString &stampText)
    {
        exec(QStringLiteral("Insert into ServerMasterManPowerZCC (Code, Name, Stamp) values (?, ?, ?)"),
             {code, code, stampText});
    }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        cc::engine::writeStep(QStringLiteral("seed"), [&] { db->execute(sql, params); });
    }

    Counters counters() const
    {
        Counters all;
        for (const QString &table : db->tableNames()) {
            if (!table.startsWith(QLatin1String("OutletPosition")))
                continue;
            auto &rows = all[table];
            const auto read = db->openRecordset(QStringLiteral("Select KeyCode, TotalOpenOutlets from ") + table,
                                                cc::engine::RecordsetType::Snapshot);
            for (; !read->eof(); read->moveNext())
                rows[read->value(0).toString()] = read->value(1).toDouble();
            read->close();
        }
        return all;
    }

    std::shared_ptr<cc::engine::Database> db;
};

} // namespace cc::master::outlets::test
