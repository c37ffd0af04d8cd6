// A group's customers, secondary sub-routes, assigned items (both ports),
// signatures and delivery addresses through the real server.
#include "ExtrasServer.h"

#include <QDir>
#include <QDirIterator>

namespace customer_extras_server_test {

using namespace cc::master::customerextras::test;
using namespace cc::master::customers::test;

namespace {

// Builds a request as the command followed by fields of 20 characters each, with no separators. An
// empty string still fills its 20 characters, so a blank field must be passed and not left out, or
// the later ones shift. The order is old sub-route, old position, new sub-route, new position,
// customer code, a number, the slot and, in the multi-division form, the division.
QString secondary(const QString &command, const QStringList &fields)
{
    QString text = command;
    for (const QString &field : fields)
        text += padRight(field, 20);
    return text;
}

const QString kPlainSecondary = QStringLiteral("@@SaveOutletSequenceInSecondarySubRoute@@");
const QString kMultiSecondary = QStringLiteral("@@SaveMultiDivisionOutletSequenceInSecondarySubRoute@@");
// Both forms are acknowledged with this one text; only their error replies differ.
const QString kSecondaryAccepted = QStringLiteral("@@SaveOutletSequenceInSecondarySubRoute-Accepted@@");

// Cuts off the 16-character marker, so offsets used on the result count from the start of the
// customer record. A wrong marker fails the test but does not stop it, and the text is cut all the
// same.
QString findBody(const QString &reply)
{
    EXPECT_TRUE(reply.startsWith(QStringLiteral("@@FindCustomer@@")));
    return reply.mid(16);
}

} // namespace

TEST_F(ExtrasServer, AGroupsCustomersTravelInOneConfirmedMessage)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    // Saved out of order on purpose: the reply has to list them as C001, C002, C003, which
    // insertion order would not give.
    for (const char *code : {"C003", "C001", "C002"}) {
        CustomerFields f;
        f.code = QLatin1String(code);
        f.groupCode = QStringLiteral("G1");
        ASSERT_TRUE(ask(addCustomers(f)).startsWith(QStringLiteral("@@ADDCUSTOMERSDONE@@")));
    }
    // A customer of another group; if it leaked into the reply, the exact size check below would
    // fail.
    CustomerFields other;
    other.code = QStringLiteral("C009");
    other.groupCode = QStringLiteral("G2");
    ASSERT_TRUE(ask(addCustomers(other)).startsWith(QStringLiteral("@@ADDCUSTOMERSDONE@@")));

    const QString marker = QStringLiteral("@@SendingAllCustomerByGroup@@");
    const QString end = QStringLiteral("@@EOF-SendingAllCustomerByGroup@@");
    cc::test::TestClient c = client();
    // The group code is read from its 20-character field alone, so the text behind it must not
    // change the answer.
    c.send(QStringLiteral("@@GetAllCustomersByGroup@@") + padRight(u"G1", 20) + u"ignored"_qs);
    const QString message = c.readText();
    // The marker has 29 characters and each customer 320, so three customers make 960. Within a
    // record the outlet type is at 0, the code at 20 and the name at 40; the second code is
    // therefore at 320 + 20 = 340 and the third at 640 + 20 = 660.
    ASSERT_EQ(message.size(), 29 + 960);
    EXPECT_TRUE(message.startsWith(marker));
    EXPECT_EQ(message.mid(29 + 20, 20).trimmed(), QStringLiteral("C001"));
    EXPECT_EQ(message.mid(29 + 340, 20).trimmed(), QStringLiteral("C002"));
    EXPECT_EQ(message.mid(29 + 660, 20).trimmed(), QStringLiteral("C003"));
    EXPECT_EQ(message.mid(29, 20).trimmed(), QStringLiteral("RETAIL"));
    EXPECT_EQ(message.mid(29 + 40, 50).trimmed(), QStringLiteral("Toko Sinar"));
    EXPECT_EQ(message.mid(29 + 260, 60), padRight(u"5000", 20) + padRight(u"5000", 20) + padRight(u"30", 20));
    EXPECT_EQ(c.readText(), message) << "no confirmation within 701 ms: the same message again";
    // The confirmation is accepted with blanks around its word; it ends the resending and brings
    // the end marker.
    c.send(QStringLiteral("@@GetAllCustomersByGroup-Confirmed@@ GoAhead "));
    QString next = c.readText();
    if (next == message) // a resend crossed the confirmation
        next = c.readText();
    EXPECT_EQ(next, end);

