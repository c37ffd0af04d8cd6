#include "db/FormatConversion.h"

#include "db/ClosingWorkspace.h"
#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/FileSetReplacement.h"
#include "db/GuardBracket.h"
#include "db/MaintenanceFiles.h"
#include "db/OpenFailure.h"
#include "db/TableCopy.h"

#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TablesIntoNewFile.h"
#include "platform/os/PostedTurn.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <optional>

namespace cc::db {

namespace {

using cc::engine::DbError;

MaintenanceProgress &progressWindow()
{
    static MaintenanceProgress progress;
    return progress;
}

// The progress window for the life of one conversion.
class ShownProgress {
public:
    ShownProgress(int minimum, int maximum)
    {
        if (progressWindow().show)
            progressWindow().show(minimum, maximum);
    }
    ~ShownProgress()
    {
        if (progressWindow().hide)
            progressWindow().hide();
    }
    void step(const QString &caption, int value) const
    {
        if (progressWindow().step)
            progressWindow().step(caption, value);
    }
};

// Tests slow the conversion down by this much before each table, so that a
// signal reliably arrives while it runs (0: no delay).
qint64 conversionTableDelayMs()
{
    return cc::settings::Settings::value(QStringLiteral("Test/ConversionTableDelayMs"), 0).toLongLong();
}

constexpr int kFirstHistoryYear = 2000;
constexpr int kLastHistoryYear = 2005;
constexpr qint16 kServerRole = 2;

bool opensWithPassword(const QString &path, const QString &password)
{
    ClosingWorkspace workspace(cc::engine::Engine::instance().createWorkspace(QStringLiteral("ConvertData35To36")));
    try {
        workspace->openDatabase(path, false, true, openConnectText(password));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// A conversion ends by moving the converted file in and then recording its
// format; a kill between the two leaves a file the guard still reports in
// the older format. It opens with the current-format password and not with
// the older one (a file without a password opens with both, and is
// converted): its format is recorded now.
bool convertedAlready(const ProbedFile &file)
{
    return opensWithPassword(file.path, currentFormatPassword(file.family))
        && !opensWithPassword(file.path, olderFormatPassword(file.family));
}

QCoro::Task<> probeAndConvert(QList<ProbedFile> files)
{
    for (const ProbedFile &file : files) {
        if (cc::os::programEnding())
            co_return;
        if (!QFileInfo::exists(file.path) || !isInOlderFormat(file.path, file.family))
            continue;
        if (convertedAlready(file)) {
            cc::dataguard::DataGuard::instance().recordCurrentFormat(file.path);
            noteMaintenance(QStringLiteral("%1 opens in the current storage format: recorded so")
                                .arg(QDir(cc::settings::Settings::programFolder()).relativeFilePath(file.path)));
            continue;
        }
        co_await ConvertData35To36(file.path, olderFormatPassword(file.family), currentFormatPassword(file.family),
                                   dataGuardModeOf(file.family));
    }
}

} // namespace

const MaintenanceProgress &maintenanceProgress()
{
    return progressWindow();
}

void setMaintenanceProgress(MaintenanceProgress progress)
{
    progressWindow() = std::move(progress);
}

QList<ProbedFile> localFilesToProbe()
{
    const QString vuvov = QStringLiteral("Vuvov.") + dataSuffix();
    return {{databasePath(DbFile::MainLocal), PasswordFamily::Local},
            {QDir(cc::settings::Settings::programFolder()).filePath(vuvov), PasswordFamily::Local}};
}

QList<ProbedFile> serverFilesToProbe(qint16 role)
{
    QList<ProbedFile> files{{databasePath(DbFile::Main), PasswordFamily::Main}};
    if (role != kServerRole)
        return files;
    files.append({databasePath(DbFile::Current), PasswordFamily::Main});
    for (int year = kFirstHistoryYear; year <= kLastHistoryYear; ++year)
        files.append({databasePath(DbFile::History, QString::number(year)), PasswordFamily::Local});
    return files;
}

QString olderFormatPassword(PasswordFamily family)
{
    const cc::dataguard::PasswordPieces &pieces = cc::dataguard::passwordPieces();
    if (family == PasswordFamily::Local)
        return pieces.OldFormatLocalPassword;
    return mainPasswordWith(LoginPassword(), pieces.oldFormatMainPiece);
}

QString currentFormatPassword(PasswordFamily family)
{
    return creationPassword(family);
}

bool isInOlderFormat(const QString &path, PasswordFamily family)
{
    cc::dataguard::setDataGuardMode(dataGuardModeOf(family));
    GuardBracket bracket(path);
    return cc::dataguard::dataGuardCopies().DAO36Code != cc::dataguard::currentFormatCode();
}

QCoro::Task<bool> ConvertData35To36(QString path, QString oldPassword, QString newPassword, qint16 mode)
{
    const QString target = conversionWorkingPath(path);
    cc::dataguard::setDataGuardMode(mode);
    const QString shownName = QDir(cc::settings::Settings::programFolder()).relativeFilePath(path);
    noteMaintenance(QStringLiteral("converting %1 from the older storage format").arg(shownName));
    QElapsedTimer clock;
    clock.start();
    // The replacement of the file is one journaled set from before its target
    // is made: a target left by an interrupted conversion (half-filled at
    // best, with a journal that belongs to no file any more) goes as it
    // begins, a kill leaves what the next start clears or completes, and a
    // conversion given up takes its target with it. Once the set has swapped,
    // or stands unfinished, nothing of it is removed here.
    std::optional<FileSetReplacement> set;
    auto leaveAsItWas = [&](const QString &why) {
        set.reset();
        noteMaintenance(QStringLiteral("%1 is not converted: %2").arg(path, why));
        return false;
    };
    try {
        set.emplace(ReplacementPurpose::Conversion, QList<ReplacedFile>{{path, target}});
    } catch (const FileStepError &error) {
        co_return leaveAsItWas(QString::fromStdString(error.what()));
    }

    const qint64 tableDelayMs = conversionTableDelayMs();
    const cc::engine::StopCheck stop = [] { return cc::os::programEnding(); };
    try {
        // Every table goes into the target in one transaction: a stop or a
        // crash before the end leaves nothing of it, and the next start
        // converts the file again from the beginning.
        cc::engine::TablesIntoNewFile into(path, oldPassword, target, newPassword, stop);
        const QStringList tables = into.tableNames();

        ShownProgress progress(1, int(tables.size()));
        int failures = 0;
        for (int position = 0; position < int(tables.size()); ++position) {
            if (isLeftOutOfConversion(tables[position]))
                continue;
            progress.step(QStringLiteral("Verifying...") + QString::number(position), position + 1);
            if (tableDelayMs > 0)
                QThread::msleep(static_cast<unsigned long>(tableDelayMs));
            for (;;) {
                if (failures > kCopyFailureLimit) {
                    leaveAsItWas(QStringLiteral("the table %1 cannot be copied").arg(tables[position]));
                    co_await cc::ui::messageBox(QLatin1String(kConversionBlocked), cc::ui::Icon::Critical);
                    throw DatabaseOpenError(QStringLiteral("ConvertData35To36"), cc::engine::err::FileInUse,
                                            QLatin1String(kConversionBlocked), true);
                }
                try {
                    copyTable(into, tables[position]);
                    failures = 0;
                    break;
                } catch (const DbError &error) {
                    // Stopped, or the copies so far lost with their transaction: no retry helps.
                    if (error.number() == cc::engine::err::Stopped || error.number() == cc::engine::err::NoTransaction)
                        throw;
                    ++failures;
                } catch (const FileStepError &) {
                    ++failures;
                }
            }
        }
        into.finish();
    } catch (const DbError &error) {
        // Stopped by the program's end as it ran, or refused as the end had begun.
        const bool ends = error.number() == cc::engine::err::Stopped || error.number() == cc::engine::err::ProgramEnds;
        co_return leaveAsItWas(ends ? QStringLiteral("the program ends") : error.description());
    }

    try {
        set->swapInOrEndProgram();
    } catch (const FileStepError &error) {
        co_return leaveAsItWas(QString::fromStdString(error.what()));
    }
    cc::dataguard::DataGuard::instance().recordCurrentFormat(path);
    noteMaintenance(QStringLiteral("%1 converted in %2 s")
                        .arg(QFileInfo(path).fileName())
                        .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1));
    co_return true;
}

QCoro::Task<> ConvertLocalDatabasesIfOld()
{
    co_await probeAndConvert(localFilesToProbe());
}

QCoro::Task<> ConvertServerDatabasesIfOld()
{
    co_await probeAndConvert(serverFilesToProbe(computerSetup().ComputerSetupCalender));
}

} // namespace cc::db
