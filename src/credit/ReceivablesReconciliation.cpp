/*
 * Brings the receivables card, its summary and the customers' remaining credit into agreement, one
 * step after another. Settled invoices and stray settlement rows leave the card first, then
 * duplicates, so that the summary is rebuilt from what remains and the credit is computed from
 * that summary. Run holds the databases and table names for all steps. Each walk reads its keys
 * into memory, handles one key per write step and yields to the event loop between keys, so an
 * interrupted run keeps the keys already finished.
 */
#include "credit/ReceivablesReconciliation.h"

#include "credit/CreditRemainsTable.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/PostedTurn.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace cc::credit {

// The base class is built before the members, so the message reads step before step_ moves it
// away. Step and reason are also kept apart from the joined message.
ReconciliationFailed::ReconciliationFailed(QString step, const QString &reason)
    : std::runtime_error((step + QLatin1String(": ") + reason).toStdString()), step_(std::move(step)), reason_(reason)
{
}

namespace {

using engine::Database;
using engine::Recordset;
using engine::RecordsetType;

// The brackets keep the Or together when the text follows an And, and the outer blanks let it be
// joined directly to the words around it.
const QString kInvoiceTypes = QStringLiteral(" (TypeOfTRN = 9 Or TypeOfTRN = 16) ");

// The table names of one run, worked out once so that each step addresses the same tables.
struct Names {
    QString card, summary, pendingSummary, pendingDetail, archive, customers, divisions;
};

// The members are filled by position, so this list must keep the order of the struct. The archive
// name adds the year to the card name: year 2024 gives the card name followed by Year2024.
Names namesFor(const QString &year)
{
    const QString suffix = db::dataSuffix();
    return {QLatin1String("DetailARCard") + suffix,
            QLatin1String("ARSummaryOutlet") + suffix,
            QLatin1String("PendingARSummaryOutlet") + suffix,
            QLatin1String("PendingDetailARCard") + suffix,
            QLatin1String("DetailARCard") + suffix + QLatin1String("Year") + year,
            QLatin1String("ServerMasterCustomer") + suffix,
            QLatin1String("ServerMasterCustomerMultiCreditLimitETC") + suffix};
}

QString trimmed(const QVariant &value)
{
    return text::trimBlanks(value.toString());
}

// Used wherever amounts are combined, so that a null adds nothing.
double amount(const QVariant &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// Null, empty and all-blank groups are treated alike.
bool noGroup(const QVariant &group)
{
    return group.isNull() || trimmed(group).isEmpty();
}

// The program ends while a run yields between its rows: the run stops there.
// Not a std::exception, so that no step takes it for a failure.
struct RunStopsAtTheEnd { };

QCoro::Task<> yieldToEventLoop()
{
    // A false result means that no further turn will come. Throwing unwinds the step and the run
    // up to ReconcileReceivables.
    const bool goesOn = co_await os::postedTurn();
    if (!goesOn)
        throw RunStopsAtTheEnd{};
}

// The rows of a selection, read whole before a walk: the walk writes to the
// table it selects from, and other connections are served between two rows.
std::vector<QVariantList> readAll(Database &db, const QString &sql, const QVariantList &params = {})
{
    const auto set = db.openRecordset(sql, RecordsetType::Snapshot, params);
    std::vector<QVariantList> rows;
    while (!set->eof()) {
        QVariantList row;
        for (int i = 0; i < set->fieldCount(); ++i)
            row << set->value(i);
        // Values are stored by position, so callers index them in the order of their Select list.
        rows.push_back(std::move(row));
        set->moveNext();
    }
    set->close();
    return rows;
}

// Tells only whether the selection has a first row; the recordset is closed before the caller
// writes.
bool hasRow(Database &db, const QString &sql, const QVariantList &params)
{
    const auto set = db.openRecordset(sql, RecordsetType::Snapshot, params);
    const bool found = !set->eof();
    set->close();
    return found;
}

// A missing table is made from its layout; one creation only.
void openOrCreate(Database &db, const schema::TableLayout &layout, const QString &name)
{
    if (db.tableExists(name))
        return;
    schema::createTable(db, layout, name);
    // The table is looked for again after the creation, so a creation that failed quietly stops
    // the run here, before any step has changed rows.
    if (!db.tableExists(name))
        throw ReconciliationFailed(QStringLiteral("Start"), QLatin1String("table ") + name + QLatin1String(" cannot be made"));
}

// Where a new summary or pending summary row takes its customer fields from.
struct CustomerFields {
    QString outletType, subRoute, salesman;
};

// Finds the customer in the general table when the group is "$general$" in any letter case,
// otherwise in the division table. No value comes back when there is no such row, and the callers
// then add no summary row.
std::optional<CustomerFields> lookUpCustomer(Database &callsCycle, const Names &names, const QString &code,
                                             const QString &group)
{
    const bool general = group.toLower() == QLatin1String("$general$");
    const QString sql = QLatin1String("Select OutletType, UnderSubRouteCode, HandleBySalesman From ")
                        + (general ? names.customers : names.divisions) + QLatin1String(" Where Code = ? And ")
                        + (general ? QLatin1String("Division") : QLatin1String("GroupCode")) + QLatin1String(" = ?");
    // The two questions are answered in the same order for both tables, code first and group
    // second. Should several rows match, the first one supplies the fields.
    const std::vector<QVariantList> rows = readAll(callsCycle, sql, {code, group});
    if (rows.empty())
        return std::nullopt;
    return CustomerFields{trimmed(rows.front()[0]), trimmed(rows.front()[1]), trimmed(rows.front()[2])};
}

// An empty text is stored as no value: the sibling's text columns take no
// zero-length strings.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The five amounts of a card row or of a sum. Callers fill them by position, so the order of the
// members matters.
struct Amounts {
    double sales = 0, payment = 0, creditNote = 0, debitNote = 0, tax = 0;
};

// Serves the summary and the pending summary alike, so both tables must have these columns. Code
// and group are stored as passed, while empty customer fields become null.
void addSummaryRow(Database &db, const QString &table, const QString &code, const QString &group,
                   const CustomerFields &customer, int invoices, const Amounts &a)
{
    db.execute(QLatin1String("INSERT INTO ") + table
                   + QLatin1String(" (OutletCode, SubRouteCode, SalesmanCode, GroupProductCode, NumberOfInvoice, "
                                   "SalesAmount, PaymentAmount, CreditNoteAmount, DebetNoteAmount, TaxAmount, "
                                   "OutletType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {code, textOrNull(customer.subRoute), textOrNull(customer.salesman), group, invoices, a.sales,
                a.payment, a.creditNote, a.debitNote, a.tax, textOrNull(customer.outletType)});
}

// Moves every card row of the selection to the archive: each gets its archive
// row and leaves the card. Runs inside the caller's write step.
void moveToArchive(Database &si, Database &year, const Names &names, const QString &where, const QVariantList &params)
{
    // The rows are deleted through this recordset, hence a Dynaset. An empty selection does
    // nothing, which lets a caller name rows that an earlier key has already moved.
    const auto set = si.openRecordset(QLatin1String("Select * From ") + names.card + where, RecordsetType::Dynaset, params);
    while (!set->eof()) {
        // Values pair with columns by position. PaymentDate fills both ToDayDate and PaymentDate,
        // and DateTRN and NumberTRN become DateInv and NumberInv. TypeOfTRN and GroupProduct are
        // not carried over, so an archive row no longer tells its type or group.
        year.execute(QLatin1String("INSERT INTO ") + names.archive
                         + QLatin1String(" (ServerConfirmNumber, ToDayDate, CustomerCode, DateInv, NumberInv, "
                                         "CreditTerm, SalesAmount, TaxAmount, PaymentAmount, CreditNoteAmount, "
                                         "DebetNoteAmount, ReferenceNumber, DocumentName, DocumentNote, PaymentDate) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {set->value(QStringLiteral("ServerConfirmNumber")), set->value(QStringLiteral("PaymentDate")),
                      set->value(QStringLiteral("CustomerCode")), set->value(QStringLiteral("DateTRN")),
                      set->value(QStringLiteral("NumberTRN")), set->value(QStringLiteral("CreditTerm")),
                      set->value(QStringLiteral("SalesAmount")), set->value(QStringLiteral("TaxAmount")),
                      set->value(QStringLiteral("PaymentAmount")), set->value(QStringLiteral("CreditNoteAmount")),
                      set->value(QStringLiteral("DebetNoteAmount")), set->value(QStringLiteral("ReferenceNumber")),
                      set->value(QStringLiteral("DocumentName")), set->value(QStringLiteral("DocumentNote")),
                      set->value(QStringLiteral("PaymentDate"))});
        // Removed only after the insert, because the inserted values are read from this current
        // row.
        set->remove();
        set->moveNext();
    }
    set->close();
}

// One unit of writes, stored together or not at all.
template <typename Fn>
void inOneStep(const QString &name, Fn &&writes)
{
    engine::WriteStep step(name);
    writes();
    // Reached only when the writes return normally; an exception leaves the step without ending
    // it. The writes must not suspend, so a yield belongs after the call and never inside it.
    step.end();
}

// One reconciliation from start to end. It is meant for a single call of go, and its walks share
// the databases, names and progress callbacks.
class Run
{
public:
    Run(ReconciliationFiles files, ReconciliationProgress progress)
        : files_(std::move(files)), progress_(std::move(progress)), names_(namesFor(files_.year))
    {
    }

    // The order matters. Step 3 looks for settlement rows without an invoice, which includes those
    // left behind by step 2. Step 5 counts and sums invoices, so duplicates must be gone by then.
    // Steps 7 and 8 read the summary that steps 5 and 6 have put right. Progress is shown under
    // two section titles, and the title is cleared only when all steps succeed.
    QCoro::Task<> go()
    {
        show(progress_.section, QStringLiteral("AR Section"));
        show(progress_.step, QStringLiteral("Verified AR-Details vs AR-Summary"));
        co_await guarded(QStringLiteral("Start"), [this]() -> QCoro::Task<> { prepareTables(); co_return; });
        co_await guarded(QStringLiteral("Step 1"), [this]() -> QCoro::Task<> { clearType13Sales(); co_return; });
        co_await guarded(QStringLiteral("Step 2"), [this]() { return archiveSettledInvoices(); });
        co_await guarded(QStringLiteral("Step 3"), [this]() { return settleRowsWithoutInvoice(); });
        co_await guarded(QStringLiteral("Step 4"), [this]() { return removeDuplicateInvoices(); });
        co_await guarded(QStringLiteral("Step 5"), [this]() { return rebuildSummary(); });
        co_await guarded(QStringLiteral("Step 6"), [this]() { return dropUnsupportedSummaryRows(); });
        show(progress_.section, QStringLiteral("Credit-Remaining Updating..."));
        co_await guarded(QStringLiteral("Step 7"), [this]() { return setRemains(true); });
        co_await guarded(QStringLiteral("Step 8"), [this]() { return setRemains(false); });
        show(progress_.section, QString());
    }

private:
    // Progress callbacks are optional; an empty one is skipped, since calling it would throw.
    static void show(const std::function<void(const QString &)> &target, const QString &text)
    {
        if (target)
            target(text);
    }

    template <typename Fn>
    QCoro::Task<> guarded(const QString &step, Fn work)
    {
        // The work is held by value in this coroutine, so the closure outlives every suspension of
        // the step it started. RunStopsAtTheEnd matches neither handler below and passes through
        // untouched.
        try {
            co_await work();
        } catch (const ReconciliationFailed &) {
            // This handler must come first: the type derives from std::runtime_error, so the next
            // one would catch it and wrap it again under another step name.
            throw;
        } catch (const std::exception &e) {
            throw ReconciliationFailed(step, QString::fromUtf8(e.what()));
        }
    }

    // Announces how many rowDone calls will follow, so each walk must call rowDone once per key,
    // including keys that needed no change.
    void beginWalk(std::size_t rows)
    {
        if (progress_.beginWalk)
            progress_.beginWalk(int(rows));
    }

    QCoro::Task<> rowDone(const QString &code = QString())
    {
        // A null code, the default, leaves the shown item as it is, while an empty but non-null
        // one is still shown.
        if (!code.isNull())
            show(progress_.item, code);
        if (progress_.rowDone)
            progress_.rowDone();
        // The yield comes after the row's write step has ended. A stop or another connection's
        // request therefore never falls in the middle of a row.
        co_await yieldToEventLoop();
    }

    // Makes sure that the tables the later steps insert into exist. The card and the summary are
    // not created here, so a missing one makes the first step that reads it fail.
    void prepareTables()
    {
        openOrCreate(*files_.salesInvoice, schema::pendingARSummaryOutletLayout(), names_.pendingSummary);
        openOrCreate(*files_.salesInvoice, schema::pendingDetailARCardLayout(), names_.pendingDetail);
        openOrCreate(*files_.salesInvoiceYear, schema::archiveARCardLayout(), names_.archive);
    }

    void clearType13Sales()
    {
        // Only rows with positive sales are touched, so a repeated run changes nothing more. It
        // comes before step 3 so that type 13 rows reach the archive with these sales already
        // cleared.
        inOneStep(QStringLiteral("ClearType13Sales"), [this] {
            files_.salesInvoice->execute(QLatin1String("UPDATE ") + names_.card
                                         + QLatin1String(" SET SalesAmount = 0, TaxAmount = 0 Where TypeOfTRN = 13 "
                                                         "And SalesAmount > 0"));
        });
    }

    QCoro::Task<> archiveSettledInvoices()
    {
        // The balance rounded to whole units, half to even as the stored data's
        // rounding does; an amount without value counts as 0.
        const std::vector<QVariantList> invoices = readAll(
            *files_.salesInvoice,
            QLatin1String("Select NumberTRN, GroupProduct, CustomerCode, SalesAmount, PaymentAmount, CreditNoteAmount, "
                          "DebetNoteAmount, TaxAmount From ")
                + names_.card + QLatin1String(" Where") + kInvoiceTypes);
        std::vector<QVariantList> settled;
        for (const QVariantList &r : invoices) {
            // Sales 100, payment 90, credit note 15, debit note 0 and tax 5 give 100 - 90 - 15 + 0
            // + 5 = 0, a settled invoice.
            const double balance = amount(r[3]) - amount(r[4]) - amount(r[5]) + amount(r[6]) + amount(r[7]);
            // Under the default rounding mode 0.5 and -0.5 both round to 0 and count as settled,
            // while 0.51 rounds to 1 and stays open. Small overpayments are settled in the same
            // way.
            if (std::nearbyint(balance) != 0)
                continue;
            // A null group stays null in the key instead of becoming empty text, so the two remain
            // different keys.
            const QVariantList key{trimmed(r[0]), r[1].isNull() ? QVariant() : QVariant(trimmed(r[1])), trimmed(r[2])};
            // Several invoice rows may share one key, and each key is to be walked once. Texts are
            // compared without letter case, as the engine compares them. The null test is separate
            // because a null also converts to empty text. The scan is linear, so the work grows
            // with the square of the settled invoices.
            bool seen = false;
            for (const QVariantList &k : settled)
                seen = seen || (k[0].toString().compare(key[0].toString(), Qt::CaseInsensitive) == 0
                                && k[1].toString().compare(key[1].toString(), Qt::CaseInsensitive) == 0
                                && k[1].isNull() == key[1].isNull()
                                && k[2].toString().compare(key[2].toString(), Qt::CaseInsensitive) == 0);
            if (!seen)
                settled.push_back(key);
        }
        beginWalk(settled.size());
        for (const QVariantList &k : settled) {
            inOneStep(QStringLiteral("ArchiveSettledInvoice"), [&] {
                // The selection does not ask for a type, so settlement rows with the same number,
                // customer and group go to the archive together with their invoice. The values are
                // bound in the order of the question marks: number, customer, group.
                moveToArchive(*files_.salesInvoice, *files_.salesInvoiceYear, names_,
                              QStringLiteral(" Where NumberTRN = ? And CustomerCode = ? And GroupProduct = ?"),
                              {k[0], k[2], k[1]});
            });
            co_await rowDone();
        }
    }

    QCoro::Task<> settleRowsWithoutInvoice()
    {
        Database &si = *files_.salesInvoice;
        // Type is part of the distinct key, so a number with both type 12 and type 13 rows is
        // visited once for each.
        const std::vector<QVariantList> rows =
            readAll(si, QLatin1String("Select Distinct NumberTRN, GroupProduct, CustomerCode, TypeOfTRN From ") + names_.card
                            + QLatin1String(" Where (TypeOfTRN = 12 Or TypeOfTRN = 13)"));
        beginWalk(rows.size());
        for (const QVariantList &r : rows) {
            const QString number = trimmed(r[0]);
            const QString customer = trimmed(r[2]);
            const int type = r[3].toInt();
            // The group is left out of this test: an invoice of the same number and customer in
            // any group keeps the settlement rows on the card.
            const bool hasInvoice = hasRow(si,
                                           QLatin1String("Select * From ") + names_.card
                                               + QLatin1String(" Where NumberTRN = ? And CustomerCode = ? And") + kInvoiceTypes,
                                           {number, customer});
            if (!hasInvoice) {
                // Type 13 rows and rows without a group are archived, while a type 12 row with a
                // group is parked as pending.
                if (type == 13 || noGroup(r[1]))
                    inOneStep(QStringLiteral("ArchiveSettlementRows"), [&] {
                        // Takes both types in all groups of this number and customer at once.
                        // Later keys of the same number may then find nothing, which both branches
                        // accept.
                        moveToArchive(si, *files_.salesInvoiceYear, names_,
                                      QStringLiteral(" Where NumberTRN = ? And CustomerCode = ? And "
                                                     "(TypeOfTRN = 12 Or TypeOfTRN = 13)"),
                                      {number, customer});
                    });
                else
                    parkSettlementRow(number, customer, trimmed(r[1]));
            }
            co_await rowDone();
        }
    }

    // One type-12 row of the number, customer and group moves to the pending
    // detail and enters the pending summary; nothing when none is left.
    void parkSettlementRow(const QString &number, const QString &customer, const QString &group)
    {
        Database &si = *files_.salesInvoice;
        inOneStep(QStringLiteral("ParkSettlementRow"), [&] {
            const auto row = si.openRecordset(QLatin1String("Select * From ") + names_.card
                                                  + QLatin1String(" Where NumberTRN = ? And CustomerCode = ? And "
                                                                  "GroupProduct = ? And TypeOfTRN = 12"),
                                              RecordsetType::Dynaset, {number, customer, group});
            // The return leaves only the closure, so the write step still ends normally, with
            // nothing written. An earlier key may already have archived the row.
            if (row->eof()) {
                row->close();
                return;
            }
            // Reads from the open card row, so every use has to come before the row is removed.
            const auto v = [&](const char *name) { return row->value(QLatin1String(name)); };
            const Amounts a{amount(v("SalesAmount")), amount(v("PaymentAmount")), amount(v("CreditNoteAmount")),
                            amount(v("DebetNoteAmount")), amount(v("TaxAmount"))};
            const auto pending = si.openRecordset(QLatin1String("Select * From ") + names_.pendingSummary
                                                      + QLatin1String(" Where OutletCode = ? And GroupProductCode = ?"),
                                                  RecordsetType::Dynaset, {customer, group});
            // An existing pending row only gains the credit note: 40 stored and 15 on the card row
            // give 55. Its other amounts and its invoice count stay as they were.
            if (!pending->eof()) {
                pending->edit();
                pending->setValue(QStringLiteral("CreditNoteAmount"),
                                  amount(pending->value(QStringLiteral("CreditNoteAmount"))) + a.creditNote);
                pending->update();
            } else if (const auto fields = lookUpCustomer(*files_.callsCycle, names_, customer, group)) {
                // A new pending row takes all five amounts and starts with an invoice count of 1.
                // For a customer who is not found no pending summary row is made, but the detail
                // row below is still stored.
                addSummaryRow(si, names_.pendingSummary, customer, group, *fields, 1, a);
            }
            pending->close();
            // Each value keeps its column name here. The group is not among the columns, so only
            // the pending summary records it.
            si.execute(QLatin1String("INSERT INTO ") + names_.pendingDetail
                           + QLatin1String(" (ServerConfirmNumber, DateTRN, NumberTRN, CustomerCode, CreditTerm, "
                                           "SalesAmount, TaxAmount, PaymentAmount, CreditNoteAmount, DebetNoteAmount, "
                                           "ReferenceNumber, DocumentName, DocumentNote, PaymentDate) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {v("ServerConfirmNumber"), v("DateTRN"), v("NumberTRN"), v("CustomerCode"), v("CreditTerm"),
                        v("SalesAmount"), v("TaxAmount"), v("PaymentAmount"), v("CreditNoteAmount"),
                        v("DebetNoteAmount"), v("ReferenceNumber"), v("DocumentName"), v("DocumentNote"),
                        v("PaymentDate")});
            // Last, because v reads this row for the insert above; in the same step, so the row is
            // never in both tables or in neither.
            row->remove();
            row->close();
        });
    }

    QCoro::Task<> removeDuplicateInvoices()
    {
        Database &si = *files_.salesInvoice;
        // One key per set of possible duplicates: number, type, customer and group. Rows that
        // differ in type are not duplicates of each other.
        const std::vector<QVariantList> keys =
            readAll(si, QLatin1String("Select Distinct NumberTRN, TypeOfTRN, CustomerCode, GroupProduct From ")
                            + names_.card + QLatin1String(" Where") + kInvoiceTypes);
        beginWalk(keys.size());
        for (const QVariantList &k : keys) {
            inOneStep(QStringLiteral("RemoveDuplicateInvoices"), [&] {
                const auto set = si.openRecordset(QLatin1String("Select * From ") + names_.card
                                                      + QLatin1String(" Where NumberTRN = ? And TypeOfTRN = ? And "
                                                                      "CustomerCode = ? And GroupProduct = ?"),
                                                  RecordsetType::Dynaset, {trimmed(k[0]), k[1].toInt(), trimmed(k[2]), k[3]});
                // The query asks for no order, so nothing may rely on which of the equal rows is
                // kept.
                if (!set->eof())
                    set->moveNext(); // the first row stays
                // Three matching rows lose two, and a single row leaves this loop untouched. The
                // move after each removal is needed because the removed row is not left by itself.
                while (!set->eof()) {
                    set->remove();
                    set->moveNext();
                }
                set->close();
            });
            co_await rowDone(trimmed(k[0]));
        }
    }

    QCoro::Task<> rebuildSummary()
    {
        Database &si = *files_.salesInvoice;
        // The trailing blank of kInvoiceTypes separates it from the Order by that follows
        // directly.
        const std::vector<QVariantList> keys =
            readAll(si, QLatin1String("Select Distinct GroupProduct, CustomerCode From ") + names_.card
                            + QLatin1String(" Where") + kInvoiceTypes + QLatin1String("Order by GroupProduct, CustomerCode"));
        beginWalk(keys.size());
        for (const QVariantList &k : keys) {
            const QString group = trimmed(k[0]);
            const QString customer = trimmed(k[1]);
            inOneStep(QStringLiteral("RebuildSummaryRow"), [&] {
                // Summed inside the write step, so that the totals and the row they are stored in
                // belong to one unit.
                const std::vector<QVariantList> totals = readAll(
                    si,
                    QLatin1String("Select Count(NumberTRN), Sum(SalesAmount), Sum(PaymentAmount), Sum(CreditNoteAmount), "
                                  "Sum(DebetNoteAmount), Sum(TaxAmount) From ")
                        + names_.card + QLatin1String(" Where CustomerCode = ? And GroupProduct = ? And") + kInvoiceTypes,
                    {customer, group});
                // Aggregates without grouping return exactly one row, so front is valid even if
                // the invoices of this key have gone since the keys were read; the count is then 0
                // and the null sums become 0.
                const QVariantList &t = totals.front();
                const int invoices = t[0].toInt();
                const Amounts a{amount(t[1]), amount(t[2]), amount(t[3]), amount(t[4]), amount(t[5])};
                const bool exists = hasRow(si, QLatin1String("Select * From ") + names_.summary
                                                   + QLatin1String(" Where OutletCode = ? And GroupProductCode = ?"),
                                           {customer, group});
                // An existing row has its count and amounts replaced, not added to, so a repeated
                // run gives the same figures. Its route, salesman and outlet type stay as stored.
                // A new row is made only when the customer can be looked up.
                if (exists)
                    si.execute(QLatin1String("UPDATE ") + names_.summary
                                   + QLatin1String(" SET NumberOfInvoice = ?, SalesAmount = ?, PaymentAmount = ?, "
                                                   "CreditNoteAmount = ?, DebetNoteAmount = ?, TaxAmount = ? "
                                                   "Where OutletCode = ? And GroupProductCode = ?"),
                               {invoices, a.sales, a.payment, a.creditNote, a.debitNote, a.tax, customer, group});
                else if (const auto fields = lookUpCustomer(*files_.callsCycle, names_, customer, group))
                    addSummaryRow(si, names_.summary, customer, group, *fields, invoices, a);
            });
            co_await rowDone(customer);
        }
    }

    // The reverse of the rebuild: that step starts from the card and cannot see summary rows whose
    // invoices have gone. This one starts from the summary and deletes each row without an invoice
    // of its customer and group.
    QCoro::Task<> dropUnsupportedSummaryRows()
    {
        Database &si = *files_.salesInvoice;
        const std::vector<QVariantList> rows = readAll(si, QLatin1String("Select OutletCode, GroupProductCode From ")
                                                               + names_.summary
                                                               + QLatin1String(" Order by GroupProductCode, OutletCode"));
        beginWalk(rows.size());
        for (const QVariantList &r : rows) {
            const QString customer = trimmed(r[0]);
            // Uses the same invoice types as the rebuild; with a different set, this step could
            // delete rows that had just been written.
            const bool supported = hasRow(si,
                                          QLatin1String("Select CustomerCode From ") + names_.card
                                              + QLatin1String(" Where CustomerCode = ? And GroupProduct = ? And")
                                              + kInvoiceTypes,
                                          {customer, trimmed(r[1])});
            if (!supported)
                inOneStep(QStringLiteral("DropSummaryRow"), [&] {
                    si.execute(QLatin1String("DELETE FROM ") + names_.summary
                                   + QLatin1String(" Where OutletCode = ? And GroupProductCode = ?"),
                               {customer, trimmed(r[1])});
                });
            co_await rowDone(customer);
        }
    }

    // Sets the remaining credit of either the general or the division rows, so each kind forms its
    // own step with its own progress count.
    QCoro::Task<> setRemains(bool general)
    {
        Database &own = *files_.callsCycle;
        std::vector<CreditRow> rows;
        // The list comes back by value and lives for the whole loop, so its rows can be moved out.
        // Both tables are read on each call and the other kind is dropped here, before beginWalk
        // gets the count.
        for (CreditRow &row : creditRowsInCodeOrder(own, db::dataSuffix()))
            if (row.general == general)
                rows.push_back(std::move(row));
        beginWalk(rows.size());
        for (const CreditRow &row : rows) {
            // The summary files general balances under this fixed group, so it is used whatever
            // the row's own Division holds. The row itself keeps its group, which
            // setRemainsFromBalance needs to find it.
            const QString group = general ? QStringLiteral("$General$") : row.group;
            // A null in one term makes the whole expression null, and Sum then leaves that row
            // out. The rebuild avoids this by storing 0 for amounts without value.
            const std::vector<QVariantList> sum = readAll(
                *files_.salesInvoice,
                QLatin1String("Select Sum(SalesAmount-PaymentAmount-CreditNoteAmount+DebetNoteAmount+TaxAmount) From ")
                    + names_.summary + QLatin1String(" Where OutletCode = ? And GroupProductCode = ?"),
                {row.code, group});
            // A customer without a summary row gives a null sum and therefore 0, which sets the
            // remaining credit back to the full limit.
            const double open = sum.empty() ? 0.0 : amount(sum.front()[0]);
            inOneStep(QStringLiteral("SetCreditRemains"),
                      [&] { setRemainsFromBalance(own, db::dataSuffix(), row, open); });
            co_await rowDone(row.code);
        }
    }

    // Members are initialised in the order of declaration, and names_ is built from files_.year,
    // so files_ must stay ahead of names_.
    ReconciliationFiles files_;
    ReconciliationProgress progress_;
    Names names_;
};

} // namespace

// Runs all steps and tells whether they finished. A ReconciliationFailed is not caught here and
// reaches whoever awaits the result, naming the step that failed.
QCoro::Task<ReconciliationOutcome> ReconcileReceivables(ReconciliationFiles files, ReconciliationProgress progress)
{
    // The steps dereference all three databases without testing them, so a missing one ends the
    // call before any write.
    if (!files.callsCycle || !files.salesInvoice || !files.salesInvoiceYear)
        co_return ReconciliationOutcome::SideMissing;
    // The run is owned by this coroutine's frame, so the object its steps refer to stays in place
    // across every suspension.
    auto run = std::make_shared<Run>(std::move(files), std::move(progress));
    try {
        co_await run->go();
    } catch (const RunStopsAtTheEnd &) {
        // Rows handled before the stop stay stored, since each ended its own write step before
        // yielding.
        co_return ReconciliationOutcome::Stopped;
    }
    co_return ReconciliationOutcome::Done;
}

} // namespace cc::credit
