// The built-in pieces of the database passwords and the code of the current
// storage format. Each is a setting of the group "DataGuard" with a fixed
// default of this installation's own; the data guard hands back the same values
// by default, so a file the program creates opens again. The pieces are never
// logged or printed.
#pragma once

#include <QString>

namespace cc::dataguard {

struct PasswordPieces {
    QString OldFormatLocalPassword;  // 7 characters: local family, older format
    QString oldFormatMainPiece;      // 1 character: middle of the older-format main password
    QString LocalFilePassword;       // 9 characters: local family, current format
    QString CurrentMidPart;          // 3 characters: middle of the main password
    QString PreviousMidPart;         // 3 characters: middle part files may still carry from before
};

// Settings keys and their defaults.
namespace guardkeys {
inline constexpr auto OldFormatLocalPassword = "DataGuard/OldFormatLocalPassword";
inline constexpr auto OldFormatMainPiece = "DataGuard/OldFormatMainPiece";
inline constexpr auto LocalFilePassword = "DataGuard/LocalFilePassword";
inline constexpr auto CurrentMidPart = "DataGuard/CurrentMidPart";
inline constexpr auto PreviousMidPart = "DataGuard/PreviousMidPart";
inline constexpr auto CurrentFormatCode = "DataGuard/CurrentFormatCode";
} // namespace guardkeys

// Reads the pieces from the settings into the program-wide set and returns it.
const PasswordPieces &buildPasswordPieces();
// The program-wide set; built from the settings on first use.
const PasswordPieces &passwordPieces();

// The two-character code of the storage format this program writes.
QString currentFormatCode();

} // namespace cc::dataguard
