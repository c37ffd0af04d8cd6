/*
 * Keeps three things in step: the set-up form, the rows of the main and local set-up tables, and
 * the shared copies from db::computerSetup(). Loading fills the form, completes the main row, then
 * applies role, closing and bypass through the same methods a click uses, so loading also writes.
 * Leaving a box stores it in the main row at once; role and bypass go on to the local row, and
 * saving writes the boxes to both. Table access runs inside runEditorStep. The row writers capture
 * by reference, so each task must be awaited while its caller's variables still exist.
 */
#include "calendar/ComputerSetupEditor.h"

#include "calendar/EditorStep.h"
#include "calendar/ModuleMap.h"
#include "calendar/SetupRowAccess.h"

#include "db/ComputerSetup.h"
#include "db/PasswordFamilies.h"

#include "platform/engine/Recordset.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

namespace cc::calendar {

namespace {

// Written for the server role; when reading, any role other than kWorkStationRole counts as
// server.
constexpr int kServerRoleValue = 2;
constexpr int kLocationWidth = 10;
constexpr int kMonthlyClosing = 1;

// A null column gives an empty text here, and 0 in numberOf.
QString textOf(const engine::Recordset &row, const char *column)
{
    return text::trimBlanks(row.value(QLatin1String(column)).toString());
}

int numberOf(const engine::Recordset &row, const char *column)
{
    return row.value(QLatin1String(column)).toInt();
}

void setText(engine::Recordset &row, const char *column, const QString &value)
{
    row.setValue(QLatin1String(column), storedText(value));
}

void setNumber(engine::Recordset &row, const char *column, int value)
{
    row.setValue(QLatin1String(column), value);
}

// The row of an open set-up table made current for editing; false when the
// table holds none.
bool editFirstRow(engine::Recordset &table)
{
    if (table.recordCount() == 0)
        return false;
    // edit() works on the current row, so the first row has to be made current before it.
    table.moveFirst();
    table.edit();
    return true;
}

// The row made current for editing, added when the table holds none.
void editOrAddRow(engine::Recordset &table)
{
    if (!editFirstRow(table))
        table.addNew();
}

using RowWrite = std::function<void(engine::Recordset &)>;

// The callable is taken by value so that the coroutine owns it while the opening of the table is
// awaited. With no row to edit, `write` is not called, and shared copies that are set inside it
// keep their values too.
QCoro::Task<> writeMainRow(RowWrite write)
{
    engine::Recordset *main = co_await OpenMainComputerSetup();
    if (!editFirstRow(*main))
        co_return;
    write(*main);
    main->update();
    main->close();
}

QCoro::Task<> writeLocalRow(RowWrite write)
{
    engine::Recordset *local = co_await OpenMainLocalSetup();
    editOrAddRow(*local);
    write(*local);
    local->update();
    local->close();
}

// Runs `write` on the main row and stores it; nothing while the row is missing.
QCoro::Task<> storeInMainRow(RowWrite write)
{
    co_await runEditorStep(writeMainRow(std::move(write)));
}

// Runs `write` on the local row (added when missing) and stores it.
QCoro::Task<> storeInLocalRow(RowWrite write)
{
    co_await runEditorStep(writeLocalRow(std::move(write)));
}

// Keeps A to Z and 0 to 9 after upper-casing, then cuts to ten characters. Filtering comes first
// so that dropped characters do not use up the width: "HEAD OFFICE" gives "HEADOFFICE", where
// cutting first would give "HEADOFFIC".
QString locationAsBoxTakesIt(const QString &text)
{
    QString kept;
    for (const QChar c : text.toUpper()) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            kept += c;
    }
    return kept.left(kLocationWidth);
}

} // namespace

ComputerSetupEditor::Defaults ComputerSetupEditor::Defaults::fromSettings()
{
    using settings::Settings;
    return {Settings::value(QStringLiteral("Setup/InfoCenterAddress"), QStringLiteral("192.168.0.1")).toString(),
            locationAsBoxTakesIt(Settings::value(QStringLiteral("Setup/Location"), QStringLiteral("HEAD OFFICE")).toString())};
}

ComputerSetupEditor::ComputerSetupEditor(Defaults defaults) : defaults_(std::move(defaults))
{
    form_.address = defaults_.lanAddress;
    form_.location = defaults_.location;
}

