/*
 * Holds the fixed data behind the main window's menus and the lookups over it. A menu name from
 * the tree is turned into a MenuItem by exact match, and that value then indexes the rule table,
 * whose texts decide which guards run before the item's window opens. The tree and the rules are
 * function-local statics, built on the first call and shared afterwards, so references to them
 * stay valid across the waits of a coroutine.
 */
#include "startup/MainMenus.h"

#include <array>

namespace cc::startup {

namespace {

const QString kNotWellConnected = QStringLiteral("This Module is not well-connected. Unable to Continue.");
const QString kUnableToConduct = QStringLiteral("This Module is not well-connected. Unable to conduct this function.");
const QString kClosesEverything = QStringLiteral("This function will close all of your connections and databases.");

// One row per MenuItem, in the order of the enum, because menuItemRule indexes by the enum's value
// and never looks at the row's own item field. An enumerator added or moved needs the same change
// here, or items get each other's guards and windows.
const std::array<MenuItemRule, 9> &rules()
{
    // Columns are item, calendar test, closing sentence and window. An empty calendar test skips
    // that check; an empty closing sentence opens the window without the question and the
    // close-all.
    static const std::array<MenuItemRule, 9> table{{
        {MenuItem::Calender, {}, {}, QStringLiteral("Calender")},
        {MenuItem::BackUpAndRestore,
         QStringLiteral("This Module is not well-connected. Unable to BackUp And Restore."),
         QStringLiteral("BackUp And Restore Function will close all of your connections and databases."),
         QStringLiteral("BackUpRestore")},
        {MenuItem::CustomerDataFromOthers, kNotWellConnected, {}, QStringLiteral("DataImportFacility")},
        {MenuItem::CustomerTaxProperties, kNotWellConnected, {}, QStringLiteral("ImportTaxProperties")},
        {MenuItem::ImportPriceList, kUnableToConduct, kClosesEverything, QStringLiteral("ImportPriceList")},
        {MenuItem::SecondarySubRoute, kUnableToConduct, kClosesEverything, QStringLiteral("ImportSecondarySubroute")},
        {MenuItem::ExportPriceList, kUnableToConduct, kClosesEverything, QStringLiteral("ExportPriceList")},
        {MenuItem::AutoStartSetting, {}, {}, QStringLiteral("AutoStartSetting")},
        {MenuItem::RecalcCustCreditRemaining, kNotWellConnected, {}, QStringLiteral("RecalculateCreditRemaining")},
    }};
    return table;
}

MenuEntry item(const char *caption, const char *name, const char *shortcut = "")
{
    return {QString::fromUtf8(caption), QLatin1String(name), QLatin1String(shortcut), {}};
}

// The caption "-" is what MenuEntry::isSeparator tests; the empty name matches no entry of
// kNamedItems.
MenuEntry separator()
{
    return item("-", "");
}

MenuEntry submenu(const char *caption, const char *name, QList<MenuEntry> children)
{
    return {QString::fromUtf8(caption), QLatin1String(name), {}, std::move(children)};
}

struct NamedItem {
    const char *name;
    MenuItem item;
};

// These names must match the ones in menuTree letter for letter, "mnuImportSecondarySubRouute"
// included, since the lookup compares whole strings.
constexpr std::array<NamedItem, 9> kNamedItems{{
    {"mnuCalenderMaintenance", MenuItem::Calender},
    {"mnuBackUpAndRestore", MenuItem::BackUpAndRestore},
    {"mnuImportCustomerDataFromOthers", MenuItem::CustomerDataFromOthers},
    {"mnuCustomerTaxProperties", MenuItem::CustomerTaxProperties},
    {"mnuImportPriceList", MenuItem::ImportPriceList},
    {"mnuImportSecondarySubRouute", MenuItem::SecondarySubRoute},
    {"mnuExportPriceListToFile", MenuItem::ExportPriceList},
    {"mnuAutoStartSetting", MenuItem::AutoStartSetting},
    {"mnuRecalcCustCreditRemaining", MenuItem::RecalcCustCreditRemaining},
}};

} // namespace

// For example, ImportPriceList has the value 4 and so gets the fifth row.
const MenuItemRule &menuItemRule(MenuItem item)
{
    return rules()[static_cast<size_t>(item)];
}

// Meant for rules with a closing sentence; with an empty one the text would begin with the blank
// line.
QString closingQuestion(const MenuItemRule &rule)
{
    return rule.closingSentence + QStringLiteral("\r\n\r\nDo you want to continue ?");
}

const QList<MenuEntry> &menuTree()
{
    static const QList<MenuEntry> tree{
        submenu("&File", "mnuFile",
                {submenu("&Maintenance", "mnuMaintenance", {item("&Calender", "mnuCalenderMaintenance", "F2")}),
                 separator(),
                 item("&BackUp And Restore", "mnuBackUpAndRestore", "Ctrl+B"),
                 separator(),
                 item("E &x i t", "mnuExit", "Ctrl+X")}),
        submenu("&View", "mnuView", {item("&Re-Fresh", "mnuRefresh", "F5")}),
        submenu("&Tools", "mnuTools",
                {submenu("&Import", "mnuImport",
                         {item("&Customer Data From Others", "mnuImportCustomerDataFromOthers", "F11"),
                          separator(),
                          item("Customer &Tax Properties", "mnuCustomerTaxProperties", "Ctrl+T"),
                          separator(),
                          item("&Price List", "mnuImportPriceList", "F6"),
                          separator(),
                          item("&Secondary Sub Route", "mnuImportSecondarySubRouute", "Shift+F6")}),
                 item("&Export Price List to File", "mnuExportPriceListToFile", "F9"),
                 separator(),
                 item("&Save Screen Position", "mnuSaveScreenPosition", "Ctrl+S"),
                 separator(),
                 item("&Auto-Start Setting", "mnuAutoStartSetting", "Ctrl+A"),
                 separator(),
                 item("Recalculate Customer-Credit-Remaining", "mnuRecalcCustCreditRemaining", "Ctrl+R")}),
    };
    return tree;
}

// Scans the table in order and compares with case; nine entries need no index.
std::optional<MenuItem> menuItemNamed(const QString &name)
{
    for (const NamedItem &named : kNamedItems) {
        if (name == QLatin1String(named.name))
            return named.item;
    }
    return std::nullopt;
}

// Puts the rule's window name in place of %1, so the Calender rule gives "The window Calender is
// not available yet in this version of the server."
QString notAvailableYet(const MenuItemRule &rule)
{
    return QStringLiteral("The window %1 is not available yet in this version of the server.").arg(rule.window);
}

} // namespace cc::startup