    // The same request without padding must give the same message, so the group code may also
    // simply end with the text.
    c.send(QStringLiteral("@@GetAllCustomersByGroup@@G1"));
    EXPECT_EQ(c.readText(), message);
    c.send(QStringLiteral("@@GetAllCustomersByGroup-Confirmed@@stop"));
    // Drains resends that were already on their way. The wait is longer than the 701 ms resend
    // interval, so the loop ends only once the server has really stopped repeating; the quiet
    // check after it then rules out a late end marker.
    while (c.read(1200)) {
    }
    EXPECT_TRUE(c.quietFor(800)) << "a stop: no end marker";

    cc::test::TestClient empty = client();
    // A group without customers gets the end marker at once, with no data message and nothing to
    // confirm.
    empty.send(QStringLiteral("@@GetAllCustomersByGroup@@G9"));
    EXPECT_EQ(empty.readText(), end);
}

TEST_F(ExtrasServer, SecondarySubRoutesMoveSlotsAndVisitOrders)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_TRUE(ask(addCustomers(CustomerFields())).startsWith(QStringLiteral("@@ADDCUSTOMERSDONE@@"))); // in SR1

    // From SR1 (position 1) to B at 1, slot 12.
    EXPECT_EQ(ask(secondary(kPlainSecondary, {u"SR1"_qs, u"1"_qs, u"B"_qs, u"1"_qs, u"C001"_qs, u"4"_qs, u"12"_qs})),
              kSecondaryAccepted);
    // A first assignment (no old sub-route, a blank position) to C, slot 31.
    EXPECT_EQ(ask(secondary(kPlainSecondary, {u""_qs, u""_qs, u"C"_qs, u"5"_qs, u"C001"_qs, u"4"_qs, u"31"_qs})),
              kSecondaryAccepted);
    // A position that is not a number is refused, whereas the blank one above was accepted.
    EXPECT_TRUE(ask(secondary(kPlainSecondary, {u"B"_qs, u"x"_qs, u"C"_qs, u"1"_qs, u"C001"_qs, u"4"_qs, u"2"_qs}))
                    .startsWith(QStringLiteral("@@ERRORSaveOutletSequenceInSecondarySubRoute@@")));
    // Old and new place are equal and only the sixth field differs from the first request; slot 12
    // must still read B at 1 below.
    EXPECT_EQ(ask(secondary(kPlainSecondary, {u"B"_qs, u"1"_qs, u"B"_qs, u"1"_qs, u"C001"_qs, u"5"_qs, u"12"_qs})),
              kSecondaryAccepted) << "the same pair changes nothing";

    // The find command stands behind 32 blanks, and the code is given as a two-digit length and
    // the text: 04 and C001.
    const QString body = findBody(ask(QString(32, u' ') + QStringLiteral("@@FINDCustomer:@@04C001")));
    // The slots start at 1340 in the body, 20 characters each: 12 for the sub-route and 8 for the
    // position. Slot n is at 1340 + (n - 1) * 20, so slot 12 is at + 220 and slot 31 at + 600.
    EXPECT_EQ(body.mid(1340, 20), QStringLiteral("SR9         00000001")) << "slot 1 kept";
    EXPECT_EQ(body.mid(1340 + 220, 20), QStringLiteral("B           1       "));
    EXPECT_EQ(body.mid(1340 + 600, 20), QStringLiteral("C           5       "));

    // The multi-division form works on the division row alone.
    MultiCycle row; // no place of its own: the visit orders show only the moves below
    row.subRoute.clear();
    row.salesman.clear();
    row.outletType.clear();
    ASSERT_EQ(ask(addMultiCycle(row)), QStringLiteral("@@AddMultiCycle-Accepted@@"));
    // The eighth field names the division whose row takes the slot. The visit orders are shared
    // with the plain form, so this move takes the customer out of C, where the general row put it.
    EXPECT_EQ(ask(secondary(kMultiSecondary, {u"C"_qs, u"1"_qs, u"D"_qs, u"2"_qs, u"C001"_qs, u"4"_qs, u"31"_qs,
                                              u"D01"_qs})),
              kSecondaryAccepted);
    // With both places blank there is no visit order to change, and the request is still accepted
    // because it names a customer.
    EXPECT_EQ(ask(secondary(kMultiSecondary, {u""_qs, u""_qs, u""_qs, u""_qs, u"C001"_qs, u"4"_qs, u"2"_qs, u"D01"_qs})),
              kSecondaryAccepted);
    const QString again = findBody(ask(QString(32, u' ') + QStringLiteral("@@FINDCustomer:@@04C001")));
    // 620 characters are all 31 slots of 20, so any slot of the general row touched by the two
    // division requests would show here.
    EXPECT_EQ(again.mid(1340, 620), body.mid(1340, 620)) << "the general row keeps its slots";

    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        // The first move took the customer out of SR1, and nothing put it back.
        EXPECT_EQ(visitOrder(db, u"SR1"_qs), QStringList());
        EXPECT_EQ(visitOrder(db, u"B"_qs), QStringList{u"C001"_qs});
        EXPECT_EQ(visitOrder(db, u"C"_qs), QStringList()) << "the multi-division move took it out of C";
        EXPECT_EQ(visitOrder(db, u"D"_qs), QStringList{u"C001"_qs});
        const auto row = db.openRecordset(
            QStringLiteral("Select SecondCC3 from ServerMasterCustomerMultiCreditLimitETCZCC where GroupCode = 'D01'"),
            cc::engine::RecordsetType::Snapshot);
        ASSERT_FALSE(row->eof());
        // Slot 31 is found at 200 in this column, behind ten slots of 20, so the column begins
        // with slot 21.
        EXPECT_EQ(row->value(0).toString().mid(200, 20), QStringLiteral("D           2       "));
        row->close();
    }));
}

