// The registry of the original system, kept in the settings file: group
// "Registry", one key per value, named hive\key\value (for example
// HKEY_CURRENT_USER\Control Panel\International\sDecimal). Names are matched
// without regard to case, as the registry does. A text entry is a string value
// (its data is the text in Windows-1252 and a terminating NUL); a byte-array
// entry is taken as raw data. In a hand-edited file a text holding ';' (which
// starts a comment there) is written in double quotes. The machine's own
// settings are never touched.
#pragma once

#include <QString>

#include <functional>

namespace cc::registry {

enum class Hive { CurrentUser, LocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
QString hiveName(Hive hive);

// Value types accepted by RegSetValue.
constexpr int REG_SZ = 1;
constexpr int REG_BINARY = 3;
constexpr int REG_DWORD = 4;

// Reads a value's data as text into value. Data of more than 1024 bytes, a
// missing key or value leave value exactly as it was. A terminating NUL is
// dropped; data without one is taken whole; empty data gives the empty text.
void RegGetString(Hive hive, const QString &subKey, const QString &valueName, QString &value);

// Writes a value, creating the key when it is missing. Type 1 stores the text
// with a terminating NUL, type 3 its characters as bytes, type 4 the text read
// as a number (rounded to a 32-bit integer) as 4 bytes. On failure (a refused
// write, an unknown type, a number out of range) value is set to the empty text
// and the result is false.
bool RegSetValue(Hive hive, const QString &subKey, int type, const QString &valueName, QString &value);

// Writes that answer true here are refused, as a registry without write access
// would refuse them (tests; an empty function refuses nothing).
using RegistryWriteFilter = std::function<bool(Hive hive, const QString &subKey, const QString &valueName)>;
void setRefusedRegistryWrites(RegistryWriteFilter refuse);

} // namespace cc::registry