bool ComputerSetupEditor::isChoosableModule(int module)
{
    return module == 1 || module == kCallsCycleModule || module == 11;
}

// A module that cannot be chosen falls back to 1. The result is what the form now holds, so the
// caller can show it.
int ComputerSetupEditor::chooseModule(int module)
{
    form_.module = isChoosableModule(module) ? module : 1;
    return form_.module;
}

// Works in three stages: the form is read from the local row at first-time set-up and otherwise
// from the main row; the main row is then read into the shared copies and completed, or added;
// last, the role and the two tick boxes are applied. The second stage takes address and login
// password from the form, so it depends on the first.
QCoro::Task<> ComputerSetupEditor::LoadComputerSetup(bool firstTimeSetup)
{
    db::ComputerSetupSettings &copies = db::computerSetup();
    // The stored module is shown as it is, whatever the box lets one choose.
    if (isModuleNumber(copies.ModuleOfInfoCenter))
        form_.module = copies.ModuleOfInfoCenter;

    co_await runEditorStep([&]() -> QCoro::Task<> {
        engine::Recordset *opened = nullptr;
        if (firstTimeSetup)
            opened = co_await OpenMainLocalSetup();
        else
            opened = co_await OpenMainComputerSetup();
        engine::Recordset &source = *opened;
        if (source.recordCount() > 0) {
            source.moveFirst();
            form_.address = textOf(source, "MasterCalenderTCPIP");
            form_.loginPassword = textOf(source, "RemoteTCPIPPassword");
            // A module that was never stored leaves the box as it is.
            const QVariant module = source.value(QStringLiteral("ModuleOfInfoCenter"));
            // A null converts to 0, which could pass for a module number, hence the separate test
            // for a stored value.
            if (module.isValid() && isModuleNumber(module.toInt()))
                form_.module = module.toInt();
            // Set back to the default first, so a row without a location does not leave an earlier
            // one in the form.
            form_.location = defaults_.location;
            // Older files have no location column yet.
            if (source.fieldIndex(QStringLiteral("LocationName")) >= 0 &&
                source.value(QStringLiteral("LocationName")).isValid())
                form_.location = textOf(source, "LocationName");
        }
        source.close();
    }());

    co_await runEditorStep([&]() -> QCoro::Task<> {
        engine::Recordset *opened = co_await OpenMainComputerSetup();
        engine::Recordset &main = *opened;
        if (editFirstRow(main)) {
            copies.ComputerSetupCalender = qint16(numberOf(main, "ComputerSetupCalender"));
            copies.MasterCalenderTCPIP = text::trimBlanks(form_.address);
            copies.ClosingCalender = numberOf(main, "ClosingCalender");
            copies.ShowMasterServer = qint16(numberOf(main, "ShowMasterServer"));
            copies.AutoLoginPassword = textOf(main, "AutoLoginPassword");
            // The link password is the one of the login-password box.
            copies.RemoteTCPIPPassword = text::trimBlanks(form_.loginPassword);
        } else {
            // With no main row the copies are emptied before one is added, so that nothing from an
            // earlier load enters the new row.
            copies.ComputerSetupCalender = 0;
            copies.ClosingCalender = 0;
            copies.ShowMasterServer = 0;
            copies.MasterCalenderTCPIP.clear();
            copies.RemoteTCPIPPassword.clear();
            copies.AutoLoginPassword = QLatin1String(db::kBlankPassword);
            main.addNew();
        }
        // A role of 0 means none was stored, either in an old row or in the one just added; the
        // computer then becomes a work station.
        if (copies.ComputerSetupCalender == 0) {
            copies.ComputerSetupCalender = kWorkStationRole;
            setNumber(main, "ComputerSetupCalender", kWorkStationRole);
        }
        // A row just added always comes through here, because its address was cleared above, and
        // so gets its remaining columns. An existing row does so only when its address is blank.
        if (text::trimBlanks(copies.MasterCalenderTCPIP).isEmpty()) {
            copies.MasterCalenderTCPIP = defaults_.lanAddress;
            setText(main, "MasterCalenderTCPIP", copies.MasterCalenderTCPIP);
            setNumber(main, "ClosingCalender", copies.ClosingCalender);
            setText(main, "RemoteTCPIPPassword", copies.RemoteTCPIPPassword);
            setNumber(main, "ShowMasterServer", copies.ShowMasterServer);
            setText(main, "AutoLoginPassword", copies.AutoLoginPassword);
        }
        main.update();
        main.close();
    }());
    // The box shows the address the row now holds, so that the save keeps it.
    if (text::trimBlanks(form_.address).isEmpty())
        form_.address = copies.MasterCalenderTCPIP;

    // A stored role that is neither value shows as server, and activate() then rewrites it as 2.
    form_.serverRole = copies.ComputerSetupCalender != kWorkStationRole;
    co_await activate();
    // These come after activate(), which refreshes the copies from the main row. Each writes only
    // if its box changes.
    co_await setWeeklyClosing(copies.ClosingCalender == 2);
    co_await setBypass(copies.ShowMasterServer == 1);
}

