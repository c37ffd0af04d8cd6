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

    // True for a pattern without wildcards (`*`, `?`, `#`, `[`): it matches
    // only a text of its own length whose characters equal its own, letter
    // case aside, so every text it matches also equals it under the engine's
    // text comparison (which ignores letter case and trailing blanks). An
    // equality with it may stand beside the LIKE, whose index finds the rows.
    static bool isPlainText(QStringView pattern);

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
