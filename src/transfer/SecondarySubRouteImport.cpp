/*
 * Carries a file's records through three window events in turn: load fills rows_, verify gives
 * each row a status, and accept writes the rows whose status is verified. The status text links
 * the steps, and acceptVisible_ is the gate that accept tests, so a new layout, file name or grid
 * clears it. verify and accept hold running_ while they wait for the database or a message box,
 * and test closed_ after a wait before touching the window again. The table reads and writes are
 * left to the functions of SecondarySubRouteTables.
 */
#include "transfer/SecondarySubRouteImport.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/DelimitedValues.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "platform/text/Stamps.h"
#include "platform/ui/MessageBox.h"
#include "schema/TableCreation.h"
#include "transfer/SecondarySubRouteTables.h"


namespace cc::transfer {

namespace {

using namespace importtext;
using namespace subroutetext;

// Sequence 1 to 65000, salesman, outlet, primary sub-route, sub-routes 2 to 31;
// a sub-route written as a quoted blank means none.
constexpr text::RecordRule kSubRouteFile{34, 1, 65000, true, true};
// Zero-based index into a record: 0 to 3 are sequence, salesman, outlet and primary sub-route, so
// sub-route 2 is at 4 and sub-route 31 at 33, the last of the 34 values.
constexpr int kFirstSecondaryValue = 4;
// Value k + 3 of a record (grid column k + 3) holds sub-route k.
constexpr int kFirstSubRouteNumber = 2;

} // namespace

std::shared_ptr<SecondarySubRouteImport> SecondarySubRouteImport::create(std::shared_ptr<OperatorSignIn> signIn,
                                                                         Services services)
{
    // The constructor is private, so std::make_shared cannot reach it. A shared_ptr has to own the
    // object because load, verify and accept call shared_from_this.
    return std::shared_ptr<SecondarySubRouteImport>(new SecondarySubRouteImport(std::move(signIn), std::move(services)));
}

SecondarySubRouteImport::SecondarySubRouteImport(std::shared_ptr<OperatorSignIn> signIn, Services services)
    : ImportSteps(std::move(signIn)), services_(std::move(services))
{
}

void SecondarySubRouteImport::setLayout(Layout layout)
{
    if (running_)
        return;
    layout_ = layout;
    verifyVisible_ = layout == Layout::Standard;
    acceptVisible_ = false;
    progress_ = 0;
    progressVisible_ = false;
    changed();
}

void SecondarySubRouteImport::fileNameChanged()
{
    acceptVisible_ = false;
    changed();
}

void SecondarySubRouteImport::relock()
{
    setLayout(Layout::Standard);
    // setLayout turns this on for the standard layout, so it has to be cleared after that call,
    // not before.
    verifyVisible_ = false;
    changed();
}

void SecondarySubRouteImport::unlocked()
{
    setLayout(Layout::CommaSeparated);
}

QCoro::Task<> SecondarySubRouteImport::enterInFileName(QString fileName)
{
    if (layout_ == Layout::CommaSeparated)
        co_await load(fileName);
    else
        co_await verify();
}

QCoro::Task<> SecondarySubRouteImport::load(QString fileName)
{
    if (running_ || closed_ || !signIn_->signedIn() || layout_ != Layout::CommaSeparated)
        co_return;
    // Keeps the object alive until the coroutine ends, since the lines after the wait still use
    // its members.
    const auto self = shared_from_this();
    // A new grid: what an earlier check allowed no longer stands.
    const std::function<void()> newGrid = [this] {
        rows_.clear();
        acceptVisible_ = false;
    };
    const std::optional<QByteArray> bytes =
        co_await readImportFile(fileName, services_.enforceRegionalSettings, newGrid);
    if (!bytes || bytes->isEmpty())
        co_return;
    const QList<QStringList> records = text::readRecords(text::importFileText(*bytes), kSubRouteFile);
    for (const QStringList &values : records) {
        Row row;
        // The number comes from the grid and not from the record's own sequence value, so the rows
        // count 1, 2, 3 whatever the file says.
        row.sequence = text::formatNumber(double(rows_.size() + 1), text::kRowNumberFormat);
        row.status = text(kNotVerified);
        row.salesman = values.value(1);
        row.outlet = values.value(2);
        row.primarySubRoute = values.value(3);
        row.secondary = values.mid(kFirstSecondaryValue, kSecondaryColumns);
        rows_.append(row);
    }
    verifyVisible_ = true;
    changed();
}

bool SecondarySubRouteImport::checkRows(engine::Database &db)
{
    for (int r = 0; r < rows_.size(); ++r) {
        Row &row = rows_[r];
        const QString salesman = text::trimBlanks(row.salesman);
        const QString outlet = text::trimBlanks(row.outlet);
        const QString primary = text::trimBlanks(row.primarySubRoute);
        panels_ = {outlet, primary, salesman, {}, {}};
        // A row whose check cannot be run keeps its "Not Verified".
        QString status = text(kVerified);
        try {
            if (!customerKeyExists(db, salesman, outlet, primary)) {
                status = text(kKeyQuery);
            } else {
                for (int i = 0; i < row.secondary.size(); ++i) {
                    const QString code = text::trimBlanks(row.secondary[i]);
                    if (code.isEmpty())
                        continue;
                    if (!subRouteInTable(db, code)) {
                        status = text(kSubQuery).arg(i + kFirstSubRouteNumber);
                        break;
                    }
                }
            }
        } catch (const engine::DbError &) {
            // Ends the whole check: rows already done keep their new status, this one and the
            // later ones stay "Not Verified", and verify then withholds the acceptance.
            return false;
        }
        row.status = status;
        progress_ = r + 1;
    }
    return true;
}

QCoro::Task<> SecondarySubRouteImport::verify()
{
    if (running_ || closed_ || !signIn_->signedIn())
        co_return;
    const auto self = shared_from_this();
    running_ = true;
    acceptVisible_ = false;
    changed();
    const db::DatabasePtr current = co_await database_.open();
    if (closed_)
        co_return;
    if (!current) {
        running_ = false;
        changed();
        call(view_.selectFileName);
        co_return;
    }
    // Every row starts again from "Not Verified": a stopped check leaves no
    // mark of an earlier one behind.
    for (Row &row : rows_)
        row.status = text(kNotVerified);
    progress_ = 0;
    progressMaximum_ = int(rows_.size());
    progressVisible_ = true;
    const bool checked = checkRows(*current);
    changed();
    co_await ui::messageBox(text(checked ? kVerifyDone : kMasterDatabase), ui::Icon::Information);
    if (closed_)
        co_return;
    acceptVisible_ = checked;
    running_ = false;
    changed();
}

QCoro::Task<> SecondarySubRouteImport::accept()
{
    if (running_ || closed_ || !acceptVisible_)
        co_return;
    const auto self = shared_from_this();
    // Set before the question, so that a second accept or a verify arriving while the box is open
    // returns at once.
    running_ = true;
    const ui::Answer answer =
        co_await ui::messageBox(text(subroutetext::kAcceptQuestion), ui::Icon::Exclamation, ui::Buttons::YesNo, ui::Answer::No);
    if (closed_)
        co_return;
    if (answer != ui::Answer::Yes) {
        acceptVisible_ = false;
        running_ = false;
        changed();
        call(view_.selectFileName);
        co_return;
    }
    co_await acceptRows();
    running_ = false;
    changed();
}

// Way out of an acceptance that did not complete: the window is enabled again, and a new verify is
// needed before accept will run. running_ is left to accept, which clears it once acceptRows
// returns.
void SecondarySubRouteImport::stopped()
{
    progressVisible_ = false;
    windowEnabled_ = true;
    acceptVisible_ = false;
    changed();
    call(view_.selectFileName);
}

QCoro::Task<> SecondarySubRouteImport::acceptRows()
{
    windowEnabled_ = false;
    changed();
    const db::DatabasePtr current = co_await database_.open();
    if (closed_)
        co_return;
    if (!current) {
        stopped();
        co_return;
    }
    progress_ = 0;
    progressMaximum_ = int(rows_.size());
    progressVisible_ = true;

    const QString stamp = text::shortYearStamp(workingDate(), timeOfDay());
    QList<int> accepted;
    QString refusal;
    engine::CommitTicket stored;
    bool ended = false;
    try {
        // Nothing is awaited between opening this step and ending it. Each row is written in a
        // nested part, so a refused row drops out alone while the earlier ones go on to the
        // commit.
        engine::WriteStep step(QStringLiteral("ImportSecondarySubroute"));
        for (int r = 0; r < rows_.size() && refusal.isEmpty(); ++r) {
            const Row &row = rows_[r];
            if (text::trimBlanks(row.status).toLower() != QLatin1String("verified"))
                continue;
            const QString outlet = text::trimBlanks(row.outlet);
            panels_ = {outlet, row.primarySubRoute, row.salesman, {}, {}};
            QString code;
            bool tableMade = false;
            try {
                engine::JoinedStep part(QStringLiteral("ImportSecondarySubrouteRow"));
                for (int i = 0; i < row.secondary.size(); ++i) {
                    code = text::trimBlanks(row.secondary[i]);
                    panels_.secondarySubRoute = row.secondary[i];
                    if (code.isEmpty())
                        continue;
                    // Reset for each sub-route so the handler can tell which call failed: an error
                    // while it is false came from finding or making the sequence table, one while
                    // it is true from adding the outlet.
                    tableMade = false;
                    const QString table = sequenceTableOf(*current, code);
                    tableMade = true;
                    // The slot follows the column, not the number of filled ones: sub-route 2 (i =
                    // 0) goes to slot 1, sub-route 31 (i = 29) to slot 30, and a blank column
                    // leaves its slot as it was.
                    const SequenceAddition added =
                        addSecondarySubRoute(*current, table, outlet, code, i + 1, stamp);
                    panels_.report = added == SequenceAddition::Added ? text(kSaved) : code;
                }
                part.done();
                accepted << r;
                ++progress_;
            } catch (const schema::TableNameRefused &) {
                // A refusal text also ends the row loop through its condition; the step is still
                // ended normally, so the rows before this one can be stored.
                refusal = text(kSequenceRefused).arg(code, outlet);
            } catch (const engine::DbError &) {
                refusal = text(tableMade ? kRowRefused : kSequenceRefused).arg(code, outlet);
            }
        }
        stored = step.end();
        ended = true;
    } catch (const engine::DbError &) {
        ended = false;
    }
    bool kept = false;
    if (ended)
        kept = co_await committed(stored);
    if (closed_)
        co_return;
    if (!kept) {
        progress_ = 0;
        changed();
        co_await ui::messageBox(text(subroutetext::kNotStored), ui::Icon::Exclamation);
        if (!closed_)
            stopped();
        co_return;
    }
    // Statuses change only after the commit has been confirmed, so no row shows "Saved" for writes
    // that were lost. The rows before a refused one are marked here as well.
    for (int r : accepted)
        rows_[r].status = text(kSaved);
    changed();
    if (!refusal.isEmpty()) {
        co_await ui::messageBox(refusal, ui::Icon::Exclamation);
        if (!closed_)
            stopped();
        co_return;
    }
    co_await ui::messageBox(text(kImportDone), ui::Icon::Information);
    if (closed_)
        co_return;
    progressVisible_ = false;
    windowEnabled_ = true;
    acceptVisible_ = false;
    changed();
    call(view_.emptyFileName);
    call(view_.focusFileName);
}

} // namespace cc::transfer
