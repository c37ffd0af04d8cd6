/*
 * Brings a price list from a comma-separated or a standard price file into the current database:
 * read, check against the inventory, then write. For comma-separated text, load fills the grid
 * rows_, verify sets each row's status, and accept writes the rows marked verified. A standard
 * file has no load step; verify reads its database part and keeps the rows in standardRows_ once
 * all of them pass. Acceptance is offered by verificationDone and withdrawn when the layout or
 * file name changes, so accept works on what was last verified. running_ keeps verify and accept
 * from overlapping, and closed_ is tested after waits because the window may have gone meanwhile.
 */
#include "transfer/PriceListImport.h"

#include "db/DatabaseFiles.h"
#include "db/PasswordFamilies.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WriteStep.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/os/PostedTurn.h"
#include "platform/text/DelimitedValues.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "platform/text/Stamps.h"
#include "platform/ui/ImportSession.h"
#include "platform/ui/MessageBox.h"
#include "transfer/PriceListExport.h"
#include "transfer/StandardPriceFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace cc::transfer {

namespace {

using namespace importtext;

// Sequence 1 to 65000, item code, % tax, ten prices.
constexpr text::RecordRule kPriceFile{13, 1, 65000, true};
// Measured after trimming: a code of 12 characters passes, one of 13 does not. verifyCsv marks
// such a row and acceptRows skips it, so both must use the same limit.
constexpr int kLongestItemCode = 12;
// The limit itself is allowed: 99 is verified, 99.5 gets the tax query. It is applied to
// comma-separated rows; standard rows are not compared with it.
constexpr double kHighestTax = 99;

// Surrounding blanks and letter case do not count, so "Box " equals "BOX".
bool sameText(const QString &a, const QString &b)
{
    return text::trimBlanks(a).compare(text::trimBlanks(b), Qt::CaseInsensitive) == 0;
}

// A price row in the item panels: its values trimmed, the content as plain
// decimal text.
PriceListImport::Panels priceRowPanels(const PriceFileRow &row)
{
    return {text::trimBlanks(row.code), text::trimBlanks(row.description), text::trimBlanks(row.unitInReport),
            text::strTrimmed(row.containedSmallUnit, text::Precision::Single), text::trimBlanks(row.smallestUnit)};
}

// The database part of a standard file, opened from a copy in a folder of its
// own; the copy goes with the folder.
struct IncomingDatabase {
    // Declared before the handle, so it is destroyed after it: the folder must outlast the
    // database opened inside it.
    std::unique_ptr<QTemporaryDir> folder;
    db::DatabasePtr handle;

    // Closes the database before the members go, so the file is no longer held open through this
    // handle when QTemporaryDir deletes its folder.
    ~IncomingDatabase()
    {
        if (handle)
            handle->close();
    }
};

// Opens with the server's main password; a file written with the built-in
// middle piece (what the export writes for the log-in password) opens too, and
// so does one exported with the log-in password cut to the 8 characters of the
// export's password box (what earlier exports wrote by default).
std::unique_ptr<IncomingDatabase> openIncoming(const QString &path)
{
    // Each failure gives a null pointer, whether it is the folder, the extraction or the
    // passwords; the caller shows one message for all of them.
    auto incoming = std::make_unique<IncomingDatabase>();
    incoming->folder = std::make_unique<QTemporaryDir>();
    if (!incoming->folder->isValid())
        return nullptr;
    const QString copy = incoming->folder->filePath(QStringLiteral("incoming.db"));
    if (!extractDatabase(path, copy))
        return nullptr;
    QStringList passwords{db::openPassword(db::PasswordFamily::Main)};
    const QString created = db::creationPassword(db::PasswordFamily::Main);
    // The same cut and wrapping the export applies: a ten-character log-in password gives its
    // first 8 characters, the middle piece, then those 8 again.
    const QString cut = exportFilePassword(db::LoginPassword().left(kExportPasswordBox));
    // A password already in the list is not added again, so no attempt is repeated with the same
    // text.
    for (const QString &password : {created, cut})
        if (!passwords.contains(password))
            passwords << password;
    // A refused password shows up as a DbError, which just moves on to the next candidate; the
    // first one that opens wins.
    for (const QString &password : passwords) {
        try {
            incoming->handle = engine::Engine::instance().defaultWorkspace()->openDatabase(
                copy, false, false, db::openConnectText(password));
            return incoming;
        } catch (const engine::DbError &) {
        }
    }
    return nullptr;
}

} // namespace

