// Stored table names: built from a layout's base name, the data suffix and, by
// the layout's name form, a node code, a year, a period or a period code. The
// reverse check tells whether a name (for instance one built from a client's
// request) is one that the table creators know, so that no other name reaches SQL.
//
// Every builder trims the data suffix and the node code, and returns an empty
// text when the parts do not fit the layout's name form (wrong form, year not
// four digits, period outside 0..99, node code not acceptable).
#pragma once

#include "schema/TableLayout.h"

#include <QString>

namespace cc::schema {

struct NodeCode { QString code; };          // sub-route, salesman, level-1/2 member...
struct Year { QString digits; };            // four digits, e.g. the first four of a period code
struct YearPeriod { QString year; int period; };  // period 3 is written "03"
struct PeriodCode { QString code; };        // YYYYPPWW, eight digits

// The variable parts of a stored name; which ones are used depends on the form.
struct NameParts {
    QString nodeCode;
    QString year;
    int period = -1;
    QString periodCode;
};

QString tableName(const QString &baseName, NameForm form, const QString &dataSuffix,
                  const NameParts &parts = {});

QString tableName(const TableLayout &layout, const QString &dataSuffix);  // NameForm::Plain
QString tableName(const TableLayout &layout, const QString &dataSuffix, const NodeCode &node);
QString tableName(const TableLayout &layout, const QString &dataSuffix, const Year &year);
QString tableName(const TableLayout &layout, const QString &dataSuffix, const YearPeriod &yearPeriod);

// The weekly server log of call-result recording: "CallsCycleServerLog" + period
// code + suffix. Its layout belongs to call-result recording; the upgrades of the
// history database name it.
inline constexpr const char *kServerLogBaseName = "CallsCycleServerLog";
QString serverLogTableName(const QString &dataSuffix, const PeriodCode &periodCode);

// A node code that may stand in a table name: after trimming, 1 to 20
// characters, none of them a control character or one of ' " ` [ ] ;
bool isAcceptableNodeCode(const QString &code);

// An acceptable node code that names its table as it stands: no space
// character (a blank, a tab, a no-break space...) at either end, which the
// table name would drop. "S1\t", "\tS1" and " S1" are acceptable but name
// the table of S1, which S1 would then share with them.
bool namesItsOwnTable(const QString &code);

// The layout of the table that a stored name denotes, or nullptr when no creator
// knows such a name. Names compare without regard to case; the name must end
// with the (trimmed) data suffix. When parts is given it receives the node code,
// year and period found in the name.
const TableLayout *knownTable(const QString &storedName, const QString &dataSuffix,
                              NameParts *parts = nullptr);
bool isKnownTableName(const QString &storedName, const QString &dataSuffix);

// Base names that a client names in its request (30 characters, trimmed). A code
// table add or look-up ("@@ADDPriceType@@", "@@APPENDOutletType@@", the internal
// twins "@@ADDInternalPriceType@@"...) may name only a code table; a geography
// add or look-up ("@@ADDGeography@@", "@@APPENDGeography@@") only a geography
// level. The answer is the layout, whose baseName is the canonical spelling, or
// nullptr for a name that must be refused.
const TableLayout *codeTableNamed(const QString &baseName);
const TableLayout *geographyTableNamed(const QString &baseName);

} // namespace cc::schema
