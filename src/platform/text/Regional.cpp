/*
 * Turns numbers and dates into regional text and reads such text back. The writers leave the
 * formatting to shared helpers and adjust the outcome; the regionalDate overloads all end in the
 * QDateTime one. The number reader rewrites its input in C form and lets Qt convert it. The date
 * reader works in stages: tokenizeDate cuts the text into pieces, readRegionalDate lifts out the
 * time, and resolveDate decides what the remaining numbers and words mean. Unreadable input gives
 * an empty or invalid result at whichever stage finds it.
 */
#include "platform/text/Regional.h"

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <cmath>
#include <vector>

namespace cc::text {

namespace {

// Accepts ASCII digits only, unlike QChar::isDigit, so the arithmetic on character codes in
// tokenizeDate holds.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString regionalNumber(double value, Precision precision)
{
    QString text = strTrimmed(value, precision);
    // These tests look for the point, so they must run before it becomes a comma: "-.5" gets its
    // zero at index 1, behind the sign, and ends as "-0,5".
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, u'0');
    text.replace(u'.', kDecimalSeparator);
    return text;
}

QString regionalDate(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // The engine keeps whole seconds: round to the nearest one first.
    const int millis = value.time().msec();
    // The shift may carry into the next day (23:59:59.600 becomes 00:00:00), so the day 0 test and
    // the midnight test below both read the rounded value.
    const QDateTime rounded = value.addMSecs(millis >= 500 ? 1000 - millis : -millis);
    const QString time = formatDateTime(rounded.time(), kTimeFormat);
    if (rounded.date() == dateFromDayNumber(0))
        return time;
    const QString date = formatDateTime(rounded.date(), kShortDateFormat);
    return rounded.time() == QTime(0, 0) ? date : date + u' ' + time;
}

QString regionalDate(const QDate &date)
{
    return regionalDate(QDateTime(date, QTime(0, 0), Qt::UTC));
}

QString regionalDateFromDayNumber(double dayNumber)
{
    return regionalDate(dateTimeFromDayNumber(dayNumber));
}

QString amountText(double value)
{
    return formatNumber(value, kAmountFormat);
}

QString countText(double value)
{
    // The status row counts every message it receives: a whole count is written
    // straight, the same digits the count format gives, without reading the format.
    if (value >= 0 && !std::signbit(value) && value < 1e15 && value == std::floor(value))
        return QString::number(static_cast<qint64>(value));
    // Negative, fractional, very large and non-finite values end here, and so does -0.0, which
    // passes value >= 0 and is held back by signbit.
    return formatNumber(value, kCountFormat);
}

std::optional<double> readRegionalNumber(QStringView input)
{
    QString text = trimBlanks(input);
    bool negative = false;
    if (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        // The inside gets no sign test of its own, so "(-5)" finds no digit and gives no value.
        text = trimBlanks(QStringView(text).mid(1, text.size() - 2));
    } else if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    } else if (text.endsWith(u'-') || text.endsWith(u'+')) {
        negative = text.endsWith(u'-');
        text.chop(1);
    }
    // Gather the number in the C form: digits, "." before the fraction, "e".
    QString number;
    qsizetype pos = 0;
    bool digits = false;
    // A point is skipped only once a digit has been seen, and group lengths are not checked:
    // "1.250,50" collects "1250" here, then ".50" below, and reads 1250.5.
    while (pos < text.size() && (isDigit(text[pos]) || (text[pos] == kThousandsSeparator && digits))) {
        if (isDigit(text[pos])) {
            number += text[pos];
            digits = true;
        }
        ++pos;
    }
    if (pos < text.size() && text[pos] == kDecimalSeparator) {
        number += u'.';
        for (++pos; pos < text.size() && isDigit(text[pos]); ++pos) {
            number += text[pos];
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == u'E' || text[pos] == u'e')) {
        number += u'e';
        ++pos;
        if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
            number += text[pos++];
        const qsizetype start = pos;
        while (pos < text.size() && isDigit(text[pos]))
            number += text[pos++];
        if (pos == start)
            return std::nullopt;
    }
    // Whatever the scan did not consume makes the whole text invalid, such as the point in
    // "1,250.5" or the second sign of "-5-".
    if (pos != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // An exponent too large for a double, as in "1E400", gives no value rather than infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

namespace {

// A piece of a date text: a number, a word, or a time separator.
struct DatePiece {
    enum Kind { Number, Word, Colon };
    explicit DatePiece(Kind k) : kind(k) {}
    Kind kind;
    qint64 value = 0;
    // Counts leading zeros too, which lets isYearLike tell "006" from "06".
    int digits = 0;
    QString word;
};

// Separators other than the colon leave no piece, so "15/03-2006" reads like "15/03/2006". Numbers
// stop at nine digits, which keeps the later casts to int in range. On false, pieces may be partly
// filled.
bool tokenizeDate(QStringView text, std::vector<DatePiece> &pieces)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (isDigit(c)) {
            DatePiece p(DatePiece::Number);
            for (; i < text.size() && isDigit(text[i]); ++i) {
                if (++p.digits > 9)
                    return false;
                p.value = p.value * 10 + (text[i].unicode() - u'0');
            }
            pieces.push_back(p);
        } else if (c.isLetter()) {
            DatePiece p(DatePiece::Word);
            for (; i < text.size() && text[i].isLetter(); ++i)
                p.word += text[i];
            pieces.push_back(p);
        } else if (c == kTimeSeparator) {
            pieces.emplace_back(DatePiece::Colon);
            ++i;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u' ') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

int monthOfWord(const QString &word)
{
    for (int m = 1; m <= 12; ++m)
        if (word.compare(monthName(m), Qt::CaseInsensitive) == 0
            || word.compare(monthAbbreviation(m), Qt::CaseInsensitive) == 0)
            return m;
    return 0;
}

int yearOf(const DatePiece &p)
{
    return p.digits <= 2 ? fullYear(static_cast<int>(p.value)) : static_cast<int>(p.value);
}

// Tells a year by its length or size: "2006" and "45" qualify, while "06" counts as a year only
// where its position makes it one.
bool isYearLike(const DatePiece &p)
{
    return p.digits >= 3 || p.value > 31;
}

// Day first; month first when the numbers cannot be day and month.
QDate dayMonthYear(qint64 first, qint64 second, int year)
{
    if (first > 31 || second > 31)
        return {};
    const QDate date(year, static_cast<int>(second), static_cast<int>(first));
    // The swap helps only when the second number is above 12: "03/15/2006" fails as month 15 and
    // becomes 15 March, while "04/05/2006" stays 4 May. "31/04/2006" fails both ways and stays
    // invalid.
    return date.isValid() ? date : QDate(year, static_cast<int>(first), static_cast<int>(second));
}

QDate resolveDate(const std::vector<DatePiece> &parts, int defaultYear)
{
    std::vector<DatePiece> numbers;
    int month = 0;
    for (const DatePiece &p : parts) {
        if (p.kind == DatePiece::Number) {
            numbers.push_back(p);
        } else {
            if (month)
                return {};
            month = monthOfWord(p.word);
            if (!month)
                return {};
        }
    }
    if (month) {
        if (numbers.size() == 2) {
            const bool yearFirst = isYearLike(numbers[0]);
            const DatePiece &day = numbers[yearFirst ? 1 : 0];
            const DatePiece &year = numbers[yearFirst ? 0 : 1];
            return day.value <= 31 ? QDate(yearOf(year), month, static_cast<int>(day.value)) : QDate();
        }
        if (numbers.size() == 1) {
            // A lone number beside the month is a year or a day: "Mar 2006" gives 1 March 2006,
            // "Mar 15" gives 15 March of defaultYear.
            if (isYearLike(numbers[0]))
                return QDate(yearOf(numbers[0]), month, 1);
            return QDate(defaultYear, month, static_cast<int>(numbers[0].value));
        }
        return {};
    }
    if (numbers.size() == 3) {
        // A year in front fixes the order as year, month, day; no swap is tried, so "2006-15-03"
        // is invalid.
        if (isYearLike(numbers[0]))
            return numbers[1].value <= 12 && numbers[2].value <= 31
                       ? QDate(yearOf(numbers[0]), static_cast<int>(numbers[1].value),
                               static_cast<int>(numbers[2].value))
                       : QDate();
        return dayMonthYear(numbers[0].value, numbers[1].value, yearOf(numbers[2]));
    }
    if (numbers.size() == 2) {
        if (isYearLike(numbers[1]))
            return numbers[0].value <= 12
                       ? QDate(yearOf(numbers[1]), static_cast<int>(numbers[0].value), 1)
                       : QDate();
        return dayMonthYear(numbers[0].value, numbers[1].value, defaultYear);
    }
    return {};
}

} // namespace

QDateTime readRegionalDate(QStringView text, int defaultYear)
{
    std::vector<DatePiece> pieces;
    if (!tokenizeDate(text, pieces) || pieces.empty())
        return {};
    // Take out the time: hours, ":", minutes, optionally ":" seconds, then AM/PM.
    std::vector<DatePiece> dateParts;
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const bool timeStarts = pieces[i].kind == DatePiece::Number && i + 2 < pieces.size()
                                && pieces[i + 1].kind == DatePiece::Colon
                                && pieces[i + 2].kind == DatePiece::Number;
        if (!timeStarts) {
            if (pieces[i].kind == DatePiece::Colon)
                return {};
            dateParts.push_back(pieces[i]);
            continue;
        }
        if (hasTime)
            return {};
        hasTime = true;
        qint64 h = pieces[i].value;
        const qint64 m = pieces[i + 2].value;
        qint64 s = 0;
        i += 2;
        if (i + 2 < pieces.size() && pieces[i + 1].kind == DatePiece::Colon
            && pieces[i + 2].kind == DatePiece::Number) {
            s = pieces[i + 2].value;
            i += 2;
        }
        // A word other than AM or PM stays for the date, so "10:30 Mar 15" keeps its month.
        if (i + 1 < pieces.size() && pieces[i + 1].kind == DatePiece::Word) {
            const QString &w = pieces[i + 1].word;
            const bool am = w.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
            const bool pm = w.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
            if (am || pm) {
                if (h < 1 || h > 12)
                    return {};
                // The remainder turns 12 into 0 before the PM shift: 12:30 AM is 00:30, 12:30 PM
                // is 12:30 and 1:30 PM is 13:30.
                h = (h % 12) + (pm ? 12 : 0);
                ++i;
            }
        }
        if (h > 23 || m > 59 || s > 59)
            return {};
        hour = static_cast<int>(h);
        minute = static_cast<int>(m);
        second = static_cast<int>(s);
    }
    // Day 0 stands when only a time is given; regionalDate writes such a value back as its time
    // alone.
    QDate date = dateFromDayNumber(0);
    if (!dateParts.empty()) {
        date = resolveDate(dateParts, defaultYear ? defaultYear : QDate::currentDate().year());
        // A four-digit text can still be a tiny year: "15/03/0006" gives year 6 and fails here.
        if (!date.isValid() || date.year() < 100 || date.year() > 9999)
            return {};
    } else if (!hasTime) {
        return {};
    }
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC);
}

} // namespace cc::text