// An empty cell, or one that does not read as a number under the regional settings, becomes "0"; a
// readable cell keeps its text exactly as it stood in the file.
QString NormaliseNumberCell(const QString &cell)
{
    if (cell.isEmpty() || !text::readRegionalNumber(cell))
        return QStringLiteral("0");
    return cell;
}

std::shared_ptr<PriceListImport> PriceListImport::create(std::shared_ptr<OperatorSignIn> signIn, Services services)
{
    return std::shared_ptr<PriceListImport>(new PriceListImport(std::move(signIn), std::move(services)));
}

PriceListImport::PriceListImport(std::shared_ptr<OperatorSignIn> signIn, Services services)
    : ImportSteps(std::move(signIn)), services_(std::move(services))
{
}

// Serves both as the table to write on the server and as the table to look for inside a standard
// file, so it depends on internal_ staying unchanged between verify and accept.
QString PriceListImport::tableName() const
{
    return priceListBaseName(internal_) + db::dataSuffix();
}

// Undoes verificationDone: the button goes, and the choice between regular and internal list is
// free again because no verified rows are bound to it any more.
void PriceListImport::withdrawAccept()
{
    acceptVisible_ = false;
    internalEnabled_ = true;
}

// Ignored during a run, since verify and accept choose their branch by layout_ again after
// waiting. The standard layout can be verified at once; the comma-separated one shows the button
// after load has filled the grid.
void PriceListImport::setLayout(Layout layout)
{
    if (running_)
        return;
    layout_ = layout;
    verifyVisible_ = layout == Layout::Standard;
    withdrawAccept();
    progress_ = 0;
    progressVisible_ = false;
    changed();
}

// After a successful verification the choice is locked and the request is dropped, but changed()
// is still called, so the window can show the value that really holds.
void PriceListImport::setInternal(bool internal)
{
    if (internalEnabled_)
        internal_ = internal;
    changed();
}

void PriceListImport::fileNameChanged()
{
    withdrawAccept();
    changed();
}

void PriceListImport::relock()
{
    // Must come before the next line, because setLayout itself makes the verify button visible for
    // the standard layout.
    setLayout(Layout::Standard);
    verifyVisible_ = false;
    changed();
}

QCoro::Task<> PriceListImport::enterInFileName(QString fileName)
{
    if (layout_ == Layout::CommaSeparated)
        co_await load(fileName);
    else
        co_await verify(fileName);
}

QCoro::Task<> PriceListImport::load(QString fileName)
{
    if (running_ || closed_ || !signIn_->signedIn() || layout_ != Layout::CommaSeparated)
        co_return;
    // Held in the coroutine's frame, this keeps the object alive across the waits, also for the
    // lambda below that captures this.
    const auto self = shared_from_this();
    const std::function<void()> newGrid = [this] {
        rows_.clear();
        gridChanges_.replaced();
        withdrawAccept();
        // Nothing of an earlier run stays in the bar and the item panels.
        progress_ = 0;
        progressVisible_ = false;
        panels_ = {};
    };
    const std::optional<QByteArray> bytes =
        co_await readImportFile(fileName, services_.enforceRegionalSettings, newGrid);
    // Without content there is nothing to parse; the verify button is not switched on here.
    if (!bytes || bytes->isEmpty())
        co_return;
    const QList<QStringList> records = text::readRecords(text::importFileText(*bytes), kPriceFile);
    for (const QStringList &values : records) {
        Row row;
        // The file's own sequence number is not taken over: rows are numbered from 1 in the order
        // they were accepted by the record rule.
        row.sequence = text::formatNumber(double(rows_.size() + 1), text::kRowNumberFormat);
        row.status = text(kNotVerified);
        row.itemCode = values.value(1);
        // Values 2 to 12 become numbers 0 to 10: number 0 is the tax, numbers 1 to 10 are the ten
        // prices. verifyCsv and accept rely on these positions.
        for (int i = 2; i < kPriceFile.values; ++i)
            row.numbers << NormaliseNumberCell(values.value(i));
        rows_.append(row);
    }
    gridChanges_.replaced();
    verifyVisible_ = true;
    changed();
}

