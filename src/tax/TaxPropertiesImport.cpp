/*
 * Runs the import's three steps as coroutines: search reads the file into rows, verify gives each
 * row a status, and accept hands the rows marked "OK" to the service passed in at creation. Flags
 * tie the steps together: verify needs fileLoaded_, accept needs fileVerified_, and an accept that
 * reaches the end clears both. The loops of verify and accept give way once per row, and the
 * window can change the session and the interrupt request meanwhile, so they look at these again
 * after a wait.
 */
#include "tax/TaxPropertiesImport.h"

#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "platform/registry/RegionalSettings.h"
#include "platform/settings/Settings.h"
#include "platform/text/DelimitedValues.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "platform/ui/MessageBox.h"
#include "tax/CustomerTaxLookups.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace cc::tax {

namespace {

using namespace importtext;

// The file's records: nine values, sequence numbers 1 to 420.
constexpr cc::text::RecordRule kTaxPropertiesFile{9, 1, 420};

// The widths of the record's fields, values 2 to 9.
constexpr std::array<int, 8> kRecordWidths{20, 50, 50, 50, 20, 20, 20, 20};

// Verification allows codes of at most 12 characters, although the record reserves 20 for the
// code.
constexpr int kLongestCode = 12;

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

} // namespace

QString taxCustomerRecord(const QStringList &cells)
{
    QString record;
    for (std::size_t i = 0; i < kRecordWidths.size(); ++i) {
        // A cell that the row lacks counts as blank, so the later fields keep their positions. The
        // code " C01 " becomes "C01" and 17 blanks.
        const QString cell = int(i) < cells.size() ? cells[int(i)] : QString();
        record += cc::text::padRight(cc::text::trimBlanksView(cell), kRecordWidths[i]);
    }
    return record;
}

std::shared_ptr<TaxPropertiesImport> TaxPropertiesImport::create(Services services)
{
    // The constructor is private, so std::make_shared cannot be used here. The object must be
    // owned by a shared_ptr, because the coroutines call shared_from_this.
    return std::shared_ptr<TaxPropertiesImport>(new TaxPropertiesImport(std::move(services)));
}

TaxPropertiesImport::TaxPropertiesImport(Services services)
    : ImportWindowState({services.closeListeners, services.listenAgain}), services_(services)
{
}

void TaxPropertiesImport::releaseDatabase()
{
    database_.reset();
    slot_ = {};
}

QCoro::Task<> TaxPropertiesImport::openDatabase()
{
    // Keeps the object alive while the coroutine is suspended, since the window starts these tasks
    // without awaiting them.
    const auto self = shared_from_this();
    // The outcome is left in this flag, not thrown, so each caller decides: search goes on after a
    // failed open, verify stops.
    databaseOpenFailed_ = false;
    try {
        co_await db::OpenFileCustomerOnline(slot_);
        database_ = slot_.DepoDatabase;
    } catch (const db::DatabaseOpenError &) {
        // the operator gave up at the box (its Cancel ends the open, not the program)
        database_.reset();
        databaseOpenFailed_ = true;
    }
}

QCoro::Task<> TaxPropertiesImport::search(QString fileName)
{
    if (!session_.beginLoop())
        co_return;
    const auto self = shared_from_this();
    co_await openDatabase(); // its outcome does not stop the search
    const QString name = searchedName(fileName);
    if (name.isEmpty())
        co_return;
    fileLoaded_ = false;
    escStripVisible_ = false;
    const QString path = settings::Settings::inProgramFolder(name);
    QFile file(path);
    // A folder, a missing file and a file that cannot be opened all lead to the same message.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        changed();
        co_await ui::messageBox(text(kFileNotFound).arg(name), ui::Icon::Information);
        endLoop();
        session_.selectFileName();
        co_return;
    }
    // Reached only with the file open, so a failed search does not clear the grid.
    clearGrid();
    const QByteArray bytes = file.readAll();
    file.close();
    gridVisible_ = true;
    // An empty file leaves fileLoaded_ false, so verify does not start on it.
    if (!bytes.isEmpty()) {
        const QList<QStringList> records =
            cc::text::readRecords(cc::text::importFileText(bytes), kTaxPropertiesFile);
        for (const QStringList &values : records) {
            Row row;
            // The number shown is the row's position in the list, not the sequence number in the
            // file: the twelfth record read shows 12.
            row.sequence = cc::text::formatNumber(double(rows_.size() + 1), u"##,0");
            row.status = text(kNotVerified);
            // Drops value 1, the sequence number, so that cells[0] is the customer code, as
            // statusOf and taxCustomerRecord expect.
            row.cells = values.mid(1);
            rows_.append(row);
        }
        gridChanges_.replaced();
        endSequence_ = cc::text::countText(double(rows_.size()));
        fileLoaded_ = true;
        verifyEnabled_ = true;
    }
    currentRow_ = 1;
    endLoop();
    changed();
}

// The first check that fails decides the status. No open database or an unknown code gives
// "Code?", and a tax name already stored gives "Exist", where a blank name counts as none. The
// length comes last, so a known code of 13 characters without a tax name gets "Code Length?".
QString TaxPropertiesImport::statusOf(const Row &row)
{
    const QString code = cc::text::trimBlanks(row.cells.value(0));
    if (!database_ || !customerExists(*database_, code))
        return text(kUnknownCode);
    const std::optional<QString> taxName = customerTaxName(*database_, code);
    if (taxName && !cc::text::trimBlanksView(*taxName).isEmpty())
        return text(kExists);
    if (code.isEmpty() || code.size() > kLongestCode)
        return text(kCodeLength);
    return text(kOK);
}

