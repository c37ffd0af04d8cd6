#include "startup/SetupFiles.h"

#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Workspace.h"
#include "platform/settings/Settings.h"
#include "startup/SetupValues.h"
#include "startup/StartValues.h"

#include <QDir>
#include <QFileInfo>

namespace cc::startup {

namespace {

QString suffix()
{
    const QString held = startValues().DataSuffix.trimmed();
    return held.isEmpty() ? platform::DataGuard::instance().GuardDataSuffix().trimmed() : held;
}

QString inFolder(const QString &relative)
{
    return QDir(platform::Settings::programFolder()).filePath(relative);
}

QString openText(const QString &password)
{
    return QStringLiteral(";pwd=") + password;
}

std::shared_ptr<db::Workspace> workspaceZero()
{
    return db::Engine::instance().defaultWorkspace();
}

} // namespace

QString mainZotaPath()
{
    return inFolder(QStringLiteral("MainZOTA.") + suffix());
}

QString mainLocalZotaPath()
{
    return inFolder(QStringLiteral("MainlocalZOTA.") + suffix());
}

QString currentDatabasePath()
{
    return inFolder(QStringLiteral("SvrCC/SvrSumCC.") + suffix());
}

QString historyDatabasePath(int year)
{
    return inFolder(QStringLiteral("SvrCC/SvTrnCC%1.").arg(year, 4, 10, QLatin1Char('0')) + suffix());
}

void closeWorkspaceZero()
{
    try {
        workspaceZero()->close();
    } catch (const db::DbError &) {
    }
}

void closeAllWorkspaces()
{
    try {
        db::Engine::instance().closeAll();
    } catch (const db::DbError &) {
    }
}

void CreateDatabaseIfMissing(const QString &path, qint16 mode)
{
    const platform::PasswordPieces &pieces = platform::passwordPieces();
    const QString login = setup().LoginPassword;
    const QString password = mode == platform::kLocalFamilyMode ? pieces.LocalFilePassword
                                                                : login + pieces.CurrentMidPart + login;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        try {
            workspaceZero()->createDatabase(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0") + openText(password));
        } catch (const db::DbError &) {
        }
    }
    closeWorkspaceZero();
}

std::shared_ptr<db::Database> openMainFamilyFile(const QString &path, const QString &login, bool exclusive)
{
    platform::setDataGuardMode(platform::kMainFamilyMode);
    platform::OpenDataGuard(path);
    std::shared_ptr<db::Database> database;
    try {
        const QString mid = platform::dataGuardCopies().MidFilePassword;
        database = workspaceZero()->openDatabase(path, exclusive, false, openText(login + mid + login));
    } catch (...) {
        platform::CloseDataGuard(path);
        throw;
    }
    platform::CloseDataGuard(path);
    return database;
}

std::shared_ptr<db::Database> OpenMainLocal()
{
    const QString path = mainLocalZotaPath();
    platform::setDataGuardMode(platform::kLocalFamilyMode);
    CreateDatabaseIfMissing(path, platform::kLocalFamilyMode);
    platform::OpenDataGuard(path);
    std::shared_ptr<db::Database> database;
    try {
        database = workspaceZero()->openDatabase(path, false, false,
                                                 openText(platform::dataGuardCopies().LocalPassword));
    } catch (...) {
        platform::CloseDataGuard(path);
        platform::setDataGuardMode(platform::kMainFamilyMode);
        throw;
    }
    platform::CloseDataGuard(path);
    platform::setDataGuardMode(platform::kMainFamilyMode);
    return database;
}

void CreateComputerSetupTable(db::Database &database)
{
    database.execute(QStringLiteral(
        "CREATE TABLE ComputerSetup (ComputerSetupCalender Integer, MasterCalenderTCPIP TEXT(15), "
        "ClosingCalender Integer, RemoteTCPIPPassword Text(12), ModuleOfInfoCenter Integer, "
        "ShowMasterServer Integer, PasswordLama Text(24), LocalComputerName Text(20), LocalLoginPassword Text(20), "
        "PasswordWorksheet Text(24), AutoLoginPassword Text(20), LocationName Text(20))"));
    database.execute(QStringLiteral("CREATE INDEX ComputerSetup ON ComputerSetup (ComputerSetupCalender); "));
}

void ReadLocalComputerSetup()
{
    std::shared_ptr<db::Database> database = OpenMainLocal();
    if (!database->tableExists(QStringLiteral("ComputerSetup")))
        CreateComputerSetupTable(*database);
    auto rows = database->openRecordset(QStringLiteral("ComputerSetup"));
    SetupValues &values = setup();
    if (rows->recordCount() == 0) {
        rows->addNew();
        rows->setValue(QStringLiteral("ComputerSetupCalender"), 0);
        rows->setValue(QStringLiteral("MasterCalenderTCPIP"), QStringLiteral(" "));
        rows->setValue(QStringLiteral("ClosingCalender"), 0);
        rows->setValue(QStringLiteral("RemoteTCPIPPassword"), QStringLiteral(" "));
        rows->setValue(QStringLiteral("ModuleOfInfoCenter"), 1);
        rows->setValue(QStringLiteral("ShowMasterServer"), 0);
        rows->setValue(QStringLiteral("LocalComputerName"), QStringLiteral(" "));
        rows->setValue(QStringLiteral("LocalLoginPassword"), QStringLiteral(" "));
        rows->setValue(QStringLiteral("PasswordWorksheet"), QStringLiteral(" "));
        rows->setValue(QStringLiteral("AutoLoginPassword"), QStringLiteral(" "));
        rows->update();
        rows->close();
        values = SetupValues{};
        values.LocalComputerName = values.LocalLoginPassword = values.AutoLoginPassword = QStringLiteral(" ");
    } else {
        rows->moveFirst();
        const auto text = [&](const char *name) { return rows->value(QLatin1String(name)).toString().trimmed(); };
        values.ComputerSetupCalender = qint16(rows->value(QStringLiteral("ComputerSetupCalender")).toInt());
        values.ShowMasterServer = qint16(rows->value(QStringLiteral("ShowMasterServer")).toInt());
        values.ModuleOfInfoCenter = qint16(rows->value(QStringLiteral("ModuleOfInfoCenter")).toInt());
        values.ClosingCalender = rows->value(QStringLiteral("ClosingCalender"));
        values.MasterCalenderTCPIP = text("MasterCalenderTCPIP");
        values.RemoteTCPIPPassword = text("RemoteTCPIPPassword");
        values.PasswordWorksheet = text("PasswordWorksheet");
        values.AutoLoginPassword = text("AutoLoginPassword");
        values.LocalComputerName = text("LocalComputerName");
        values.LocalLoginPassword = text("LocalLoginPassword");
    }
    values.LoginPassword = values.AutoLoginPassword;
}

void ChangeDatabasePasswords(const QString &oldPassword, const QString &newPassword)
{
    const auto rekey = [&](const QString &path, bool storeAutoLogin) {
        closeWorkspaceZero();
        std::shared_ptr<db::Database> database = openMainFamilyFile(path, oldPassword, true);
        const QString mid = platform::dataGuardCopies().MidFilePassword;
        if (storeAutoLogin) {
            auto rows = database->openRecordset(QStringLiteral("ComputerSetup"));
            rows->moveFirst();
            rows->edit();
            rows->setValue(QStringLiteral("AutoLoginPassword"), newPassword);
            rows->update();
            rows->close();
        }
        database->changePassword(oldPassword + mid + oldPassword, newPassword + mid + newPassword);
        database->close();
    };
    if (QFileInfo::exists(mainZotaPath()))
        rekey(mainZotaPath(), true);
    QDir().mkpath(QFileInfo(currentDatabasePath()).absolutePath());
    if (!QFileInfo::exists(currentDatabasePath()))
        return;
    rekey(currentDatabasePath(), false);
    std::shared_ptr<db::Database> local = OpenMainLocal();
    auto rows = local->openRecordset(QStringLiteral("ComputerSetup"));
    rows->moveFirst();
    rows->edit();
    rows->setValue(QStringLiteral("AutoLoginPassword"), newPassword);
    rows->update();
    rows->close();
    setup().LoginPassword = newPassword;
    closeWorkspaceZero();
}

} // namespace cc::startup
