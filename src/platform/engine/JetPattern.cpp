/*
 * Turns a LIKE pattern into a list of elements once, so that many texts can be tested without
 * parsing it again. The constructor case-folds literals and list bounds, and matches() folds each
 * text character it tests, so both sides compare in the same case. Folding only one side would
 * make letters miss each other.
 */
#include "platform/engine/JetPattern.h"

#include <utility>

namespace cc::engine {

namespace {

QChar fold(QChar c)
{
    return c.toCaseFolded();
}

} // namespace

bool JetPattern::Element::matches(QChar c) const
{
    switch (kind) {
    case AnyRun:
    case AnyOne:
        return true;
    case Digit:
        return c.isDigit();
    case Literal:
        return c == literal;
    case List:
        for (const auto &[low, high] : ranges) {
            if (c >= low && c <= high)
                return !negated;
        }
        return negated;
    }
    return false;
}

JetPattern::JetPattern(QStringView pattern)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        Element e{Element::Literal, fold(c), {}, false};
        if (c == u'*') {
            e.kind = Element::AnyRun;
        } else if (c == u'?') {
            e.kind = Element::AnyOne;
        } else if (c == u'#') {
            e.kind = Element::Digit;
        } else if (c == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            // With no closing bracket `close` is -1, and the element stays the literal `[` it was
            // set up as.
            if (close > i) { // an unclosed bracket stands for itself
                QStringView body = pattern.sliced(i + 1, close - i - 1);
                i = close;
                if (body.isEmpty()) // "[]" stands for no character at all
                    continue;
                e.kind = Element::List;
                // The size test keeps "[!]" a list holding the exclamation mark itself, not the
                // negation of nothing.
                if (body.size() > 1 && body[0] == u'!') {
                    e.negated = true;
                    body = body.sliced(1);
                }
                for (qsizetype k = 0; k < body.size(); ++k) {
                    QChar low = fold(body[k]);
                    QChar high = low;
                    // A dash makes a range only with a character on both sides, so in "[-a]" and
                    // "[a-]" it is an ordinary member.
                    if (k + 2 < body.size() && body[k + 1] == u'-') {
                        high = fold(body[k + 2]);
                        k += 2;
                    }
                    if (high < low)
                        std::swap(low, high);
                    e.ranges.append({low, high});
                }
            }
        }
        elements_.append(e);
    }
}

bool JetPattern::isPlainText(QStringView pattern)
{
    for (const QChar c : pattern)
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return false;
    return true;
}

bool JetPattern::matches(QStringView text) const
{
    // Greedy match with back-tracking to the last `*`; every other element
    // takes exactly one character.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    const qsizetype n = elements_.size();
    while (t < text.size()) {
        // The run is tested first because Element::matches() also accepts AnyRun, which would then
        // take exactly one character.
        if (p < n && elements_[p].kind == Element::AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < n && elements_[p].matches(fold(text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // Lets the last run swallow one more character and tries the rest again. With "*ab" on
            // "aab", `b` fails at the second `a`, starT goes from 0 to 1, and "ab" then matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Runs left over match nothing at all, so "a*" accepts "a".
    while (p < n && elements_[p].kind == Element::AnyRun)
        ++p;
    return p == n;
}

} // namespace cc::engine
