// Numbers written by format patterns in the manner of the system's Format
// function, with the forced regional separators (decimal comma, thousands
// point): "##,0.00;(##,0.00)" writes -1250.5 as "(1.250,50)", "##0;(##0)"
// writes 1234 as "1234", "##,0" writes 1234 as "1.234", "0000" writes 7 as "0007".
//
// A pattern has up to three sections separated by ";": for values >= 0, for
// negative values (written without their sign) and for zero. With one section,
// or an empty second one, a negative value is written "-" and the first
// section. In a section "0" is a digit that is always written, "#" a digit
// written only when significant, "." the decimal separator and "," between
// digit placeholders asks for thousands grouping; the whole part always shows
// all its digits. Text in double quotes, a character after "\" and every other
// character are written as they stand: in front of the number when they come
// before its first placeholder, behind it otherwise.
// Values are rounded half away from zero on their 15 significant digits
// (2.675 with two decimals gives "2,68"). An empty pattern writes the regional
// text of the value; a value that is not finite gives an empty text.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::text {

QString formatNumber(double value, QStringView pattern);

} // namespace cc::text
