// Table layouts declared once, as data: the columns of a table in order, with
// type and text size, and its indexes. Creation on first use, index repair and
// column upgrades all read these declarations.
#pragma once

#include "platform/engine/FieldType.h"

#include <QString>
#include <vector>

namespace cc::schema {

struct ColumnLayout {
    const char *name;
    engine::FieldType type;
    int size = 0;  // characters, for Text columns only
};

struct IndexLayout {
    const char *name;    // "Ndex", "Ndex1", ...
    const char *column;  // the first ascending column (of most indexes the only one)
    bool primary = false;
    bool unique = false;
    // The further ascending columns of an index on several, in order.
    std::vector<const char *> thenBy{};
};

// Where the parts of a stored table name stand. Every name ends with the data
// suffix (trimmed), joined with nothing between.
enum class NameForm {
    Plain,             // base + suffix
    NodeCode,          // base + node code (trimmed) + suffix: one table per node
    Year,              // base + yyyy + suffix
    YearPeriod,        // base + yyyy + pp + suffix
    LeadingYearPeriod, // yyyy + pp + base + suffix
    PeriodCode,        // base + YYYYPPWW + suffix: one table per week
};

// The database file a table lives in.
enum class Database {
    Current,  // SvrCC\SvrSumCC
    History,  // SvrCC\SvTrnCC + year
    Setup,    // MainZOTA: the installation's set-up and calendar
    SalesInvoice,      // the sales-invoice module's SvrSI\SvrSumSI
    SalesInvoiceYear,  // the sales-invoice module's SvrSI\SvTrnSI + year
};

struct TableLayout {
    // The table's base name; the stored name adds the data suffix and, for
    // yearly, weekly or per-node tables, the year, period code or node code.
    const char *baseName;
    std::vector<ColumnLayout> columns{};
    std::vector<IndexLayout> indexes{};
    NameForm nameForm = NameForm::Plain;
    Database database = Database::Current;
    // False for the few tables whose stored name carries no data suffix (the
    // year calendars, the work-station registrations, the date parameter).
    bool dataSuffix = true;
    // True for tables whose text columns all store an empty text as such (the
    // weekly call log); every other table refuses empty texts.
    bool zeroLengthText = false;
    // The indexes this server adds of its own, beyond those of the stored
    // format above: each lets a read of one customer, salesman or period find
    // its rows without passing over the others' (an index on a column of a
    // few values, a call type, narrows nothing). Each takes the columns a read
    // compares with equalities, the narrowing one first, so that the engine,
    // which keeps no statistics, prefers it to any declared index that matches
    // fewer of the read's conditions. Their names never begin with "Ndex": the
    // stored format's names and the index repair's markers stay its own. Made
    // with the table, given to existing tables by the index repair and by the
    // upgrades of the calendar arrival (historyUpgrades()).
    std::vector<IndexLayout> ownIndexes{};
    // Own indexes an earlier version of this server made and a later own index
    // above replaces (it begins with the same columns): the index repair drops
    // each where the table still has it, after adding its replacement, so that
    // a saved row does not keep both up to date.
    std::vector<const char *> retiredOwnIndexes{};

    const ColumnLayout *column(const QString &name) const;  // case-insensitive
    const IndexLayout *index(const QString &name) const;    // case-insensitive, declared or own
};

} // namespace cc::schema
