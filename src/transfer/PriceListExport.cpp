#include "transfer/PriceListExport.h"

#include "calendar/year/CalendarState.h"
#include "db/DatabaseFiles.h"
#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WriteStep.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"
#include "transfer/PriceFileTable.h"
#include "transfer/StandardPriceFile.h"
#include "transfer/TransferRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cc::transfer {

namespace {

using namespace exporttext;

// The extension ends the exported table's name: letters and digits only.
bool acceptableExtension(const QString &extension)
{
    if (extension.isEmpty())
        return false;
    for (const QChar c : extension)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

QString exportFilePath(const QString &fileName, const QString &extension)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? fileName + QLatin1Char('.') : fileName.left(dot + 1);
    return stem + extension;
}

QString exportFilePassword(const QString &typed)
{
    return typed + dataguard::passwordPieces().CurrentMidPart + typed;
}

std::shared_ptr<PriceListExport> PriceListExport::create(std::shared_ptr<OperatorSignIn> signIn)
{
    return std::shared_ptr<PriceListExport>(new PriceListExport(std::move(signIn)));
}

PriceListExport::PriceListExport(std::shared_ptr<OperatorSignIn> signIn) : signIn_(std::move(signIn))
{
    workingDate = [] { return calendar::calendarState().workingDate; };
    timeOfDay = [] { return QTime::currentTime(); };
}

void PriceListExport::close()
{
    closed_ = true;
    view_ = {};
    database_.release();
}

QCoro::Task<> PriceListExport::doExportNow(Boxes boxes)
{
    if (running_ || closed_ || !signIn_->signedIn())
        co_return;
    const auto self = shared_from_this();
    running_ = true;
    const QString extension = text::trimBlanks(boxes.extension);
    if (!acceptableExtension(extension)) {
        co_await ui::messageBox(text(kNoExtension), ui::Icon::Exclamation);
        running_ = false;
        call(view_.selectExtension);
        co_return;
    }
    if (text::trimBlanks(boxes.password).isEmpty()) {
        co_await ui::messageBox(text(kNoPassword), ui::Icon::Exclamation);
        running_ = false;
        call(view_.selectPassword);
        co_return;
    }
    const ui::Answer sure =
        co_await ui::messageBox(text(kSure), ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
    if (closed_)
        co_return;
    if (sure != ui::Answer::OK) {
        running_ = false;
        call(view_.selectFileName);
        co_return;
    }
    co_await exportToFile(boxes);
    running_ = false;
}

QCoro::Task<> PriceListExport::exportToFile(Boxes boxes)
{
    const db::DatabasePtr current = co_await database_.open();
    if (closed_)
        co_return;
    const QString base = priceListBaseName(boxes.internal);
    const QString source = base + db::dataSuffix();
    const QString extension = text::trimBlanks(boxes.extension);
    const QString table = base + extension;

    std::vector<PriceFileRow> rows;
    bool readable = false;
    if (current) {
        try {
            if (current->tableExists(source)) {
                rows = readPriceFileRows(*current, source);
                readable = true;
            }
        } catch (const engine::DbError &) {
        }
    }
    if (!readable) {
        co_await ui::messageBox(text(kNothingToExport), ui::Icon::Exclamation);
        call(view_.emptyUserId);
        co_return;
    }

    const QString path =
        settings::Settings::inProgramFolder(exportFilePath(text::trimBlanks(boxes.fileName), extension));
    const QFileInfo destination(path);
    if (destination.exists()) {
        const ui::Answer overwrite =
            co_await ui::messageBox(text(kOverwrite), ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
        if (closed_)
            co_return;
        if (overwrite != ui::Answer::OK) {
            call(view_.focusFileName);
            co_return;
        }
        if (destination.isDir() || !destination.isWritable()) {
            co_await ui::messageBox(text(kInUse), ui::Icon::Exclamation);
            call(view_.selectFileName);
            co_return;
        }
    }
    const QFileInfo folder(destination.absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        co_await ui::messageBox(text(kCannotCreate), ui::Icon::Exclamation);
        call(view_.focusFileName);
        co_return;
    }

    // The database part is built under a name of its own, then wrapped into
    // the destination, which an existing file leaves only once it is complete.
    const QString databasePart = path + QStringLiteral(".db~");
    QFile::remove(databasePart);
    const QString userId = signIn_->userId();
    const QDate date = workingDate();
    bool built = false;
    engine::CommitTicket stored;
    db::DatabasePtr file;
    // A source with rows shows the bar from 0; it goes again after the end box.
    if (!rows.empty() && view_.progress)
        view_.progress(0, int(rows.size()));
    try {
        file = engine::Engine::instance().defaultWorkspace()->createDatabase(
            databasePart, db::creationConnectText(exportFilePassword(boxes.password)));
        engine::WriteStep step(QStringLiteral("ExportPriceList"));
        createPriceFileTable(*file, table);
        for (const PriceFileRow &row : rows)
            addExportedRow(*file, table, row, userId, date, timeOfDay());
        stored = step.end();
        file->close();
        built = true;
    } catch (const engine::DbError &) {
        if (file)
            file->close();
    }
    if (built) {
        try {
            co_await stored;
        } catch (const engine::DbError &) {
            built = false;
        }
    }
    if (built)
        built = writeStandardFile(path, databasePart);
    QFile::remove(databasePart);
    if (closed_)
        co_return;
    if (!built) {
        call(view_.hideProgress);
        co_await ui::messageBox(text(kCannotCreate), ui::Icon::Exclamation);
        call(view_.focusFileName);
        co_return;
    }
    if (view_.progress)
        view_.progress(int(rows.size()), int(rows.size()));
    co_await ui::messageBox(text(kDone), ui::Icon::Information);
    call(view_.hideProgress);
    call(view_.selectFileName);
}

} // namespace cc::transfer
