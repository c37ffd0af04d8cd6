#include "platform/engine/ColumnComparisons.h"

#include <QSet>
#include <QString>

#include <initializer_list>

namespace cc::engine::sql {

namespace {

bool isOneOf(const Token &t, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (t.isWord(w))
            return true;
    }
    return false;
}

bool isComparison(const Token &t)
{
    for (const char *op : {"=", "==", "<>", "!=", "<", ">", "<=", ">="}) {
        if (t.isSymbol(op))
            return true;
    }
    return false;
}

// Words that are values, operators or clauses, never a column.
bool isReserved(const Token &t)
{
    return isOneOf(t, {"NULL", "TRUE", "FALSE", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
                       "AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "MOD", "COLLATE", "ESCAPE",
                       "CASE", "WHEN", "THEN", "ELSE", "END", "EXISTS", "SELECT", "DISTINCT", "ALL",
                       "FROM", "WHERE", "ON", "HAVING", "SET", "AS", "BY"});
}

// A token an expression of literals and parameters may hold besides brackets.
bool isValuePart(const Token &t)
{
    switch (t.kind) {
    case TokenKind::Param:
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Date:
        return true;
    case TokenKind::Symbol:
        for (const char *op : {"+", "-", "*", "/", "%", "&", "||"}) {
            if (t.isSymbol(op))
                return true;
        }
        return false;
    case TokenKind::Word:
        return t.isWord("MOD");
    case TokenKind::Name:
        return false;
    }
    return false;
}

QString folded(const QString &name)
{
    return name.toUpper();
}

class Comparisons
{
public:
    explicit Comparisons(const QList<Token> &tokens)
        : t_(tokens), n_(int(tokens.size())), flags_(tokens.size(), false)
    {
    }

    QList<bool> find()
    {
        if (readsSubQuery())
            return flags_;
        collectAliases();
        for (int k = 0; k < n_; ++k) {
            if (isComparison(t_[k]))
                comparison(k);
            else if (t_[k].isWord("BETWEEN"))
                between(k);
        }
        return flags_;
    }

private:
    bool symbol(int i, const char *s) const { return i >= 0 && i < n_ && t_[i].isSymbol(s); }
    bool word(int i, const char *w) const { return i >= 0 && i < n_ && t_[i].isWord(w); }

    // "(SELECT" where a table may stand: the statement reads a sub-query's
    // columns, which may be expressions under any name.
    bool readsSubQuery() const
    {
        for (int i = 0; i + 1 < n_; ++i) {
            if (symbol(i, "(") && word(i + 1, "SELECT")
                && (i == 0 || word(i - 1, "FROM") || word(i - 1, "JOIN") || symbol(i - 1, ",")
                    || symbol(i - 1, "(")))
                return true;
        }
        return false;
    }

