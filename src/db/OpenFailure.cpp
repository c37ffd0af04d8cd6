/*
 * Carries a failed open from the opener to the code that called it: the error object, the texts of
 * the boxes, the retry limit and the one box that ends by throwing. The engine's error number
 * travels inside DatabaseOpenError, so that a refusal by the program's end is still recognised
 * after an opener has wrapped it.
 */
#include "db/OpenFailure.h"

#include "platform/engine/DbError.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

namespace cc::db {

// The what() text is the same for every failure; which opener failed and why is found only through
// the accessors.
DatabaseOpenError::DatabaseOpenError(QString opener, int number, QString description, bool programEndAsked)
    : std::runtime_error("The database cannot be opened."),
      opener_(std::move(opener)),
      number_(number),
      description_(std::move(description)),
      programEndAsked_(programEndAsked)
{
}

bool refusedByTheEnd(const std::exception &error)
{
    if (const auto *engineError = dynamic_cast<const engine::DbError *>(&error))
        return engineError->number() == engine::err::ProgramEnds;
    if (const auto *openError = dynamic_cast<const DatabaseOpenError *>(&error))
        return openError->number() == engine::err::ProgramEnds;
    return false;
}

QString failureBoxText(FailureBox box)
{
    switch (box) {
    case FailureBox::None: return {};
    case FailureBox::FileInUse:
        return QStringLiteral("Somebody attempt to access to a 'VERY-IMPORTANT' file !.") + QStringLiteral("\n\n")
            + QStringLiteral("You must close it to continue.");
    case FailureBox::ImportantFile:
        return QStringLiteral("Somebody is trying to access to your important-data file. "
                              "Please close it and press 'Enter' to continue.");
    case FailureBox::PasswordMismatch:
        return QStringLiteral("You have created a new setting, ") + QStringLiteral("but different password encountered due ")
            + QStringLiteral("to your existing-database. Please delete 'MainZOTA' ")
            + QStringLiteral(" and 'MainLocalZOTA' file to re-setting and continue.");
    case FailureBox::IllegalProcedure: return QStringLiteral("Illegal procedure encountered !");
    case FailureBox::IllegalAccess: return QStringLiteral("Illegal Access !. Please close your DataBase and restart Server");
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

int openRetryLimit()
{
    bool ok = false;
    const int limit = cc::settings::Settings::value(QStringLiteral("Database/OpenRetries"), 3).toInt(&ok);
    // Text that is not a number and a negative limit fall back to 3, while 0 is accepted and makes
    // the first failure final. A limit of 3 allows four attempts: the first and three retries.
    return ok && limit >= 0 ? limit : 3;
}

QCoro::Task<> ShowDatabasePasswordMismatch()
{
    co_await cc::ui::messageBox(failureBoxText(FailureBox::PasswordMismatch), cc::ui::Icon::Critical);
    // Thrown only once the operator has answered the box, so the caller can end the program
    // without showing another.
    throw DatabaseOpenError(QStringLiteral("ShowDatabasePasswordMismatch"), cc::engine::err::NotValidPassword,
                            cc::engine::errorDescription(cc::engine::err::NotValidPassword), true);
}

} // namespace cc::db
