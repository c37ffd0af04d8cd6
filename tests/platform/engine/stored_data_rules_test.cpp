// The behaviours the stored data relies on: text comparison, LIKE, column
// limits, insertion order, parameters.
#include "support/DbTestSupport.h"

#include "platform/engine/JetPattern.h"

namespace stored_data_rules_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// A pattern has to cover the whole text and letter case is ignored: "ab*" matches "ABC" but not
// "xab". The failure message prints the pattern and the text, since the rows share one assertion.
TEST(JetPattern, MatchesTheOriginalWildcards)
{
    // The rows set the edges of the syntax. A star may stand for nothing ("*" matches ""), while ?
    // and # need one character, so "a?c" refuses "ac". Brackets turn a wildcard into a plain
    // character, as in "[*]", and an opening bracket that is not closed stands for itself. The SQL
    // wildcards % and _ are ordinary characters here. Trailing blanks count, so "abc" does not
    // match "abc ", unlike the = comparison tested further down.
    const struct
    {
        const char *pattern;
        const char *text;
        bool matches;
    } cases[] = {
        {"ab*", "ABC", true},      {"ab*", "ab", true},       {"ab*", "xab", false},
        {"*maju", "Toko Maju", true}, {"a?c", "abc", true},   {"a?c", "ac", false},
        {"C00#", "C007", true},    {"C00#", "C00x", false},   {"[a-c]x", "Bx", true},
        {"[!a-c]x", "bx", false},  {"[!a-c]x", "dx", true},   {"[*]", "*", true},
        {"a[?]", "a?", true},      {"a[?]", "ab", false},     {"50[%]", "50%", true},
        {"100%", "100%", true},    {"a_c", "abc", false},     {"*a*b*", "xxaxxbxx", true},
        {"*a*b", "aab", true},     {"*", "", true},           {"", "", true},
        {"abc", "abc ", false},    {"[ab", "[ab", true},      {"#*", "7 up", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(JetPattern(QString::fromUtf8(c.pattern)).matches(QString::fromUtf8(c.text)), c.matches)
            << c.pattern << " ~ " << c.text;
    }
}

// Fixture that gives a test its own table T without rows. GoogleTest builds a new fixture object
// for a test, so counts start from zero and no test depends on the rows of another.
class StoredDataRules : public DbTest
{
protected:
    void SetUp() override
    {
        db_ = create();
        // The column types are chosen for their limits: 12 characters for Code, 16 bits for Qty
        // and 32 bits for Amount. A value such as 70000 is therefore too large for Qty but fits
        // Amount.
        db_->execute(QStringLiteral("CREATE TABLE T (Code Text(12), Qty Integer, Amount Long, "
                                    "Price Double, Day Date)"));
    }

    // Counts the rows of T that meet a condition. The condition is joined to the statement as it
    // stands, so its literals must already be quoted; values in params are bound to the question
    // marks in their order.
    int count(const QString &where, const QVariantList &params = {})
    {
        return db_->openRecordset(QStringLiteral("Select * from T Where ") + where,
                                  RecordsetType::Snapshot, params)
            ->recordCount();
    }

    // Tries one insert and gives back its error number, 0 when the row was stored. The defaults of
    // 1 are valid for both number columns, so a refusal comes from the argument the caller sets.
    int insertError(const QVariant &code, const QVariant &qty = 1, const QVariant &amount = 1)
    {
        return errorOf([&] {
            db_->execute(QStringLiteral("INSERT INTO T (Code, Qty, Amount) VALUES (?, ?, ?)"),
                         {code, qty, amount});
        });
    }

    std::shared_ptr<Database> db_;
};

TEST_F(StoredDataRules, TextComparisonIgnoresCaseAndTrailingBlanks)
{
    db_->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('abc')"));
    EXPECT_EQ(count(QStringLiteral("Code = 'ABC  '")), 1);
    // In SQLite a collation belongs to a column and is lost on a function result or a bare
    // literal. This line and the next check that the comparison stays the same where no plain
    // column takes part.
    EXPECT_EQ(count(QStringLiteral("trim(Code) = 'ABC  '")), 1);
    EXPECT_EQ(count(QStringLiteral("'abc' = 'ABC  '")), 1);
    EXPECT_EQ(count(QStringLiteral("Code = ?"), {QStringLiteral("AbC ")}), 1);
    // A comparison by bytes would fail here, because a lower case 'a' (97) sorts after an upper
    // case 'A' (65). Without regard to case, 'abc' comes before 'ABD' at the third letter.
    EXPECT_EQ(count(QStringLiteral("Code < 'ABD'")), 1);
    EXPECT_EQ(count(QStringLiteral("Code = ' abc'")), 0); // leading blanks count
    EXPECT_EQ(count(QStringLiteral("Code LIKE 'AB*'")), 1);
    db_->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('ab')"));
    // Both 'abc' and 'ab' count, since the star also matches an empty rest.
    EXPECT_EQ(count(QStringLiteral("Code LIKE 'ab*'")), 2);
}

// A pattern without wildcards matches only texts equal to it under the text
// comparison, so an equality with it beside the LIKE (which an index serves)
// selects the same rows: letter case, blanks at either end and letters
// outside ASCII on a text column; on a number column, the whole number the
// pattern spells.
TEST_F(StoredDataRules, AnEqualityBesideAPatternWithoutWildcardsSelectsTheSameRows)
{
    // Only wildcards and an opening bracket make a pattern special. A closing bracket alone ("a]")
    // and an exclamation mark outside brackets ("!x") are plain, but "a[" is not, although its
    // bracket is never closed.
    const struct {
        const char *pattern;
        bool plain;
    } patterns[] = {{"S1", true}, {"a b", true},  {"a]", true},   {"!x", true},  {"", true},
                    {"S*", false}, {"S?", false}, {"C#", false}, {"[ab]", false}, {"a[", false}};
    for (const auto &p : patterns)
        EXPECT_EQ(JetPattern::isPlainText(QString::fromUtf8(p.pattern)), p.plain) << p.pattern;

    // The letters outside ASCII are ones whose case mapping is irregular: the sharp s folds to
    // "ss", the Kelvin sign lowers to "k" and the long s raises to "S". The test does not say
    // which of them match, just that LIKE and = agree on it.
    const char *const texts[] = {"abc", "ABC", "abc ", " abc", "ab", "Stra\u00dfe", "STRASSE", "\u212a", "k",
                                 "K", "\u00e9", "\u00c9", "\u017f", "s", "S", "s  "};
    for (const char *text : texts)
        db_->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {QString::fromUtf8(text)});
    for (const char *text : texts) {
        // The blanks are taken off the pattern while the stored rows keep theirs, so " abc" is
        // looked for as "abc" among "abc", "ABC", "abc " and " abc".
        const QString pattern = QString::fromUtf8(text).trimmed();
        const int matched = count(QStringLiteral("Code LIKE ?"), {pattern});
        // Without this check the comparison below could pass as 0 = 0.
        EXPECT_GT(matched, 0) << text;
        // And can only narrow a result, so an equal count means that the equality dropped none of
        // the rows LIKE had found.
        EXPECT_EQ(count(QStringLiteral("Code = ? And Code LIKE ?"), {pattern, pattern}), matched) << text;
    }

    for (const int qty : {7, -3, 0, 70, 7})
        db_->execute(QStringLiteral("INSERT INTO T (Code, Qty) VALUES ('n', ?)"), {qty});
    // LIKE compares a number by its own spelling. "7" finds the two rows holding 7 and not the 70,
    // while "07" and "7.0" find nothing although their value is 7.
    const struct {
        const char *spelt;
        int rows;
    } numbers[] = {{"7", 2}, {"-3", 1}, {"0", 1}, {"70", 1}, {"07", 0}, {"7.0", 0}};
    for (const auto &n : numbers) {
        const QString pattern = QString::fromLatin1(n.spelt);
        EXPECT_EQ(count(QStringLiteral("Qty LIKE ?"), {pattern}), n.rows) << n.spelt;
        bool whole = false;
        // toLongLong() clears the flag for "7.0", so that pattern gets no equality. "07" does
        // convert, to 7: the equality alone would find two rows, and the LIKE beside it brings the
        // count to the expected 0.
        const qlonglong number = pattern.toLongLong(&whole);
        if (whole) {
            EXPECT_EQ(count(QStringLiteral("Qty = ? And Qty LIKE ?"), {number, pattern}), n.rows) << n.spelt;
        }
    }
}

