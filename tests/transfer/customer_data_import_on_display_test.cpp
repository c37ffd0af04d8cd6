// The customer-data import through the real server with its windows on a
// virtual X display, driven as an operator drives it: F11 and the log-in
// password open the window; the file is searched, verified and accepted with
// the buttons' Alt keys and the boxes answered with their default OK. The
// file overwrites a stored customer that has no outlet type, sub-route or
// salesman: once the server has stopped, the customer has the file's type and
// places, and the type is counted once in every counter of its new places,
// with no counter row for a blank type. Skipped where Xvfb or xdotool is not
// installed.
#include "transfer/CustomerImportOnDisplay.h"
#include "support/TextPrinters.h"

#include "master/MasterServer.h"

namespace customer_data_import_on_display_test {

using namespace cc::startup::test;
using cc::transfer::test::kCustomerImportTitle;

namespace {

// One record of all 30 fields, each non-empty (an empty field would end the
// record): E1 becomes a general outlet of type RT in SR1 under S1.
const QByteArray kFile = "1, SR1, S1, RT, E1, Else Again, Jl. Baru 2, Blok C, Bandung, Jabar, Indonesia, 40112, "
                         "0221234, 0225678, 0229999, else@mail.id, www.else.id, Budi, Owner, 0224321, 0811222, "
                         "30, 1000, Bank Satu, 12345, 998877, 110, Receivables, COL1, DEL1\r\n";

class CustomerDataImportOnDisplay : public cc::transfer::test::CustomerImportOnDisplay {};

} // namespace

TEST_F(CustomerDataImportOnDisplay, AnUntypedCustomerOverwrittenByTheFileIsStoredAndCounted)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedServerFolder());
    const QString path = writeIntoFolder(QStringLiteral("customers.csv"), kFile);

    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    QString importWindow;
    QString acceptQuestion;
    ASSERT_NO_FATAL_FAILURE(openAndVerifyUpToTheAcceptance(path, importWindow, acceptQuestion));
    ASSERT_TRUE(hands->press(acceptQuestion, {QStringLiteral("Return")}));

    // The acceptance shows no end of its own: once it has ended "&Search"
    // loads the file again and "&Verify Incoming File" asks, which Esc
    // cancels. (A row that could not be saved shows its box instead, which
    // Esc closes as well, and the rows are checked below all the same.)
    const QString afterwards = hands->pressUntilWindowTitled(
        importWindow, {QStringLiteral("alt+s"), QStringLiteral("alt+v")}, kBoxTitle, acceptQuestion);
    ASSERT_FALSE(afterwards.isEmpty()) << "the acceptance did not end; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(afterwards, {QStringLiteral("Escape")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));

    // "&C l o s e", then SIGTERM once the services listen again.
    ASSERT_TRUE(hands->press(importWindow, {QStringLiteral("alt+c")}));
    EXPECT_TRUE(hands->noWindowTitled(kCustomerImportTitle)) << qPrintable(server->errors);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);

    ASSERT_NO_FATAL_FAILURE(withServerDatabase([&](cc::engine::Database &db) {
        EXPECT_EQ(storedCustomer(db, QStringLiteral("E1")),
                  (QStringList{QStringLiteral("RT"), QStringLiteral("SR1"), QStringLiteral("S1"),
                               QStringLiteral("$general$"), QStringLiteral("Else Again")}));
        // RT counted once at each of its new places; the blank type it left
        // had no count, and no row of a blank key was made anywhere.
        EXPECT_EQ(cc::master::test::outletCounters(db), rtCountedAtItsPlaces(1));
    }));
}

} // namespace customer_data_import_on_display_test