TEST_F(ExtrasServer, AMoveWithoutACustomerIsRefusedAndARemovalMakesNoTable)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    const QString saved = ask(addCustomers(plainCustomer(u"C001"_qs)));
    ASSERT_TRUE(saved.startsWith(QStringLiteral("@@ADDCUSTOMERSDONE@@"))) << qPrintable(saved);
    // Gives KEEP a visit order holding C001, which the refused requests and the later move must
    // leave with that one entry.
    ASSERT_EQ(ask(secondary(kPlainSecondary, {u""_qs, u""_qs, u"KEEP"_qs, u"1"_qs, u"C001"_qs, u"4"_qs, u"1"_qs})),
              kSecondaryAccepted);

    // A blank customer code, with or without a slot change, in either form.
    const struct {
        QString request;
        // Only the start of the error reply; each form answers with its own command name, so it is
        // kept beside its request.
        QString refusal;
    } blank[] = {
        {secondary(kPlainSecondary, {u""_qs, u""_qs, u"NEW1"_qs, u"1"_qs, u""_qs, u"4"_qs, u"2"_qs}),
         u"@@ERRORSaveOutletSequenceInSecondarySubRoute@@"_qs},
        {secondary(kPlainSecondary, {u"KEEP"_qs, u"1"_qs, u"NEW2"_qs, u"1"_qs, u""_qs, u""_qs, u""_qs}),
         u"@@ERRORSaveOutletSequenceInSecondarySubRoute@@"_qs},
        {secondary(kMultiSecondary, {u""_qs, u""_qs, u"NEW3"_qs, u"1"_qs, u""_qs, u"4"_qs, u"2"_qs, u"D01"_qs}),
         u"@@ERRORSaveMultiDivisionOutletSequenceInSecondarySubRoute@@"_qs},
    };
    for (const auto &b : blank)
        EXPECT_TRUE(ask(b.request).startsWith(b.refusal)) << qPrintable(b.request.left(120));
    // Out of a sub-route that has no visit order yet, into KEEP's second place.
    EXPECT_EQ(ask(secondary(kPlainSecondary, {u"NOTABLE"_qs, u"3"_qs, u"KEEP"_qs, u"2"_qs, u"C001"_qs, u""_qs, u""_qs})),
              kSecondaryAccepted);

    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        // A visit order is a table of its own, named after the sub-route. Neither a refused move
        // nor a removal from an unknown sub-route may leave an empty one behind.
        for (const char *subRoute : {"NEW1", "NEW2", "NEW3", "NOTABLE"})
            EXPECT_FALSE(db.tableExists(QStringLiteral("SubRouteSequence%1ZCC").arg(QLatin1String(subRoute))))
                << subRoute;
        // C001 was already in KEEP when the move to its second place arrived, so a plain insert
        // would list it twice.
        EXPECT_EQ(visitOrder(db, u"KEEP"_qs), QStringList{u"C001"_qs}) << "the customer, once";
    }));
}

