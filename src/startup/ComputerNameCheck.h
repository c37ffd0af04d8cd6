// The computer's name is this system's identity in every transaction, and the
// suite allows it at most 7 characters.
#pragma once

#include <QString>

#include <optional>

namespace cc::startup {

inline constexpr int kMaxComputerNameLength = 7;

// The text of the stop box when the name, without blanks at either end, is
// longer than allowed; nothing when it passes. The count in the text is the
// length of the name as read, blanks included.
std::optional<QString> computerNameRefusal(const QString &computerName);

} // namespace cc::startup