QCoro::Task<> TaxPropertiesImport::verify()
{
    if (!fileLoaded_ || session_.running() || session_.closed())
        co_return;
    const auto self = shared_from_this();
    // Withdrawn before the question, so after a Cancel or a failed open accept does nothing until
    // verify is run again.
    fileVerified_ = false;
    if (!gridVisible_ || currentRow_ < 1)
        co_return;
    (void)session_.beginLoop();
    const ui::Answer answer =
        co_await ui::messageBox(text(kVerifyQuestion), ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::OK);
    if (session_.closed() || answer != ui::Answer::OK) {
        endLoop();
        focusFileName();
        co_return;
    }
    co_await openDatabase();
    // Without a database statusOf would mark every row "Code?", so the rows keep their present
    // status instead.
    if (session_.closed() || databaseOpenFailed_) {
        endLoop();
        co_return;
    }

    const int count = int(rows_.size());
    progress_ = 0;
    showLoopBounds(count);
    changed();
    // Rows count from 1 for currentRow_ and progress_, but from 0 in rows_ and gridChanges_.
    for (int i = 1; i <= count; ++i) {
        currentRow_ = i;
        progress_ = i;
        changed();
        if (!co_await session_.giveWay())
            co_return;
        // Taken after the wait, so the reference into rows_ is not held while other events run.
        Row &row = rows_[i - 1];
        row.status = statusOf(row);
        gridChanges_.rowChanged(i - 1);
        changed();
        // The interrupt request is looked at only after a row found "OK"; following any other row
        // it stays set for a later one.
        if (row.status != text(kOK))
            continue;
        focusFileName();
        if (interruptRequest_ != 0) {
            const ui::Answer goOn =
                co_await ui::messageBox(text(kVerifyInterrupt), ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::Yes);
            if (session_.closed())
                co_return;
            if (goOn != ui::Answer::Yes) {
                escStripVisible_ = false;
                // Leaves only the loop. The steps below still set fileVerified_, so accept can run
                // on the rows checked so far; the rest keep the status they had.
                break;
            }
            interruptRequest_ = 0;
        }
    }
    fileVerified_ = true;
    acceptEnabled_ = true;
    escStripVisible_ = false;
    currentRow_ = count > 0 ? 1 : 0;
    endLoop();
    changed();
}

QCoro::Task<> TaxPropertiesImport::accept()
{
    // The order matters: beginLoop is tried only for a verified list, so returning here leaves no
    // loop open.
    if (!fileVerified_ || !session_.beginLoop())
        co_return;
    const auto self = shared_from_this();
    const ui::Answer answer =
        co_await ui::messageBox(text(kAcceptQuestion), ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::OK);
    if (session_.closed() || answer != ui::Answer::OK) {
        endLoop();
        co_return;
    }
    cc::registry::EnsureRegionalSettings();
    gridEnabled_ = false;
    escStripVisible_ = true;
    changed();
    focusFileName();

    const int count = int(rows_.size());
    int handedOver = 0;
    int notStored = 0;
    for (int i = 1; i <= count; ++i) {
        focusFileName();
        currentRow_ = i;
        if (cc::text::trimBlanks(rows_[i - 1].status) == text(kOK)) {
            const QString record = taxCustomerRecord(rows_[i - 1].cells);
            bool stored = false;
            // With no hand-over service the row still counts as handed over but not stored, and so
            // appears in the closing message.
            if (services_.handOver)
                stored = co_await services_.handOver(record);
            if (session_.closed())
                co_return;
            ++handedOver;
            if (stored) {
                // A "Saved" row no longer matches "OK", so an accept started again after an
                // interrupt does not hand it over twice.
                rows_[i - 1].status = text(kSaved);
                gridChanges_.rowChanged(i - 1);
            } else
                ++notStored;
        }
        changed();
        if (!co_await session_.giveWay())
            co_return;
        if (interruptRequest_ != 0) {
            // Cleared before the question, so a request made while the box is open is kept for the
            // next row.
            interruptRequest_ = 0;
            const ui::Answer goOn =
                co_await ui::messageBox(text(kAcceptInterrupt), ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::Yes);
            if (session_.closed())
                co_return;
            // Stopping leaves fileVerified_ set and the statuses as they are, so the remaining
            // "OK" rows can be accepted later.
            if (goOn != ui::Answer::Yes) {
                escStripVisible_ = false;
                endLoop();
                changed();
                focusFileName();
                co_return;
            }
        }
        progress_ = i;
        endSequence_ = cc::text::countText(double(i)) + QStringLiteral(" of ") + cc::text::countText(double(count));
        changed();
    }
    gridEnabled_ = true;
    escStripVisible_ = false;
    // The list is finished even when some rows were not stored; another accept needs a new search
    // and verify.
    fileLoaded_ = false;
    fileVerified_ = false;
    verifyEnabled_ = false;
    acceptEnabled_ = false;
    currentRow_ = count > 0 ? 1 : 0;
    changed();
    // Only rows that were "OK" are counted: with ten rows, eight of them "OK" and one refused, the
    // box says 1 of 8.
    if (notStored > 0)
        co_await ui::messageBox(text(kNotStored).arg(notStored).arg(handedOver), ui::Icon::Exclamation);
    // Ended after the box is answered, so no other step starts while it is open.
    endLoop();
}

} // namespace cc::tax