// The check may stop early at any row; control still returns here and running_ is cleared. Since
// acceptance is withdrawn first and given back by the check's last step, an early stop leaves
// nothing to accept.
QCoro::Task<> PriceListImport::verify(QString fileName)
{
    if (running_ || closed_ || !signIn_->signedIn())
        co_return;
    const auto self = shared_from_this();
    running_ = true;
    withdrawAccept();
    changed();
    if (layout_ == Layout::Standard)
        co_await verifyStandard(fileName);
    else
        co_await verifyCsv();
    running_ = false;
    changed();
}

// Locks the regular/internal choice as well as offering acceptance: the rows were verified for one
// list, and a switch now would make tableName() send them to the other.
void PriceListImport::verificationDone()
{
    acceptVisible_ = true;
    internalEnabled_ = false;
    changed();
}

// Fills item and gives true when the code is found. Otherwise the user has already been told and
// the file name selected, or the window has gone, so callers simply stop on false.
QCoro::Task<bool> PriceListImport::lookUp(QString code, InventoryItem &item)
{
    PeerLink link;
    if (services_.inventory)
        link = services_.inventory();
    link.owner = linkOwner();
    const ItemLookUp answer = co_await FindInventoryItem(link, code);
    if (closed_)
        co_return false;
    if (answer.result == ItemLookUp::Found) {
        item = answer.item;
        co_return true;
    }
    if (answer.result == ItemLookUp::NotFound)
        co_await ui::messageBox(text(inventorytext::kUnknownItem).arg(code), ui::Icon::Exclamation);
    else
        co_await ui::messageBox(text(inventorytext::kUnableToConnectIV), ui::Icon::Exclamation);
    call(view_.selectFileName);
    co_return false;
}

QCoro::Task<> PriceListImport::verifyCsv()
{
    // Every row starts again from "Not Verified": an early stop leaves no
    // status of an earlier run behind.
    for (Row &row : rows_) {
        row.status = text(kNotVerified);
        row.lookUp = {};
    }
    gridChanges_.replaced();
    progress_ = 0;
    progressMaximum_ = int(rows_.size());
    progressVisible_ = true;
    changed();
    for (int r = 0; r < rows_.size(); ++r) {
        const QString code = text::trimBlanks(rows_[r].itemCode);
        panels_ = {code, {}, {}, {}, {}};
        changed();
        // An unusable code marks its row and the check goes on, without asking the inventory. A
        // failed look-up further down ends the whole verification instead.
        if (code.isEmpty() || code.size() > kLongestItemCode) {
            rows_[r].status = text(kCodeQuery);
            gridChanges_.rowChanged(r);
            progress_ = r + 1;
            changed();
            continue;
        }
        InventoryItem item;
        const bool found = co_await lookUp(code, item);
        if (!found || closed_)
            co_return;
        // Kept with the row because accept takes the description, units, content and principal
        // code from here; the file supplies just the code, tax and prices.
        rows_[r].lookUp = item;
        panels_ = {code, item.description, item.largestUnit, item.content, item.smallestUnit};
        // Number 0 is the tax. A row with a tax query does not stop the run, but accept leaves it
        // out because its status is not the verified one.
        rows_[r].status = text::val(rows_[r].numbers.value(0)) > kHighestTax ? text(kTaxQuery) : text(kVerified);
        gridChanges_.rowChanged(r);
        progress_ = r + 1;
        changed();
    }
    co_await ui::messageBox(text(kVerifyDone), ui::Icon::Information);
    if (!closed_)
        verificationDone();
}

