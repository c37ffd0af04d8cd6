// The user's regional settings in the form the program works with: dates day
// first ("dd/MM/yyyy"), a decimal comma and a thousands point, for amounts and
// plain numbers alike. They live in the registry under HKEY_CURRENT_USER
// "Control Panel\International" (the settings file, never the machine's).
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::registry {

inline constexpr auto kInternationalKey = "Control Panel\\International";

// The ten regional values the program deals with.
struct RegionalValues {
    QString sDecimal;
    QString sThousand;
    QString sGrouping;
    QString iDate;
    QString sShortDate;
    QString sLongDate;
    QString sCurrency;
    QString sMonDecimalSep;
    QString sMonThousandSep;
    QString sMonGrouping;

    bool operator==(const RegionalValues &) const = default;
};

enum class RegionalSettingsOutcome {
    Continue,    // the settings are in place; the start goes on
    EndProgram,  // the operator refused the change, or a restart of the computer was asked for
};

// Writes the required values and fills the held set. On the older (9x) family
// with dates month first it asks the operator first; No ends the program with
// nothing written, Yes writes, asks for a restart of the computer and ends the
// program. When the decimal and thousands separators still agree after the
// writes, it starts over, at most three times, then goes on with what it holds.
// The question is awaited.
[[nodiscard]] QCoro::Task<RegionalSettingsOutcome> ForceRegionalSettings();

// Reads the ten current values; a value that cannot be read keeps what it had.
void ReadRegionalSettings();

// Re-reads the ten values and writes the held set when any of them differs.
void EnsureRegionalSettings();

// Writes the held set. A held value that is empty is not written, and a write
// that fails leaves the held value as it was.
void WriteRegionalSettings();

// The held required set (iDate, sShortDate and sLongDate hold their fixed texts)
// and the values last read.
const RegionalValues &heldRegionalSettings();
const RegionalValues &lastReadRegionalSettings();

// The program's number formats for amounts and counts.
QString AmountFormat();
QString CountFormat();

} // namespace cc::registry
