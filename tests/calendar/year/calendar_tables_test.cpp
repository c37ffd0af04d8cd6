/*
 * Pins the calendar table layouts, the stored table names and the module link rows to literal
 * values, without opening a database. Each layout is flattened by columnsOf into one line of text,
 * so a single comparison covers the names, types, text sizes and order of its columns. Stored
 * names are checked through the direct helpers and through the schema's general builder. The link
 * rows go from newConnectionMapRows into LinkTables, which storeItem then changes in place, so the
 * later expectations there depend on the earlier calls.
 */
#include "calendar/year/CalendarTables.h"

#include "calendar/modulemap/ModuleMap.h"
#include "schema/TableNames.h"

#include <gtest/gtest.h>

#include <string>

namespace calendar_tables_test {

using namespace cc::calendar;
using namespace cc::schema;
using cc::engine::FieldType;
using cc::schema::Database;

namespace {

// "Name:Type(size)" of each column, joined by blanks.
std::string columnsOf(const cc::schema::TableLayout &layout)
{
    std::string text;
    for (const cc::schema::ColumnLayout &c : layout.columns) {
        // The blank goes before every column but the first, so the text has none at its end and
        // can equal the literal exactly.
        if (!text.empty())
            text += ' ';
        text += c.name;
        // Only Text carries its size: a 15-wide TCPIP followed by a Long LinkNumber gives
        // "TCPIP:Text(15) LinkNumber:Long". A type without a case here adds nothing after the
        // name, so it shows up as a mismatch with the expected text.
        switch (c.type) {
        case FieldType::Text: text += ":Text(" + std::to_string(c.size) + ")"; break;
        case FieldType::Integer: text += ":Integer"; break;
        case FieldType::Long: text += ":Long"; break;
        case FieldType::Single: text += ":Single"; break;
        case FieldType::Double: text += ":Double"; break;
        case FieldType::Date: text += ":Date"; break;
        }
    }
    return text;
}

} // namespace

TEST(CalendarTables, Layouts)
{
    // A null index means that the table must have no index at all.
    const struct { const cc::schema::TableLayout &layout; Database database; const char *columns; const char *index; } cases[] = {
        {yearTableLayout(), Database::Setup,
         "Week:Long StartDate:Date EndDate:Date ClosingReport:Long LocalPeriodWeek:Long LocalPeriodMonth:Long "
         "InternationalWeek:Long",
         "InternationalWeek"},
        {yearWorkCopyLayout(), Database::Setup,
         "Week:Long StartDate:Date EndDate:Date ClosingReport:Long LocalPeriodWeek:Long LocalPeriodMonth:Long "
         "InternationalWeek:Long",
         "InternationalWeek"},
        {connectionMapLayout(), Database::Setup, "TCPIP:Text(15) TCPEncript:Text(24) LinkNumber:Long", "NDex"},
        {computerRegistrationLayout(), Database::Setup,
         "ComputerTCPIP:Text(15) ComputerPassword:Text(12) ModuleOfInfoCenter:Long", "Ndex"},
        {workStationRegistrationLayout(), Database::Setup, "ComputerTCPIP:Text(15) ComputerPassword:Text(12)",
         "Ndex"},
        {closingStatusLayout(), Database::Setup,
         "ReportDateStart:Date ClosingDateEnd:Date ClosingDateStatus:Integer LastDateRunServer:Date "
         "InstructionToCloseReport:Integer LastClosingDateEnd:Date",
         nullptr},
        {currentDateParameterLayout(), Database::Current,
         "StartDate:Date EndDate:Date ClosingReport:Long LocalPeriodWeek:Long LocalPeriodMonth:Long "
         "InternationalWeek:Long",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout.baseName);
        EXPECT_EQ(c.layout.database, c.database);
        EXPECT_EQ(columnsOf(c.layout), c.columns);
        if (c.index) {
            // An assertion, because the next lines read element 0. A failure here ends the whole
            // test, so the remaining cases go unchecked.
            ASSERT_EQ(c.layout.indexes.size(), 1u);
            // Compares characters, so case counts: "NDex" of the connection map and "Ndex" of the
            // registrations are different names.
            EXPECT_STREQ(c.layout.indexes[0].name, c.index);
            EXPECT_FALSE(c.layout.indexes[0].primary || c.layout.indexes[0].unique);
        } else {
            EXPECT_TRUE(c.layout.indexes.empty());
        }
    }
    // Equals the number of cases above. A layout added to the list fails here, a reminder to give
    // it a case too.
    EXPECT_EQ(calendarLayouts().size(), 7u);
}

TEST(CalendarTables, StoredNames)
{
    EXPECT_EQ(yearTableName(2006), QLatin1String("Year2006"));
    EXPECT_EQ(yearWorkCopyName(2006), QLatin1String("tmpYear2006"));
    // Blanks around the suffix are dropped before it is joined to the base name.
    EXPECT_EQ(connectionMapTableName(QStringLiteral(" ZDU ")), QLatin1String("ConnectionMapZDU"));
    EXPECT_EQ(closingStatusTableName(QStringLiteral("ZDU")), QLatin1String("LastDateClosingStatusZDU"));
    EXPECT_EQ(lastClosingWeekGroupTableName(QStringLiteral("ZDU")), QLatin1String("LastClosingWeekGroupZDU"));
    // Tables without the data suffix keep their bare names through the schema's builders.
    EXPECT_EQ(cc::schema::tableName(yearTableLayout(), QStringLiteral("ZDU"), cc::schema::Year{QStringLiteral("2007")}),
              QLatin1String("Year2007"));
    EXPECT_EQ(cc::schema::tableName(computerRegistrationLayout(), QStringLiteral("ZDU")),
              QLatin1String("ComputerRegistration"));
    EXPECT_EQ(cc::schema::tableName(currentDateParameterLayout(), QStringLiteral("ZDU")),
              QLatin1String("CurrentDateParameter"));
}

TEST(ModuleMapRows, NewMapAndLinkTables)
{
    const std::vector<ConnectionMapRow> rows = newConnectionMapRows();
    // The loop below indexes 0 to 11, so the count must hold first.
    ASSERT_EQ(rows.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(rows[static_cast<std::size_t>(k)].linkNumber, k);
        EXPECT_EQ(rows[static_cast<std::size_t>(k)].tcpIp, QLatin1String(" "));  // one blank for empty
    }

    std::vector<ConnectionMapRow> stored = rows;
    // Padded on both sides to show that fromConnectionMap trims address and password. The third
    // member stays without a value, since a stored row does not tell whether the module is
    // present.
    stored[4] = {QStringLiteral(" 10.0.0.4 "), QStringLiteral(" ccpass "), 4};
    LinkTables tables = LinkTables::fromConnectionMap(stored);
    EXPECT_EQ(*tables.entry(4), (ModuleLink{QStringLiteral("10.0.0.4"), QStringLiteral("ccpass"), std::nullopt}));
    // The single blank that stands for empty in a new row is read back as an empty address.
    EXPECT_EQ(tables.entry(0)->address, QString());
    // Twelve rows still give an entry 12, while 13 and -1 give null. The assertion also guards the
    // dereference of entry 12 further down.
    ASSERT_NE(tables.entry(12), nullptr);
    EXPECT_EQ(tables.entry(13), nullptr);
    EXPECT_EQ(tables.entry(-1), nullptr);

    EXPECT_TRUE(tables.storeItem(1, u" 10.0.0.2 ", u"ivpw"));
    EXPECT_EQ(tables.entry(1)->present, true);
    // A blank address with an empty password is accepted, but sets present to false. That differs
    // from no value, which means that nothing was stored for the entry.
    EXPECT_TRUE(tables.storeItem(2, u"   ", u""));
    EXPECT_EQ(tables.entry(2)->present, false);
    // A thirteenth item names no module.
    EXPECT_FALSE(tables.storeItem(12, u"10.0.0.13", u"pw"));
    // Entry 12 exists, yet the refused call must leave it untouched.
    EXPECT_FALSE(tables.entry(12)->present.has_value());

    EXPECT_EQ(modules()[4].pingPort, 21740);
    EXPECT_STREQ(modules()[4].listText, "Sales Call-Cycle");
    EXPECT_EQ(modules()[6].pingPort, 21760);
}

TEST(ModuleMapRows, ModuleNumbersFromPeers)
{
    // Numbers arrive as doubles. 11.4 still gives 11, while 12 and -1 fall just outside 0 to 11.
    // The last value exceeds any int, and converting such a double is undefined in C++, so the
    // range has to be checked before a cast.
    const struct { double value; std::optional<int> module; } cases[] = {
        {0, 0}, {4, 4}, {11, 11}, {11.4, 11}, {12, std::nullopt}, {-1, std::nullopt}, {40000, std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moduleNumberFrom(c.value), c.module) << c.value;
}

} // namespace calendar_tables_test
