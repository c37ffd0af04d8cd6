// The menu bar of the main window: the tree with its captions and short-cut
// keys, and each item's variant of the guard pattern (calendar test, closing
// question, window).
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace cc::startup {

// The items that open a window.
enum class MenuItem {
    Calender,
    BackUpAndRestore,
    CustomerDataFromOthers,
    CustomerTaxProperties,
    ImportPriceList,
    SecondarySubRoute,
    ExportPriceList,
    AutoStartSetting,
    RecalcCustCreditRemaining,
};

struct MenuItemRule {
    MenuItem item;
    QString calendarTest;     // the "not well-connected" text; empty: no calendar test
    QString closingSentence;  // empty: the item replaces no data
    QString window;           // the name of the window it opens
};

const MenuItemRule &menuItemRule(MenuItem item);

// The question of a closing item: its sentence, an empty line, "Do you want to continue ?".
QString closingQuestion(const MenuItemRule &rule);

// One entry of the menu tree: a submenu (with children), an item or a
// separator ("-"). `shortcut` is written as the toolkit reads key sequences
// ("Ctrl+B", "F5", "Shift+F6").
struct MenuEntry {
    QString caption;
    QString name;  // mnuFile, mnuBackUpAndRestore, ...
    QString shortcut;
    QList<MenuEntry> children;

    bool isSeparator() const { return caption == QLatin1String("-"); }
};

const QList<MenuEntry> &menuTree();

// The item behind a menu name; nothing for a submenu, a separator or an item
// that opens no window (exit, refresh, save screen position).
std::optional<MenuItem> menuItemNamed(const QString &name);

inline const QString kExitQuestion = QStringLiteral("Are you sure to Exit this Server ?");
inline const QString kRefreshQuestion = QStringLiteral("Do you want to Refresh 'Database'?");
inline const QString kPreparingToExit =
    QStringLiteral("Preparing to EXIT...and save all your databases in safety-mode.");
// The box of an item whose window this program does not have yet.
QString notAvailableYet(const MenuItemRule &rule);

} // namespace cc::startup
