// The geography lists through the real server: record by record, in turbo
// batches of 100, every sub-route at once, and the selections.
#include "GeographyServer.h"

#include "schema/Creators.h"

namespace geography_lists_test {

using namespace cc::master::geography::test;

namespace {

// Each test seeds the current database while no server runs, starts the real server on it, then
// plays a client module that sends a list request and checks the replies by length and by fixed
// character positions. The order matters: seed, startDemo, client, request. A list waits for the
// client between messages, so a test must read a reply and send its acknowledgement before the
// next one comes. The text below acknowledges plain records and the sub-route batches; the turbo
// batches of one level are answered with a text of their own.
const QString kAck = QStringLiteral("@@GetAllGeography-Accepted@@");

class GeographyLists : public GeographyServer {
protected:
    // Rows written while no server runs: `count` nodes prefix + 001 ... of a level.
    void seed(const std::function<void(cc::engine::Database &)> &more = {})
    {
        // The first run makes the database file and then stops, since openCurrent expects that no
        // server is running.
        ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
        auto db = openCurrent();
        // The level tables are made even where a test puts no rows in them, so that an insert
        // finds its table and an unseeded level is empty rather than absent.
        for (const cc::schema::TableLayout *level : cc::schema::geographyLayouts())
            cc::schema::CreateGeographicTable(*db, level->baseName, kSuffix);
        // The default argument is an empty std::function, and calling one throws.
        if (more)
            more(*db);
        // The file has to be released here, because the server started next holds it itself.
        closeCurrent(db);
    }

    // Codes are the prefix and a number of at least three digits: "D" with 101 gives D001 to D101,
    // "D0" with 3 gives D0001 to D0003. The parents in `under` go in the order area, depot, stock
    // point, route. Name N, distance 1 and potential 2 are fixed, and the expected records below
    // rely on them.
    static void nodes(cc::engine::Database &db, const char *table, const char *prefix, int count,
                      const QStringList &under = {})
    {
        QStringList u = under;
        // Missing parents become empty strings, so u[0] to u[3] can be read whatever was passed;
        // pad then stores them as twenty blanks.
        u.resize(4);
        for (int i = 1; i <= count; ++i)
            db.execute(QStringLiteral("Insert into %1ZCC (Code, Name, UnderArea, UnderDepo, UnderStockPoint, UnderRoute, "
                                      "Distance, PotentialCustomer) values (?, 'N', ?, ?, ?, ?, 1, 2)")
                           .arg(QLatin1String(table)),
                       {QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 3, 10, QLatin1Char('0')),
                        pad(u[0], 20), pad(u[1], 20), pad(u[2], 20), pad(u[3], 20)});
    }

