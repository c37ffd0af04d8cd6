// The geography texts of the client-module port, each declared once: the saved
// record, the find's result record, the save's done reply, the delete request,
// the list records, and the reply markers.
//
//   saved record (behind "@@ADDGeography@@" and its 30-character table name):
//       Code 1-20, Name 21-70, Scope1 71-120, Scope2 121-170, UnderArea 171-190,
//       UnderDepo 191-210, UnderStockPoint 211-230, UnderRoute 231-250,
//       HandleBySalesman 251-270, Distance 271-290, PotentialCustomer 291-310
//   result record, 320 characters: the table's row count (sign-position form in
//       10), then the row's columns as stored, cut or filled to 20 or 50
//   list record, 290 characters: the same columns trimmed, Code to Distance;
//   turbo record, 330: the list record, PotentialCustomer (20), the node's
//       customers (10) and open outlets (10)
//   sub-route parent row, 120: Code and the five Under/salesman columns
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace cc::master::geography {

inline constexpr QStringView kFindGeographyReply = u"@@FindGeography@@";
inline constexpr QStringView kNoFindGeography = u"@@NoFindGeography@@";
inline constexpr QStringView kADDGeographyDONE = u"@@ADDGeographyDONE@@";
inline constexpr QStringView kDELETEGeographyDONE = u"@@DELETEGeographyDONE@@";
inline constexpr QStringView kDELETEGeographyCancelled = u"@@DELETEGeography-Cancelled@@";
inline constexpr QStringView kGeographyLastUpdateIs = u"@@GeographyLastUpdateIs@@";
inline constexpr QStringView kFileDateTime = u"@@FileDateTime@@";

// The five level tables by the sent base name; the roll-up runs only for a save
// naming the sub-route table exactly so.
inline constexpr QStringView kSubRouteTable = u"ServerGeographicSubRoute";

// One row of a geography table.
struct GeographyRow {
    QString code;
    QString name;
    QString scope1;
    QString scope2;
    QString underArea;
    QString underDepo;
    QString underStockPoint;
    QString underRoute;
    QString handleBySalesman;
    int distance = 0;
    int potentialCustomer = 0;
};

// A saved record: texts trimmed, the Under and salesman fields as received (20
// characters, blanks included), Distance the leading number of its field;
// `potential` is the leading number of 291-310 rounded half to even.
struct SavedGeography {
    GeographyRow row;
    double potential = 0;
};
SavedGeography readGeographyRecord(QStringView record);

// The first code field whose new value a save refuses: a code that could name
// no table (a control character, a quote, a bracket, a semicolon, more than
// 20 characters), whose node would keep no counters, or one that would
// name the table of another code (a tab, a blank or another space character
// at either end, which table names drop: "S1\t" would count in the tables of
// S1). Only the values the save changes are held to it, so that what a row
// already holds is saved again. `stored` is the row of the code as stored
// before the save, nothing for a new code. The node's own code is its key:
// refused only when no row has it yet (a blank code always). An Under field
// that is not blank: when it differs from the stored one once the blanks that
// fill the field out are gone (a blank in front stays part of it, as the
// cascades and the lists compare it). With `salesman` (a sub-route's save,
// which hands its customers over) the salesman's code that is not blank: when
// it is another than the stored one, both trimmed of blanks as the hand-over
// compares them. Nothing when the save may store every code.
std::optional<QString> refusedCodeField(const GeographyRow &row, const std::optional<GeographyRow> &stored,
                                        bool salesman);

// The result record of a find: `rowCount` in the sign-position form filled to
// 10, then the row's columns as stored.
QString geographyResultRecord(int rowCount, const GeographyRow &row);
// The count field alone followed by "@@NoFindGeography@@".
QString geographyNotFoundRecord(int rowCount);

// "@@ADDGeographyDONE@@" and six numbers, each plain and filled to 20: the
// table's row count, then the connection's area, depot, stock point, route and
// sub-route potential-customer figures.
QString geographySavedReply(int rowCount, const std::array<int, 5> &potentials);

// The 290-character list record (texts trimmed, Distance as plain number).
QString geographyListRecord(const GeographyRow &row);
// The 330-character turbo record.
QString geographyTurboRecord(const GeographyRow &row, int customers, int openOutlets);
// The 120-character sub-route parent row.
QString subRouteParentRow(const GeographyRow &row);

// "@@DELETEGeography@@" (19) + level digit (20) + level name (21-40) + node code
// (41-60). The level is the value of the digit; a blank or another character is 0.
struct DeleteRequest {
    int level = 0;
    QString levelName;
    QString nodeCode;
};
DeleteRequest readDeleteRequest(QStringView commandText);

} // namespace cc::master::geography
