// A program folder whose current database holds the master tables the
// customer import checks its rows against, and a few customers:
//   sub-routes SR1, SR2 (SR1's visit order already has two outlets);
//   divisions DIV1 "Division One", DIV2 "Division Two";
//   salesman S1; outlet types RT, WS; two price types (price sets 0 and 1);
//   G1 a general customer; H1 held under DIV1 (its own row says DIV1, plus a
//   division row DIV1); E1 held under DIV1 with a division row DIV2.
// The import's hand-overs go to the customer master data's own methods.
#pragma once

#include "transfer/TransferFixture.h"

#include "master/customers/CustomerImport.h"
#include "schema/Creators.h"
#include "transfer/CustomerDataImport.h"

namespace cc::transfer::test {

class CustomerImportFixture : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        withCurrent([](engine::Database &db) {
            const QString s = db::dataSuffix();
            const auto make = [&](const schema::TableLayout &layout) {
                const QString name = schema::tableName(layout, s);
                schema::createTable(db, layout, name);
                return name;
            };
            const QString subRoutes = make(schema::geographyLayout(schema::GeographyLevel::SubRoute));
            const QString divisions = make(schema::divisionLayout());
            const QString manPower = make(schema::manPowerLayout());
            const QString outletTypes = make(schema::codeTableLayout(schema::CodeTable::OutletType));
            const QString priceTypes = make(schema::codeTableLayout(schema::CodeTable::PriceType));
            const QString customers = make(schema::customerLayout());
            const QString divisionRows = make(schema::customerMultiCreditLayout());
            for (const char *code : {"SR1", "SR2"})
                db.execute(QStringLiteral("INSERT INTO %1 (Code) VALUES (?)").arg(subRoutes), {QLatin1String(code)});
            db.execute(QStringLiteral("INSERT INTO %1 (Code, Description) VALUES ('DIV1', 'Division One')").arg(divisions));
            db.execute(QStringLiteral("INSERT INTO %1 (Code, Description) VALUES ('DIV2', 'Division Two')").arg(divisions));
            db.execute(QStringLiteral("INSERT INTO %1 (Code) VALUES ('S1')").arg(manPower));
            for (const char *code : {"RT", "WS"})
                db.execute(QStringLiteral("INSERT INTO %1 (Code) VALUES (?)").arg(outletTypes), {QLatin1String(code)});
            for (const char *code : {"P0", "P1"})
                db.execute(QStringLiteral("INSERT INTO %1 (Code) VALUES (?)").arg(priceTypes), {QLatin1String(code)});
            db.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Address1, Phone1, Division, UnderSubRouteCode, "
                                      "HandleBySalesman, OutletType, CreditLimit, CreditRemains, WeeklyCC, "
                                      "WeeklyIntervalCC, SecondCC1) VALUES "
                                      "('G1', 'General One', 'Old Street 1', '021-111', '$general$', 'SR2', 'S1', "
                                      "'WS', 100, 100, 3, 4, 'second-one')")
                           .arg(customers));
            db.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Address1, Division, UnderSubRouteCode, "
                                      "HandleBySalesman, OutletType, WeeklyCC, WeeklyIntervalCC, SecondCC1) VALUES "
                                      "('H1', 'Held One', 'Held Street 9', 'DIV1', 'SR2', 'S1', 'WS', 3, 4, "
                                      "'kept-slot')")
                           .arg(customers));
            db.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Division) VALUES ('E1', 'Else One', 'DIV1')")
                           .arg(customers));
            db.execute(QStringLiteral("INSERT INTO %1 (Code, GroupCode) VALUES ('H1', 'DIV1')").arg(divisionRows));
            db.execute(QStringLiteral("INSERT INTO %1 (Code, GroupCode) VALUES ('E1', 'DIV2')").arg(divisionRows));
            const QString sequence = schema::CreateSubRouteSequenceTable(db, s, schema::NodeCode{QStringLiteral("SR1")});
            db.execute(QStringLiteral("INSERT INTO %1 (NoUrut, OutletCode) VALUES (1, 'OLD1')").arg(sequence));
            db.execute(QStringLiteral("INSERT INTO %1 (NoUrut, OutletCode) VALUES (2, 'OLD2')").arg(sequence));
        });
    }

    static QString table(const schema::TableLayout &layout) { return schema::tableName(layout, db::dataSuffix()); }

    // The services of the real window, the listeners counted.
    CustomerDataImport::Services services()
    {
        CustomerDataImport::Services s;
        s.closeListeners = [this] { ++closes; };
        s.listenAgain = [this] { ++listens; };
        const master::customers::ImportServices customers{[] { return QDate(2031, 3, 4); }};
        s.handOverCustomer = [this, customers](QString record, QString status) {
            handed << record;
            return master::customers::handOverImportedCustomer(std::move(record), std::move(status), customers);
        };
        s.handOverDivisionRow = [this, customers](QString record) {
            handed << record;
            return master::customers::handOverImportedDivisionRow(std::move(record), customers);
        };
        s.storedCustomer = master::customers::storedCustomerRecord;
        s.workingDate = [] { return QDate(2031, 3, 4); };
        return s;
    }

    // One record line: the sequence number and the values.
    static QByteArray line(int seq, const QStringList &values)
    {
        return (QString::number(seq) + u", "_qs + values.join(u", "_qs) + u"\r\n"_qs).toLatin1();
    }

    // The column of every row of a table, in Code order (then GroupCode).
    QStringList column(const QString &tableName, const char *name)
    {
        QStringList out;
        for (const auto &row : currentRows(tableName))
            out << row.at(QLatin1String(name)).toString();
        return out;
    }

    QStringList handed;
    int closes = 0;
    int listens = 0;
};

} // namespace cc::transfer::test