TEST_F(ExtrasServer, AssignedItemsAreErasedAddedFoundListedAndStreamed)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    const QString accepted = QStringLiteral("@@AssignedItemIsAccepted@@");
    // The customer is a padded field, but the item code carries its length in front: ABC travels
    // as 03ABC. The find command below takes both as padded fields instead.
    const auto item = [](const QString &customer, const QString &code) {
        return QStringLiteral("@@AssignedItemIs@@") + padRight(customer, 20) + cc::text::lengthKey(code);
    };
    EXPECT_EQ(ask(QStringLiteral("@@GetAllAssignedItem:@@C001")), QStringLiteral("@@SendingAssignedItems@@"));
    // Customer and item are sent in lower case here and looked up in upper case later: matching
    // ignores case, while the listing gives the item back as it was typed.
    EXPECT_EQ(ask(item(u"c001"_qs, u"xyz"_qs)), accepted);
    EXPECT_EQ(ask(item(u"C001"_qs, u"ABC"_qs)), accepted);
    EXPECT_EQ(ask(item(u"C001"_qs, u"ABC"_qs)), accepted) << "twice is kept twice";
    EXPECT_EQ(ask(item(u"C002"_qs, u"ABC"_qs)), accepted);
    // This code has 13 characters and is refused as a whole; the listing below shows that no
    // shortened form of it was stored.
    EXPECT_TRUE(ask(item(u"C001"_qs, u"ITEM-CODE-13C"_qs)).startsWith(QStringLiteral("@@ERRORAssignedItemIs@@")));

    const QString found = QStringLiteral("@@FindAssignedItemResult@@@@ItemAvailable@@");
    const QString notFound = QStringLiteral("@@FindAssignedItemResult@@@@ItemNotFound@@");
    EXPECT_EQ(ask(QStringLiteral("@@FINDAssignedItem:@@") + padRight(u"c001", 20) + padRight(u"abc", 20)), found);
    EXPECT_EQ(ask(QStringLiteral("@@FINDAssignedItem:@@") + padRight(u"C001", 20) + padRight(u"XYZ", 20)), found);
    EXPECT_EQ(ask(QStringLiteral("@@FINDAssignedItem:@@") + padRight(u"C001", 20) + padRight(u"NOPE", 20)), notFound);
    // The code is trimmed and matched without regard to case. The items come sorted, although xyz
    // was saved first, and the one of C002 is absent.
    EXPECT_EQ(ask(QStringLiteral("@@GetAllAssignedItem:@@ c001 ")),
              QStringLiteral("@@SendingAssignedItems@@") + padRight(u"ABC", 20) + padRight(u"ABC", 20)
                  + padRight(u"xyz", 20));

    // The user-ID port streams them record by record.
    cc::test::TestClient u = userIdClient();
    u.send(QStringLiteral("@@GetSelectedItem@@04C001"));
    QStringList records;
    // One record is sent per acknowledgement, so each must be accepted before the next is read.
    // The end text does not begin with this marker, which is what ends the loop.
    for (QString text = u.readText(); text.startsWith(QStringLiteral("@@SendingSelectedItem@@")); text = u.readText()) {
        // The marker has 23 characters. The record behind it begins with a one-character mark and
        // a 20-character item code, the 21 characters kept here.
        EXPECT_EQ(text.size(), 23 + 71);
        records << text.mid(23, 21).trimmed();
        u.send(QStringLiteral("@@SelectedItem-Accepted@@"));
        // Gives up after six records, so a stream that repeats itself fails the comparison below
        // and does not hang the test.
        if (records.size() > 5)
            break;
    }
    // The mark is 1 on the first record and 0 on the later ones, which tells a receiver where a
    // new list starts.
    EXPECT_EQ(records, (QStringList{u"1ABC"_qs, u"0ABC"_qs, u"0xyz"_qs}));

    // A level record's first-record mark on the same connection never empties a list.
    cc::test::TestClient same = client();
    same.send(QStringLiteral("1@@ServerMasterManPowerLevel1Executive@@") + padRight(u"E1", 20) + padRight(u"Boss", 50)
              + QStringLiteral("Level1Executive"));
    EXPECT_TRUE(same.readText().contains(QStringLiteral("ServerMasterManPowerLevel")));
    same.send(item(u"C001"_qs, u"NEW"_qs));
    EXPECT_EQ(same.readText(), accepted);
    EXPECT_EQ(ask(QStringLiteral("@@FINDAssignedItem:@@") + padRight(u"C001", 20) + padRight(u"ABC", 20)), found);

    // The erase uses the add command and gets the same reply, so only the lookups that follow
    // prove that the list is gone.
    EXPECT_EQ(ask(QStringLiteral("@@AssignedItemIs@@EraseTable c001")), accepted);
    EXPECT_EQ(ask(QStringLiteral("@@FINDAssignedItem:@@") + padRight(u"C001", 20) + padRight(u"ABC", 20)), notFound);
    EXPECT_EQ(ask(QStringLiteral("@@GetAllAssignedItem:@@C002")),
              QStringLiteral("@@SendingAssignedItems@@") + padRight(u"ABC", 20)) << "another customer's list stays";
    cc::test::TestClient none = userIdClient();
    none.send(QStringLiteral("@@GetSelectedItem@@04C001"));
    EXPECT_EQ(none.readText(), QStringLiteral("@@SendingSelectedItem-EOF@@"));
}

