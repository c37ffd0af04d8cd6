// The call records a server stored in its folder, read once it has ended
// (never while it runs): the record-card rows of its history databases
// (SvrCC/SvTrnCC*), their reference and confirmation numbers.
#pragma once

#include <QString>

#include <map>

namespace cc::bench {

// Confirmation numbers by reference number; a reference stored twice has two.
std::multimap<QString, QString> storedCalls(const QString &programFolder);

} // namespace cc::bench
