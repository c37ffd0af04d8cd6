// Splits an SQL text as the system writes it into tokens: words, [bracketed]
// names, '...' and "..." strings, numbers, #date# literals, ? parameters and
// symbols. Internal to the engine layer.
#pragma once

#include <QList>
#include <QString>

namespace cc::engine::sql {

enum class TokenKind {
    Word,   // keyword or plain name (a name may start with digits: 2006ServerLog)
    Name,   // [bracketed] or `quoted` name, text without its brackets
    String, // text without its quotes, doubled quotes made single
    Number,
    Date,   // text: the day number
    Param,  // text: the 1-based number of the ? in the statement
    Symbol, // operators and punctuation
};

struct Token
{
    TokenKind kind;
    QString text;

    bool isWord(const char *word) const;      // letter case ignored
    bool isSymbol(const char *symbol) const;
    bool isName() const { return kind == TokenKind::Word || kind == TokenKind::Name; }
};

// Throws DbError (syntax error) for an unterminated string, name or date.
QList<Token> tokenize(const QString &sql);

// The day number of the text between # signs (month/day/year, or
// year-month-day, with an optional time); false when it is no date.
bool parseDateLiteral(const QString &text, double &day);

} // namespace cc::engine::sql
