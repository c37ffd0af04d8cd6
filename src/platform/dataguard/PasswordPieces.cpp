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

QString setting(const char *key, const char *fallback)
{
    return settings::Settings::value(QLatin1String(key), QLatin1String(fallback)).toString();
}

} // namespace

const PasswordPieces &buildPasswordPieces()
{
    pieces() = PasswordPieces{
        setting(guardkeys::OldFormatLocalPassword, "H6P9C1V"),
        setting(guardkeys::OldFormatMainPiece, "Z"),
        setting(guardkeys::LocalFilePassword, "R8T2W5N4J"),
        setting(guardkeys::CurrentMidPart, "K7Q"),
        setting(guardkeys::PreviousMidPart, "M3X"),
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
    return setting(guardkeys::CurrentFormatCode, "36");
}

} // namespace cc::dataguard
