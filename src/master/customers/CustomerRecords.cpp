/*
 * Formats numbers and dates as padded reply fields and reads whole numbers out of a record.
 */
#include "master/customers/CustomerRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::master::customers {

QString numberField(double value, int width)
{
    return cc::text::padRight(cc::text::strTrimmed(value), width);
}

QString dayField(const QDate &date, int width)
{
    return date.isValid() ? numberField(cc::text::dayNumber(date), width) : QString(width, u' ');
}

double wholeField(const cc::text::FixedRecord &record, std::string_view field)
{
    // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return cc::text::roundHalfEven(record.number(field));
}

} // namespace cc::master::customers
