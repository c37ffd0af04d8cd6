// The real server for the history listings of the transaction port: a fake
// info-center gives the port module 1's link password; the folder is made by a
// first run, the customers and history rows are written while no server runs
// (PerformanceServer's openers), a second run serves them.
#pragma once

#include "PerformanceServer.h"

#include "calendar/modulemap/ModuleMap.h"
#include "support/FakeInfoCenter.h"
#include "support/ServerWaits.h"
#include "support/TestClient.h"

#include <functional>
#include <memory>

namespace cc::reports::test {

inline const QString kTrnPassword = QStringLiteral("trnpw");
inline const QString kRecordAccepted = QStringLiteral("@@RecordCard-Accepted@@");

class HistoryServer : public PerformanceServer {
protected:
    void SetUp() override
    {
        fake = std::make_unique<cc::test::FakeInfoCenter>(cc::startup::test::serverVersionTag());
        std::vector<cc::calendar::ConnectionMapRow> map = cc::calendar::newConnectionMapRows();
        map[1] = {QStringLiteral("10.0.0.1"), kTrnPassword, 1};
        map[4] = {QStringLiteral("10.0.0.4"), kLink, 4};
        fake->setScripts({fake->standardCalendarExchange(QDate::currentDate(), map, {})});
    }

    void startServer()
    {
        cc::engine::Engine::instance().closeAll();
        start("[Unattended]\nRefreshSeconds=1\n[InfoCenter]\nPort=" + QByteArray::number(fake->port())
                  + "\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds=" + QByteArray::number(cc::test::giveUpSeconds(20))
                  + "\n",
              kLink);
        ASSERT_TRUE(listens({ports.transaction}));
    }

    // The folder made by a first run, ready for rows.
    void makeHistoryFolder()
    {
        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_TRUE(stop());
        cc::settings::Settings::open(folder());
    }

    bool historyExists(const QString &year) const { return QFileInfo::exists(historyPath(year)); }

    // A year the server serves without a file of it yet: next to the working
    // year (today), or that year itself.
    QString newNeighbourYear() const
    {
        const int today = QDate::currentDate().year();
        for (const int year : {today + 1, today - 1, today})
            if (!historyExists(QString::number(year)))
                return QString::number(year);
        ADD_FAILURE() << "every year next to the working year has a history file";
        return {};
    }
    // A year two away from the working year: the server neither keeps nor starts it.
    static QString farYear() { return QString::number(QDate::currentDate().year() + 2); }

    std::unique_ptr<cc::test::TestClient> client()
    {
        return std::make_unique<cc::test::TestClient>(ports.transaction, cc::startup::test::serverVersionTag(),
                                                      kTrnPassword, server->working());
    }

    // A whole listing on its own connection, every row acknowledged at once:
    // the messages up to and with the first that does not begin with `rowMarker`.
    QStringList listing(const QString &request, const QString &rowMarker, const QString &acknowledgement = kRecordAccepted)
    {
        auto c = client();
        c->send(request);
        return listingMessages(*c, rowMarker, acknowledgement);
    }

    // The rest of a listing asked for on `c`, read as listing() does: each
    // message awaited while the server works towards it (a listing that passes
    // many customers before its next row reads for as long as that takes).
    static QStringList listingMessages(cc::test::TestClient &c, const QString &rowMarker,
                                       const QString &acknowledgement = kRecordAccepted)
    {
        QStringList messages;
        for (int row = 1;; ++row) {
            const QString message = c.readText();
            messages << (message.isEmpty() ? QStringLiteral("(no answer)") : message);
            if (!message.startsWith(rowMarker))
                return messages;
            c.send(acknowledgement == kRecordAccepted ? acknowledgement : acknowledgement + QString::number(row));
        }
    }

    std::unique_ptr<cc::test::FakeInfoCenter> fake;
};

// The history server over rows that `seed()` writes between the first run and
// the serving one.
class SeededHistoryServer : public HistoryServer {
protected:
    void SetUp() override
    {
        HistoryServer::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeHistoryFolder());
        ASSERT_NO_FATAL_FAILURE(seed());
        ASSERT_NO_FATAL_FAILURE(startServer());
    }

    virtual void seed() = 0;
};

} // namespace cc::reports::test
