// The secondary sub-route import through the real server with its windows on
// a virtual X display, driven as an operator drives it: Shift+F6, the log-in
// password and Yes to the closing question open the window; the operator
// signs in, loads the file with Enter, verifies and accepts with the buttons'
// Alt keys and answers the boxes. Sub-route codes with blanks and marks fill
// their own visit-order tables, never a table whose name their code begins
// with; once the server has stopped, each outlet is the one stop of its
// sub-route, the customers' slots name the sub-routes and the look-alike
// tables keep their rows. Skipped where Xvfb or xdotool is not installed.
#include "startup/ServerOnDisplay.h"
#include "support/TextPrinters.h"

#include "transfer/TransferFixture.h"

#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/QuotedName.h"
#include "transfer/SecondarySubRouteImport.h"
#include "transfer/SecondarySubRouteTables.h"

#include <iterator>

namespace secondary_subroute_import_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kImportTitle = QLatin1Char('^') + QLatin1String(cc::transfer::subroutetext::kCaption) + QLatin1Char('$');

// Each outlet's second sub-route; left unquoted, "SR X" would read the table
// SubRouteSequenceSR as "SR" and an alias, "SR-01" and "A(1)" would break
// their statements.
struct Case {
    QString code;
    QString outlet;
};
const Case kCases[] = {
    {QStringLiteral("SR X"), QStringLiteral("C1")},
    {QStringLiteral("SR-01"), QStringLiteral("C2")},
    {QStringLiteral("A(1)"), QStringLiteral("C3")},
    {QStringLiteral("SR1"), QStringLiteral("C4")},
};
// Tables whose names the codes above begin with; each holds every outlet already.
const QStringList kLookAlikes{QStringLiteral("SubRouteSequenceSR"), QStringLiteral("SubRouteSequenceA")};

class SecondarySubRouteImportOnDisplay : public ServerOnDisplay {
protected:
    // The outlets under salesman S1 in primary sub-route P1 (no slot texts
    // yet), the sub-routes, the look-alike tables and the operator who signs
    // in (no password).
    void seedServerFolder()
    {
        withServerDatabase([](cc::engine::Database &db) {
            const QString s = QStringLiteral("ZCC");
            if (!db.tableExists(QStringLiteral("ServerMasterCustomerZCC")))
                cc::schema::CreateCustomerTable(db, s);
            if (!db.tableExists(QStringLiteral("ServerGeographicSubRouteZCC")))
                cc::schema::CreateGeographicTable(db, QStringLiteral("ServerGeographicSubRoute"), s);
            for (const Case &c : kCases) {
                db.execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, Name, HandleBySalesman, "
                                          "UnderSubRouteCode) Values (?, ?, 'S1', 'P1')"),
                           {c.outlet, c.outlet});
                db.execute(QStringLiteral("Insert into ServerGeographicSubRouteZCC (Code) Values (?)"), {c.code});
            }
            for (const QString &table : kLookAlikes) {
                db.execute(QStringLiteral("Create Table %1 (NoUrut Integer, OutletCode Text(12), "
                                          "RegistrationType Integer, LastUpdate Text(20))")
                               .arg(table));
                for (int i = 0; i < int(std::size(kCases)); ++i)
                    db.execute(QStringLiteral("Insert into %1 (NoUrut, OutletCode) Values (?, ?)").arg(table),
                               {i + 1, kCases[i].outlet});
            }
            cc::transfer::test::seedUserAccount(db, QStringLiteral("OP1"), QString(), QStringLiteral("Operator One"));
        });
    }

    // One record a line: sequence, salesman, outlet, primary sub-route, the
    // second sub-route, then sub-routes 3 to 31 as quoted blanks (none).
    static QByteArray file()
    {
        QByteArray text;
        int sequence = 0;
        for (const Case &c : kCases) {
            QStringList values{QString::number(++sequence), QStringLiteral("S1"), c.outlet, QStringLiteral("P1"),
                               c.code};
            for (int k = 3; k <= 31; ++k)
                values << QStringLiteral("\" \"");
            text += values.join(QStringLiteral(", ")).toLatin1() + "\r\n";
        }
        return text;
    }

    // The outlets of a table in NoUrut order, each with its NoUrut.
    static QStringList stops(cc::engine::Database &db, const QString &table)
    {
        QStringList out;
        if (!db.tableExists(table))
            return {QStringLiteral("(no table)")};
        const auto rows = db.openRecordset(QStringLiteral("Select NoUrut, OutletCode from %1 Order by NoUrut")
                                               .arg(cc::schema::quotedName(table)),
                                           cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            out << rows->value(0).toString() + QLatin1Char(' ') + rows->value(1).toString();
        rows->close();
        return out;
    }

    static QString firstSlot(cc::engine::Database &db, const QString &outlet)
    {
        const auto row = db.openRecordset(QStringLiteral("Select SecondCC1 from ServerMasterCustomerZCC Where Code = ?"),
                                          cc::engine::RecordsetType::Snapshot, {outlet});
        const QString slot = row->eof() ? QString() : row->value(0).toString().left(20);
        row->close();
        return slot;
    }
};

} // namespace

