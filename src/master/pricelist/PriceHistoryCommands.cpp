#include "master/pricelist/PriceHistoryCommands.h"

#include "db/CurrentPeriod.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/pricelist/PriceListRecords.h"
#include "master/pricelist/StoredStep.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "trnsvc/TransactionRecord.h"

#include <exception>

namespace cc::master::pricelist {

using namespace cc::net;

namespace {

// The rows the selector asks for: the working date's day, else a period. A
// selector that is neither a number nor a date asks for nothing.
std::vector<PriceLogRow> selectedRows(engine::Database &db, PriceLog log, const QString &year,
                                      const QString &selector, const QDate &workingDate)
{
    const double workingDay = text::dayNumber(workingDate);
    bool isNumber = false;
    const double number = selector.trimmed().toDouble(&isNumber);
    if (isNumber) {
        if (number == workingDay)
            return priceLogRowsOfDay(db, log, year, workingDay);
        return priceLogRowsOfPeriod(db, log, year, number);
    }
    const QDateTime date = text::readRegionalDate(selector);
    if (date.isValid() && date == QDateTime(workingDate, QTime(0, 0), Qt::UTC))
        return priceLogRowsOfDay(db, log, year, workingDay);
    if (log == PriceLog::Internal)  // the internal log takes the selector's leading number as the period
        return priceLogRowsOfPeriod(db, log, year, text::val(selector));
    return {};
}

} // namespace

HistoryTexts historyTexts(PriceLog log)
{
    if (log == PriceLog::Internal)
        return {u"@@SendingInternalPriceListHistory@@", u"@@EOF-SendingInternalPriceListHistory@@"};
    return {u"@@SendingPriceListHistory@@", u"@@EOF-SendingPriceListHistory@@"};
}

QStringList historyMessages(const std::vector<PriceLogRow> &rows, PriceLog log)
{
    const HistoryTexts texts = historyTexts(log);
    const QString count = text::padRight(QString::number(rows.size()), 20);
    QStringList messages;
    QString pending;
    int inBatch = 0;
    for (const PriceLogRow &row : rows) {
        pending += historyRow(row);
        if (++inBatch == kHistoryBatchRows) {
            messages << texts.header.toString() + count + pending;
            pending.clear();
            inBatch = 0;
        }
    }
    messages << texts.endMarker.toString() + pending;
    return messages;
}

QCoro::Task<> SendPriceListHistory(ConnectionPtr connection, QString, PriceLog log, PriceListServices services)
{
    // Read before the first wait: the dispatcher's next request replaces it.
    const QString selector = connection->state<trnsvc::TransactionRecord>().selector;
    const QDate workingDate = services.today();
    const QString year = db::currentPeriodYear();
    const QStringView name = historyTexts(log).header;
    if (priceLogTableName(log, year).isEmpty()) {
        reportFailure(*connection, name, QStringLiteral("no current period"));
        connection->setFlag(WaitFlag::History, FlagValue::Closed);
        co_return;
    }
    std::vector<PriceLogRow> rows;
    try {
        const db::SlotOpener opener =
            log == PriceLog::Internal ? db::OpenFileHistoryTRNInternalPrice : db::OpenFileHistoryTRNPrice;
        const db::DatabasePtr history = co_await db::slotDatabase(*connection, opener, &db::SlotDatabases::TrnDatabase);
        try {
            rows = selectedRows(*history, log, year, selector, workingDate);
        } catch (const std::exception &error) {
            // No log table this year, or a selector the query cannot take: the end marker alone.
            reportFailure(*connection, name, QString::fromLocal8Bit(error.what()));
        }
    } catch (const std::exception &error) {
        reportFailure(*connection, name, QString::fromLocal8Bit(error.what()));
        connection->setFlag(WaitFlag::History, FlagValue::Closed);
        co_return;
    }

    // Each batch waits for the client's acknowledgement and goes again on every
    // watchdog time-out; the end message goes again while its send has not completed.
    const QStringList messages = historyMessages(rows, log);
    const RecordWait batchWait{WaitFlag::History, Watchdog::ListRecord};
    for (qsizetype i = 0; i + 1 < messages.size(); ++i) {
        const int ack = co_await recordSend(connection, messages[i], batchWait);
        if (ack == FlagValue::Closed) {
            co_await endSend(connection, historyTexts(log).endMarker.toString(), Watchdog::Reply);
            co_return;
        }
    }
    co_await endSend(connection, messages.last(), Watchdog::Reply);
    connection->setFlag(WaitFlag::History, FlagValue::Done);
}

} // namespace cc::master::pricelist