TEST_F(ExtrasServer, SignaturesKeepTheirPropertiesAndWholeRecords)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    // The data follows four 20-character fields: code, number and the two properties that a fetch
    // returns in front of it.
    const auto save = [this](const QString &code, const QString &number, const QString &data) {
        return ask(QStringLiteral("@@SaveCustomerSignature@@") + padRight(code, 20) + padRight(number, 20)
                   + padRight(u"KTP-123", 20) + padRight(u"USER1", 20) + data);
    };
    const auto fetch = [this](const QString &code, const QString &number) {
        return ask(QStringLiteral("@@GetCustomerSignatureFile@@") + padRight(code, 20) + padRight(number, 20));
    };
    const QString marker = QStringLiteral("@@SendingCustomerSignatureFile@@");
    EXPECT_EQ(fetch(u"A123"_qs, u"3"_qs), marker) << "no row, no file";

    // The stored data gains a line end, 1498 + 2 = 1500, and is filled with 548 blanks up to a
    // record of 2048. The reply is thus the marker, 40 characters of properties and one whole
    // record.
    const QString data(1498, u'7');
    EXPECT_EQ(save(u"A123"_qs, u"3"_qs, data), QStringLiteral("@@SaveCustomerSignatureIsDone@@"));
    const QString reply = fetch(u"A123"_qs, u"3"_qs);
    ASSERT_EQ(reply.size(), marker.size() + 40 + 2048);
    EXPECT_EQ(reply.mid(marker.size(), 40), padRight(u"KTP-123", 20) + padRight(u"USER1", 20));
    EXPECT_EQ(reply.mid(marker.size() + 40, 1500), data + QStringLiteral("\r\n"));
    EXPECT_EQ(reply.mid(marker.size() + 40 + 1500), QString(548, u' '));
    // Once the customer has a row, a missing number is answered with blanks behind the marker;
    // without a row the marker stands alone.
    EXPECT_EQ(fetch(u"A123"_qs, u"1"_qs), marker + QString(20, u' ')) << "a number never stored: 20 blanks";

    // Codes and numbers that could name another path write and read nothing.
    for (const auto &[code, number] : {std::pair{u"..\\"_qs, u"1"_qs}, std::pair{u"../A"_qs, u"1"_qs},
                                       std::pair{u"A123"_qs, u"5"_qs}, std::pair{u"A123"_qs, u"../1"_qs}}) {
        EXPECT_TRUE(save(code, number, u"x"_qs).startsWith(QStringLiteral("@@ERRORSaveCustomerSignature@@")))
            << code.toStdString();
        // A refused code or number is answered like an unknown customer, with the bare marker.
        EXPECT_EQ(fetch(code, number), marker) << code.toStdString();
    }
    QStringList files;
    QDirIterator it(folder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(folder()).relativeFilePath(it.next());
        // Besides the signature folder this catches files named after the refused numbers 1 and 5
        // anywhere under the data folder, where a path with dots in it could have put them.
        if (path.contains(QStringLiteral("Signature")) || path.endsWith(QStringLiteral("-1"))
            || path.endsWith(QStringLiteral("-5")) || path.endsWith(QStringLiteral("/1")))
            files << path;
    }
    EXPECT_EQ(files, QStringList{u"SvrCC/Signature/SeqA/A123-3"_qs});
}

