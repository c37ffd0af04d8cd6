#include "calendar/ComputerSetupEditor.h"

#include "calendar/EditorStep.h"
#include "calendar/ModuleMap.h"
#include "calendar/SetupRowAccess.h"

#include "db/ComputerSetup.h"
#include "db/PasswordFamilies.h"

#include "platform/db/Recordset.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

namespace cc::calendar {

namespace {

constexpr int kServerRoleValue = 2;
constexpr int kLocationWidth = 10;
constexpr int kMonthlyClosing = 1;

QString textOf(const db::Recordset &row, const char *column)
{
    return text::trimBlanks(row.value(QLatin1String(column)).toString());
}

int numberOf(const db::Recordset &row, const char *column)
{
    return row.value(QLatin1String(column)).toInt();
}

void setText(db::Recordset &row, const char *column, const QString &value)
{
    row.setValue(QLatin1String(column), storedText(value));
}

void setNumber(db::Recordset &row, const char *column, int value)
{
    row.setValue(QLatin1String(column), value);
}

// The row of an open set-up table made current for editing; false when the
// table holds none.
bool editFirstRow(db::Recordset &table)
{
    if (table.recordCount() == 0)
        return false;
    table.moveFirst();
    table.edit();
    return true;
}

// The row made current for editing, added when the table holds none.
void editOrAddRow(db::Recordset &table)
{
    if (!editFirstRow(table))
        table.addNew();
}

// Runs `write` on the main row and stores it; nothing while the row is missing.
void storeInMainRow(const std::function<void(db::Recordset &)> &write)
{
    runEditorStep([&] {
        db::Recordset &main = OpenMainComputerSetup();
        if (!editFirstRow(main))
            return;
        write(main);
        main.update();
        main.close();
    });
}

// Runs `write` on the local row (added when missing) and stores it.
void storeInLocalRow(const std::function<void(db::Recordset &)> &write)
{
    runEditorStep([&] {
        db::Recordset &local = OpenMainLocalSetup();
        editOrAddRow(local);
        write(local);
        local.update();
        local.close();
    });
}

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
    using platform::Settings;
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

int ComputerSetupEditor::chooseModule(int module)
{
    form_.module = isChoosableModule(module) ? module : 1;
    return form_.module;
}

void ComputerSetupEditor::LoadComputerSetup(bool firstTimeSetup)
{
    dbaccess::ComputerSetupSettings &copies = dbaccess::computerSetup();
    // The stored module is shown as it is, whatever the box lets one choose.
    if (isModuleNumber(copies.ModuleOfInfoCenter))
        form_.module = copies.ModuleOfInfoCenter;

    runEditorStep([&] {
        db::Recordset &source = firstTimeSetup ? OpenMainLocalSetup() : OpenMainComputerSetup();
        if (source.recordCount() > 0) {
            source.moveFirst();
            form_.address = textOf(source, "MasterCalenderTCPIP");
            form_.loginPassword = textOf(source, "RemoteTCPIPPassword");
            // A module that was never stored leaves the box as it is.
            const QVariant module = source.value(QStringLiteral("ModuleOfInfoCenter"));
            if (module.isValid() && isModuleNumber(module.toInt()))
                form_.module = module.toInt();
            form_.location = defaults_.location;
            // Older files have no location column yet.
            if (source.fieldIndex(QStringLiteral("LocationName")) >= 0 &&
                source.value(QStringLiteral("LocationName")).isValid())
                form_.location = textOf(source, "LocationName");
        }
        source.close();
    });

    runEditorStep([&] {
        db::Recordset &main = OpenMainComputerSetup();
        if (editFirstRow(main)) {
            copies.ComputerSetupCalender = qint16(numberOf(main, "ComputerSetupCalender"));
            copies.MasterCalenderTCPIP = text::trimBlanks(form_.address);
            copies.ClosingCalender = numberOf(main, "ClosingCalender");
            copies.ShowMasterServer = qint16(numberOf(main, "ShowMasterServer"));
            copies.AutoLoginPassword = textOf(main, "AutoLoginPassword");
            // The link password is the one of the login-password box.
            copies.RemoteTCPIPPassword = text::trimBlanks(form_.loginPassword);
        } else {
            copies.ComputerSetupCalender = 0;
            copies.ClosingCalender = 0;
            copies.ShowMasterServer = 0;
            copies.MasterCalenderTCPIP.clear();
            copies.RemoteTCPIPPassword.clear();
            copies.AutoLoginPassword = QLatin1String(dbaccess::kBlankPassword);
            main.addNew();
        }
        if (copies.ComputerSetupCalender == 0) {
            copies.ComputerSetupCalender = kWorkStationRole;
            setNumber(main, "ComputerSetupCalender", kWorkStationRole);
        }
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
    });
    // The box shows the address the row now holds, so that the save keeps it.
    if (text::trimBlanks(form_.address).isEmpty())
        form_.address = copies.MasterCalenderTCPIP;

    form_.serverRole = copies.ComputerSetupCalender != kWorkStationRole;
    activate();
    setWeeklyClosing(copies.ClosingCalender == 2);
    setBypass(copies.ShowMasterServer == 1);
}

void ComputerSetupEditor::activate()
{
    if (form_.serverRole)
        Option1_Click();
    else
        Option2_Click();
}

void ComputerSetupEditor::Option1_Click()
{
    form_.serverRole = true;
    storeRole(kServerRoleValue, true);
}

void ComputerSetupEditor::Option2_Click()
{
    form_.serverRole = false;
    storeRole(kWorkStationRole, false);
}

void ComputerSetupEditor::storeRole(int role, bool refreshAll)
{
    dbaccess::ComputerSetupSettings &copies = dbaccess::computerSetup();
    storeInMainRow([&](db::Recordset &main) {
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
    StoreRoleInLocalSetup();
}

void ComputerSetupEditor::StoreRoleInLocalSetup()
{
    const dbaccess::ComputerSetupSettings &copies = dbaccess::computerSetup();
    storeInLocalRow([&](db::Recordset &local) {
        setNumber(local, "ComputerSetupCalender", copies.ComputerSetupCalender);
        setText(local, "MasterCalenderTCPIP", form_.address);
        setNumber(local, "ClosingCalender", copies.ClosingCalender);
        setText(local, "RemoteTCPIPPassword", form_.loginPassword);
        setNumber(local, "ShowMasterServer", copies.ShowMasterServer);
        setText(local, "AutoLoginPassword", copies.AutoLoginPassword);
    });
}

void ComputerSetupEditor::addressLeft()
{
    storeInMainRow([&](db::Recordset &main) {
        dbaccess::computerSetup().MasterCalenderTCPIP = storedText(form_.address);
        setText(main, "MasterCalenderTCPIP", form_.address);
    });
}

void ComputerSetupEditor::loginPasswordLeft()
{
    storeInMainRow([&](db::Recordset &main) {
        dbaccess::computerSetup().MasterCalenderTCPIP = text::trimBlanks(form_.address);
        main.setValue(QStringLiteral("RemoteTCPIPPassword"), text::trimBlanks(form_.loginPassword) + QLatin1Char(' '));
    });
}

void ComputerSetupEditor::locationLeft()
{
    storeInMainRow([&](db::Recordset &main) {
        dbaccess::computerSetup().LocationName = storedText(form_.location);
        if (main.fieldIndex(QStringLiteral("LocationName")) >= 0)
            setText(main, "LocationName", form_.location);
    });
}

void ComputerSetupEditor::setWeeklyClosing(bool ticked)
{
    if (form_.weeklyClosing == ticked)
        return;
    form_.weeklyClosing = ticked;
    weeklyClosingClicked();
}

void ComputerSetupEditor::setBypass(bool ticked)
{
    if (form_.bypass == ticked)
        return;
    form_.bypass = ticked;
    bypassClicked();
}

void ComputerSetupEditor::weeklyClosingClicked()
{
    storeInMainRow([&](db::Recordset &main) {
        setNumber(main, "ClosingCalender", form_.weeklyClosing ? kMonthlyClosing + 1 : kMonthlyClosing);
    });
}

QString ComputerSetupEditor::keptLoginPassword() const
{
    return dbaccess::storedLoginPassword(dbaccess::LoginPassword(), form_.bypass);
}

void ComputerSetupEditor::bypassClicked()
{
    dbaccess::ComputerSetupSettings &copies = dbaccess::computerSetup();
    const int bypass = form_.bypass ? 1 : 0;
    const QString kept = keptLoginPassword();
    copies.ShowMasterServer = qint16(bypass);
    copies.AutoLoginPassword = kept;
    storeInMainRow([&](db::Recordset &main) {
        setNumber(main, "ShowMasterServer", bypass);
        setText(main, "AutoLoginPassword", kept);
    });
    storeInLocalRow([&](db::Recordset &local) {
        setNumber(local, "ShowMasterServer", bypass);
        setText(local, "AutoLoginPassword", kept);
    });
}

void ComputerSetupEditor::SaveComputerSetup()
{
    dbaccess::ComputerSetupSettings &copies = dbaccess::computerSetup();
    const QString kept = keptLoginPassword();
    runEditorStep([&] {
        db::Recordset &main = OpenMainComputerSetup();
        editOrAddRow(main);
        setText(main, "MasterCalenderTCPIP", form_.address);
        setText(main, "RemoteTCPIPPassword", form_.loginPassword);
        setNumber(main, "ModuleOfInfoCenter", form_.module);
        setText(main, "AutoLoginPassword", kept);
        if (main.fieldIndex(QStringLiteral("LocationName")) >= 0)
            setText(main, "LocationName", form_.location);
        main.update();
        main.close();
        copies.MasterCalenderTCPIP = text::trimBlanks(form_.address);
        copies.RemoteTCPIPPassword = text::trimBlanks(form_.loginPassword);
        copies.ModuleOfInfoCenter = qint16(form_.module);
        copies.LocationName = storedText(form_.location);
    });
    SaveLocalComputerSetup();
}

void ComputerSetupEditor::SaveLocalComputerSetup()
{
    const QString kept = keptLoginPassword();
    storeInLocalRow([&](db::Recordset &local) {
        setText(local, "MasterCalenderTCPIP", form_.address);
        setText(local, "RemoteTCPIPPassword", form_.loginPassword);
        setNumber(local, "ModuleOfInfoCenter", form_.module);
        setText(local, "AutoLoginPassword", kept);
    });
}

} // namespace cc::calendar
