#include "transfer/PriceListExport.h"

#include "calendar/year/CalendarState.h"
#include "db/DatabaseFiles.h"
#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/engine/Workspace.h"
#include "platform/os/PostedTurn.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "platform/ui/ImportSession.h"
#include "platform/ui/MessageBox.h"
#include "transfer/ExportPart.h"
#include "transfer/PriceFileTable.h"
#include "transfer/StandardPriceFile.h"
#include "transfer/TransferRecords.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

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

    // The source in Code order; its rows are read as they are written.
    std::shared_ptr<engine::Recordset> sourceRows;
    if (current) {
        try {
            if (current->tableExists(source))
                sourceRows = openPriceFileRowsByCode(*current, source);
        } catch (const engine::DbError &) {
        }
    }
    if (!sourceRows) {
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

    const QString part = exportPartPath(path);
    beginExportPart(part);
    const PartWritten written = co_await writePart(part, boxes.password, table, std::move(sourceRows));
    if (written == PartWritten::GivenUp)
        co_return;
    const bool built = written == PartWritten::Whole && writeStandardFile(path, part);
    removeExportPart(part);
    if (closed_)
        co_return;
    if (!built) {
        call(view_.hideProgress);
        co_await ui::messageBox(text(kCannotCreate), ui::Icon::Exclamation);
        call(view_.focusFileName);
        co_return;
    }
    co_await ui::messageBox(text(kDone), ui::Icon::Information);
    call(view_.hideProgress);
    call(view_.selectFileName);
}

QCoro::Task<PriceListExport::PartWritten> PriceListExport::writePart(QString part, QString password, QString table,
                                                                     std::shared_ptr<engine::Recordset> sourceRows)
{
    const QString userId = signIn_->userId();
    const QDate date = workingDate();
    db::DatabasePtr file;
    std::shared_ptr<engine::Recordset> exported;
    // Every run's commit: a run lost to a failed commit fails the export.
    std::vector<engine::CommitTicket> runs;
    const auto closeFiles = [&] {
        if (exported)
            exported->close();
        sourceRows->close();
        // The last handle of the part: its writes are committed first.
        if (file)
            file->close();
    };
    int count = 0;
    try {
        file = engine::Engine::instance().defaultWorkspace()->createDatabase(
            part, db::creationConnectText(exportFilePassword(password)));
        runs.push_back(engine::writeStep(QStringLiteral("CreatePriceListTable"),
                                         [&] { createPriceFileTable(*file, table); }));
        exported = openForAddingRows(*file, table);
        count = sourceRows->recordCount();
    } catch (const engine::DbError &) {
        closeFiles();
        co_return PartWritten::Failed;
    }
    // A source with rows shows the bar from 0; it goes again after the end box.
    if (count > 0 && view_.progress)
        view_.progress(0, count);
    int copied = 0;
    while (!sourceRows->eof()) {
        try {
            QElapsedTimer run;
            run.start();
            // The clock is read once a run: its rows are written within a few
            // milliseconds of it.
            const QTime time = timeOfDay();
            engine::WriteStep step(QStringLiteral("ExportPriceList"));
            do {
                // A row deleted since the count is passed over.
                if (const std::optional<PriceFileRow> row = priceFileRowAt(*sourceRows))
                    addExportedRow(*exported, *row, userId, date, time);
                sourceRows->moveNext();
                ++copied;
            } while (!sourceRows->eof() && run.elapsed() < ui::kLongestImportRun.count());
            runs.push_back(step.end());
        } catch (const engine::DbError &) {
            // The run's step is rolled back; the part is not whole.
            closeFiles();
            co_return PartWritten::Failed;
        }
        if (view_.progress)
            view_.progress(copied, count);
        if (sourceRows->eof())
            break;
        // The next run in a turn of its own. The window gone, or the
        // program's end (which runs this posted call), gives the part up.
        const bool goesOn = co_await os::postedTurn();
        if (!goesOn || closed_) {
            closeFiles();
            removeExportPart(part);
            co_return PartWritten::GivenUp;
        }
        if (std::any_of(runs.begin(), runs.end(), [](const engine::CommitTicket &run) {
                return run.settled() && !run.stored();
            })) {
            closeFiles();
            co_return PartWritten::Failed;
        }
    }
    closeFiles();
    const bool stored =
        std::all_of(runs.begin(), runs.end(), [](const engine::CommitTicket &run) { return run.stored(); });
    co_return stored ? PartWritten::Whole : PartWritten::Failed;
}

} // namespace cc::transfer
