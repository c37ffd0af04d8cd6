/*
 * Turns one statement of the system's SQL into a ParsedStatement: SQLite text, or the names,
 * columns and indexes for the caller to act on. translateSql() answers from a cache per thread or
 * runs a Translator, whose parse() picks a branch by the first words. The branches share the token
 * list and rewrite ranges of it with expr(), which asks piece() for the text of a token. A SELECT
 * is kept in parts, from which SelectQuery builds the full query, the list of its row numbers or
 * the query of one row. Nothing is run here, and refused text ends in raise().
 */
#include "platform/engine/SqlTranslator.h"

#include "platform/engine/CollationMarks.h"
#include "platform/engine/ColumnComparisons.h"
#include "platform/engine/DbError.h"
#include "platform/engine/SqlTokenizer.h"

#include <QHash>

#include <functional>

namespace cc::engine {

using sql::Token;
using sql::TokenKind;

namespace {

// SQLite's built-in name for a row's number in its table.
const QString kRowId = QStringLiteral("_rowid_");

QString quoteString(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

// Functions whose names the engine below reserves for its own syntax.
const QHash<QString, QString> &renamedFunctions()
{
    // The keys are in capitals because piece() looks a name up in capitals. The connection has to
    // provide the functions on the right, which SQLite does not have itself.
    static const QHash<QString, QString> names = {
        {QStringLiteral("LEFT"), QStringLiteral("cc_left")},
        {QStringLiteral("RIGHT"), QStringLiteral("cc_right")},
        {QStringLiteral("ISNULL"), QStringLiteral("cc_isnull")},
    };
    return names;
}

bool isAggregate(const Token &t)
{
    static const char *const names[] = {"COUNT", "SUM", "AVG", "MIN", "MAX", "FIRST", "LAST",
                                        "STDEV", "STDEVP", "VAR", "VARP"};
    for (const char *name : names) {
        if (t.isWord(name))
            return true;
    }
    return false;
}

class Translator
{
public:
    // Semicolons at the end are dropped; one left outside brackets means more text follows.
    // "SELECT 1;;" passes, "SELECT 1; SELECT 2" is refused.
    explicit Translator(const QString &text) : text_(text), t_(sql::tokenize(text))
    {
        while (!t_.isEmpty() && t_.last().isSymbol(";"))
            t_.removeLast();
        const int semicolon = findTop(0, end(), [](const Token &t) { return t.isSymbol(";"); });
        if (semicolon >= 0)
            raise(err::CharactersAfterEnd);
        for (const Token &t : t_) {
            if (t.kind == TokenKind::Param)
                ++params_;
        }
        // Runs after the semicolons are gone, because the flags are looked up by token index; t_
        // must not change from here on.
        fromColumn_ = sql::comparedWithColumns(t_);
    }

    ParsedStatement parse()
    {
        ParsedStatement p;
        p.parameterCount = params_;
        if (t_.isEmpty())
            raise(err::InvalidSql);
        if (word(0, "SELECT")) {
            p.select = parseSelect(0, end(), &p);
            // parseSelect() has set the table only if it met an INTO, so the kind can be chosen
            // only after it.
            p.kind = p.table.isEmpty() ? StatementKind::Select : StatementKind::SelectInto;
            p.sql = p.select.sql();
        } else if (word(0, "INSERT")) {
            parseInsert(p);
        } else if (word(0, "UPDATE")) {
            p.kind = StatementKind::Update;
            p.table = nameAt(1);
            p.sql = QStringLiteral("UPDATE ") + quoteName(p.table) + u' ' + expr(2, end());
        } else if (word(0, "DELETE")) {
            parseDelete(p);
        } else if (word(0, "CREATE") && word(1, "TABLE")) {
            parseCreateTable(p);
        } else if (word(0, "CREATE")) {
            // Other CREATE statements end here too, and are refused there when INDEX does not
            // follow.
            parseCreateIndex(p);
        } else if (word(0, "DROP") && word(1, "TABLE")) {
            p.kind = StatementKind::DropTable;
            p.table = nameAt(2);
            expectEnd(3);
            p.sql = QStringLiteral("DROP TABLE ") + quoteName(p.table);
        } else if (word(0, "DROP") && word(1, "INDEX")) {
            // Leaves the SQL text empty: an index is stored under a name made from its table's, so
            // the caller gets both names instead.
            p.kind = StatementKind::DropIndex;
            p.indexName = nameAt(2);
            if (!word(3, "ON"))
                syntaxError();
            p.table = nameAt(4);
            expectEnd(5);
        } else if (word(0, "ALTER") && word(1, "TABLE")) {
            parseAlterTable(p);
        } else {
            raise(err::InvalidSql);
        }
        return p;
    }

private:
    [[noreturn]] void syntaxError() const { raise(err::SyntaxError, text_); }

    int end() const { return int(t_.size()); }
    // False past the last token, so the parsing methods can look ahead without checking the length
    // first.
    bool word(int i, const char *w) const { return i < end() && t_[i].isWord(w); }
    bool symbol(int i, const char *s) const { return i < end() && t_[i].isSymbol(s); }
    void expectEnd(int i) const
    {
        if (i < end())
            syntaxError();
    }

    // The raw text of the name at `i` (a table, column or index name).
    QString nameAt(int i) const
    {
        // Plain words and bracketed names pass, keywords included; a quoted string does not.
        if (i >= end() || !t_[i].isName())
            syntaxError();
        return t_[i].text;
    }

    // First index in [from, to) at bracket depth 0 whose token passes `test`.
    int findTop(int from, int to, const std::function<bool(const Token &)> &test) const
    {
        // Depth is counted from `from`, and a token is tested before it changes the depth. In
        // "SELECT (SELECT a FROM t) FROM u" a search for FROM skips the inner one and finds the
        // second.
        int depth = 0;
        for (int i = from; i < to; ++i) {
            const Token &t = t_[i];
            if (depth == 0 && test(t))
                return i;
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
        }
        return -1;
    }

    int findTopWord(int from, int to, std::initializer_list<const char *> words) const
    {
        return findTop(from, to, [&](const Token &t) {
            for (const char *w : words) {
                if (t.isWord(w))
                    return true;
            }
            return false;
        });
    }

    // Index of the ")" closing the "(" at `open`.
    int closing(int open) const
    {
        // `open` must be the index of a "(". A bracket that is never closed is a syntax error, so
        // callers get a valid index.
        int depth = 0;
        for (int i = open; i < end(); ++i) {
            if (t_[i].isSymbol("("))
                ++depth;
            else if (t_[i].isSymbol(")") && --depth == 0)
                return i;
        }
        syntaxError();
    }

    // The collation a literal or parameter is marked with: JET, or, where the
    // comparison may take its column's own, the mark that says so.
    QString collationMark(int i, bool collate) const
    {
        // Callers turn marks off for FROM clauses and column lists.
        if (!collate)
            return {};
        if (fromColumn_[i])
            return QStringLiteral(" ") + QLatin1String(kColumnCollationMark);
        return QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
    }

    QString piece(int i, bool collate) const
    {
        const Token &t = t_[i];
        switch (t.kind) {
        case TokenKind::Word: {
            // True is -1 in the system's SQL but 1 in SQLite. Only the bare word is replaced;
            // [TRUE] remains a name.
            if (t.isWord("TRUE"))
                return QStringLiteral("-1");
            if (t.isWord("FALSE"))
                return QStringLiteral("0");
            if (t.isWord("MOD"))
                return QStringLiteral("%");
            const QString upper = t.text.toUpper();
            // The bracket tells a call from a keyword: LEFT(a, 2) becomes cc_left(a, 2), while
            // LEFT JOIN stays as it is.
            if (symbol(i + 1, "(") && renamedFunctions().contains(upper))
                return renamedFunctions().value(upper);
            // SQLite would not read a bare 2006ServerLog as a name, so it is quoted.
            if (t.text[0].isDigit())
                return quoteName(t.text);
            return t.text;
        }
        case TokenKind::Name:
            return quoteName(t.text);
        case TokenKind::String:
            return quoteString(t.text) + collationMark(i, collate);
        case TokenKind::Param:
            // Written with its number, so a condition keeps its parameters when it is moved or
            // used without the rest of the statement.
            return u'?' + t.text + collationMark(i, collate);
        case TokenKind::Number:
        case TokenKind::Date:
            return t.text;
        case TokenKind::Symbol:
            if (t.text == u'&')
                return QStringLiteral("||");
            // SQLite divides whole numbers without a fraction: 5 / 2 gives 2, but 5 * 1.0 / 2
            // gives 2.5. Both operators rank alike and work from left to right, so the factor
            // touches only the left operand.
            if (t.text == u'/')
                return QStringLiteral("* 1.0 /");
            if (t.text == QLatin1String("=="))
                return QStringLiteral("=");
            return t.text;
        }
        return t.text;
    }

    // The translated text of tokens [from, to).
    QString expr(int from, int to, bool collate = true) const
    {
        QString out;
        for (int i = from; i < to; ++i) {
            // No blanks around a point, so a qualified name such as Orders.Id stays in one piece.
            const bool joined = t_[i].isSymbol(".") || (i > from && t_[i - 1].isSymbol("."));
            if (!out.isEmpty() && !joined)
                out += u' ';
            out += piece(i, collate);
        }
        return out;
    }

    // `from` is the index of SELECT itself. `into` receives the target of an INTO; when it is
    // null, as for the SELECT of an INSERT, an INTO is refused.
    SelectQuery parseSelect(int from, int to, ParsedStatement *into)
    {
        SelectQuery q;
        int i = from + 1;
        // Takes these words in whatever order they come; ALL and DISTINCTROW leave no trace in the
        // result.
        for (;; ++i) {
            if (word(i, "DISTINCT"))
                q.distinct = QStringLiteral("DISTINCT ");
            else if (!word(i, "ALL") && !word(i, "DISTINCTROW"))
                break;
        }
        if (word(i, "TOP")) {
            // Only a plain number can follow TOP. It moves to the end of the query, TOP 5 becoming
            // LIMIT 5, and a percentage is refused.
            if (i + 1 >= to || t_[i + 1].kind != TokenKind::Number)
                syntaxError();
            q.limit = QStringLiteral(" LIMIT ") + t_[i + 1].text;
            i += 2;
            if (word(i, "PERCENT"))
                syntaxError();
        }
        const int listEnd = [&] {
            // Without INTO or FROM the list runs to the end, as in SELECT 1.
            const int at = findTopWord(i, to, {"INTO", "FROM"});
            return at < 0 ? to : at;
        }();
        if (listEnd == i)
            syntaxError();
        q.list = expr(i, listEnd);
        // True for a lone star only; Orders.* is three tokens and does not count.
        q.listIsStar = listEnd == i + 1 && t_[i].isSymbol("*");
        bool aggregate = false;
        // The bracket is required, so a column that is merely named First or Count does not make
        // the query an aggregate.
        for (int k = i; k < listEnd; ++k)
            aggregate = aggregate || (isAggregate(t_[k]) && symbol(k + 1, "("));

        int at = listEnd;
        if (word(at, "INTO")) {
            if (!into)
                syntaxError();
            into->table = nameAt(at + 1);
            at += 2;
            // INTO may name another file, as in INTO Copy IN 'file', and the file must be a quoted
            // string.
            if (word(at, "IN")) {
                if (at + 1 >= to || t_[at + 1].kind != TokenKind::String)
                    syntaxError();
                into->intoFile = t_[at + 1].text;
                at += 2;
            }
            if (!word(at, "FROM"))
                syntaxError();
        }
        int tailStart = at;
        if (word(at, "FROM")) {
            const int fromEnd = [&] {
                const int e = findTopWord(at + 1, to, {"WHERE", "GROUP", "HAVING", "ORDER", "UNION"});
                return e < 0 ? to : e;
            }();
            if (fromEnd == at + 1)
                syntaxError();
            q.from = expr(at + 1, fromEnd, false);
            // Set only when the whole clause is one name. "FROM Orders" gives Orders, while an
            // alias, a join or a subquery leaves it empty, and the query is then not simple.
            if (fromEnd == at + 2 && t_[at + 1].isName())
                q.table = t_[at + 1].text;
            tailStart = fromEnd;
        }
        // Holds everything after the FROM clause, the WHERE included. The condition is stored once
        // more by itself below, because rowCondition() needs it without grouping or sorting.
        q.tail = expr(tailStart, to);
        const int whereAt = findTopWord(tailStart, to, {"WHERE"});
        if (whereAt >= 0) {
            const int whereEnd = findTopWord(whereAt + 1, to, {"GROUP", "HAVING", "ORDER", "UNION"});
            q.where = expr(whereAt + 1, whereEnd < 0 ? to : whereEnd);
        }
        q.sorted = findTopWord(tailStart, to, {"ORDER"}) >= 0;
        const bool grouped = findTopWord(tailStart, to, {"GROUP", "HAVING", "UNION"}) >= 0;
        // Only such a query gives rows that each come from one row of one table, which is what
        // ordering and finding them by row number relies on.
        q.simple = !q.table.isEmpty() && q.distinct.isEmpty() && !grouped && !aggregate;
        return q;
    }

    void parseInsert(ParsedStatement &p)
    {
        if (!word(1, "INTO"))
            syntaxError();
        p.table = nameAt(2);
        int i = 3;
        QString columns;
        if (symbol(i, "(")) {
            const int close = closing(i);
            columns = QStringLiteral(" (") + expr(i + 1, close, false) + u')';
            i = close + 1;
        }
        if (word(i, "SELECT")) {
            p.select = parseSelect(i, end(), nullptr);
            // Without a column list no SQL text is made and the caller works from the table and
            // the parsed SELECT. With one the statement becomes an ordinary insert.
            if (columns.isEmpty()) {
                p.kind = StatementKind::InsertSelect;
                return;
            }
            p.kind = StatementKind::Insert;
            p.sql = QStringLiteral("INSERT INTO ") + quoteName(p.table) + columns + u' ' + p.select.sql();
            return;
        }
        if (!word(i, "VALUES"))
            syntaxError();
        p.kind = StatementKind::Insert;
        p.sql = QStringLiteral("INSERT INTO ") + quoteName(p.table) + columns + u' ' + expr(i, end());
    }

    void parseDelete(ParsedStatement &p)
    {
        // What stands between DELETE and FROM is dropped, so DELETE * FROM t and DELETE FROM t
        // give the same text.
        const int from = findTopWord(1, end(), {"FROM"});
        if (from < 0)
            syntaxError();
        p.kind = StatementKind::Delete;
        p.table = nameAt(from + 1);
        p.sql = QStringLiteral("DELETE FROM ") + quoteName(p.table);
        if (from + 2 < end())
            p.sql += u' ' + expr(from + 2, end());
    }

    // name type[(size)] [NOT NULL] [[CONSTRAINT name] PRIMARY KEY | UNIQUE]
    void parseColumn(int from, int to, ParsedStatement &p)
    {
        ColumnDecl column;
        column.name = nameAt(from);
        if (from + 1 >= to || t_[from + 1].kind != TokenKind::Word)
            raise(err::FieldDefinitionSyntax);
        const QString type = t_[from + 1].text;
        int i = from + 2;
        // Stays -1 when no size is written, which columnFromJetType() can tell from a given one.
        int size = -1;
        if (symbol(i, "(")) {
            if (i + 2 >= to || t_[i + 1].kind != TokenKind::Number)
                raise(err::FieldDefinitionSyntax);
            size = t_[i + 1].text.toInt();
            // Continues after the closing bracket: of a size written (10, 2) the 10 is kept and
            // the rest skipped.
            i = closing(i) + 1;
        }
        if (!columnFromJetType(type, size, column))
            raise(err::FieldDefinitionSyntax);
        QString constraint;
        while (i < to) {
            if (word(i, "NOT") && word(i + 1, "NULL")) {
                column.notNull = true;
                i += 2;
            } else if (word(i, "NULL")) {
                ++i;
            } else if (word(i, "CONSTRAINT")) {
                // Remembered for the PRIMARY KEY or UNIQUE that follows, whose index takes this
                // name.
                constraint = nameAt(i + 1);
                i += 2;
            } else if (word(i, "PRIMARY") && word(i + 1, "KEY")) {
                // Key and unique columns are not marked on the column but become indexes of one
                // ascending column. Without a constraint name they are called PrimaryKey and, for
                // UNIQUE, like the column.
                p.indexes.append({constraint.isEmpty() ? QStringLiteral("PrimaryKey") : constraint,
                                  {column.name}, {false}, true, true});
                i += 2;
            } else if (word(i, "UNIQUE")) {
                p.indexes.append({constraint.isEmpty() ? column.name : constraint,
                                  {column.name}, {false}, true, false});
                ++i;
            } else if (word(i, "WITH") && (word(i + 1, "COMPRESSION") || word(i + 1, "COMP"))) {
                i += 2;
            } else {
                raise(err::FieldDefinitionSyntax);
            }
        }
        // Compares with the columns of this statement only; those an altered table already has are
        // not known here.
        for (const ColumnDecl &other : p.columns) {
            if (other.name.compare(column.name, Qt::CaseInsensitive) == 0)
                raise(err::FieldDefinedTwice);
        }
        p.columns.append(column);
    }

    // CONSTRAINT name (PRIMARY KEY | UNIQUE) (columns)
    void parseTableConstraint(int from, int to, ParsedStatement &p)
    {
        IndexSpec index;
        index.name = nameAt(from + 1);
        int i = from + 2;
        if (word(i, "PRIMARY") && word(i + 1, "KEY")) {
            // A primary key is always unique as well, so callers need to test only one flag for
            // uniqueness.
            index.primary = index.unique = true;
            i += 2;
        } else if (word(i, "UNIQUE")) {
            index.unique = true;
            ++i;
        } else {
            raise(err::FieldDefinitionSyntax);
        }
        // The bracket must close on the last token of the definition, so nothing can follow the
        // column list.
        if (!symbol(i, "(") || closing(i) != to - 1)
            raise(err::FieldDefinitionSyntax);
        parseIndexColumns(i, index);
        p.indexes.append(index);
    }

    // Splits the definitions between [from, to) at top-level commas.
    void parseDefinitions(int from, int to, ParsedStatement &p, bool allowConstraints)
    {
        int start = from;
        while (start < to) {
            // Commas inside brackets are not at the top level: "a DECIMAL(10, 2), b TEXT" is split
            // into two definitions, not three.
            int comma = findTop(start, to, [](const Token &t) { return t.isSymbol(","); });
            if (comma < 0)
                comma = to;
            int first = start;
            // Skips the optional word of ALTER TABLE t ADD COLUMN.
            if (word(first, "COLUMN"))
                ++first;
            if (word(first, "CONSTRAINT") && allowConstraints)
                parseTableConstraint(first, comma, p);
            else
                parseColumn(first, comma, p);
            start = comma + 1;
        }
    }

    void parseCreateTable(ParsedStatement &p)
    {
        // Leaves the SQL text empty; the caller makes the table from the collected columns and
        // indexes.
        p.kind = StatementKind::CreateTable;
        p.table = nameAt(2);
        if (!symbol(3, "("))
            syntaxError();
        const int close = closing(3);
        // The bracket of the definitions must be the end of the statement.
        expectEnd(close + 1);
        parseDefinitions(4, close, p, true);
        if (p.columns.isEmpty())
            raise(err::NoFieldDefined);
    }

    // Fills two lists in step, so that descending[k] belongs to columns[k]. For (a, b DESC) they
    // are a, b and false, true. `open` is the index of the "(", and an empty list is refused.
    void parseIndexColumns(int open, IndexSpec &index)
    {
        const int close = closing(open);
        int i = open + 1;
        while (i < close) {
            index.columns.append(nameAt(i));
            ++i;
            bool descending = false;
            if (word(i, "DESC")) {
                descending = true;
                ++i;
            } else if (word(i, "ASC")) {
                ++i;
            }
            index.descending.append(descending);
            if (symbol(i, ","))
                ++i;
            else if (i != close)
                syntaxError();
        }
        if (index.columns.isEmpty())
            syntaxError();
    }

    // CREATE [UNIQUE] INDEX name ON table (columns) [WITH PRIMARY | DISALLOW NULL | IGNORE NULL]
    void parseCreateIndex(ParsedStatement &p)
    {
        IndexSpec index;
        int i = 1;
        if (word(i, "UNIQUE")) {
            index.unique = true;
            ++i;
        }
        if (!word(i, "INDEX"))
            raise(err::InvalidSql);
        index.name = nameAt(i + 1);
        if (!word(i + 2, "ON"))
            syntaxError();
        p.table = nameAt(i + 3);
        i += 4;
        if (!symbol(i, "("))
            syntaxError();
        parseIndexColumns(i, index);
        // parseIndexColumns() does not report where it stopped, so the closing bracket is looked
        // up again.
        i = closing(i) + 1;
        if (word(i, "WITH")) {
            ++i;
            while (i < end()) {
                if (word(i, "PRIMARY")) {
                    // WITH PRIMARY makes the index unique even when UNIQUE was not written.
                    index.primary = index.unique = true;
                    ++i;
                } else if ((word(i, "DISALLOW") || word(i, "IGNORE")) && word(i + 1, "NULL")) {
                    i += 2;
                } else {
                    syntaxError();
                }
            }
        }
        expectEnd(i);
        p.kind = StatementKind::CreateIndex;
        p.indexes.append(index);
    }

    void parseAlterTable(ParsedStatement &p)
    {
        p.table = nameAt(2);
        if (!word(3, "ADD"))
            syntaxError();
        if (word(4, "CONSTRAINT"))
            syntaxError();
        p.kind = StatementKind::AddColumns;
        parseDefinitions(4, end(), p, false);
        // A PRIMARY KEY or UNIQUE on an added column would have been collected as an index; this
        // statement adds columns only, so it is refused.
        if (!p.indexes.isEmpty())
            syntaxError();
    }

    QString text_;
    QList<Token> t_;
    QList<bool> fromColumn_; // per token: see comparedWithColumns()
    int params_ = 0;
};

} // namespace

namespace {

// The insertion order of a simple query's rows, as its whole order or, after
// its own ORDER BY (the tail's last clause), among rows whose sort keys are
// equal: the engine below gives such rows in the order of the index it reads
// them by, which another index would change.
QString insertionOrder(bool sorted)
{
    return (sorted ? QStringLiteral(", ") : QStringLiteral(" ORDER BY ")) + kRowId;
}

} // namespace

// The order of the parts matters, since SQLite takes LIMIT only after ORDER BY. "SELECT TOP 5 a
// FROM t WHERE b = 1" becomes "SELECT a FROM t WHERE b = 1 ORDER BY _rowid_ LIMIT 5".
QString SelectQuery::sql() const
{
    QString s = QStringLiteral("SELECT ") + distinct + list;
    if (!from.isEmpty())
        s += QStringLiteral(" FROM ") + from;
    if (!tail.isEmpty())
        s += u' ' + tail;
    if (simple)
        s += insertionOrder(sorted);
    return s + limit;
}

// Gives the row numbers of the result in the order sql() gives its rows, each of which rowSql()
// can then fetch. Meant for simple queries: it adds the row order without asking and leaves
// DISTINCT out.
QString SelectQuery::keysetSql() const
{
    QString s = QStringLiteral("SELECT ") + kRowId + QStringLiteral(" FROM ") + from;
    if (!tail.isEmpty())
        s += u' ' + tail;
    s += insertionOrder(sorted);
    return s + limit;
}

// `rowIdParam` is the number of the parameter that carries the row number, and must differ from
// those the condition uses itself. With `selectedOnly` the row is found only while it still meets
// the WHERE.
QString SelectQuery::rowCondition(int rowIdParam, bool selectedOnly) const
{
    const QString byRowId = QStringLiteral("%1 = ?%2").arg(kRowId).arg(rowIdParam);
    if (!selectedOnly || where.isEmpty())
        return byRowId;
    // The brackets keep an OR inside the condition: _rowid_ = ?3 AND (a = 1 OR b = 2). Without
    // them b = 2 would let other rows in.
    return byRowId + QStringLiteral(" AND (") + where + u')';
}

QString SelectQuery::rowSql(int rowIdParam, bool selectedOnly) const
{
    // The three texts are put in by one call, so a "%1" inside the query's own text is not taken
    // for a placeholder.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(list, from, rowCondition(rowIdParam, selectedOnly));
}

ParsedStatement translateSql(const QString &sql)
{
    // The same texts come back with every request: each is translated once per
    // thread. A text that does not translate is not kept (its error comes again).
    constexpr qsizetype kKeptTexts = 1024;
    // One cache per thread needs no lock. The key is the exact text, so a different blank or
    // letter case is a separate entry.
    thread_local QHash<QString, ParsedStatement> translated;
    const auto found = translated.constFind(sql);
    if (found != translated.constEnd())
        return *found;
    ParsedStatement statement = Translator(sql).parse();
    // A full cache is emptied whole rather than entry by entry, which bounds its size without
    // tracking use.
    if (translated.size() >= kKeptTexts)
        translated.clear();
    translated.insert(sql, statement);
    return statement;
}

// Tells a statement from a plain name by its first word or an opening bracket, without parsing it.
bool looksLikeSql(const QString &source)
{
    const QString s = source.trimmed();
    if (s.startsWith(u'('))
        return true;
    for (const char *word : {"SELECT", "TRANSFORM", "PARAMETERS", "INSERT", "UPDATE", "DELETE",
                             "CREATE", "DROP", "ALTER"}) {
        const auto n = qsizetype(qstrlen(word));
        // The word must be followed by a character that cannot continue a name: "SELECT a" passes,
        // while "Selections", "Update_Log" and a bare "SELECT" do not.
        if (s.size() > n && s.startsWith(QLatin1String(word), Qt::CaseInsensitive)
            && !(s[n].isLetterOrNumber() || s[n] == u'_'))
            return true;
    }
    return false;
}

} // namespace cc::engine
