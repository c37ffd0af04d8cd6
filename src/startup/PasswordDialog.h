// The password window's behaviour, apart from its widgets: the three values it
// reports through (mode, result, cancelled flag), what it does on load, OK,
// Cancel and each key, and the hint that a hidden word reveals. The window on
// screen and the unattended answerer both run it, so they behave alike.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace cc::startup {

// Read when the window loads: 0 one box, any other value (callers use 1) a new
// password with its confirmation. The window sets the mode back to 0 when it
// closes; result and cancelled flag keep their values until the next load.
struct PasswordDialogState {
    int mode = 0;
    QString result;
    bool cancelled = false;
};
PasswordDialogState &passwordDialog();

// Captions of the window.
namespace passwordform {
inline const QString kCaption = QStringLiteral("Password by Vantrel International");
inline const QString kLabel1 = QStringLiteral("Type your PASSWORD here");
inline const QString kLabel2 = QStringLiteral("Please Re-Confirm your Password");
inline const QString kNewLabel1 = QStringLiteral("Enter NEW Password here");
inline const QString kNewLabel2 = QStringLiteral("Re-Confirm your NEW Password");
inline const QString kOk = QStringLiteral("&O k");
inline const QString kCancel = QStringLiteral("&C a n c e l");
inline const QString kMismatch = QStringLiteral("Your NEW Password & Re-Confirm is different !");
inline constexpr int kOneBoxHeight = 1440;   // 1/1440 inch
inline constexpr int kTwoBoxHeight = 2100;
} // namespace passwordform

// The word that, typed into the first box, shows the stored hint: the setting
// [PasswordWindow] HintWord, "pomvil" by default, compared in lower case.
QString passwordHintWord();

// Who shows the password window: on screen, unattended, or a test. show()
// loads the window with the mode in passwordDialog(), sets the captions given
// (empty: the window's own); its task ends when the window has closed and left
// the result there. Only the awaiting coroutine waits meanwhile.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    [[nodiscard]] virtual QCoro::Task<> show(QString caption = QString(), QString label1 = QString()) = 0;
};

class PasswordFormLogic {
public:
    // The load: clears result and cancelled flag and takes the mode.
    PasswordFormLogic();

    bool twoBoxes() const { return twoBoxes_; }
    int heightTwips() const;
    QString label1() const;
    QString label2() const;
    QString hint() const { return hint_; }

    // OK with the texts of the two boxes. False when the window stays open: the
    // new password and its confirmation differ (the box has been shown).
    [[nodiscard]] QCoro::Task<bool> ok(QString first, QString second);
    void cancel();
    // Unload: mode back to 0.
    void unload();
    bool closed() const { return closed_; }

    // A key pressed in box `box` while the first box holds `firstText`.
    struct KeyPress {
        int key = 0;              // the code to let through; 0 discards the key
        bool cancel = false;      // Esc: the window closes as with Cancel
        bool emptyFirstBox = false;
    };
    KeyPress keyPress(int box, int key, const QString &firstText);

    // A key released in box `box`: the box to move to (arrows, two boxes only).
    std::optional<int> keyUp(int box, int keyCode) const;

private:
    bool twoBoxes_ = false;
    bool closed_ = false;
    QString hint_;
};

} // namespace cc::startup
