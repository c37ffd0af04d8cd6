// The customer record that the customer import hands to the customer master
// data for one grid row (`BuildImportCustomerRecord`), and the two cells that
// carry more than one value: the sub-route cell ("SR01$d$DIV1": sub-route and
// division, the marker found in any letter case) and the outlet-type cell
// ("RT$1": outlet type and price set).
//
// The text is "@@ADDCUSTOMERS@@" and the 2,350-character customer record:
// 1-780 grid columns 5 to 28 (an empty cell gives "0"), 781-1060 the call and
// collection cycles (the working date as a day number, the price set at 1021),
// 1061-1160 sub-route, salesman, collector, delivery man, outlet type, 1161 the
// credit limit as a plain number, 1181-1240 the previous outlet type, salesman
// and sub-route, 1241 "0", 1261 the visit position "1", 1281 "1", 1301-2280
// blanks, 2281 the division ("$general$" for none), 2301 the division name.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace cc::transfer {

inline constexpr QStringView kAddCustomersCommand = u"@@ADDCUSTOMERS@@";
inline constexpr int kImportRecordLength = 2366;  // the command and the customer record
inline constexpr QStringView kNoPrevious = u"@@New@@";
inline constexpr QStringView kGeneralDivision = u"$general$";

struct SubRouteCell {
    QString subRoute;   // before the marker (the whole cell without one), as it stands
    QString division;   // after the marker, as it stands; empty without one
    bool marked = false;
};
SubRouteCell splitSubRouteCell(QStringView cell);

struct OutletTypeCell {
    QString outletType;  // before the first "$" (the whole cell without one), trimmed
    double priceSet = 0; // the leading number after the first "$", rounded half to even
    bool hasPriceSet = false;
};
OutletTypeCell splitOutletTypeCell(QStringView cell);

struct ImportRow {
    QStringList cells;          // grid columns 2 to 30
    int valueCount = 30;        // values per record of the loaded file (the columns it carries)
    QString divisionName;       // the row's entry in the verification's division-name list
    QDate workingDate;
    // The stored customer as a customer record (2,350 characters) when the
    // code exists: its previous outlet type, salesman and sub-route (1181-1240)
    // are taken from it. Nothing for a new customer ("@@New@@" there).
    std::optional<QString> stored;
    // An overwrite ("OK2"): every value the file does not carry keeps the
    // stored one (the optional columns not loaded, cycles and dates, the
    // secondary sub-routes, group and flags), so the save leaves it unchanged.
    bool keepStored = false;
};

QString BuildImportCustomerRecord(const ImportRow &row);

} // namespace cc::transfer
