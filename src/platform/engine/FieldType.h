// Column types of the table layouts, as the stored data knows them.
#pragma once

namespace cc::engine {

enum class FieldType {
    Text,     // Text(n): at most n characters
    Integer,  // 16-bit whole number
    Long,     // 32-bit whole number
    Single,   // single-precision number
    Double,   // double-precision number
    Date,     // day number (30 Dec 1899 is day 0, time of day as fraction)
};

} // namespace cc::engine
