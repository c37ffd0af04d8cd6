// The look-up readers of the customer finds. Each answers its text as a value
// (the request's own, never a text shared by all connections) and gives blanks
// or zeros when its table or row is missing; none creates a table.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

// `ReadPriceTypeList`: the Code of every price type in stored order, each
// trimmed and padded to 20 (callers cut the text to the first ten).
QString ReadPriceTypeList(cc::engine::Database &db);

// `ReadCustomerGroupDescription`: the trimmed Description of the group (empty
// when there is none).
QString ReadCustomerGroupDescription(cc::engine::Database &db, const QString &groupCode);

// `ReadMultiCreditLimit`'s answer: the reader text (the 800-character division
// credit block when the division row exists, else 140 characters whose first
// 100 are blank; the valid guarantee total always at 101) and the division
// status text of the row read (60 blanks for a division without a row;
// nothing for "$General$", which reads no division row).
struct MultiCreditAnswer {
    QString readerText;
    std::optional<QString> divisionStatus;
};
// `division` empty or blank becomes "$General$" (compared case-sensitively).
// Guarantees count while ValidThru is on or after the working date.
MultiCreditAnswer ReadMultiCreditLimit(cc::engine::Database &db, QString &division, const QString &customerCode,
                                       const QDate &workingDate);

// The sub-route geography block of a find (120 characters): UnderArea,
// UnderDepo, UnderStockPoint, UnderRoute, Distance and HandleBySalesman of the
// sub-route, 20 each; blanks when the sub-route is not there.
QString subRouteGeography(cc::engine::Database &db, const QString &subRouteCode);

// The internal customer's block of a find (280 characters); nothing when
// there is no internal customer of the code or no table.
std::optional<QString> internalCustomerBlock(cc::engine::Database &db, const QString &code);

// The Name of the salesman (the man-power of the code), trimmed; nothing
// unless exactly one such man-power exists.
std::optional<QString> salesmanName(cc::engine::Database &db, const QString &code);

} // namespace cc::master::customers
