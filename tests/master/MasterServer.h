// The real server on a fresh demo folder for the master-data tests: a client of
// its client-module port, the man-power save request, and the current database
// opened through the engine while the server is stopped (to seed or read rows).
#pragma once

#include "../startup/RunningServer.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

namespace cc::master::test {

inline const QString kLink = QStringLiteral("demolink");
inline const QString kSuffix = QStringLiteral("ZCC");

class MasterServer : public cc::startup::test::RunningServer {
protected:
    void startServing()
    {
        start("[Unattended]\nMakeCalendar=1\nRefreshSeconds=1\n[Net]\nGiveUpSeconds=5\n", kLink);
        ASSERT_TRUE(listenWithin({ports.clientModule}, 15000));
    }

    cc::test::TestClient client() const
    {
        return cc::test::TestClient(ports.clientModule, cc::startup::test::serverVersionTag(), kLink);
    }

    QString ask(const QString &text) const
    {
        cc::test::TestClient c = client();
        c.send(text);
        return c.readText();
    }

    // Only while no server runs: the server holds the file.
    std::shared_ptr<cc::engine::Database> openCurrent()
    {
        EXPECT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")), false, false,
            QStringLiteral(";pwd=demo") + pieces.CurrentMidPart + QStringLiteral("demo"));
    }
};

struct ManPowerFields {
    QString code;
    QString name = QStringLiteral("Budi Santoso");
    QString title = QStringLiteral("Salesman");
    QString van = QStringLiteral("$na$");
    QString percentage = QStringLiteral("12.5");
    QString password = QStringLiteral("pw");
};

// "@@ADDMANPOWER@@" and the 800-character record.
inline QString addManPower(const ManPowerFields &f)
{
    using cc::text::padRight;
    QString record = padRight(f.code, 20) + padRight(f.name, 50) + padRight(QStringLiteral("Jl. Merdeka 1"), 50)
                     + QString(50, u' ') + padRight(QStringLiteral("Bandung"), 20) + QString(40, u' ')
                     + padRight(QStringLiteral("40111"), 20) + QString(60, u' ') + QString(100, u' ')
                     + padRight(f.title, 50) + QString(150, u' ') + QString(70, u' ') + QString(60, u' ')
                     + padRight(f.password, 20) + padRight(f.van, 20) + padRight(f.percentage, 20);
    return QStringLiteral("@@ADDMANPOWER@@") + record;
}

inline QString findManPower(const QString &code, const QString &prefix = QString())
{
    return prefix + QString(32, u' ') + QStringLiteral("@@FIND-MANPOWER:@@") + cc::text::lengthKey(code);
}

inline QString deleteManPower(const QString &code)
{
    return QStringLiteral("@@DELETERECORDMANPOWER@@") + cc::text::lengthKey(code);
}

} // namespace cc::master::test
