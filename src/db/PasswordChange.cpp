#include "db/PasswordChange.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "db/PasswordMigration.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Recordset.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace cc::dbaccess {

namespace {

using cc::db::DbError;

// A main-family file while its password changes: held exclusively, with a copy
// of it as it was beside it.
struct HeldFile {
    DbFile kind;
    QString path;
    QString copy;
    QString middle;   // the middle part the data guard gave for it
    DatabasePtr database;
    bool copied = false;
};

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Sets AutoLoginPassword in the first row of the open file's set-up table.
void storeNewPassword(cc::db::Database &database, const QString &newLogin)
{
    const auto table = database.openRecordset(QLatin1String(kComputerSetupTable), cc::db::RecordsetType::Table);
    table->moveFirst();
    table->edit();
    const bool bypassOn = table->value(QStringLiteral("ShowMasterServer")).toInt() == 1;
    table->setValue(QStringLiteral("AutoLoginPassword"), storedLoginPassword(newLogin, bypassOn));
    table->update();
    table->close();
}

void holdAside(HeldFile &file, const QString &oldLogin)
{
    cc::platform::setDataGuardMode(cc::platform::kMainFamilyMode);
    {
        GuardBracket bracket(file.path);
        file.middle = cc::platform::dataGuardCopies().MidFilePassword;
        file.database = cc::db::Engine::instance().defaultWorkspace()->openDatabase(
            file.path, true, false, openConnectText(mainPasswordWith(oldLogin, file.middle)));
    }
    QFile::remove(file.copy);
    if (!QFile::copy(file.path, file.copy))
        cc::db::raise(cc::db::err::Generic);
    file.copied = true;
}

void closeHeld(std::vector<HeldFile> &files)
{
    for (HeldFile &file : files) {
        if (file.database)
            file.database->close();
        file.database.reset();
    }
}

// Puts every file back as it was before the change began.
void restore(std::vector<HeldFile> &files)
{
    closeHeld(files);
    for (HeldFile &file : files) {
        if (!file.copied)
            continue;
        QFile::remove(file.path);
        QFile::remove(file.path + QStringLiteral("-journal"));
        QFile::copy(file.copy, file.path);
        QFile::remove(file.copy);
    }
}

void storeInLocalRow(const QString &newLogin)
{
    OpenMainLocal();
    storeNewPassword(*programDatabases().SetupDatabase, newLogin);
}

} // namespace

PasswordChangeError::PasswordChangeError(QString file, int number, QString description)
    : std::runtime_error("The password was not changed."),
      file_(std::move(file)),
      number_(number),
      description_(std::move(description))
{
}

QCoro::Task<QStringList> ChangeDatabasePasswords(QString oldLogin, QString newLogin)
{
    installPasswordMigration();
    MakeDataFolder();
    std::vector<HeldFile> files;
    for (DbFile kind : {DbFile::Main, DbFile::Current}) {
        const QString path = databasePath(kind);
        if (QFileInfo::exists(path))
            files.push_back({kind, path, path + QStringLiteral(".keyback"), {}, {}, false});
    }

    QString step;  // the file being worked on, for the operator
    std::optional<PasswordChangeError> failed;
    try {
        cc::db::Engine::instance().defaultWorkspace()->close();
        for (HeldFile &file : files) {
            step = fileNameOf(file.path);
            holdAside(file, oldLogin);
        }
        for (HeldFile &file : files) {
            step = fileNameOf(file.path);
            if (file.kind == DbFile::Main)
                storeNewPassword(*file.database, newLogin);
            file.database->changePassword(mainPasswordWith(oldLogin, file.middle),
                                          mainPasswordWith(newLogin, file.middle));
        }
        closeHeld(files);
        step = fileNameOf(databasePath(DbFile::MainLocal));
        storeInLocalRow(newLogin);
    } catch (const std::exception &error) {
        restore(files);
        const auto *dbError = dynamic_cast<const DbError *>(&error);
        const int number = dbError ? dbError->number() : cc::db::err::Generic;
        const QString description = dbError ? dbError->description() : QString::fromLocal8Bit(error.what());
        failed.emplace(step, number, description);
    }
    if (failed) {
        co_await cc::ui::messageBox(QStringLiteral("The log-in password was not changed: %1 could not be changed (%2). "
                                                   "Every database file keeps its old password.")
                                        .arg(failed->file(), failed->description()),
                                    cc::ui::Icon::Critical);
        throw *failed;
    }

    QStringList changed;
    for (const HeldFile &file : files) {
        QFile::remove(file.copy);
        changed << fileNameOf(file.path);
    }
    setLoginPassword(newLogin);
    cc::db::Engine::instance().defaultWorkspace()->close();
    co_return changed;
}

} // namespace cc::dbaccess