TEST_F(StoredDataRules, OrderAndUniqueIndexesFollowTheSameComparison)
{
    for (const char *code : {"b", "A", "c", "a "})
        db_->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {QString::fromLatin1(code)});
    const QVariantList sorted = column(*db_, QStringLiteral("Select * from T Order by Code, Qty"),
                                       QStringLiteral("Code"));
    // "A" and "a " compare equal and both have a Null Qty, so their order between themselves is
    // open. mid(2) skips the pair and checks the two rows whose place is certain.
    EXPECT_EQ(sorted.mid(2), (QVariantList{QStringLiteral("b"), QStringLiteral("c")}));

    db_->execute(QStringLiteral("CREATE TABLE U (Code Text(12))"));
    db_->execute(QStringLiteral("CREATE UNIQUE INDEX Ndex ON U (Code)"));
    db_->execute(QStringLiteral("INSERT INTO U (Code) VALUES ('ABC')"));
    // The unique index uses the same comparison, so 'abc ' collides with the stored 'ABC' in spite
    // of its case and its trailing blank.
    EXPECT_EQ(errorOf([&] { db_->execute(QStringLiteral("INSERT INTO U (Code) VALUES ('abc ')")); }),
              err::DuplicateKey);
}

TEST_F(StoredDataRules, ColumnLimitsRefuseTheWriteAndStoreNothing)
{
    // Thirteen letters for a column of twelve: the text is refused, not cut.
    EXPECT_EQ(insertError(QStringLiteral("ABCDEFGHIJKLM")), err::FieldTooSmall);
    // A null QString inside a QVariant is still a text, of length zero, so it is refused as such
    // and not stored as Null.
    EXPECT_EQ(insertError(QString()), err::ZeroLengthString);
    EXPECT_EQ(insertError(QStringLiteral("x"), 40000), err::NumericOverflow);
    // One below the smallest 16-bit value; the accepted insert further down uses -32768 itself.
    EXPECT_EQ(insertError(QStringLiteral("x"), -32769), err::NumericOverflow);
    EXPECT_EQ(insertError(QStringLiteral("x"), 1, 3000000000.0), err::NumericOverflow);
    EXPECT_EQ(insertError(QStringLiteral("x"), QStringLiteral("abc")), err::TypeMismatch);
    // Texts that read as numbers but would be stored as texts.
    EXPECT_EQ(insertError(QStringLiteral("x"), 1, QStringLiteral("nan")), err::TypeMismatch);
    EXPECT_EQ(insertError(QStringLiteral("x"), 1, QStringLiteral("-INF")), err::TypeMismatch);
    // None of the refused inserts may have left a row, so the list read below starts with the
    // first accepted one.
    EXPECT_EQ(db_->openRecordset(QStringLiteral("T"))->recordCount(), 0);

    // The limits themselves are accepted: twelve letters, the smallest 16-bit number and the
    // largest 32-bit number.
    EXPECT_EQ(insertError(QStringLiteral("ABCDEFGHIJKL"), -32768, 2147483647), 0);
    // A single blank has length one and is no empty text. The text "15" is converted to a number
    // for Qty.
    EXPECT_EQ(insertError(QStringLiteral(" "), QStringLiteral("15"), 70000), 0);
    const QVariantList qty = column(*db_, QStringLiteral("Select * from T"), QStringLiteral("Qty"));
    EXPECT_EQ(qty, (QVariantList{-32768, 15}));
    // Variants of different number types can compare equal, so the type is checked on its own: the
    // text "15" must come back as an int.
    EXPECT_EQ(qty[1].typeId(), QMetaType::Int);
}