// The references point into the caller's suspended frame, so this task has to be awaited on the
// spot and not stored for later. A differing description can be waved through by the user; a
// differing unit or content cannot.
QCoro::Task<bool> PriceListImport::compareWithInventory(const PriceFileRow &row, const InventoryItem &item)
{
    if (!sameText(row.description, item.description)) {
        const ui::Answer answer = co_await ui::messageBox(
            text(kDifferentDescription).arg(text::trimBlanks(row.description), item.description),
            ui::Icon::Exclamation, ui::Buttons::YesNo, ui::Answer::No);
        if (answer != ui::Answer::Yes)
            co_return false;
    }
    // A row whose report unit is "n/a" has no units to compare, so the content and smallest unit
    // are not checked either.
    if (sameText(row.unitInReport, QStringLiteral("n/a")))
        co_return true;
    // Holds the first difference found, in the order largest unit, content, smallest unit. The
    // contents are compared as float because a single-precision 0.1 widened to double is about
    // 0.1000000015 and would differ from a parsed 0.1.
    QString refusal;
    if (!sameText(row.unitInReport, item.largestUnit))
        refusal = text(kDifferentLargestUnit).arg(text::trimBlanks(row.unitInReport), item.largestUnit);
    else if (float(row.containedSmallUnit) != float(text::val(item.content)))
        refusal = text(kDifferentContent).arg(text::strTrimmed(row.containedSmallUnit, text::Precision::Single),
                                             item.content);
    else if (!sameText(row.smallestUnit, item.smallestUnit))
        refusal = text(kDifferentSmallestUnit).arg(text::trimBlanks(row.smallestUnit), item.smallestUnit);
    if (refusal.isEmpty())
        co_return true;
    co_await ui::messageBox(refusal, ui::Icon::Exclamation);
    co_return false;
}

QCoro::Task<> PriceListImport::verifyStandard(QString fileName)
{
    // Emptied first, so that a verification that stops early cannot leave the rows of a previous
    // file behind.
    standardRows_.clear();
    const QString typed = text::trimBlanks(fileName);
    const QString path = typed.isEmpty() ? QString() : settings::Settings::inProgramFolder(typed);
    // The first record is read and written back unchanged: the file and its
    // medium must be writable.
    QFile file(path);
    QByteArray record;
    bool usable = !path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadWrite);
    if (usable) {
        record = file.read(kHeaderSize);
        // Tested before the length: a short file without the signature is reported as the wrong
        // kind, while one with the signature but a cut header is reported as having nothing to
        // import.
        if (!record.startsWith(standardFileSignature())) {
            file.close();
            co_await ui::messageBox(text(kNotZuk), ui::Icon::Information);
            co_return;
        }
        if (record.size() < kHeaderSize) {
            file.close();
            co_await ui::messageBox(text(kNothingToImport), ui::Icon::Exclamation);
            call(view_.selectFileName);
            co_return;
        }
        // The read left the position behind the header; without seek(0) the record would be
        // written over the bytes that follow it.
        usable = file.seek(0) && file.write(record) == kHeaderSize && file.flush();
        file.close();
    }
    if (!usable) {
        co_await ui::messageBox(text(kWriteProtected), ui::Icon::Exclamation);
        call(view_.selectFileName);
        co_return;
    }

    std::vector<PriceFileRow> rows;
    bool readable = false;
    {
        // Lives in this block alone, so the extracted copy is closed and deleted before the
        // look-ups begin; from there on the rows are in memory.
        const std::unique_ptr<IncomingDatabase> incoming = openIncoming(path);
        if (incoming) {
            try {
                // The file must hold a table with exactly this server's name. An export with
                // extension 123 names its table with the ending 123, so it is readable where the
                // data suffix is 123 too; elsewhere the read raises DbError.
                rows = readPriceFileRows(*incoming->handle, tableName());
                readable = true;
            } catch (const engine::DbError &) {
            }
        }
    }
    // Nothing is read from it here; a database that cannot be opened ends the verification before
    // the user is led through the look-ups.
    const db::DatabasePtr current = co_await database_.open();
    if (closed_)
        co_return;
    if (!readable || !current) {
        co_await ui::messageBox(text(kNothingToImport), ui::Icon::Exclamation);
        call(view_.selectFileName);
        co_return;
    }

    progress_ = 0;
    progressMaximum_ = int(rows.size());
    progressVisible_ = !rows.empty();
    changed();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PriceFileRow &row = rows[i];
        const QString code = text::trimBlanks(row.code);
        panels_ = priceRowPanels(row);
        changed();
        InventoryItem item;
        const bool found = co_await lookUp(code, item);
        if (!found || closed_)
            co_return;
        const bool agrees = co_await compareWithInventory(row, item);
        if (closed_)
            co_return;
        // compareWithInventory shows its message but leaves the selection to its caller, unlike
        // lookUp. One row that does not agree rejects the whole file.
        if (!agrees) {
            call(view_.selectFileName);
            co_return;
        }
        progress_ = int(i) + 1;
        changed();
    }
    co_await ui::messageBox(text(kVerifyDone), ui::Icon::Information);
    if (closed_)
        co_return;
    // Reached when every row has passed, so a standard file is accepted whole or not at all.
    standardRows_ = rows;
    verificationDone();
}

