// The data-guard bracket as a scope: OpenDataGuard when made, CloseDataGuard
// when left, however the open between them ends.
#pragma once

#include "platform/dataguard/DataGuardBracket.h"

#include <QString>

namespace cc::db {

class GuardBracket {
public:
    explicit GuardBracket(const QString &path) : path_(path) { cc::dataguard::OpenDataGuard(path_); }
    ~GuardBracket() { cc::dataguard::CloseDataGuard(path_); }
    GuardBracket(const GuardBracket &) = delete;
    GuardBracket &operator=(const GuardBracket &) = delete;

private:
    QString path_;
};

} // namespace cc::db
