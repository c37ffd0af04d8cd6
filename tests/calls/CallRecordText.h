// Call records for the tests: a blank record of the comprehensive length with
// texts put at their positions, and a plain success call that every test can
// start from.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace cc::calls::test {

class CallRecordText
{
public:
    explicit CallRecordText(int length = 2470) : text_(length, u' ') {}

    // Writes `value` from `position` (1-based) on, growing the record when needed.
    CallRecordText &put(int position, const QString &value)
    {
        if (text_.size() < position - 1 + value.size())
            text_.resize(position - 1 + value.size(), u' ');
        text_.replace(position - 1, value.size(), value);
        return *this;
    }
    CallRecordText &put(std::initializer_list<std::pair<int, QString>> fields)
    {
        for (const auto &[position, value] : fields)
            put(position, value);
        return *this;
    }
    CallRecordText &cut(int length)
    {
        text_.truncate(length);
        return *this;
    }
    const QString &text() const { return text_; }

private:
    QString text_;
};

// A plain "@@SuccessCall@@" of salesman S01 at outlet OUT1 for item ITEM1: 12
// units at 2500, payment 1, term 30, no related outlet ("0" at 466).
inline CallRecordText successCall(const QString &outlet = QStringLiteral("OUT1"))
{
    CallRecordText r;
    r.put({{1, QStringLiteral("S01")},
           {121, QStringLiteral("46000")},
           {141, QStringLiteral("WS01/INV-0001")},
           {161, outlet},
           {181, QStringLiteral("RETAIL")},
           {201, QStringLiteral("5000000")},
           {241, QStringLiteral("1000")},
           {261, QStringLiteral("46001")},
           {281, QStringLiteral("SP-0001")},
           {301, QStringLiteral("SR01")},
           {321, QStringLiteral("275")},
           {341, QStringLiteral("ITEM1")},
           {381, QStringLiteral("GRP1")},
           {401, QStringLiteral("24")},
           {421, QStringLiteral("@@SuccessCall@@")},
           {441, QStringLiteral("0")},
           {446, QStringLiteral("FOOD")},
           {461, QStringLiteral("1")},
           {466, QStringLiteral("0")},
           {481, QStringLiteral("CARTON")},
           {501, QStringLiteral("24")},
           {521, QStringLiteral("3")},
           {541, QStringLiteral("2")},
           {561, QStringLiteral("1")},
           {581, QStringLiteral("2")},
           {601, QStringLiteral("1")},
           {641, QStringLiteral("12")},
           {661, QStringLiteral("30")},
           {721, QStringLiteral("RETAIL")},
           {741, QStringLiteral("2500")},
           {801, QStringLiteral("5")},
           {841, QStringLiteral("100.5")},
           {906, QStringLiteral("30000")},
           {1101, QStringLiteral("300")},
           {1711, QStringLiteral("1.5")},
           {2091, QStringLiteral("1")}});
    return r;
}

} // namespace cc::calls::test