TEST_F(ExtrasServer, DeliveryAddressesKeepTheirPhoneTexts)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    // The fields add up to 330 characters: the code with 20, the name and two address lines with
    // 50 each, and eight fields of 20, the last four being the phone texts.
    const auto record = [](const QString &code, const QString &name, const QString &mobile) {
        return padRight(code, 20) + padRight(name, 50) + padRight(u"Jl. Merdeka 1", 50) + padRight(u"", 50)
               + padRight(u"Bandung", 20) + padRight(u"Jabar", 20) + padRight(u"ID", 20) + padRight(u"40111", 20)
               + padRight(u"022-555 1", 20) + padRight(u"", 20) + padRight(mobile, 20) + padRight(u"(021) 555", 20);
    };
    const QString find = QStringLiteral("@@FINDCustomerDeliveryAddress@@");
    EXPECT_EQ(ask(find + u"C001"_qs), QStringLiteral("@@NoFindCustomerAddress@@"));
    EXPECT_EQ(ask(QStringLiteral("@@SaveDeliveryAddress@@") + record(u"C001"_qs, u"Toko"_qs, u"0812-345 678"_qs)),
              QStringLiteral("@@SaveAddressIsDone@@"));
    EXPECT_EQ(ask(QStringLiteral("@@APPENDCustomer@@@@SaveDeliveryAddress@@")
                  + record(u"C001"_qs, u"Toko Baru"_qs, u"0812-999"_qs)),
              QStringLiteral("@@SaveAddressIsDone@@"))
        << "behind the append prefix, and an overwrite";
    const QString reply = ask(find + u"C001"_qs);
    // 31 characters stand before the record, and 31 + 330 = 361.
    ASSERT_EQ(reply.size(), 361);
    // The phone texts must come back with their dashes, blanks and brackets, so they cannot be
    // stored as numbers.
    EXPECT_EQ(reply.mid(31), record(u"C001"_qs, u"Toko Baru"_qs, u"0812-999"_qs));
    EXPECT_TRUE(ask(QStringLiteral("@@SaveDeliveryAddress@@") + record(u""_qs, u"No code"_qs, u"1"_qs))
                    .startsWith(QStringLiteral("@@ERRORSaveDeliveryAddress@@")));
    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        const auto rows = db.openRecordset(QStringLiteral("Select * from DeliveryAddressZCC"),
                                           cc::engine::RecordsetType::Snapshot);
        // One row is left after two accepted saves and a refused one: the second save replaced the
        // first, and the blank code added nothing.
        EXPECT_EQ(rows->recordCount(), 1);
        rows->close();
    }));
}

} // namespace customer_extras_server_test
