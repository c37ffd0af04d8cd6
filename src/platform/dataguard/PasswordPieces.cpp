/*
 * Keeps one program-wide set of password pieces, built from the settings at first use. Later
 * setting changes show only after buildPasswordPieces runs again, whereas currentFormatCode reads
 * its setting at every call.
 */
#include "platform/dataguard/PasswordPieces.h"

#include "platform/settings/Settings.h"

#include <optional>

namespace cc::dataguard {

namespace {

std::optional<PasswordPieces> &pieces()
{
    static std::optional<PasswordPieces> p;
    return p;
}

QString pieceSetting(const char *key, const char *fallback)
{
    return settings::Settings::value(QLatin1String(key), QLatin1String(fallback)).toString();
}

} // namespace

const PasswordPieces &buildPasswordPieces()
{
    // Values follow the field order of PasswordPieces; swapping two would compile unnoticed, as
    // all are strings.
    pieces() = PasswordPieces{
        pieceSetting(guardkeys::OldFormatLocalPassword, "H6P9C1V"),
        pieceSetting(guardkeys::OldFormatMainPiece, "Z"),
        pieceSetting(guardkeys::LocalFilePassword, "R8T2W5N4J"),
        pieceSetting(guardkeys::CurrentMidPart, "K7Q"),
        pieceSetting(guardkeys::PreviousMidPart, "M3X"),
    };
    return *pieces();
}

const PasswordPieces &passwordPieces()
{
    if (!pieces())
        buildPasswordPieces();
    return *pieces();
}

QString currentFormatCode()
{
    return pieceSetting(guardkeys::CurrentFormatCode, "36");
}

} // namespace cc::dataguard
