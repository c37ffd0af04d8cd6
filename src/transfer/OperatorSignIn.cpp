/*
 * Runs an operator's sign-in as a chain of coroutines: find the user locally or at the
 * general-ledger module, ask for the password, perhaps offer the hint question, then unlock. Each
 * attempt takes a number from attempt_, and the number is compared again after a wait, since the
 * window may have closed or the user ID changed meanwhile. Coroutines that wait on boxes hold a
 * shared pointer to the object, so it must be owned by a shared_ptr, which create() provides.
 */
#include "transfer/OperatorSignIn.h"

#include "net/ClientLink.h"
#include "platform/os/PostedTurn.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"
#include "transfer/TransferRecords.h"

namespace cc::transfer {

namespace {

using namespace signintext;

constexpr int kPasswordTries = 4;
constexpr int kHintTries = 3;

} // namespace

std::shared_ptr<OperatorSignIn> OperatorSignIn::create(Services services)
{
    return std::shared_ptr<OperatorSignIn>(new OperatorSignIn(std::move(services)));
}

OperatorSignIn::OperatorSignIn(Services services) : services_(std::move(services))
{
}

// Raising attempt_ is what ends a waiting attempt: the number it carries no longer matches, so
// current() turns false at its next check.
void OperatorSignIn::userIdChanged()
{
    ++attempt_;
    signedIn_ = false;
    userId_.clear();
    setCaption(QString());
}

void OperatorSignIn::close()
{
    closed_ = true;
    ++attempt_;
    view_ = {};
    // Ends the questions to peers started with this object as their owner; signInGeneralLedger
    // sets that owner.
    net::ClientLink::closeAll(this);
}

bool OperatorSignIn::current(quint64 attempt) const
{
    return !closed_ && attempt == attempt_ && !os::programEnding();
}

void OperatorSignIn::setCaption(const QString &caption)
{
    caption_ = caption;
    if (view_.changed)
        view_.changed();
}

void OperatorSignIn::focusUserId()
{
    if (view_.focusUserId)
        view_.focusUserId();
}

void OperatorSignIn::selectUserId()
{
    if (view_.selectUserId)
        view_.selectUserId();
}

// The one place that sets signedIn_. The attempt is checked again here, so a stale caller changes
// nothing.
void OperatorSignIn::unlock(quint64 attempt, const QString &userId, const QString &caption)
{
    if (!current(attempt))
        return;
    signedIn_ = true;
    userId_ = userId;
    setCaption(caption);
}

QCoro::Task<> OperatorSignIn::signIn(QString userIdText)
{
    if (closed_)
        co_return;
    const auto self = shared_from_this();
    // A second Enter also takes a new number, so an attempt that is still waiting gives way to the
    // newer one.
    const quint64 attempt = ++attempt_;
    const QString userId = text::trimBlanks(userIdText);
    PeerLink link;
    if (services_.generalLedger)
        link = services_.generalLedger();
    if (!link.host.isEmpty())
        co_await signInGeneralLedger(link, userId, userIdText, attempt);
    else
        co_await signInLocal(userId, attempt);
}

QCoro::Task<> OperatorSignIn::signInLocal(QString userId, quint64 attempt)
{
    std::optional<SignInUser> user;
    if (services_.findLocalUser)
        user = co_await services_.findLocalUser(userId);
    if (!current(attempt))
        co_return;
    if (!user) {
        // Both the caption and the focus are touched only after the current() check, so an
        // outdated look-up cannot overwrite what a newer attempt shows.
        setCaption(text(kUnableToFind) + userId);
        focusUserId();
        co_return;
    }
    localDescription_ = user->description;
    const PasswordOutcome outcome = co_await askUserPassword(user->password);
    if (!current(attempt))
        co_return;
    if (outcome == PasswordOutcome::Passed) {
        unlock(attempt, userId, localDescription_);
        co_return;
    }
    // A cancelled password entry skips the hint step and goes straight to the focus below; the
    // caption stays as it was.
    if (outcome == PasswordOutcome::Failed) {
        const bool answered = co_await hintStep(user->hint, user->hintAnswer);
        if (answered && current(attempt)) {
            unlock(attempt, userId, localDescription_);
            co_return;
        }
    }
    if (current(attempt))
        focusUserId();
}

QCoro::Task<> OperatorSignIn::signInGeneralLedger(PeerLink link, QString userId, QString boxText, quint64 attempt)
{
    // The owner must be set before the question is asked, or close() could not find its connection
    // and the attempt would wait until its timeout.
    link.owner = this;
    const PeerAnswer answer = co_await askPeer(link, findGLUserRequest(userId));
    if (!current(attempt))
        co_return;
    switch (answer.kind) {
    case PeerAnswer::Kind::NoConnection:
        co_await ui::messageBox(text(kUnableToConnectGL), ui::Icon::Information);
        co_return;
    case PeerAnswer::Kind::NoAnswer:
        co_return;
    case PeerAnswer::Kind::Refused:
        co_await ui::messageBox(answer.text, ui::Icon::Information);
        co_return;
    case PeerAnswer::Kind::Text:
        break;
    }
    const QString found = text(kGLUserFound);
    if (answer.text.startsWith(found)) {
        const GeneralLedgerUser user = readGeneralLedgerUser(QStringView(answer.text).mid(found.size()));
        const PasswordOutcome outcome = co_await askUserPassword(user.password);
        if (!current(attempt))
            co_return;
        bool passed = outcome == PasswordOutcome::Passed;
        // Any outcome but Passed leads to the hint step, a Cancel included. The check above has
        // already ended an attempt whose window closed during the password step.
        if (!passed)
            passed = co_await hintStep(user.hint, user.hintAnswer);
        if (!current(attempt))
            co_return;
        if (passed) {
            unlock(attempt, userId, user.description);
        } else {
            setCaption(QString());
            focusUserId();
        }
        co_return;
    }
    if (answer.text.startsWith(text(kGLUserNotFound))) {
        // The caption repeats the box's text as typed, whereas the request carried the trimmed
        // user ID.
        setCaption(text(kUnableToFind) + boxText);
        selectUserId();
    }
}

// Compares trimmed texts with case counting. A blank stored password passes without a window being
// opened. Without an askPassword service the result is Cancelled.
QCoro::Task<OperatorSignIn::PasswordOutcome> OperatorSignIn::askUserPassword(QString stored)
{
    const auto self = shared_from_this();
    const QString expected = text::trimBlanks(stored);
    if (expected.isEmpty())
        co_return PasswordOutcome::Passed;
    for (int wrong = 0;;) {
        std::optional<QString> typed;
        if (services_.askPassword)
            typed = co_await services_.askPassword();
        if (closed_ || !typed)
            co_return PasswordOutcome::Cancelled;
        if (text::trimBlanks(*typed) == expected)
            co_return PasswordOutcome::Passed;
        // The count rises before the test: wrong entries 1 to 3 show the warning and loop, the 4th
        // makes wrong equal to kPasswordTries and ends as Failed.
        if (++wrong >= kPasswordTries) {
            co_await ui::messageBox(text(kTooManyWrong), ui::Icon::Critical);
            co_return PasswordOutcome::Failed;
        }
        co_await ui::messageBox(text(kWrongPassword), ui::Icon::Exclamation);
        if (closed_)
            co_return PasswordOutcome::Cancelled;
    }
}

// True only for the right answer. The question box has No as its default, and any reply but Yes
// ends the step.
QCoro::Task<bool> OperatorSignIn::hintStep(QString hint, QString answer)
{
    const auto self = shared_from_this();
    const ui::Answer forgot =
        co_await ui::messageBox(text(kForgotQuestion), ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No);
    if (closed_ || forgot != ui::Answer::Yes)
        co_return false;
    const QString expected = text::trimBlanks(answer);
    for (int wrong = 0; wrong < kHintTries; ++wrong) {
        const std::optional<QString> typed = co_await ui::inputBox(text(kHintPrompt).arg(hint));
        // A blank entry ends the step just as Cancel does, before the comparison, so a user whose
        // stored answer is blank cannot pass here.
        if (closed_ || !typed || text::trimBlanks(*typed).isEmpty())
            co_return false;
        if (*typed == expected)
            co_return true;
        co_await ui::messageBox(text(kWrongHintAnswer), ui::Icon::Information);
        if (closed_)
            co_return false;
    }
    co_return false;
}

} // namespace cc::transfer
