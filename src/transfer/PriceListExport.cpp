#include "transfer/PriceListExport.h"

#include "calendar/year/CalendarState.h"
#include "db/DatabaseFiles.h"
#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/CommitApart.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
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

#include <functional>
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

    // The source is there; its rows are read when the copy begins.
    bool sourceFound = false;
    if (current) {
        try {
            sourceFound = current->tableExists(source);
        } catch (const engine::DbError &) {
        }
    }
    if (!sourceFound) {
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
    const PartWritten written = co_await writePart(part, boxes.password, table, current, source);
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
                                                                     db::DatabasePtr current, QString source)
{
    const QString userId = signIn_->userId();
    const QDate date = workingDate();
    db::DatabasePtr file;
    std::shared_ptr<engine::Recordset> exported;
    const auto closeFiles = [&] {
        if (exported)
            exported->close();
        // The last handle of the part; its writes are committed already.
        if (file)
            file->close();
    };
    const auto giveUp = [&] {
        closeFiles();
        removeExportPart(part);
        return PartWritten::GivenUp;
    };
    try {
        const QString connect = db::creationConnectText(exportFilePassword(password));
        file = engine::Engine::instance().defaultWorkspace()->createDatabase(part, connect);
    } catch (const engine::DbError &) {
        co_return PartWritten::Failed;
    }
    // The new file's key took its time: the table and the read in a turn of their own.
    if (!co_await os::postedTurn() || givenUp())
        co_return giveUp();
    // The price list as it stands when the copy begins, in Code order, read
    // in one go right after the table's step (whose commit stores the other
    // requests' writes first): the rows written are those of that moment,
    // whatever clients write to the list while the part is written run by run.
    CompactPriceFileRows rows;
    bool created = false;
    try {
        created = co_await writePartStep(QStringLiteral("CreatePriceListTable"),
                                         [&] { createPriceFileTable(*file, table); });
        if (created) {
            rows = readCompactPriceFileRows(*current, source);
            exported = openForAddingRows(*file, table);
        }
    } catch (const engine::DbError &) {
        created = false;
    }
    if (givenUp())
        co_return giveUp();
    if (!created) {
        closeFiles();
        co_return PartWritten::Failed;
    }
    const int count = int(rows.size());
    // A source with rows shows the bar from 0; it goes again after the end box.
    if (count > 0 && view_.progress)
        view_.progress(0, count);
    std::size_t copied = 0;
    while (copied < rows.size()) {
        // Each run in a turn of its own. The window gone, or the program's
        // end (which runs this posted call), gives the part up.
        if (!co_await os::postedTurn() || givenUp())
            co_return giveUp();
        std::size_t next = copied;
        bool stored = false;
        try {
            stored = co_await writePartStep(QStringLiteral("ExportPriceList"), [&] {
                QElapsedTimer run;
                run.start();
                // The clock is read once a run: its rows are written within a
                // few milliseconds of it.
                const QTime time = timeOfDay();
                next = copied;
                do
                    addExportedRow(*exported, rows.at(next++), userId, date, time);
                while (next < rows.size() && run.elapsed() < ui::kLongestImportRun.count());
            });
        } catch (const engine::DbError &) {
            // The run's step is rolled back; the part is not whole.
            stored = false;
        }
        if (givenUp())
            co_return giveUp();
        if (!stored) {
            closeFiles();
            co_return PartWritten::Failed;
        }
        copied = next;
        if (view_.progress)
            view_.progress(int(copied), count);
    }
    closeFiles();
    co_return PartWritten::Whole;
}

bool PriceListExport::givenUp() const
{
    return closed_ || os::programEnding();
}

QCoro::Task<bool> PriceListExport::writePartStep(QString name, std::function<void()> writes)
{
    for (;;) {
        const std::optional<engine::CommitTicket> ticket = engine::writeStepApart(name, writes);
        if (ticket)
            co_return ticket->stored();
        // The requests resumed by the commits before it wrote again each
        // time: once more after a turn.
        if (!co_await os::postedTurn() || givenUp())
            co_return false;
    }
}

} // namespace cc::transfer
