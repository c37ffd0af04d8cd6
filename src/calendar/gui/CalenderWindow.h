// The calendar window `Calender` ("Calender Setting by Vantrel
// International"): the computer's set-up, the module map with its link tests,
// the registered work-stations, the month calendar with the week grid of the
// period being edited and its closing-week buttons, today's place in the
// calendar, the log-in bypass and the location name; Exit and Save-Exit.
//
// The window holds no logic of its own: every handler passes the boxes to the
// editors of src/calendar/ (CalendarEditor, ComputerSetupEditor,
// ModuleMapEditor, the link tests, the save), awaits them (their message boxes
// are awaited, never run in a loop of their own) and shows what they hold
// afterwards. Widgets carry the names of the original controls (Command1,
// Command2, Option1, Text1, Combo2, Text3, Command3, Label8, Check2, Check11,
// Text7, Text5_k, Text6_k, Command6_k, Label24_k, Text2, Text4, Command4,
// Command5, Combo1, MonthView1, Flex1, SSPanel1_i, SSPanel3, Label10, Label13,
// Label15).
//
// The main window awaits load(), then opens it modal. Esc and the window's
// close run Exit.
#pragma once

#include "calendar/editing/CalendarEditor.h"
#include "calendar/editing/ComputerSetupEditor.h"
#include "calendar/editing/ModuleMapEditor.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace cc::calendar::gui {

class RangeCalendar;

class CalenderWindow : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool firstTimeSetup = false;  // the set-up boxes come from this computer's own row
    };

    // Builds the window; load() fills it.
    explicit CalenderWindow(QWidget *parent = nullptr);
    CalenderWindow(Options options, QWidget *parent);
    ~CalenderWindow() override;

    // The load, awaited before the window is shown (a box it shows comes
    // first). A load that could not make the work copies closes the window as
    // soon as it is shown (loadFailed()).
    [[nodiscard]] QCoro::Task<> load();

    bool loadFailed() const { return loadFailed_; }
    // The operator chose to end the program at the work-copy box.
    bool programEndAsked() const { return programEndAsked_; }

    // The range chosen in the month calendar, as a click and a Shift-click
    // would choose it.
    void chooseRange(const QDate &from, const QDate &to);

    CalendarEditor &calendarEditor() { return calendar_; }
    ComputerSetupEditor &setupEditor() { return setup_; }
    ModuleMapEditor &moduleMapEditor() { return moduleMap_; }

    // Exit: asks first; Save-Exit: checks, asks and saves.
    QCoro::Task<> exitClicked();
    QCoro::Task<> saveExitClicked();

public Q_SLOTS:
    // Esc and the close box run Exit.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildTopRow();
    QGroupBox *buildSetupFrame();
    QGroupBox *buildRegistrationFrame();
    QGroupBox *buildModuleMapFrame();
    QGroupBox *buildCalendarFrame();
    QWidget *buildBottomRow();
    QCoro::Task<> activate();

    // Boxes to editors, editors to widgets.
    void takeSetupBoxes();
    void showSetup();
    void showWorkStations();
    void showModuleMap();
    void showWeekGrid();
    void showPeriod();
    void showTodayPeriod();

    // Handlers; each that stores or asks is a coroutine the widget's signal
    // starts.
    QCoro::Task<> shownMonthChanged(int year, int month);
    QCoro::Task<> gridDoubleClicked(int row);
    QCoro::Task<> closingButtonClicked(int index);
    QCoro::Task<> boxLeft(QObject *box);
    void moduleChosen(int index);
    QCoro::Task<> serverChosen();
    QCoro::Task<> workStationChosen();
    QCoro::Task<> weeklyClosingChosen(bool ticked);
    QCoro::Task<> bypassChosen(bool ticked);
    QCoro::Task<> addWorkStationClicked();
    QCoro::Task<> removeWorkStationClicked();
    QCoro::Task<> pingInfoCenter();
    QCoro::Task<> pingModule(int module);

    Options options_;
    CalendarEditor calendar_;
    ComputerSetupEditor setup_;
    ModuleMapEditor moduleMap_;
    bool loadFailed_ = false;
    bool programEndAsked_ = false;
    bool activated_ = false;

    QPushButton *exit_ = nullptr;
    QPushButton *saveExit_ = nullptr;
    // Computer set-up.
    QRadioButton *serverOption_ = nullptr;
    QRadioButton *workStationOption_ = nullptr;
    QLineEdit *address_ = nullptr;
    QComboBox *module_ = nullptr;
    QLineEdit *loginPassword_ = nullptr;
    QPushButton *pingInfoCenter_ = nullptr;
    QLabel *infoCenterResult_ = nullptr;
    QCheckBox *weeklyClosing_ = nullptr;
    QCheckBox *bypass_ = nullptr;
    QLineEdit *location_ = nullptr;
    // Work-stations.
    QLineEdit *workStationName_ = nullptr;
    QLineEdit *workStationPassword_ = nullptr;
    QPushButton *addWorkStation_ = nullptr;
    QPushButton *removeWorkStation_ = nullptr;
    QComboBox *workStations_ = nullptr;
    // Module map.
    std::array<QLineEdit *, kModuleCount> mapAddress_{};
    std::array<QLineEdit *, kModuleCount> mapPassword_{};
    std::array<QPushButton *, kModuleCount> mapPing_{};
    std::array<QLabel *, kModuleCount> mapResult_{};
    // Period frame.
    RangeCalendar *monthView_ = nullptr;
    QTableWidget *grid_ = nullptr;
    std::array<QPushButton *, kGridWeeks> closingButtons_{};
    QLabel *internationalWeek_ = nullptr;
    QLabel *periodLabel_ = nullptr;
    QLabel *todayWeek_ = nullptr;
    QLabel *closingPanel_ = nullptr;
};

} // namespace cc::calendar::gui