TEST_F(SecondarySubRouteImportOnDisplay, CodesWithBlanksOrMarksFillTheirOwnVisitOrders)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedServerFolder());
    const QString path = writeIntoFolder(QStringLiteral("subroutes.csv"), file());

    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    // Shift+F6 (Tools > Import > Secondary Sub Route), the log-in password, Yes to the closing question.
    const QString importWindow = openClosingWindow(*hands, QStringLiteral("shift+F6"), kImportTitle);
    ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);

    // The user ID and Enter sign in: the working frame shows (the window
    // grows) and the file-name box takes the focus; the name and Enter load.
    const int locked = hands->heightOf(importWindow);
    ASSERT_TRUE(hands->typeAndEnter(importWindow, QStringLiteral("op1")));
    ASSERT_TRUE(hands->heightChangesFrom(importWindow, locked)) << "not signed in; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->typeAndEnter(importWindow, path));

    // "&Verify Incoming File" shows once the file is loaded; its end box has OK.
    const QString verified = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+v")}, kBoxTitle);
    ASSERT_FALSE(verified.isEmpty()) << "no verification; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(verified, {QStringLiteral("Return")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));

    // "&Accept Now" shows once the verification has ended: Yes to its
    // question (No is the default), then OK to the box that ends it.
    const QString question = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+a")}, kBoxTitle);
    ASSERT_FALSE(question.isEmpty()) << "no acceptance question; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(question, {QStringLiteral("y")}));
    const QString done = hands->nextWindowTitled(kBoxTitle, question);
    ASSERT_FALSE(done.isEmpty()) << "no end box; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(done, {QStringLiteral("Return")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));

    // "&C l o s e", then SIGTERM once the services listen again.
    ASSERT_TRUE(hands->press(importWindow, {QStringLiteral("alt+c")}));
    EXPECT_TRUE(hands->noWindowTitled(kImportTitle)) << qPrintable(server->errors);
    ASSERT_TRUE(listenWithin(servicePorts(), 20000)) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);

    withServerDatabase([](cc::engine::Database &db) {
        QStringList everyOutlet;
        for (const Case &c : kCases) {
            SCOPED_TRACE(qPrintable(c.code));
            EXPECT_EQ(stops(db, QStringLiteral("SubRouteSequence") + c.code + QStringLiteral("ZCC")),
                      QStringList{QStringLiteral("1 ") + c.outlet});
            EXPECT_EQ(firstSlot(db, c.outlet), cc::transfer::importSlot(1, c.code));
            everyOutlet << QString::number(everyOutlet.size() + 1) + QLatin1Char(' ') + c.outlet;
        }
        for (const QString &table : kLookAlikes)
            EXPECT_EQ(stops(db, table), everyOutlet) << qPrintable(table);
    });
}

} // namespace secondary_subroute_import_on_display_test
