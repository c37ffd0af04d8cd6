/*
 * Cuts an SQL text from left to right into tokens; the first character of a run decides how it is
 * read. The reading helpers take a start position and return the position after the run, where
 * tokenize() goes on. Quotes and brackets are taken off and date literals become day numbers, so
 * that a token's kind is what tells a string from a name or a keyword. Only an unclosed run or an
 * unreadable date is refused here; an unknown character becomes a symbol.
 */
#include "platform/engine/SqlTokenizer.h"

#include "platform/engine/DbError.h"
#include "platform/text/Numbers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace cc::engine::sql {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isAsciiDigit(QChar c)
{
    // Digits of other scripts count as letters of a word, not as the start of a number.
    return c >= u'0' && c <= u'9';
}

// Reads a quoted run starting at `pos` (the opening quote); doubled closing
// quotes stand for one. Returns the position after the closing quote.
qsizetype readQuoted(const QString &sql, qsizetype pos, QChar close, bool doubling, QString &text)
{
    for (qsizetype i = pos + 1; i < sql.size(); ++i) {
        // With doubling, 'it''s' reads as it's; without it the first closing character ends the
        // run.
        if (sql[i] != close) {
            text += sql[i];
        } else if (doubling && i + 1 < sql.size() && sql[i + 1] == close) {
            text += close;
            ++i;
        } else {
            return i + 1;
        }
    }
    raise(err::SyntaxError, sql);
}

qsizetype wordEnd(const QString &sql, qsizetype pos)
{
    while (pos < sql.size() && isWordChar(sql[pos]))
        ++pos;
    return pos;
}

// A number: digits, an optional fraction and exponent. Returns its end.
qsizetype numberEnd(const QString &sql, qsizetype pos)
{
    qsizetype i = pos;
    while (i < sql.size() && isAsciiDigit(sql[i]))
        ++i;
    // Digits are optional on both sides of the point, so "1." and ".5" are read whole.
    if (i < sql.size() && sql[i] == u'.') {
        ++i;
        while (i < sql.size() && isAsciiDigit(sql[i]))
            ++i;
    }
    if (i < sql.size() && (sql[i] == u'e' || sql[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < sql.size() && (sql[e] == u'+' || sql[e] == u'-'))
            ++e;
        // The exponent counts only when a digit follows: "1e-5" is one number, while "2e" stops
        // after the 2 and tokenize() then reads it as a word.
        if (e < sql.size() && isAsciiDigit(sql[e])) {
            i = e;
            while (i < sql.size() && isAsciiDigit(sql[i]))
                ++i;
        }
    }
    return i;
}

} // namespace

bool Token::isWord(const char *word) const
{
    // The kind is checked first, so neither [select] nor 'select' passes for the keyword.
    return kind == TokenKind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(const char *symbol) const
{
    return kind == TokenKind::Symbol && text == QLatin1String(symbol);
}

bool parseDateLiteral(const QString &text, double &day)
{
    // Runs of blanks shrink to one, so the first blank separates the date from the time.
    const QString trimmed = text.simplified();
    QString datePart = trimmed;
    QString timePart;
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank > 0) {
        datePart = trimmed.left(blank);
        timePart = trimmed.mid(blank + 1);
    } else if (trimmed.contains(u':')) {
        datePart.clear();
        timePart = trimmed;
    }
    // The date used when the text holds only a time, such as 10:30.
    QDate date(1899, 12, 30);
    if (!datePart.isEmpty()) {
        const QStringList iso = datePart.split(u'-');
        const QStringList us = datePart.split(u'/');
        // 2006-03-04 and 3/4/2006 both give the fourth of March.
        if (iso.size() == 3)
            date = QDate(iso[0].toInt(), iso[1].toInt(), iso[2].toInt());
        else if (us.size() == 3)
            date = QDate(us[2].toInt(), us[0].toInt(), us[1].toInt());
        else
            return false;
        // Text that is no number converts to 0, which is no valid year, month or day, so it is
        // refused here together with dates such as 2/30/2006.
        if (!date.isValid())
            return false;
    }
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        const bool pm = timePart.endsWith(QLatin1String("PM"), Qt::CaseInsensitive);
        const bool am = timePart.endsWith(QLatin1String("AM"), Qt::CaseInsensitive);
        QString clock = (pm || am) ? timePart.left(timePart.size() - 2).trimmed() : timePart;
        const QStringList parts = clock.split(u':');
        if (parts.size() < 2 || parts.size() > 3)
            return false;
        int hour = parts[0].toInt();
        // 1 PM becomes 13 and 12 AM becomes 0, while 12 PM stays 12.
        if (pm && hour < 12)
            hour += 12;
        if (am && hour == 12)
            hour = 0;
        time = QTime(hour, parts[1].toInt(), parts.size() > 2 ? parts[2].toInt() : 0);
        // Refuses hours above 23 and minutes or seconds above 59.
        if (!time.isValid())
            return false;
    }
    day = text::dayNumber(QDateTime(date, time));
    return true;
}

QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    // Counts the question marks in text order, so that a parameter keeps its number wherever its
    // token is later written.
    int params = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            QString text;
            i = readQuoted(sql, i, c, true, text);
            tokens.append({TokenKind::String, text});
        } else if (c == u'[' || c == u'`') {
            QString text;
            i = readQuoted(sql, i, c == u'[' ? QChar(u']') : QChar(u'`'), false, text);
            tokens.append({TokenKind::Name, text});
        } else if (c == u'#') {
            QString text;
            i = readQuoted(sql, i, u'#', false, text);
            double day = 0;
            if (!parseDateLiteral(text, day))
                raise(err::SyntaxError, sql);
            // Seventeen significant digits are enough to get the same double back from the text.
            tokens.append({TokenKind::Date, QString::number(day, 'g', 17)});
        } else if (c == u'?') {
            tokens.append({TokenKind::Param, QString::number(++params)});
            ++i;
        } else if (isAsciiDigit(c) || (c == u'.' && i + 1 < sql.size() && isAsciiDigit(sql[i + 1]))) {
            const qsizetype end = numberEnd(sql, i);
            // For 2006ServerLog the number ends after 2006 and a letter follows, so the run is
            // read again as a word from its start.
            if (c != u'.' && end < sql.size() && isWordChar(sql[end])) {
                // A name that starts with digits, such as 2006ServerLog.
                const qsizetype w = wordEnd(sql, i);
                tokens.append({TokenKind::Word, sql.mid(i, w - i)});
                i = w;
            } else {
                tokens.append({TokenKind::Number, sql.mid(i, end - i)});
                i = end;
            }
        } else if (isWordChar(c)) {
            const qsizetype w = wordEnd(sql, i);
            tokens.append({TokenKind::Word, sql.mid(i, w - i)});
            i = w;
        } else {
            // Pairs are tried before the single character, so that "<=" does not fall apart into
            // "<" and "=".
            static const char *const pairs[] = {"<=", ">=", "<>", "!=", "||", "=="};
            QString symbol(c);
            for (const char *pair : pairs) {
                if (sql.mid(i, 2) == QLatin1String(pair)) {
                    symbol = QLatin1String(pair);
                    break;
                }
            }
            tokens.append({TokenKind::Symbol, symbol});
            i += symbol.size();
        }
    }
    return tokens;
}

} // namespace cc::engine::sql