QCoro::Task<> ComputerSetupEditor::activate()
{
    if (form_.serverRole)
        co_await Option1_Click();
    else
        co_await Option2_Click();
}

QCoro::Task<> ComputerSetupEditor::Option1_Click()
{
    form_.serverRole = true;
    co_await storeRole(kServerRoleValue, true);
}

QCoro::Task<> ComputerSetupEditor::Option2_Click()
{
    form_.serverRole = false;
    co_await storeRole(kWorkStationRole, false);
}

// Stores the role in the main row and refreshes the copies from that row, then passes them to the
// local row. The order matters, because StoreRoleInLocalSetup takes role, closing and bypass from
// the copies. With `refreshAll`, address, link password and module are reread as well.
QCoro::Task<> ComputerSetupEditor::storeRole(int role, bool refreshAll)
{
    db::ComputerSetupSettings &copies = db::computerSetup();
    co_await storeInMainRow([&](engine::Recordset &main) {
        setNumber(main, "ComputerSetupCalender", role);
        copies.ComputerSetupCalender = qint16(role);
        copies.ClosingCalender = numberOf(main, "ClosingCalender");
        copies.ShowMasterServer = qint16(numberOf(main, "ShowMasterServer"));
        copies.AutoLoginPassword = textOf(main, "AutoLoginPassword");
        if (refreshAll) {
            copies.MasterCalenderTCPIP = textOf(main, "MasterCalenderTCPIP");
            copies.RemoteTCPIPPassword = textOf(main, "RemoteTCPIPPassword");
            copies.ModuleOfInfoCenter = qint16(numberOf(main, "ModuleOfInfoCenter"));
        }
    });
    co_await StoreRoleInLocalSetup();
}

QCoro::Task<> ComputerSetupEditor::StoreRoleInLocalSetup()
{
    const db::ComputerSetupSettings &copies = db::computerSetup();
    co_await storeInLocalRow([&](engine::Recordset &local) {
        setNumber(local, "ComputerSetupCalender", copies.ComputerSetupCalender);
        // Address and password come from the form, not from the copies, so text typed but not yet
        // stored goes along.
        setText(local, "MasterCalenderTCPIP", form_.address);
        setNumber(local, "ClosingCalender", copies.ClosingCalender);
        setText(local, "RemoteTCPIPPassword", form_.loginPassword);
        setNumber(local, "ShowMasterServer", copies.ShowMasterServer);
        setText(local, "AutoLoginPassword", copies.AutoLoginPassword);
    });
}

// Writes only the main row; the local row receives the address with the next role change or save.
QCoro::Task<> ComputerSetupEditor::addressLeft()
{
    co_await storeInMainRow([&](engine::Recordset &main) {
        db::computerSetup().MasterCalenderTCPIP = storedText(form_.address);
        setText(main, "MasterCalenderTCPIP", form_.address);
    });
}

QCoro::Task<> ComputerSetupEditor::loginPasswordLeft()
{
    co_await storeInMainRow([&](engine::Recordset &main) {
        db::computerSetup().MasterCalenderTCPIP = text::trimBlanks(form_.address);
        // The added blank means an empty password is stored as one blank instead of an empty text;
        // textOf trims it off again on reading.
        main.setValue(QStringLiteral("RemoteTCPIPPassword"), text::trimBlanks(form_.loginPassword) + QLatin1Char(' '));
    });
}

