// The comma-separated import files: the values as the reader cuts them, and
// the records gathered from them by count, sequence number and empty values.
#include "platform/text/DelimitedValues.h"

#include "platform/text/Cp1252.h"

#include <gtest/gtest.h>

namespace delimited_values_test {

using namespace cc::text;

namespace {

// The values of a text joined by "|", each between brackets.
QString valuesOf(const QString &text)
{
    DelimitedValueReader reader(text);
    QStringList values;
    for (std::optional<QString> v = reader.next(); v; v = reader.next())
        values << QLatin1Char('[') + *v + QLatin1Char(']');
    return values.join(QLatin1Char('|'));
}

// The records joined by ";", their values by "|" and trimmed.
QString recordsOf(const QString &text, const RecordRule &rule)
{
    QStringList out;
    for (const QStringList &record : readRecords(text, rule)) {
        QStringList trimmed;
        for (const QString &value : record)
            trimmed << value.trimmed();
        out << trimmed.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

TEST(DelimitedValues, CommasAndLineEndsSeparateValues)
{
    const struct {
        const char *text;
        const char *values;
    } cases[] = {
        {"", ""},
        {"a,b", "[a]|[b]"},
        {"a,b\n", "[a]|[b]"},
        {"a\r\nb\rc\nd", "[a]|[b]|[c]|[d]"},
        {"  a  ,\tb\t", "[a]|[b]"},
        {"a,,b", "[a]|[]|[b]"},
        {"a\n\nb", "[a]|[]|[b]"},
        {"a\n   \nb", "[a]|[]|[b]"},
        {"a,", "[a]|[]"},
        {"a,\n", "[a]|[]"},
        {"\n", "[]"},
        {"\"x, y\",z", "[x, y]|[z]"},
        {"\" in \" , b", "[ in ]|[b]"},
        {"\"two\nlines\",c", "[two\nlines]|[c]"},
        {"\"a\"junk,b", "[a]|[b]"},
        {"\"open, to the end", "[open, to the end]"},
        {"a b c,d", "[a b c]|[d]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valuesOf(QString::fromLatin1(c.text)), QString::fromLatin1(c.values)) << c.text;
}

TEST(DelimitedValues, RecordsAreCountedValuesAdmittedByTheirSequenceNumber)
{
    const RecordRule tax{9, 1, 420};
    const QString good = QStringLiteral("1,C1,N,A1,A2,CT,RG,CY,ZP");
    const struct {
        QString text;
        const char *records;
    } cases[] = {
        // A header line goes as a record with a bad sequence number, with its eight other values.
        {QStringLiteral("Seq #,Code,Name,Address1,Address2,City,Region,Country,Zip\n") + good,
         "1|C1|N|A1|A2|CT|RG|CY|ZP"},
        // Values over several lines, or two records on one line, read the same.
        {QStringLiteral("1,C1,N\nA1,A2\nCT,RG,CY,ZP\n2,C2,N,A1,A2,CT,RG,CY,ZP,3,C3,N,A1,A2,CT,RG,CY,ZP"),
         "1|C1|N|A1|A2|CT|RG|CY|ZP;2|C2|N|A1|A2|CT|RG|CY|ZP;3|C3|N|A1|A2|CT|RG|CY|ZP"},
        // A comma before a line end is two adjacent separators: an empty value.
        {QStringLiteral("1,C1,N,\n") + good, "1|C1|N|A1|A2|CT|RG|CY|ZP"},
        // A tenth value on a line shifts every later record by one value.
        {good + QStringLiteral(",9\n") + good + QStringLiteral("\n") + good,
         "1|C1|N|A1|A2|CT|RG|CY|ZP;9|1|C1|N|A1|A2|CT|RG|CY"},
        // An empty value drops what was gathered; the next value is a sequence number.
        {QStringLiteral("1,C1,,5,C5,N,A1,A2,CT,RG,CY,ZP"), "5|C5|N|A1|A2|CT|RG|CY|ZP"},
        {QStringLiteral("1,C1,\"  \",5,C5,N,A1,A2,CT,RG,CY,ZP"), "5|C5|N|A1|A2|CT|RG|CY|ZP"},
        // Sequence numbers at and beyond the ends, fractions and letters.
        {QStringLiteral("0,a,b,c,d,e,f,g,h,420,C,N,A1,A2,CT,RG,CY,ZP,421,a,b,c,d,e,f,g,h"), "420|C|N|A1|A2|CT|RG|CY|ZP"},
        {QStringLiteral("1.5,C,N,A1,A2,CT,RG,CY,ZP,0.5,a,b,c,d,e,f,g,h,420.5,a,b,c,d,e,f,g,h"),
         "1.5|C|N|A1|A2|CT|RG|CY|ZP"},
        {QStringLiteral("x1,a,b,c,d,e,f,g,h,") + good, "1|C1|N|A1|A2|CT|RG|CY|ZP"},
        // Values dropped with a bad sequence number are dropped even when empty.
        {QStringLiteral("0,,,,,,,,,") + good, "1|C1|N|A1|A2|CT|RG|CY|ZP"},
        // Duplicates are records like any other; a record cut off by the end is dropped.
        {good + QLatin1Char('\n') + good + QStringLiteral("\n2,C2,N"),
         "1|C1|N|A1|A2|CT|RG|CY|ZP;1|C1|N|A1|A2|CT|RG|CY|ZP"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recordsOf(c.text, tax), QString::fromLatin1(c.records)) << qPrintable(c.text);

    // Other counts and ranges: the price list takes 13 values up to 65000.
    const QString priceRow = QStringLiteral("65000,a,b,c,d,e,f,g,h,i,j,k,l");
    EXPECT_EQ(readRecords(priceRow, RecordRule{13, 1, 65000}).size(), 1);
    EXPECT_EQ(readRecords(priceRow, RecordRule{13, 1, 420}).size(), 0);
}

TEST(DelimitedValues, ARefusalMayRunToTheNextEmptyValue)
{
    const RecordRule rule{3, 1, 9, true};
    struct Case {
        const char *text;
        const char *records;
    };
    const Case cases[] = {
        // A title line without a blank line after it takes every record with it.
        {"Seq,Code,Name\n1,a,b\n2,c,d\n", ""},
        {"Seq,Code,Name\n\n1,a,b\n2,c,d\n", "1|a|b;2|c|d"},
        {"1,a,b\n0,x,y\n3,e,f\n\n4,g,h", "1|a|b;4|g|h"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recordsOf(QString::fromLatin1(c.text), rule), QString::fromLatin1(c.records)) << c.text;
}

TEST(DelimitedValues, QuotedBlanksMayBeValues)
{
    struct Case {
        const char *text;
        const char *byDefault;     // blanks in quotes are empty
        const char *quotedBlanks;  // blanks in quotes are a value (shown trimmed)
    };
    const Case cases[] = {
        {"1,\" \",b\n", "", "1||b"},
        {"1,\"\",\n2,c,d", "2|c|d", "2|c|d"},
        {"1, ,\n2,c,d", "2|c|d", "2|c|d"},
        // A refusal runs past quoted blanks to the next value without any character.
        {"0,x,\" \"\n\n3,e,f", "3|e|f", "3|e|f"},
        {"0,\" \",1,y,z\n3,e,f", "1|y|z;3|e|f", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(recordsOf(QString::fromLatin1(c.text), RecordRule{3, 1, 9, true}), QString::fromLatin1(c.byDefault))
            << c.text;
        EXPECT_EQ(recordsOf(QString::fromLatin1(c.text), RecordRule{3, 1, 9, true, true}),
                  QString::fromLatin1(c.quotedBlanks))
            << c.text;
    }
}

TEST(DelimitedValues, RecordsKeepTheirValuesAsRead)
{
    const QList<QStringList> records = readRecords(QStringLiteral("1, \" Name, Ltd \" ,x"), RecordRule{3, 1, 9});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0], (QStringList{QStringLiteral("1"), QStringLiteral(" Name, Ltd "), QStringLiteral("x")}));
}

TEST(DelimitedValues, FileTextIsUtf8OrElseWindows1252)
{
    EXPECT_EQ(importFileText(QByteArray("\xEF\xBB\xBF" "a,b")), QStringLiteral("a,b"));
    EXPECT_EQ(importFileText(QByteArray("Caf\xC3\xA9")), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(importFileText(QByteArray("Caf\xE9 \x80")), QStringLiteral("Caf\u00E9 \u20AC"));
}

} // namespace delimited_values_test
