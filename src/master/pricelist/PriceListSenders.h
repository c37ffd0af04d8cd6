// The client-module lists of the price list: the price types (stored order) and
// outlet types (Code order), and the price-list downloads whole, by code prefix or
// by principal, each preceded by the price types. One record per message, each
// acknowledged on the list flag ("@@StopLoadingPriceList@@" stops), the first
// record of each list flagged "1" (also when it is sent again).
#pragma once

#include "net/Connection.h"
#include "schema/Layouts.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <optional>

namespace cc::master::pricelist {

inline constexpr QStringView kPriceTypeRecordMarker = u"@@SendingPriceType@@";
inline constexpr QStringView kPriceTypeFinished = u"@@SendingPriceTypeFinished@@";
inline constexpr QStringView kOutletTypeRecordMarker = u"@@SendingOutletType@@";
inline constexpr QStringView kOutletTypeFinished = u"@@SendingOutletTypeFinished@@";

// One code-type list: one acknowledged record a row, then the closing message.
struct TypeListSpec {
    schema::CodeTable table;
    bool byCode;         // Code order; else the stored order (the price-type positions)
    QStringView marker;  // ahead of each record
    QStringView closing; // the closing message ...
    bool countFollows;   // ... followed by the figure text of the row count
    bool endsAfterStop;  // the closing message goes out also after a stop
};

enum class ListEnd {
    Closed,   // the list ran to its end (or past a stop, when it ends after one)
    Stopped,  // the client stopped the list (or the connection ended)
    NotSent,  // the database could not be opened: nothing was sent
};

// `SendPriceTypes`, `SendAllOutletTypes` and their internal twins. A table that
// is missing or cannot be read lists no rows.
QCoro::Task<ListEnd> sendCodeTypeList(net::ConnectionPtr connection, TypeListSpec list);

// A real code prefix stops a download after this many items.
inline constexpr int kPrefixDownloadCap = 25;

// A price-list download: the price types (a stop ends only them), then every
// item of the prefix (and principal, when given) in Code order, then the end
// message with the row count of the whole table, also after a stop.
struct PriceListDownload {
    const schema::TableLayout *table;
    TypeListSpec prelude;
    QStringView itemMarker;
    QStringView finished;
    QString prefix;                       // trimmed; "*" or empty: every code
    std::optional<QString> principalCode; // only the items of this principal
    bool capPrefix;                       // a real prefix without principal sends at most kPrefixDownloadCap
    bool userIdWhenPresent;               // a record carries UserID when the row has one (else: by principal)
};

QCoro::Task<> sendPriceListDownload(net::ConnectionPtr connection, PriceListDownload request);

// "@@GetAllPriceType@@": every price type, then the end marker and the count;
// a stop ends the list without it.
QCoro::Task<> GetAllPriceType(net::ConnectionPtr connection, QString text);

// "@@GetAllOutletType@@": every outlet type by Code, then the end marker and the
// count, also after a stop.
QCoro::Task<> GetAllOutletType(net::ConnectionPtr connection, QString text);

// "@@GetAllPriceList@@" + prefix ("*" or nothing: every item).
QCoro::Task<> GetAllPriceList(net::ConnectionPtr connection, QString text);

// "@@GetAllPriceListByPrincipal@@" + prefix (20) + principal code (20).
QCoro::Task<> GetAllPriceListByPrincipal(net::ConnectionPtr connection, QString text);

} // namespace cc::master::pricelist
