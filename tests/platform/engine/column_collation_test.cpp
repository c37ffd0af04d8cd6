// A literal or parameter compared with a plain column takes the column's own
// collation (JET on text, the binary order on numbers), so a number column's
// index serves the comparison; every statement still selects the rows it
// selected with JET on each literal and parameter.
#include "support/DbTestSupport.h"

#include "platform/engine/CollationMarks.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/Statement.h"

#include <sqlite3.h>

namespace cc::engine::test {
namespace column_collation_test {

namespace {

const QLatin1String kMark(kColumnCollationMark);

class ColumnCollation : public DbTest
{
protected:
    void SetUp() override
    {
        database_ = create();
        Database *db = database_.get();
        db->execute(QStringLiteral("CREATE TABLE Calls (Code Text(12), Periode Long, Theme Double, "
                                   "Note Memo, Stamp Date)"));
        db->execute(QStringLiteral("CREATE INDEX ByCode ON Calls (Code)"));
        db->execute(QStringLiteral("CREATE INDEX ByPeriode ON Calls (Periode)"));
        db->execute(QStringLiteral("CREATE INDEX ByTheme ON Calls (Theme)"));
        const QString call = QStringLiteral("INSERT INTO Calls (Code, Periode, Theme, Note, Stamp) VALUES (?, ?, ?, ?, ?)");
        const QVariant null;
        db->execute(call, {QStringLiteral("ABC  "), 1, 1.5, QStringLiteral("Memo X "), 38791});
        db->execute(call, {QStringLiteral("abc"), 2, 2.5, QStringLiteral("memo x"), 38792});
        db->execute(call, {QStringLiteral("Abd"), 3, 2.5, null, 38793.5});
        db->execute(call, {QStringLiteral("b"), 10, null, QStringLiteral("MEMO Y"), null});
        db->execute(call, {QStringLiteral("5 "), null, 3.0, QStringLiteral("5"), 38791});
        db->execute(call, {null, 3, 1.5, QStringLiteral("x"), 38792});
        db->execute(QStringLiteral("CREATE TABLE Lines (Code Text(12), Periode Long)"));
        const std::pair<const char *, int> lines[] = {{"ABC", 1}, {"abd ", 3}, {"B", 10}, {"c", 2}};
        for (const auto &[code, periode] : lines)
            db->execute(QStringLiteral("INSERT INTO Lines (Code, Periode) VALUES (?, ?)"),
                        {QString::fromLatin1(code), periode});
        GroupCommit::commitNow();

        // A table and a view made by another tool: no JET on the text columns,
        // and a number column holding texts.
        sqlite3 *other = FileConnection::openRaw(path(QStringLiteral("test.db")),
                                                 KeyRing::rawKey(QStringLiteral("secret")));
        const int rc = sqlite3_exec(other,
                                    "CREATE TABLE Outside (Name TEXT, Number INTEGER);"
                                    "INSERT INTO Outside VALUES ('ABC', 5), ('abc ', 'x5'), ('b', 'X5');"
                                    "CREATE VIEW TrimmedCalls AS SELECT Trim(Code) AS Code, Periode FROM Calls;",
                                    nullptr, nullptr, nullptr);
        sqlite3_close_v2(other);
        ASSERT_EQ(rc, SQLITE_OK);
        db_ = FileConnection::find(path(QStringLiteral("test.db")))->db();
    }

    // Every row of `sql` (translated already) with `params`, one text per row.
    QStringList rows(const QString &sql, const QVariantList &params) const
    {
        Statement statement(db_, sql);
        statement.bindAll(params);
        QStringList found;
        while (statement.step()) {
            QStringList values;
            for (int i = 0; i < statement.columnCount(); ++i) {
                const QVariant v = statement.value(i);
                values << (v.isValid() ? QString::fromLatin1(v.typeName()) + u':' + v.toString() : QStringLiteral("null"));
            }
            found << values.join(u'|');
        }
        return found;
    }

