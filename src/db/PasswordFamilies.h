// The two password families of the database files and the connection texts
// that carry their passwords. No password is kept whole: each is joined from
// its pieces at the moment it is used.
//
//   family  files                          open                      creation
//   main    MainZOTA, current database     login + MidFilePassword   login + CurrentMidPart
//                                           + login                    + login
//   local   MainLocalZOTA, history files   the guard's LocalPassword LocalFilePassword
//
// MidFilePassword and LocalPassword are what the data guard gave back in its
// last bracket; CurrentMidPart and LocalFilePassword are the built-in pieces.
#pragma once

#include "db/DatabaseFiles.h"

#include <QString>

namespace cc::db {

enum class PasswordFamily { Main, Local };

PasswordFamily familyOf(DbFile file);
// The data-guard mode that selects the family: 7 local, 0 main.
qint16 dataGuardModeOf(PasswordFamily family);
// 7 selects the local family, any other mode the main one.
PasswordFamily familyOfMode(qint16 mode);

// `LoginPassword`: the operator's log-in password, the outer part of the main
// password. Set by the log-in and from the set-up record at start.
QString LoginPassword();
void setLoginPassword(const QString &password);

// login + middle + login.
QString mainPasswordWith(const QString &login, const QString &middle);

// The password with which a file of the family is created (the data-guard mode
// in force decides the family, as CreateDatabaseIfMissing does).
QString creationPassword(PasswordFamily family);
// The password with which a file of the family opens, from the copies of the
// last data-guard bracket.
QString openPassword(PasswordFamily family);

// ";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=<password>"
QString creationConnectText(const QString &password);
// ";pwd=<password>"
QString openConnectText(const QString &password);

} // namespace cc::db
