#include "transfer/CustomerDataImport.h"

#include "calendar/year/CalendarState.h"
#include "platform/engine/DbError.h"
#include "platform/registry/RegionalSettings.h"
#include "platform/settings/Settings.h"
#include "platform/text/DelimitedValues.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "platform/ui/MessageBox.h"
#include "transfer/CustomerImportChecks.h"
#include "transfer/CustomerImportRecord.h"

#include <QFile>
#include <QFileInfo>

namespace cc::transfer {

namespace {

using namespace customertext;

constexpr int kLongestCustomerCode = 12;

QString cellOf(const CustomerDataImport::Row &row, int column)
{
    return row.cells.value(column - kFirstCellColumn);
}

bool handedOverStatus(const QString &status)
{
    return status == text(kOK) || status == text(kOK1) || status == text(kOK2);
}

} // namespace

std::shared_ptr<CustomerDataImport> CustomerDataImport::create(Services services)
{
    return std::shared_ptr<CustomerDataImport>(new CustomerDataImport(std::move(services)));
}

CustomerDataImport::CustomerDataImport(Services services)
    : ImportWindowState({services.closeListeners, services.listenAgain}), services_(services)
{
}

QDate CustomerDataImport::workingDate() const
{
    if (services_.workingDate)
        return services_.workingDate();
    return cc::calendar::calendarState().workingDate;
}

void CustomerDataImport::clearGrid()
{
    ImportWindowState::clearGrid();
    divisionNames_.clear();
    ++gridGeneration_;
}

void CustomerDataImport::setColumnBox(int box, bool checked)
{
    boxes_.set(box, checked);
    changed();
}

QCoro::Task<> CustomerDataImport::search(QString fileName)
{
    if (!searchEnabled_ || !session_.beginLoop())
        co_return;
    const auto self = shared_from_this();
    const QString name = searchedName(fileName);
    if (name.isEmpty())
        co_return;
    fileLoaded_ = false;
    const QString path = settings::Settings::inProgramFolder(name);
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        changed();
        co_await ui::messageBox(text(customertext::kFileNotFound).arg(name), ui::Icon::Information);
        endLoop();
        session_.selectFileName();
        co_return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be read is an unusable file, not an end.
        changed();
        co_await ui::messageBox(text(customertext::kInvalidFormat), ui::Icon::Information);
        endLoop();
        session_.selectFileName();
        co_return;
    }
    clearGrid();
    // The sequences of an earlier file's verification or acceptance do not
    // stay beside this file's rows; the next run shows its own.
    startSequence_.clear();
    endSequence_.clear();
    const QByteArray bytes = file.readAll();
    file.close();
    gridVisible_ = true;
    currentRow_ = 1;
    if (bytes.isEmpty()) {
        endLoop();
        changed();
        co_return;
    }
    const int valueCount = boxes_.valueCount();
    interruptRequest_ = 0;
    const auto shown = [this](int begunBefore) {
        inProgress_ = cc::text::countText(double(begunBefore));
        if (countShown)
            countShown();
    };
    CustomerRecords records = loadCustomerRecords(cc::text::importFileText(bytes), valueCount, shown);
    for (QStringList &cells : records.cells) {
        Row row;
        row.sequence = cc::text::formatNumber(double(rows_.size() + 1), cc::text::kRowNumberFormat);
        row.status = text(kNotVerified);
        row.cells = std::move(cells);
        rows_.append(std::move(row));
    }
    loadedValueCount_ = valueCount;
    ++gridGeneration_;
    inProgress_ = cc::text::countText(double(records.begunBefore));
    changed();
    if (records.limitReached) {
        co_await ui::messageBox(text(kLimitReached));
        if (session_.closed())
            co_return;
    }
    fileLoaded_ = true;
    verifyEnabled_ = true;
    progress_ = 0;
    endLoop();
    changed();
}