QCoro::Task<> PriceListImport::accept()
{
    if (running_ || closed_ || !acceptVisible_)
        co_return;
    const auto self = shared_from_this();
    running_ = true;
    const ui::Answer answer = co_await ui::messageBox(text(importtext::kAcceptQuestion), ui::Icon::Exclamation,
                                                      ui::Buttons::YesNo, ui::Answer::No);
    if (closed_)
        co_return;
    // Declining also withdraws the acceptance, so the file has to be verified again before it can
    // be imported.
    if (answer != ui::Answer::Yes) {
        withdrawAccept();
        running_ = false;
        changed();
        call(view_.selectFileName);
        co_return;
    }

    std::vector<PriceFileRow> rows;
    // Runs parallel to rows: entry i is the grid row that rows[i] came from. With grid rows 0 and
    // 2 verified it holds 0, 2. It stays empty for a standard file.
    QList<int> gridRows;
    if (layout_ == Layout::Standard) {
        rows = standardRows_;
    } else {
        // Taken once, so all rows of one comma-separated import carry the same stamp.
        const QString stamp = text::shortYearStamp(workingDate(), timeOfDay());
        for (int r = 0; r < rows_.size(); ++r) {
            const Row &grid = rows_[r];
            // Rows with a code or tax query are passed over here, so they are not counted among
            // the failures at the end either.
            if (!sameText(grid.status, text(kVerified)))
                continue;
            PriceFileRow row;
            row.code = text::trimBlanks(grid.itemCode);
            row.description = grid.lookUp.description;
            row.unitInReport = grid.lookUp.largestUnit;
            row.containedSmallUnit = text::val(grid.lookUp.content);
            row.smallestUnit = grid.lookUp.smallestUnit;
            row.principalCode = grid.lookUp.principalCode;
            row.taxPersen = text::val(grid.numbers.value(0));
            for (int i = 0; i < kPriceCount; ++i)
                row.prices[std::size_t(i)] = text::val(grid.numbers.value(i + 1));
            row.stamp = stamp;
            rows.push_back(row);
            gridRows << r;
        }
    }
    co_await acceptRows(std::move(rows), gridRows,
                        layout_ == Layout::Standard ? Validity::Renew : Validity::Keep);
    running_ = false;
    changed();
}