    static QString codesOf(const QString &message, int offset, int width)
    {
        QStringList codes;
        // Only whole records are read, and a shorter rest is skipped. With offset 28 and width
        // 330, a message of 1,018 characters gives records at 28, 358 and 688.
        for (int at = offset; at + width <= message.size(); at += width)
            codes << message.mid(at, 20).trimmed();
        return codes.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(GeographyLists, ThePlainListSendsEachRecordOnItsAcknowledgementAndEndsWithItsMarker)
{
    ASSERT_NO_FATAL_FAILURE(seed([](cc::engine::Database &db) {
        nodes(db, "ServerGeographicArea", "A", 2);
        nodes(db, "ServerGeographicRoute", "R", 3);
    }));
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    depot->send(QStringLiteral("@@GetAllArea@@"));
    const QString first = depot->readText();
    // A digit and the 15-character marker make 16, and the record adds 290. A plain record ends
    // with the distance, at 270 within it, and has no potential or counts.
    EXPECT_EQ(first.size(), 306);
    EXPECT_EQ(first.left(20), QStringLiteral("1@@SendingArea@@A001"));
    EXPECT_EQ(first.mid(16 + 270, 20), pad(QStringLiteral("1"), 20));
    // Without an acknowledgement the same record goes again after 3500 ms.
    EXPECT_EQ(depot->readText(), first);
    depot->send(kAck);
    // The leading digit is no count of what is left: it is 1 for the first of two areas and also
    // for the first of three routes below, and 0 for the last area.
    EXPECT_EQ(depot->readText().left(20), QStringLiteral("0@@SendingArea@@A002"));
    // This second acknowledgement text moves the list on just as kAck does.
    depot->send(QStringLiteral("@@SubRouteAccepted@@"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@SendingAreaFinished@@"));

    // Every level announces its records with "@@SendingArea@@"; a stop ends the
    // list without its end message.
    depot->send(QStringLiteral("@@GetAllRoute@@All"));
    EXPECT_EQ(depot->readText().left(20), QStringLiteral("1@@SendingArea@@R001"));
    depot->send(QStringLiteral("@@StopLoadingPriceList@@"));
    EXPECT_TRUE(depot->quietFor(1500));

    // "@@GetAllSub-RouteTurbo@@" is a plain list; an empty level sends its marker alone.
    depot->send(QStringLiteral("@@GetAllSub-RouteTurbo@@"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@SendingAreaFinished@@"));
}

TEST_F(GeographyLists, TurboBatchesHoldExactlyOneHundredRecordsWithTheNodesCounts)
{
    ASSERT_NO_FATAL_FAILURE(seed([](cc::engine::Database &db) {
        // One row more than a batch holds, so that a full batch goes out and a single record is
        // left for the end message.
        nodes(db, "ServerGeographicDepo", "D", 101);
        nodes(db, "ServerGeographicRoute", "R", 100);
        cc::schema::CreateOutletPositionTable(db, cc::schema::OutletLevel::Depo, kSuffix, cc::schema::NodeCode{QStringLiteral("D001")});
        db.execute(QStringLiteral("Insert into OutletPositionDepoD001ZCC (KeyCode, TotalOpenOutlets) values ('T1', 2)"));
        db.execute(QStringLiteral("Insert into OutletPositionDepoD001ZCC (KeyCode, TotalOpenOutlets) values ('T2', 1)"));
        cc::schema::CreateCustomerTable(db, kSuffix);
        for (const char *code : {"C1", "C2"})
            db.execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, UnderSubRouteCode) values (?, 'D001')"),
                       {QLatin1String(code)});
    }));
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    depot->send(QStringLiteral("@@GetAllDepoTurbo@@"));
    const QString batch = depot->readText();
    // Marker 30, number field 20, then 330 for each record: the 290 of a plain record, potential
    // 20 and two counts of 10.
    ASSERT_EQ(batch.size(), 30 + 20 + 100 * 330);
    EXPECT_EQ(batch.left(50), QStringLiteral("@@SendingGeoGraphyInProgress@@") + pad(QStringLiteral("101"), 20));
    // For D001 the last field is the sum of its two counter rows, 2 + 1 = 3, and the 2 before it
    // matches the two customers seeded with that code. D002, one record further on, has neither
    // and shows zeros.
    EXPECT_EQ(batch.mid(50 + 290, 40), pad(QStringLiteral("2"), 20) + pad(QStringLiteral("2"), 10) + pad(QStringLiteral("3"), 10));
    EXPECT_EQ(batch.mid(50 + 330 + 290, 40), pad(QStringLiteral("2"), 20) + pad(QStringLiteral("0"), 10) + pad(QStringLiteral("0"), 10));
    depot->send(QStringLiteral("@@SendingGeoGraphyInProgress-Accepted@@"));
    const QString end = depot->readText();
    EXPECT_EQ(end.size(), 28 + 330);
    EXPECT_EQ(end.left(32), QStringLiteral("@@SendingAreaTurboFinished@@D101"));

    // One hundred records: no batch, all behind the end marker.
    depot->send(QStringLiteral("@@GetAllRouteTurbo@@"));
    const QString hundred = depot->readText();
    EXPECT_EQ(hundred.size(), 28 + 100 * 330);
    EXPECT_TRUE(hundred.startsWith(QStringLiteral("@@SendingAreaTurboFinished@@R001")));
}

TEST_F(GeographyLists, AllSubRoutesAtOnceComeInBatchesOfFortyNineThenFifty)
{
    ASSERT_NO_FATAL_FAILURE(seed([](cc::engine::Database &db) {
        // Forty-nine rows still fit into the closing message, 34 + 49 * 120 = 5,914 characters,
        // without a batch before it.
        nodes(db, "ServerGeographicSubRoute", "S", 49, {QStringLiteral("A1"), QStringLiteral("D1")});
        nodes(db, "ServerGeographicArea", "A", 1);
    }));
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    // The 1 behind the request brings the sub-routes ahead of the areas.
    depot->send(QStringLiteral("@@GetAllAreaTurbo@@1"));
    const QString only = depot->readText();
    ASSERT_EQ(only.size(), 34 + 49 * 120);
    EXPECT_EQ(only.left(34 + 60), QStringLiteral("@@SendingAllGeoGraphicListAtOnce@@") + pad(QStringLiteral("S001"), 20)
                                      + pad(QStringLiteral("A1"), 20) + pad(QStringLiteral("D1"), 20));
    // The areas follow only once the client confirms the sub-routes.
    EXPECT_TRUE(depot->quietFor(800));
    depot->send(QStringLiteral("@@SendingAllGeoGraphicListAtOnceComplete@@"));
    // The 200 blanks are the two scopes (100), the four parents (80) and the salesman (20), none
    // of which the seed fills.
    EXPECT_EQ(depot->readText(), QStringLiteral("@@SendingAreaTurboFinished@@")
                                     + QStringLiteral("A001").leftJustified(20) + QStringLiteral("N").leftJustified(50)
                                     + QString(200, QLatin1Char(' ')) + pad(QStringLiteral("1"), 20)
                                     + pad(QStringLiteral("2"), 20) + pad(QStringLiteral("0"), 10) + pad(QStringLiteral("0"), 10));

    // A fiftieth sub-route: a batch of 49 numbered 50, then the end with row 50.
    depot->send(QStringLiteral("@@APPENDGeography@@") + pad(QStringLiteral("ServerGeographicSubRoute"), 30)
                + findGeography(QStringLiteral("S050")));
    // The reply to the find must be taken off the connection, or the next read would get it
    // instead of the reply to the save.
    depot->readText();
    Node fiftieth{QStringLiteral("S050")};
    depot->send(addGeography(QStringLiteral("ServerGeographicSubRoute"), fiftieth));
    ASSERT_TRUE(depot->readText().startsWith(QStringLiteral("@@ADDGeographyDONE@@")));
    // The key filter behind the 1 narrows the areas only: the sub-routes still come in full, S050
    // included.
    depot->send(QStringLiteral("@@GetAllAreaTurbo@@1$key$A001"));
    const QString batch = depot->readText();
    EXPECT_EQ(batch.size(), 36 + 20 + 49 * 120);
    EXPECT_EQ(batch.left(56), QStringLiteral("@@SendingGeoGraphyAtOnceInProgress@@") + pad(QStringLiteral("50"), 20));
    // This confirms the batch alone; the areas wait for the Complete text sent after the closing
    // message.
    depot->send(kAck);
    EXPECT_EQ(depot->readText().left(34 + 20), QStringLiteral("@@SendingAllGeoGraphicListAtOnce@@") + pad(QStringLiteral("S050"), 20));
    depot->send(QStringLiteral("@@SendingAllGeoGraphicListAtOnceComplete@@"));
    EXPECT_TRUE(depot->readText().startsWith(QStringLiteral("@@SendingAreaTurboFinished@@A001")));

    // A stop during the sub-route batches ends only them: the areas still follow.
    depot->send(QStringLiteral("@@GetAllAreaTurbo@@1$key$A001"));
    EXPECT_TRUE(depot->readText().startsWith(QStringLiteral("@@SendingGeoGraphyAtOnceInProgress@@")));
    depot->send(QStringLiteral("@@StopLoadingPriceList@@"));
    EXPECT_TRUE(depot->readText().startsWith(QStringLiteral("@@SendingAreaTurboFinished@@A001")));
}

TEST_F(GeographyLists, FiltersAndParentCodesSelectTheRows)
{
    ASSERT_NO_FATAL_FAILURE(seed([](cc::engine::Database &db) {
        nodes(db, "ServerGeographicDepo", "D0", 3, {QStringLiteral("A1")});
        // A different prefix and a different area, so that both the code filter and the parent
        // filter have a row to leave out.
        nodes(db, "ServerGeographicDepo", "E0", 1, {QStringLiteral("A2")});
        nodes(db, "ServerGeographicStockPoint", "S", 2, {QStringLiteral("A1"), QStringLiteral("D1")});
        // T001 shares area A1 with S001 and S002 and differs only in its depot, which shows
        // whether the second parent code is applied.
        nodes(db, "ServerGeographicStockPoint", "T", 1, {QStringLiteral("A1"), QStringLiteral("D2")});
    }));
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    // Works only for results small enough to come wholly in the end message, as all the selections
    // here do.
    const auto turbo = [&](const QString &request) {
        depot->send(request);
        const QString end = depot->readText();
        EXPECT_TRUE(end.startsWith(QStringLiteral("@@SendingAreaTurboFinished@@"))) << qPrintable(end.left(40));
        return codesOf(end, 28, 330);
    };
    // Collects the codes of a plain list until its end marker. Any other text is returned as the
    // result, so the failed comparison shows what came.
    const auto plain = [&](const QString &request) {
        depot->send(request);
        QStringList codes;
        for (;;) {
            const QString text = depot->readText();
            if (text != QStringLiteral("@@SendingAreaFinished@@") && text.size() != 306)
                return QStringLiteral("unexpected ") + text.left(40);
            // Past the check above, a length other than 306 can only be the end marker.
            if (text.size() != 306)
                return codes.join(QLatin1Char(' '));
            codes << text.mid(16, 20).trimmed();
            // Unacknowledged, the record would be sent again and its code listed twice.
            depot->send(kAck);
        }
    };
    EXPECT_EQ(turbo(QStringLiteral("@@GetAllDepoTurbo@@$key$D0002")), QStringLiteral("D0002"));
    EXPECT_EQ(turbo(QStringLiteral("@@GetAllDepoTurbo@@$GEO$D0")), QStringLiteral("D0001 D0002 D0003"));
    EXPECT_EQ(plain(QStringLiteral("@@GetAllDepo@@$geo$D0")), QStringLiteral("D0001 D0002 D0003"));
    // "$key$" is no filter of a plain list: the text is read as parent codes.
    EXPECT_EQ(plain(QStringLiteral("@@GetAllDepo@@$key$D0002")), QString());
    EXPECT_EQ(plain(QStringLiteral("@@GetAllDepo@@") + pad(QStringLiteral("A2"), 15)), QStringLiteral("E0001"));
    EXPECT_EQ(plain(QStringLiteral("@@GetAllDepo@@")), QStringLiteral("D0001 D0002 D0003 E0001"));
    // Parent codes stand in fields of 15 characters, the area first and then the depot.
    EXPECT_EQ(plain(QStringLiteral("@@GetAllStockPoint@@") + pad(QStringLiteral("A1"), 15) + pad(QStringLiteral("D1"), 15)),
              QStringLiteral("S001 S002"));
    // The inner "All" marks stand inside the area field (13-15), so the area code
    // read from 1-15 carries them and matches no row.
    EXPECT_EQ(plain(QStringLiteral("@@GetAllStockPoint@@") + pad(QStringLiteral("A1"), 12) + QStringLiteral("All")), QString());
    EXPECT_EQ(plain(QStringLiteral("@@GetAllStockPoint@@All")), QStringLiteral("S001 S002 T001"));
}

} // namespace geography_lists_test
