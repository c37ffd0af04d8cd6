// The real server with seeded master data and history tables, for the summary
// figures (client-module port) and the monitors (user-ID port). A first run
// makes the demo folder; the rows are written while no server runs; the second
// run serves them.
#pragma once

#include "support/DbTestSupport.h"

#include "startup/RunningServer.h"

#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <memory>

namespace cc::reports::test {

using Db = std::shared_ptr<cc::engine::Database>;

inline const QByteArray kServeDemo = "[Unattended]\nMakeCalendar=1\nRefreshSeconds=1\n[Net]\nGiveUpSeconds="
    + QByteArray::number(cc::test::giveUpSeconds(5)) + "\n";
inline const QString kLink = QStringLiteral("demolink");

// A field of 20, left-aligned.
inline QString f20(const QString &text)
{
    return text.leftJustified(20, QLatin1Char(' '), true);
}

// The 54-character hierarchy position: level-1 executive at 25-36, level-2 superior at 43-54.
inline QString stampOf(const QString &level1, const QString &level2)
{
    return QString(24, QLatin1Char(' ')) + level1.leftJustified(12) + QString(6, QLatin1Char(' ')) + level2.leftJustified(12);
}

class PerformanceServer : public cc::startup::test::RunningServer {
protected:
    QString dataPath(const QString &file) const { return QDir(folder()).filePath(QStringLiteral("SvrCC/") + file); }
    QString historyPath(const QString &year) const { return dataPath(QStringLiteral("SvTrnCC%1.ZCC").arg(year)); }
    QString currentPath() const { return dataPath(QStringLiteral("SvrSumCC.ZCC")); }

    // The passwords of the folder's files: the current database of the demo
    // log-in, the history files.
    static QString currentPassword()
    {
        return QStringLiteral("demo") + cc::dataguard::buildPasswordPieces().CurrentMidPart + QStringLiteral("demo");
    }
    static QString historyPassword() { return cc::dataguard::buildPasswordPieces().LocalFilePassword; }

    // The demo folder made by a first run, ready for rows.
    void makeFolder()
    {
        start(kServeDemo, kLink);
        ASSERT_TRUE(listens(servicePorts()));
        ASSERT_TRUE(stop());
        cc::settings::Settings::open(folder());
    }

    void serve()
    {
        cc::engine::Engine::instance().closeAll();
        start(kServeDemo, kLink);
        ASSERT_TRUE(listens(servicePorts()));
    }

    // Only while no server runs.
    Db openCurrent()
    {
        EXPECT_FALSE(server && server->running());
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            currentPath(), false, false, QStringLiteral(";pwd=") + currentPassword());
    }

    Db openHistory(const QString &year)
    {
        EXPECT_FALSE(server && server->running());
        const QString password = historyPassword();
        const auto workspace = cc::engine::Engine::instance().defaultWorkspace();
        if (QFileInfo::exists(historyPath(year)))
            return workspace->openDatabase(historyPath(year), false, false, cc::db::openConnectText(password));
        return workspace->createDatabase(historyPath(year), cc::db::creationConnectText(password));
    }

    static void insert(cc::engine::Database &db, const QString &table, const QVariantMap &row)
    {
        cc::engine::test::insertRow(db, table, row);
    }

    static double day(int year, int month, int dayOfMonth)
    {
        return cc::text::dayNumber(QDate(year, month, dayOfMonth));
    }

    // One request on a new connection: every message up to the first that is
    // not a progress message (the reply), with the progress messages before it.
    struct Answer {
        QStringList progress;
        QString reply;
    };
    Answer askFigure(const QString &text, quint16 port = 0)
    {
        cc::test::TestClient client(port ? port : ports.clientModule, cc::startup::test::serverVersionTag(), kLink,
                                    server->working());
        client.send(text);
        Answer answer;
        for (;;) {
            const QString message = client.readText();
            if (message.startsWith(QLatin1String("@@PMProgressIs@@"))) {
                answer.progress << message;
                continue;
            }
            answer.reply = message.isEmpty() ? QStringLiteral("(no answer)") : message;
            return answer;
        }
    }

    QString figure(const QString &command, const QString &body) { return askFigure(command + body).reply; }
};

} // namespace cc::reports::test