QCoro::Task<> PriceListImport::acceptRows(std::vector<PriceFileRow> rows, QList<int> gridRows, Validity validity)
{
    windowEnabled_ = false;
    progress_ = 0;
    progressMaximum_ = int(rows.size());
    progressVisible_ = true;
    changed();
    // With a null handle the write loop is not entered and every row passed in counts as not
    // stored.
    const db::DatabasePtr current = co_await database_.open();
    if (closed_)
        co_return;

    const QString table = tableName();
    const QString userId = signIn_->userId();
    const QDate date = workingDate();
    const QString stamp = text::shortYearStamp(date, timeOfDay());
    // An entry turns true after the commit of its run; whatever is still false at the end is
    // reported as a failure, whatever the reason.
    std::vector<bool> stored(rows.size(), false);
    // The item panels end on the last row stored, as its writes left them,
    // not on the row a verification looked up last.
    panels_ = {};
    // The rows are written in runs of at most ui::kLongestImportRun, each run
    // one write step whose commit is awaited before the next run is written:
    // the event loop has its turn meanwhile, so the window is painted with its
    // progress (no client module connects meanwhile: the menu stopped the
    // listeners), and a run's rows show "Saved" once its commit has stored
    // them. A run that cannot be written or stored ends the acceptance:
    // its rows and every later one keep their status and are counted. The
    // window going (also as the program ends) ends it after the run in hand,
    // which its commit stores.
    bool tableReady = false;
    bool firstRun = true;
    std::size_t next = 0;
    // The first run makes the table when it is missing, also for no rows.
    while (current && (firstRun || next < rows.size())) {
        firstRun = false;
        QElapsedTimer clock;
        clock.start();
        const std::size_t first = next;
        std::vector<std::size_t> written;
        engine::CommitTicket ticket;
        try {
            engine::WriteStep step(QStringLiteral("ImportPriceList"));
            // Inside the write step, so a new table and the first rows are committed together.
            // Setting tableReady before the commit is harmless, as a failed commit ends the loop.
            if (!tableReady && !current->tableExists(table))
                createPriceFileTable(*current, table);
            tableReady = true;
            // The first row of a run is taken whatever the clock says, so each run moves forward
            // even when making the table has used up the time.
            for (; next < rows.size() && (next == first || clock.elapsed() < ui::kLongestImportRun.count());
                 ++next) {
                // Worked on as a copy, so the new stamp and trimmed code do not alter rows. In
                // Renew mode the stamp read from the file gives way to the time of this import.
                PriceFileRow row = rows[next];
                if (validity == Validity::Renew)
                    row.stamp = stamp;
                const QString code = text::trimBlanks(row.code);
                // Standard rows were looked up but not measured during verification, so the length
                // is tested here. A skipped row stays unstored and is counted.
                if (code.isEmpty() || code.size() > kLongestItemCode)
                    continue;
                row.code = code;
                try {
                    // Each row has a step of its own inside the run: a DbError on one is caught
                    // just below, its index is not noted as written, and the run continues with
                    // the next row.
                    engine::JoinedStep part(QStringLiteral("ImportPriceRow"));
                    importPriceRow(*current, table, row, userId, date, timeOfDay(), validity);
                    part.done();
                    written.push_back(next);
                } catch (const engine::DbError &) {
                }
            }
            ticket = step.end();
        } catch (const engine::DbError &) {
            // The step is rolled back: none of its rows is stored.
            break;
        }
        progress_ = int(next);
        changed();
        // The rows are written but not yet known to be stored; the outcome arrives here, and
        // statuses must not change before it.
        const bool kept = co_await committed(ticket);
        if (closed_)
            co_return;
        if (!kept)
            break;
        for (const std::size_t i : written) {
            stored[i] = true;
            panels_ = priceRowPanels(rows[i]);
            // False for a standard file, whose gridRows is empty and which has no grid row to
            // mark.
            if (int(i) < gridRows.size()) {
                rows_[gridRows[int(i)]].status = text(kSaved);
                gridChanges_.rowChanged(gridRows[int(i)]);
            }
        }
        changed();
        // The next run in a turn of its own: the requests that shared the
        // commit are answered first, and a run that wrote nothing (its
        // ticket settled at once) gives way all the same.
        if (next < rows.size()) {
            co_await os::postedTurn();
            if (closed_)
                co_return;
        }
    }
    // Covers refused rows, skipped codes and every row from a failed run on: if 100 of 250 rows
    // are committed and the next run fails, 150 of 250 are reported.
    const auto failures = std::count(stored.begin(), stored.end(), false);
    progress_ = int(rows.size());
    changed();
    if (failures == 0)
        co_await ui::messageBox(text(kImportDone), ui::Icon::Information);
    else
        co_await ui::messageBox(text(importtext::kNotStored).arg(failures).arg(rows.size()), ui::Icon::Exclamation);
    if (closed_)
        co_return;
    progressVisible_ = false;
    windowEnabled_ = true;
    withdrawAccept();
    changed();
    call(view_.emptyFileName);
    call(view_.focusFileName);
}

} // namespace cc::transfer
