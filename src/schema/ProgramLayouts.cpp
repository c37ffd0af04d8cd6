// The program's own tables besides the calendar's: this computer's set-up row,
// the screen position of the main window, and the counter of confirmation
// numbers. Their stored shapes are those the program has always made.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

const TableLayout &computerSetupLayout()
{
    static const TableLayout l = [] {
        TableLayout t{"ComputerSetup",
                      {integer("ComputerSetupCalender"), text("MasterCalenderTCPIP", 15), integer("ClosingCalender"),
                       text("RemoteTCPIPPassword", 12), integer("ModuleOfInfoCenter"), integer("ShowMasterServer"),
                       text("PasswordLama", 24), text("LocalComputerName", 20), text("LocalLoginPassword", 20),
                       text("PasswordWorksheet", 24), text("AutoLoginPassword", 20), text("LocationName", 20)},
                      {index("ComputerSetup", "ComputerSetupCalender")},
                      NameForm::Plain,
                      Database::Setup};
        t.dataSuffix = false;
        return t;
    }();
    return l;
}

const TableLayout &screenPositionLayout()
{
    static const TableLayout l = [] {
        TableLayout t{"ScreenPosition",
                      {integer("WindowState"), integer("Left"), integer("Top"), integer("Width"), integer("Height")},
                      {},
                      NameForm::Plain,
                      Database::Setup};
        t.dataSuffix = false;
        return t;
    }();
    return l;
}

const TableLayout &confirmNumberLayout()
{
    static const TableLayout l{"ConfirmNumberTRN", {date("DateGetConfirm"), single("ConfirmNumber")}, {}};
    return l;
}

} // namespace cc::schema