TEST_F(StoredDataRules, ColumnLimitsHoldForRecordSetWrites)
{
    auto set = db_->openRecordset(QStringLiteral("T"));
    set->addNew();
    // The record set refuses a bad value in setValue(), before update() is reached. The new row
    // stays open after each refusal, and the valid values below go into that same row.
    EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Code"), QStringLiteral("ABCDEFGHIJKLM")); }),
              err::FieldTooSmall);
    EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Code"), QString()); }), err::ZeroLengthString);
    EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Qty"), 40000); }), err::NumericOverflow);
    // A text that is no number gives ConversionError here, where the INSERT statement in the test
    // above gives TypeMismatch.
    EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Qty"), QStringLiteral("x1")); }),
              err::ConversionError);
    EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Nope"), 1); }), err::ItemNotFound);
    // Field names are found without regard to case: "code" sets Code.
    set->setValue(QStringLiteral("code"), QStringLiteral("A"));
    set->setValue(QStringLiteral("Qty"), 2.5);
    // A text is read as a number with its blanks ignored and then rounded like one. 3.5 goes to 4
    // and the 2.5 above goes to 2, the even neighbour in both cases.
    set->setValue(QStringLiteral("Amount"), QStringLiteral(" 3.5 "));
    set->setValue(QStringLiteral("Price"), QStringLiteral("1.25"));
    set->setValue(QStringLiteral("Day"), QDate(2006, 3, 15));
    set->update();
    // T holds a single row now, so moveLast() stands on the one just added and the checks read
    // back what was stored.
    set->moveLast();
    EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(2));      // half to even
    EXPECT_EQ(set->value(QStringLiteral("Amount")), QVariant(4));
    EXPECT_EQ(set->value(QStringLiteral("Price")), QVariant(1.25));
    // A date is read back as a count of days from 30 December 1899. 1 January 2006 is 38718, and
    // 73 days later 15 March is 38791.
    EXPECT_EQ(set->value(QStringLiteral("Day")), QVariant(38791.0));
    EXPECT_EQ(set->value(QStringLiteral("Code")).typeId(), QMetaType::QString);
}

