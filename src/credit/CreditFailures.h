// The log line of a credit command that failed: the connection's slot, the
// command's name and why. Never holds a password.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::credit {

void reportCreditFailure(int slot, QStringView command, const QString &reason);

} // namespace cc::credit
