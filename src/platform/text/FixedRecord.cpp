#include "platform/text/FixedRecord.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <stdexcept>
#include <string>

namespace cc::text {

FixedRecord::FixedRecord(FieldLayout layout)
    : layout_(layout), text_(layoutLength(layout), u' ')
{
}

FixedRecord::FixedRecord(FieldLayout layout, QStringView text)
    : layout_(layout), text_(text.toString())
{
    const qsizetype length = layoutLength(layout);
    if (text_.size() < length)
        text_.append(QString(length - text_.size(), u' '));
}

const FieldSpec &FixedRecord::spec(std::string_view name) const
{
    if (const FieldSpec *f = findField(layout_, name))
        return *f;
    throw std::invalid_argument("unknown record field: " + std::string(name));
}

QString FixedRecord::field(std::string_view name) const
{
    const FieldSpec &f = spec(name);
    return fieldAt(text_, f.position, f.width);
}

QString FixedRecord::trimmed(std::string_view name) const
{
    return trimBlanks(field(name));
}

double FixedRecord::number(std::string_view name) const
{
    return val(field(name));
}

FixedRecord &FixedRecord::set(std::string_view name, QStringView value)
{
    const FieldSpec &f = spec(name);
    text_.replace(f.position - 1, f.width, padRight(value, f.width));
    return *this;
}

} // namespace cc::text
