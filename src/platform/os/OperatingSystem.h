// What the program asks of the operating system: the platform family, the
// computer's name and the program's own path.
#pragma once

#include <QString>

namespace cc::os {

// True on the NT family. This platform always reports NT; tests may pretend
// otherwise to reach the code paths of the older family.
bool IsWindowsNT();
void setWindowsNT(bool nt);

// Where the computer's name is kept in the registry.
inline constexpr auto kComputerNameKey = "System\\currentcontrolset\\control\\computername\\computername";
inline constexpr auto kComputerNameValue = "computername";

// The computer's name: the registry value above when it is set and not blank,
// else the host's name in capitals.
QString ReadComputerName();

// The program's path as the registry values that name it hold it: the program
// folder, the program's file name without extension and ".Exe".
QString programPath();

} // namespace cc::os