    // Names given with AS, and the last name of a select-list item of more
    // than one token (an alias without AS, or a column in an expression: kept
    // out either way).
    void collectAliases()
    {
        for (int i = 0; i + 1 < n_; ++i) {
            if (word(i, "AS") && t_[i + 1].isName())
                aliases_.insert(folded(t_[i + 1].text));
        }
        for (int s = 0; s < n_; ++s) {
            if (!word(s, "SELECT"))
                continue;
            int i = s + 1;
            while (word(i, "DISTINCT") || word(i, "ALL") || word(i, "DISTINCTROW"))
                ++i;
            if (word(i, "TOP"))
                i += word(i + 2, "PERCENT") ? 3 : 2;
            int itemStart = i;
            int depth = 0;
            for (; i < n_; ++i) {
                if (symbol(i, "(")) {
                    ++depth;
                } else if (symbol(i, ")")) {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (depth == 0 && isOneOf(t_[i], {"FROM", "INTO", "WHERE", "GROUP", "ORDER", "HAVING", "UNION"})) {
                    break;
                } else if (depth == 0 && symbol(i, ",")) {
                    itemAlias(itemStart, i - 1);
                    itemStart = i + 1;
                }
            }
            itemAlias(itemStart, i - 1);
        }
    }

    void itemAlias(int first, int last)
    {
        if (last > first && t_[last].isName() && !symbol(last - 1, ".") && !isReserved(t_[last]))
            aliases_.insert(folded(t_[last].text));
    }

    bool isColumnName(int i) const
    {
        if (i < 0 || i >= n_ || aliases_.contains(folded(t_[i].text)))
            return false;
        return t_[i].kind == TokenKind::Name || (t_[i].kind == TokenKind::Word && !isReserved(t_[i]));
    }

    // The first token of the plain column reference (Name or Table.Name) that
    // ends at `last`, or -1.
    int columnEndingAt(int last) const
    {
        if (!isColumnName(last))
            return -1;
        if (!symbol(last - 1, "."))
            return last;
        if (last >= 2 && t_[last - 2].isName() && !symbol(last - 3, "."))
            return last - 2;
        return -1;
    }

    // The last token of the plain column reference that starts at `first`, or -1.
    int columnStartingAt(int first) const
    {
        if (first >= n_ || !t_[first].isName())
            return -1;
        if (symbol(first + 1, "."))
            return isColumnName(first + 2) && !symbol(first + 3, ".") ? first + 2 : -1;
        return isColumnName(first) ? first : -1;
    }

    // The far end of the expression of literals and parameters that begins at
    // `from` and runs in the direction `step` (1: rightwards, -1: leftwards),
    // or -1 when none begins there. A bracket it did not open ends it (going
    // leftwards, one that opens a function's arguments: the name before it is
    // then no boundary).
    int valueFrom(int from, int step) const
    {
        const char *open = step > 0 ? "(" : ")";
        const char *close = step > 0 ? ")" : "(";
        int depth = 0;
        int i = from;
        for (; i >= 0 && i < n_; i += step) {
            if (symbol(i, open)) {
                ++depth;
            } else if (symbol(i, close)) {
                if (depth == 0)
                    break;
                --depth;
            } else if (!isValuePart(t_[i])) {
                break;
            }
        }
        return depth == 0 && i != from ? i - step : -1;
    }

    // True when the AND at `k` closes "x BETWEEN a AND b" rather than joining
    // two conditions.
    bool closesBetween(int k) const
    {
        int depth = 0;
        for (int i = k - 1; i >= 0; --i) {
            if (symbol(i, ")")) {
                ++depth;
            } else if (symbol(i, "(")) {
                if (depth == 0)
                    return false;
                --depth;
            } else if (depth == 0) {
                if (word(i, "BETWEEN"))
                    return true;
                if (symbol(i, ",") || isOneOf(t_[i], {"AND", "OR", "WHERE", "ON", "HAVING", "WHEN", "THEN", "ELSE", "SET", "SELECT"}))
                    return false;
            }
        }
        return false;
    }

    // Whether an operand starting at `first` is a whole side of a comparison on
    // its left: nothing that binds tighter than the comparison stands before it.
    bool opensOperand(int first) const
    {
        if (first == 0)
            return true;
        const int p = first - 1;
        if (symbol(p, "(") || symbol(p, ","))
            return true;
        if (word(p, "AND"))
            return !closesBetween(p);
        return isOneOf(t_[p], {"OR", "NOT", "WHERE", "ON", "HAVING", "WHEN", "THEN", "ELSE", "SET", "SELECT"});
    }

    // The same on the right of an operand ending at `last`.
    bool closesOperand(int last) const
    {
        const int n = last + 1;
        if (n >= n_ || symbol(n, ")") || symbol(n, ","))
            return true;
        return isOneOf(t_[n], {"AND", "OR", "ORDER", "GROUP", "HAVING", "UNION", "THEN", "ELSE", "END",
                               "WHEN", "WHERE", "FROM", "AS", "INTO"});
    }

    void mark(int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            if (t_[i].kind == TokenKind::Param || t_[i].kind == TokenKind::String)
                flags_[i] = true;
        }
    }

    // The comparison operator at `k`, a column on one side, values on the other.
    void comparison(int k)
    {
        const int columnFirst = columnEndingAt(k - 1);
        if (columnFirst >= 0 && opensOperand(columnFirst)) {
            const int valueLast = valueFrom(k + 1, 1);
            if (valueLast >= 0 && closesOperand(valueLast))
                mark(k + 1, valueLast);
        }
        const int columnLast = columnStartingAt(k + 1);
        if (columnLast >= 0 && closesOperand(columnLast)) {
            const int valueFirst = valueFrom(k - 1, -1);
            if (valueFirst >= 0 && opensOperand(valueFirst))
                mark(valueFirst, k - 1);
        }
    }

    // column [NOT] BETWEEN low AND high, at the BETWEEN `k`.
    void between(int k)
    {
        const int columnFirst = columnEndingAt(word(k - 1, "NOT") ? k - 2 : k - 1);
        if (columnFirst < 0 || !opensOperand(columnFirst))
            return;
        const int lowLast = valueFrom(k + 1, 1);
        if (lowLast < 0 || !word(lowLast + 1, "AND"))
            return;
        const int highLast = valueFrom(lowLast + 2, 1);
        if (highLast < 0 || !closesOperand(highLast))
            return;
        mark(k + 1, lowLast);
        mark(lowLast + 2, highLast);
    }

    const QList<Token> &t_;
    const int n_;
    QList<bool> flags_;
    QSet<QString> aliases_;
};

} // namespace

QList<bool> comparedWithColumns(const QList<Token> &tokens)
{
    return Comparisons(tokens).find();
}

} // namespace cc::engine::sql