TEST_F(StoredDataRules, ValuesFromOutsideTravelAsParameters)
{
    // This row shows whether the DELETE inside the text below is ever run: it has to be there
    // still when the codes are read.
    db_->execute(QStringLiteral("INSERT INTO T (Code, Qty) VALUES ('keep', 1)"));
    const QString hostile = QStringLiteral("x'; DELETE FROM T; --");
    // The text is cut to its first 12 characters, "x'; DELETE F", because Code holds no more. The
    // quote that could end a literal stays in it.
    db_->execute(QStringLiteral("INSERT INTO T (Code, Qty) VALUES (?, ?)"), {hostile.left(12), 2});
    const QString name = QStringLiteral("O'Brien");
    db_->execute(QStringLiteral("UPDATE T SET Code = ? Where Qty = ?"), {name, 2});
    EXPECT_EQ(column(*db_, QStringLiteral("Select * from T"), QStringLiteral("Code")),
              (QVariantList{QStringLiteral("keep"), name}));
    EXPECT_EQ(count(QStringLiteral("Code = ?"), {name}), 1);
    EXPECT_EQ(count(QStringLiteral("Code LIKE ?"), {QStringLiteral("o'*")}), 1);
    // Two question marks and one value: the statement is refused rather than run with the second
    // mark taken as Null.
    EXPECT_EQ(errorOf([&] { count(QStringLiteral("Code = ? And Qty = ?"), {name}); }),
              err::TooFewParameters);
    EXPECT_EQ(errorOf([&] { db_->execute(QStringLiteral("DELETE FROM T WHERE Code = ?")); }),
              err::TooFewParameters);
    // Numbers written into a text column read as the original writes them.
    db_->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {15.0});
    db_->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {2.5});
    // The two rows written just above are the ones without a Qty, so the condition picks them out.
    // 15.0 reads as "15", with no decimal part.
    EXPECT_EQ(column(*db_, QStringLiteral("Select * from T Where Qty Is Null"), QStringLiteral("Code")),
              (QVariantList{QStringLiteral("15"), QStringLiteral("2.5")}));
}

TEST_F(StoredDataRules, UnsortedReadsComeInInsertionOrder)
{
    // With an index on Code the engine could answer the range condition below in index order,
    // which would give a, b, c, m. The test requires m, c, a, b in spite of it.
    db_->execute(QStringLiteral("CREATE INDEX Ndex ON T (Code)"));
    const QStringList codes = {QStringLiteral("m"), QStringLiteral("c"), QStringLiteral("x"),
                               QStringLiteral("a")};
    for (const QString &code : codes)
        db_->execute(QStringLiteral("INSERT INTO T (Code, Qty) VALUES (?, 1)"), {code});
    // The deleted row stood between c and a. The later 'b' has to come last and must not take the
    // free place.
    db_->execute(QStringLiteral("DELETE FROM T WHERE Code = 'x'"));
    db_->execute(QStringLiteral("INSERT INTO T (Code, Qty) VALUES ('b', 1)"));
    const QVariantList expected = {QStringLiteral("m"), QStringLiteral("c"), QStringLiteral("a"),
                                   QStringLiteral("b")};
    EXPECT_EQ(column(*db_, QStringLiteral("Select * from T Where Code > 'a' or Code = 'a'"),
                     QStringLiteral("Code")),
              expected);
    EXPECT_EQ(column(*db_, QStringLiteral("Select Code from T Where Qty = 1"), QStringLiteral("Code")),
              expected);
    // The same order is required when the table is opened by name and walked row by row, without a
    // SELECT.
    auto table = db_->openRecordset(QStringLiteral("T"));
    QVariantList read;
    for (; !table->eof(); table->moveNext())
        read.append(table->value(0));
    EXPECT_EQ(read, expected);
}

TEST_F(StoredDataRules, DatesAreDayNumbers)
{
    // The time of day is the fraction of the day number, so noon adds 0.5 to 38791.
    db_->execute(QStringLiteral("INSERT INTO T (Code, Day) VALUES ('a', ?)"),
                 {QDateTime(QDate(2006, 3, 15), QTime(12, 0))});
    const QVariant day = column(*db_, QStringLiteral("Select * from T"), QStringLiteral("Day")).value(0);
    EXPECT_EQ(day.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(day.toDouble(), 38791.5);
    // Date literals are written month first. Midnight is 38791 and 13:00 is about 38791.54, so the
    // stored 38791.5 lies between them.
    EXPECT_EQ(count(QStringLiteral("Day > #3/15/2006# and Day < #3/15/2006 13:00#")), 1);
}

} // namespace

} // namespace stored_data_rules_test
