// The LIKE patterns of the stored queries: `*` any run of characters, `?` any
// one character, `#` one digit, `[abc]`, `[a-z]` and `[!abc]` character lists
// (`[*]`, `[?]`, `[#]` match the character itself). Letter case is ignored.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace cc::engine {

class JetPattern
{
public:
    explicit JetPattern(QStringView pattern);

    bool matches(QStringView text) const;

private:
    struct Element
    {
        enum Kind { AnyRun, AnyOne, Digit, Literal, List } kind;
        QChar literal;                      // Literal: case-folded character
        QList<std::pair<QChar, QChar>> ranges; // List: folded ranges
        bool negated = false;               // List: [!...]
        bool matches(QChar folded) const;
    };
    QList<Element> elements_;
};

} // namespace cc::engine