bool CustomerDataImport::earlierNewCustomer(int row, const QString &code) const
{
    for (int r = 1; r < row; ++r) {
        const Row &earlier = rows_[r - 1];
        if (earlier.status == text(kOK)
            && cc::text::trimBlanks(cellOf(earlier, customercol::kCode)).compare(code, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CustomerDataImport::Verdict CustomerDataImport::judge(int r, cc::engine::Database &db)
{
    const Row &row = rows_[r - 1];
    const SubRouteCell subRoute = splitSubRouteCell(cellOf(row, customercol::kSubRoute));
    const QString subRouteCode = cc::text::trimBlanks(subRoute.subRoute);
    const QString divisionCode = cc::text::trimBlanks(subRoute.division);
    const QString divisionKey = subRoute.marked ? divisionCode : text(kGeneralKey);
    if (!subRoute.marked)
        divisionNames_[r] = text(kGeneralName);

    if (!subRouteExists(db, subRouteCode))
        return {text(kSubRouteUnknown)};
    if (!divisionCode.isEmpty()) {
        const std::optional<QString> description = divisionDescription(db, divisionCode);
        if (!description)
            return {text(kDivisionUnknown)};
        divisionNames_[r] = *description;
    }
    if (!salesmanExists(db, cc::text::trimBlanks(cellOf(row, customercol::kSalesman))))
        return {text(kSalesmanUnknown)};
    const OutletTypeCell outlet = splitOutletTypeCell(cellOf(row, customercol::kOutletType));
    if (!outletTypeExists(db, outlet.outletType))
        return {text(kTypeUnknown)};
    if (outlet.priceSet + 1 > priceTypeCount(db))
        return {text(kPriceSetUnknown)};
    const QString codeCell = cellOf(row, customercol::kCode);
    if (!CheckCodeCharacters(codeCell))
        return {text(kCodeCharacters)};

    const QString code = cc::text::trimBlanks(codeCell);
    QString status;
    if (customerExists(db, code)) {
        if (customerHeldUnder(db, code, divisionKey))
            return {text(kExist)};
        const DivisionRowAnswer divisionRow = divisionRowFound(db, code, divisionKey);
        if (divisionRow == DivisionRowAnswer::NoTable)
            return {QString(), true};
        if (divisionRow == DivisionRowAnswer::Found)
            return {text(kExist)};
        const bool general = customerHeldUnder(db, code, kGeneralDivision.toString());
        status = subRoute.marked || general ? text(kOK1) : text(kOK2);
    } else {
        // A division row of a new customer only behind an earlier row that
        // adds the customer itself; otherwise the row adds the customer.
        status = subRoute.marked && earlierNewCustomer(r, code) ? text(kOK1) : text(kOK);
    }
    if (code.isEmpty() || code.size() > kLongestCustomerCode)
        status = text(kCodeLength);
    return {status};
}

QCoro::Task<> CustomerDataImport::verify()
{
    if (!fileLoaded_ || session_.running() || session_.closed())
        co_return;
    const auto self = shared_from_this();
    fileVerified_ = false;
    if (!gridVisible_ || currentRow_ < 1) {
        changed();
        co_return;
    }
    (void)session_.beginLoop();
    const ui::Answer answer =
        co_await ui::messageBox(text(kVerifyQuestion), ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::OK);
    if (session_.closed())
        co_return;
    if (answer != ui::Answer::OK) {
        endLoop();
        changed();
        focusFileName();
        co_return;
    }
    const db::DatabasePtr database = co_await database_.open();
    if (session_.closed())
        co_return;
    if (!database) {
        // The operator gave up at the opener's box.
        endLoop();
        changed();
        co_return;
    }
    if (!customerMasterTablesExist(*database)) {
        changed();
        co_await ui::messageBox(text(kNoMasterTables), ui::Icon::Information);
        if (!session_.closed()) {
            endLoop();
            changed();
        }
        co_return;
    }

    const int count = int(rows_.size());
    progress_ = 0;
    showLoopBounds(count);
    changed();
    for (int r = 1; r <= count; ++r) {
        currentRow_ = r;
        progress_ = r;
        inProgress_ = cc::text::countText(double(r));
        changed();
        const bool open = co_await session_.giveWay();
        if (!open)
            co_return;
        while (divisionNames_.size() < r + 2)
            divisionNames_.append(QString());
        Verdict verdict = judge(r, *database);
        if (verdict.needsDivisionRowTable) {
            const std::optional<cc::engine::CommitTicket> made = createDivisionRowTable(*database);
            bool stored = made.has_value();
            if (stored) {
                try {
                    co_await *made;
                } catch (const cc::engine::DbError &) {
                    stored = false;
                }
            }
            if (session_.closed())
                co_return;
            if (stored)
                verdict = judge(r, *database);
            if (!stored || verdict.needsDivisionRowTable) {
                escStripVisible_ = false;
                changed();
                co_await ui::messageBox(text(kTableNotMade).arg(QStringLiteral("ServerMasterCustomerMultiCreditLimitETC")),
                                        ui::Icon::Exclamation);
                if (!session_.closed()) {
                    endLoop();
                    changed();
                }
                co_return;
            }
        }
        rows_[r - 1].status = verdict.status;
        changed();
        if (!handedOverStatus(verdict.status))
            continue;
        focusFileName();
        if (interruptRequest_ == kInterruptRequest) {
            const ui::Answer goOn =
                co_await ui::messageBox(text(kVerifyInterrupt), ui::Icon::Question, ui::Buttons::YesNo);
            if (session_.closed())
                co_return;
            if (goOn != ui::Answer::Yes) {
                escStripVisible_ = false;
                break;
            }
            interruptRequest_ = 0;
        }
    }
    fileVerified_ = true;
    acceptEnabled_ = true;
    escStripVisible_ = false;
    currentRow_ = 1;
    endLoop();
    changed();
}

QCoro::Task<std::optional<QString>> CustomerDataImport::handOver(int r, cc::engine::Database &db)
{
    const auto self = shared_from_this();
    const Row &row = rows_[r - 1];
    const QString status = cc::text::trimBlanks(row.status);
    const QString code = cc::text::trimBlanks(cellOf(row, customercol::kCode));
    ImportRow input;
    input.cells = row.cells;
    input.valueCount = loadedValueCount_;
    input.divisionName = divisionNames_.value(r);
    input.workingDate = workingDate();
    try {
        if (services_.storedCustomer)
            input.stored = services_.storedCustomer(db, code);
    } catch (const cc::engine::DbError &) {
        co_return std::nullopt;
    }
    input.keepStored = status == text(kOK2);
    const QString record = BuildImportCustomerRecord(input);
    std::optional<QString> outcome;
    if (status == text(kOK1)) {
        if (services_.handOverDivisionRow)
            outcome = co_await services_.handOverDivisionRow(record);
        co_return outcome;
    }
    if (!services_.handOverCustomer)
        co_return outcome;
    const QString importStatus = status == text(kOK2) ? text(kSaved) + text(kOK2) : text(kSaved);
    outcome = co_await services_.handOverCustomer(record, importStatus);
    // An overwrite shows "Saved": the joined status stays between the two sides.
    if (outcome && status == text(kOK2))
        outcome = outcome->left(5);
    co_return outcome;
}

void CustomerDataImport::endAcceptance()
{
    gridEnabled_ = true;
    fileLoaded_ = false;
    fileVerified_ = false;
    escStripVisible_ = false;
    verifyEnabled_ = false;
    acceptEnabled_ = false;
    searchEnabled_ = true;
    currentRow_ = 1;
    endLoop();
    changed();
}

QCoro::Task<> CustomerDataImport::accept()
{
    if (session_.running() || session_.closed())
        co_return;
    const auto self = shared_from_this();
    cc::registry::EnsureRegionalSettings();
    if (!fileVerified_ || !session_.beginLoop())
        co_return;
    const ui::Answer answer =
        co_await ui::messageBox(text(customertext::kAcceptQuestion), ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::OK);
    if (session_.closed())
        co_return;
    if (answer != ui::Answer::OK) {
        endLoop();
        co_return;
    }
    acceptEnabled_ = false;
    verifyEnabled_ = false;
    searchEnabled_ = false;
    changed();
    const db::DatabasePtr database = co_await database_.open();
    if (session_.closed())
        co_return;
    if (!database) {
        // Cancel at the opener's box abandons the import.
        endAcceptance();
        co_return;
    }

    const int count = int(rows_.size());
    gridEnabled_ = false;
    showLoopBounds(count);
    changed();
    for (int i = 1; i <= count; ++i) {
        progress_ = i;
        inProgress_ = cc::text::countText(double(i));
        currentRow_ = i;
        changed();
        const bool open = co_await session_.giveWay();
        if (!open)
            co_return;
        if (handedOverStatus(cc::text::trimBlanks(rows_[i - 1].status))) {
            const std::optional<QString> outcome = co_await handOver(i, *database);
            if (session_.closed())
                co_return;
            if (!outcome) {
                escStripVisible_ = false;
                changed();
                co_await ui::messageBox(text(kRowNotStored).arg(i), ui::Icon::Exclamation);
                if (session_.closed())
                    co_return;
                break;
            }
            rows_[i - 1].status = *outcome;
            changed();
        }
        focusFileName();
        if (interruptRequest_ == kInterruptRequest) {
            const ui::Answer stop =
                co_await ui::messageBox(text(kAcceptInterrupt), ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No);
            if (session_.closed())
                co_return;
            if (stop == ui::Answer::Yes)
                break;
            interruptRequest_ = 0;
        }
    }
    endAcceptance();
}

} // namespace cc::transfer