    // The plan of `sql` (translated already), its lines joined.
    QString plan(const QString &sql) const
    {
        Statement statement(db_, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList lines;
        while (statement.step())
            lines << statement.value(3).toString();
        return lines.join(QStringLiteral("; "));
    }

    std::shared_ptr<Database> database_;
    sqlite3 *db_ = nullptr;
};

} // namespace

TEST(CollationMarkText, TheMarksStandForTheJetCollationOutsideQuotes)
{
    const ParsedStatement statement =
        translateSql(QStringLiteral("Select * from T Where Periode = ? And Name Like ? And Code = 'it''s'"));
    EXPECT_EQ(statement.sql, QStringLiteral("SELECT * FROM T Where Periode = ?1 /*COLLATE JET*/ And Name Like "
                                            "?2 COLLATE JET And Code = 'it''s' /*COLLATE JET*/ ORDER BY _rowid_"));
    EXPECT_EQ(withJetCollation(statement.sql),
              QStringLiteral("SELECT * FROM T Where Periode = ?1 COLLATE JET And Name Like ?2 COLLATE JET "
                             "And Code = 'it''s' COLLATE JET ORDER BY _rowid_"));
    const QString quoted = QStringLiteral("SELECT 'a /*COLLATE JET*/ b', \"x/*COLLATE JET*/\" FROM t");
    EXPECT_EQ(withJetCollation(quoted), quoted);
}

// Each statement selects the same rows as with JET on every literal and
// parameter. `marks`: the translation leaves a comparison to its column.
// `guarded`: the marks alone, unchecked, would select other rows (a column of
// another tool's table or view); the engine prepares the JET form instead.
TEST_F(ColumnCollation, EveryStatementSelectsTheRowsItSelectedWithJetOnEachValue)
{
    const QString abc = QStringLiteral("abc");
    const QVariant null;
    const struct
    {
        const char *where;
        QVariantList params;
        bool marks;
        bool guarded = false;
        const char *from = "Calls";
        const char *list = "*";
    } cases[] = {
        // A text column, on either side, every comparison.
        {"Code = ?", {abc}, true},
        {"? = Code", {QStringLiteral("ABC")}, true},
        {"Code = ?", {QStringLiteral("ABC   ")}, true},
        {"Code < ?", {QStringLiteral("ABD")}, true},
        {"Code > ?", {QStringLiteral("ABC")}, true},
        {"Code <= ?", {abc}, true},
        {"Code >= ?", {QStringLiteral("ABD ")}, true},
        {"Code <> ?", {abc}, true},
        {"? < Code", {QStringLiteral("ABC")}, true},
        {"Code Between ? And ?", {abc, QStringLiteral("ABD")}, true},
        {"Code Not Between ? And ?", {abc, QStringLiteral("ABD")}, true},
        {"Code = ? Or Periode = ?", {QStringLiteral("B"), 2}, true},
        {"Not Code = ?", {abc}, true},
        {"Code = 'ABC'", {}, true},
        {"Code = ?", {5}, true},
        {"Code = ?", {null}, true},
        {"Code In (?, ?)", {abc, QStringLiteral("B ")}, false},
        {"Code Like ?", {QStringLiteral("a*")}, false},
        {"Calls.Code = ?", {abc}, true},
        {"[Calls].[Code] = ?", {abc}, true},
        {"c.Code = ?", {abc}, true, false, "Calls AS c"},
        {"Note = ?", {QStringLiteral("MEMO x")}, true},
        {"Note > ?", {QStringLiteral("memo x  ")}, true},
        // Expressions on the column side keep JET on the value.
        {"Trim(Code) = ?", {abc}, false},
        {"UCase(Code) = ?", {abc}, false},
        {"Left(Code, 2) = ?", {QStringLiteral("aB")}, false},
        {"Code & Note = ?", {QStringLiteral("abcMEMO X")}, false},
        {"Periode + Theme = ?", {QStringLiteral("3.5")}, false},
        {"Periode = CLng(?)", {QStringLiteral("3")}, false},
        // Values in arithmetic and brackets on the value side.
        {"Periode = ? + 1", {1}, true},
        {"Periode = (?)", {QStringLiteral("10")}, true},
        {"Periode = -?", {-2}, true},
        {"Code = ? & '  '", {abc}, true},
        {"Theme Between 1 And Periode = ?", {1}, false},
        {"Periode Between 1 And 3 And Code = ?", {abc}, true},
        // Number columns: texts that read as numbers, whole and decimal numbers, nulls.
        {"Periode = ?", {QStringLiteral("3")}, true},
        {"Periode = ?", {QStringLiteral(" 3 ")}, true},
        {"Periode = ?", {3.0}, true},
        {"Periode > ?", {QStringLiteral("9")}, true},
        {"Periode < ?", {QStringLiteral("abc")}, true},
        {"Periode <> ?", {null}, true},
        {"Periode = '10'", {}, true},
        {"Theme = ?", {2.5}, true},
        {"Theme = ?", {QStringLiteral("2.50")}, true},
        {"Stamp = ?", {QDate(2006, 3, 16)}, true},
        {"Stamp >= ?", {38792.0}, true},
        // Aliases and sub-queries: the name may stand for an expression.
        {"Code2 = ?", {abc}, false, false, "Calls", "Trim(Code) AS Code2"},
        {"T = ?", {abc}, false, false, "(Select Trim(Code) As T From Calls)"},
        {"Code = ?", {abc}, false, false, "(Select Code From Calls)"},
        {"Code In (Select Code From Lines Where Periode = ?)", {3}, true},
        {"Exists (Select * From Lines Where Lines.Code = Calls.Code And Lines.Periode = ?)", {1}, true},
        // Joins.
        {"Calls.Code = Lines.Code And Lines.Code = ? Order by Calls.Periode", {abc}, true, false,
         "Calls, Lines", "Calls.Periode, Lines.Periode"},
        {"Lines.Periode = ? Order by Calls.Periode", {3}, true, false,
         "Calls Inner Join Lines On Calls.Code = Lines.Code", "Calls.Code, Lines.Code"},
        // Another tool's table and view: the JET form runs.
        {"Name = ?", {abc}, true, true, "Outside"},
        {"Number = ?", {QStringLiteral("x5")}, true, true, "Outside"},
        {"Code = ?", {abc}, true, true, "TrimmedCalls"},
        {"Code = ?", {abc}, true, false, "Calls, Outside"},
    };
    for (const auto &c : cases) {
        const QString source = QStringLiteral("Select %1 from %2 Where %3")
                                   .arg(QLatin1String(c.list), QLatin1String(c.from), QLatin1String(c.where));
        SCOPED_TRACE(source.toStdString());
        const QString sql = translateSql(source).sql;
        EXPECT_EQ(sql.contains(kMark), c.marks) << qPrintable(sql);
        const QStringList jet = rows(withJetCollation(sql), c.params);
        EXPECT_EQ(rows(sql, c.params), jet);
        const QStringList unchecked = rows(QString(sql).remove(kMark), c.params);
        EXPECT_EQ(unchecked != jet, c.guarded) << qPrintable(unchecked.join(u'\n'));
    }
}

TEST_F(ColumnCollation, NumberColumnsAreSearchedByTheirIndexesAndTextColumnsByTheirs)
{
    const struct
    {
        const char *source;
        const char *search;
    } cases[] = {
        {"Select * from Calls Where Periode = ?", "INDEX Calls$ByPeriode (Periode=?)"},
        {"Select * from Calls Where ? = Periode", "INDEX Calls$ByPeriode (Periode=?)"},
        {"Select * from Calls Where Periode Between ? And ?", "INDEX Calls$ByPeriode (Periode>? AND Periode<?)"},
        {"Select * from Calls Where Theme = ?", "INDEX Calls$ByTheme (Theme=?)"},
        {"Select * from [Calls] Where Note LIKE ? And Theme = ? Order by Code, Stamp", "INDEX Calls$ByTheme (Theme=?)"},
        {"Select * from Calls Where Code = ?", "INDEX Calls$ByCode (Code=?)"},
        {"Delete * from Calls Where Periode = ?", "INDEX Calls$ByPeriode (Periode=?)"},
        {"Update Calls Set Theme = ? Where Periode = ?", "INDEX Calls$ByPeriode (Periode=?)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const ParsedStatement statement = translateSql(QString::fromLatin1(c.source));
        QStringList texts{statement.sql};
        if (statement.kind == StatementKind::Select)
            texts << statement.select.keysetSql();
        for (const QString &sql : texts)
            EXPECT_TRUE(plan(sql).contains(QLatin1String(c.search))) << qPrintable(sql + u'\n' + plan(sql));
    }
    // With JET on the parameter, the number column's index was of no use.
    EXPECT_FALSE(plan(withJetCollation(translateSql(QStringLiteral("Select * from Calls Where Periode = ?")).sql))
                     .contains(QLatin1String("ByPeriode")));
}

} // namespace column_collation_test
} // namespace cc::engine::test