QCoro::Task<> ComputerSetupEditor::locationLeft()
{
    co_await storeInMainRow([&](engine::Recordset &main) {
        // The copy is updated even when the file has no location column.
        db::computerSetup().LocationName = storedText(form_.location);
        if (main.fieldIndex(QStringLiteral("LocationName")) >= 0)
            setText(main, "LocationName", form_.location);
    });
}

QCoro::Task<> ComputerSetupEditor::setWeeklyClosing(bool ticked)
{
    // Setting the box to its present state writes nothing, so loading does not store a value that
    // already matches.
    if (form_.weeklyClosing == ticked)
        co_return;
    form_.weeklyClosing = ticked;
    co_await weeklyClosingClicked();
}

QCoro::Task<> ComputerSetupEditor::setBypass(bool ticked)
{
    if (form_.bypass == ticked)
        co_return;
    form_.bypass = ticked;
    co_await bypassClicked();
}

QCoro::Task<> ComputerSetupEditor::weeklyClosingClicked()
{
    co_await storeInMainRow([&](engine::Recordset &main) {
        // Ticked stores 2 and unticked stores 1, which matches the test for 2 when loading. The
        // shared copy is not set here; storeRole reads it back from the main row.
        setNumber(main, "ClosingCalender", form_.weeklyClosing ? kMonthlyClosing + 1 : kMonthlyClosing);
    });
}

QString ComputerSetupEditor::keptLoginPassword() const
{
    // Depends on the bypass box, so form_.bypass must hold its new state before this is called, as
    // setBypass ensures.
    return db::storedLoginPassword(db::LoginPassword(), form_.bypass);
}

QCoro::Task<> ComputerSetupEditor::bypassClicked()
{
    db::ComputerSetupSettings &copies = db::computerSetup();
    const int bypass = form_.bypass ? 1 : 0;
    const QString kept = keptLoginPassword();
    // Set outside the row writers, so the copies follow the box even when the main row is missing.
    // The local row is added if needed.
    copies.ShowMasterServer = qint16(bypass);
    copies.AutoLoginPassword = kept;
    co_await storeInMainRow([&](engine::Recordset &main) {
        setNumber(main, "ShowMasterServer", bypass);
        setText(main, "AutoLoginPassword", kept);
    });
    co_await storeInLocalRow([&](engine::Recordset &local) {
        setNumber(local, "ShowMasterServer", bypass);
        setText(local, "AutoLoginPassword", kept);
    });
}

QCoro::Task<> ComputerSetupEditor::SaveComputerSetup()
{
    db::ComputerSetupSettings &copies = db::computerSetup();
    const QString kept = keptLoginPassword();
    co_await runEditorStep([&]() -> QCoro::Task<> {
        engine::Recordset *opened = co_await OpenMainComputerSetup();
        engine::Recordset &main = *opened;
        // Unlike the handlers for leaving a box, the save adds the main row when there is none.
        editOrAddRow(main);
        setText(main, "MasterCalenderTCPIP", form_.address);
        setText(main, "RemoteTCPIPPassword", form_.loginPassword);
        setNumber(main, "ModuleOfInfoCenter", form_.module);
        setText(main, "AutoLoginPassword", kept);
        if (main.fieldIndex(QStringLiteral("LocationName")) >= 0)
            setText(main, "LocationName", form_.location);
        main.update();
        main.close();
        // The copies change only after the row is stored, so an update that throws leaves them at
        // their former values.
        copies.MasterCalenderTCPIP = text::trimBlanks(form_.address);
        copies.RemoteTCPIPPassword = text::trimBlanks(form_.loginPassword);
        copies.ModuleOfInfoCenter = qint16(form_.module);
        copies.LocationName = storedText(form_.location);
    }());
    co_await SaveLocalComputerSetup();
}

// The local row gets the same boxes as the main row except the location, which is kept in the main
// row only.
QCoro::Task<> ComputerSetupEditor::SaveLocalComputerSetup()
{
    const QString kept = keptLoginPassword();
    co_await storeInLocalRow([&](engine::Recordset &local) {
        setText(local, "MasterCalenderTCPIP", form_.address);
        setText(local, "RemoteTCPIPPassword", form_.loginPassword);
        setNumber(local, "ModuleOfInfoCenter", form_.module);
        setText(local, "AutoLoginPassword", kept);
    });
}

} // namespace cc::calendar
