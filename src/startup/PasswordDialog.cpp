/*
 * Carries a password between a caller and the form through one shared state. The caller sets the
 * mode first, constructing the form logic empties the previous answer, and ok() or cancel() leaves
 * the new one. unload() comes last, as the mode would otherwise carry over to the next form.
 */
#include "startup/PasswordDialog.h"

#include "db/ComputerSetup.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/KeyFilters.h"

namespace cc::startup {

PasswordDialogState &passwordDialog()
{
    static PasswordDialogState state;
    return state;
}

QString passwordHintWord()
{
    return settings::Settings::value(QStringLiteral("PasswordWindow/HintWord"), QStringLiteral("pomvil"))
        .toString()
        .trimmed()
        .toLower();
}

PasswordFormLogic::PasswordFormLogic()
{
    PasswordDialogState &state = passwordDialog();
    state.result.clear();
    state.cancelled = false;
    // Copied once, so resetting the shared mode in unload() does not change this form's box count.
    twoBoxes_ = state.mode != 0;
}

int PasswordFormLogic::heightTwips() const
{
    return twoBoxes_ ? passwordform::kTwoBoxHeight : passwordform::kOneBoxHeight;
}

QString PasswordFormLogic::label1() const
{
    return twoBoxes_ ? passwordform::kNewLabel1 : passwordform::kLabel1;
}

QString PasswordFormLogic::label2() const
{
    return twoBoxes_ ? passwordform::kNewLabel2 : passwordform::kLabel2;
}

QCoro::Task<bool> PasswordFormLogic::ok(QString first, QString second)
{
    // Outer spaces don't count: "abc " matches "abc". A mismatch leaves the result and closed_
    // untouched; two empty boxes match and give an empty result without the cancelled flag.
    if (twoBoxes_ && first.trimmed() != second.trimmed()) {
        co_await ui::messageBox(passwordform::kMismatch, ui::Icon::Critical);
        co_return false;
    }
    passwordDialog().result = first.trimmed();
    closed_ = true;
    co_return true;
}

void PasswordFormLogic::cancel()
{
    passwordDialog().result.clear();
    passwordDialog().cancelled = true;
    closed_ = true;
}

void PasswordFormLogic::unload()
{
    passwordDialog().mode = 0;
}

PasswordFormLogic::KeyPress PasswordFormLogic::keyPress(int /*box*/, int key, const QString &firstText)
{
    KeyPress press;
    if (key == ui::kKeyEscape) {
        cancel();
        press.cancel = true;
        return press;
    }
    const QString word = passwordHintWord();
    // Tested on the text passed in, before the key is filtered: with "pomvil" there, even Enter
    // shows the hint, and the key is dropped because press.key stays 0. An empty setting turns
    // this off; otherwise an empty box would match.
    if (!word.isEmpty() && firstText.trimmed().toLower() == word) {
        hint_ = db::computerSetup().PasswordWorksheet;
        press.emptyFirstBox = true;
        return press;
    }
    hint_.clear();
    if (key == ui::kKeyEnter)
        return press;
    press.key = ui::KeyFilterPassword(key);
    return press;
}

std::optional<int> PasswordFormLogic::keyUp(int box, int keyCode) const
{
    if (!twoBoxes_)
        return std::nullopt;
    if (keyCode == ui::kKeyDown || keyCode == ui::kKeyUp)
        return box == 0 ? 1 : 0;  // two boxes: either arrow moves to the other one
    return std::nullopt;
}

} // namespace cc::startup
