// The pending-order lines of the current database ("PendingOrder" + suffix): every
// statement on the table. A line is named by NoUrut, SPNumber and NumberTRN together;
// where several rows answer a key, the first row in stored order is the line. Every
// outside value is a bound parameter. The writes run inside the caller's write step.
#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::orders {

// One line; dates are day numbers.
struct PendingLine {
    double noUrut = 0;
    double dateTrn = 0;
    QString numberTrn;
    QString outletCode;
    QString callsBy;
    double spDate = 0;
    QString spNumber;
    QString itemCode;
    double orderQty = 0;
    QString package;
    int satuanPembagi = 0;
    double priceSet = 0;
    double priceTax = 0;
    double persenDiscount = 0;
    double fixDiscount = 0;
    QString bonusCode;
    QString bonusPackage;
    double bonusQty = 0;
    int bonusPricedItem = 0;
    int bonusRelateToSalesQty = 0;
    int bonusContainedSmallUnit = 0;
    int termOfPayment = 0;
    int paymentMethod = 0;
    int orderStatus = 0;
    QString accessConfirmedNumber;
    double planToDelivery = 0;
    QString division;
    double disc[14] = {};
    int discBeforeTaxMethod = 0;
    int invoiceIncludeBonus = 0;
    int incrementalMethod = 0;
    double bonusPrice = 0;
    double fixQty = 0;
    int protectProgram = 0;
    int rekapStatus = 0;
    QString stockLocation;
};

struct LineKey {
    QString noUrut;    // the line number as text; read as a number
    QString spNumber;
    QString numberTrn;
};

QString pendingOrderTableName();

// --- Reads (a missing table reads as no line) ---

// The first line under the key; nothing when there is none or the line number is not a number.
std::optional<PendingLine> findLine(engine::Database &db, const LineKey &key);
// The Division of the order's first line (SPDate, SPNumber, NumberTRN); nothing for a new order.
std::optional<QString> orderDivision(engine::Database &db, double spDate, const QString &spNumber,
                                     const QString &numberTrn);
// The lines whose `where` (bound to `params`) holds, in the order given ("" = stored order).
std::vector<PendingLine> selectLines(engine::Database &db, const QString &where, const QVariantList &params,
                                     const QString &orderBy = {});
bool tableExists(engine::Database &db);

// --- Writes ---

// Adds the line under NoUrut = highest + 1 (answered), making the table when it is
// missing. Throws when a value does not fit its column: nothing stored.
double addLine(engine::Database &db, PendingLine line);
// Runs `change` on the first line under the key (it may edit or delete it); false
// when there is none.
enum class LineChange { Keep, Update, Delete };
bool changeFirstLine(engine::Database &db, const LineKey &key, const std::function<LineChange(PendingLine &)> &change);
// Deletes the first line of the SP number; false when there is none.
bool deleteFirstLineOfSp(engine::Database &db, const QString &spNumber);
// Runs `each` on every line whose `where` holds and deletes those it answers true
// for; `each` may throw, leaving the lines before it deleted in the caller's step.
int deleteLinesWhere(engine::Database &db, const QString &where, const QVariantList &params,
                     const std::function<bool(const PendingLine &)> &each);
// Sets RekapStatus on the lines of the order; the number changed.
int setRekapStatus(engine::Database &db, const QString &spNumber, double spDate, int status);

} // namespace cc::orders
