// The layering check (scripts/check-layering.sh) run over small source trees:
// an event loop of a window's or box's own is refused anywhere in src/, the
// application's own loop in src/main.cpp is not; a file includes only its own
// folder and the folders on the floors below it; inside a co_await, in src/
// and tests/, a braced temporary or a by-value capture is refused unless its
// values are of types the check knows to be trivially destructible.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace layering_rule_test {

namespace {

struct TreeCase {
    const char *path;   // below src/
    const char *line;
    bool allowed;
};

// Runs the check over a tree that holds one file with the text, at `path`
// below the tree's `top` folder.
int checkTreeWithFileIn(const char *top, const char *path, const QByteArray &text, QString *output)
{
    QTemporaryDir tree;
    const QString file = QDir(tree.path()).filePath(QLatin1String(top) + u'/' + QLatin1String(path));
    QDir().mkpath(QFileInfo(file).path());
    QFile source(file);
    if (!source.open(QIODevice::WriteOnly))
        return -1;
    source.write(text);
    source.close();
    QProcess check;
    check.start(QStringLiteral("bash"), {QStringLiteral(CC_SOURCE_DIR "/scripts/check-layering.sh"), tree.path()});
    check.waitForFinished(20000);
    *output = QString::fromLocal8Bit(check.readAllStandardOutput());
    return check.exitCode();
}

// The same in src/.
int checkTreeWithFile(const char *path, const QByteArray &text, QString *output)
{
    return checkTreeWithFileIn("src", path, text, output);
}

// The line in the body of a function, in a file below the `top` folder.
int checkTreeWith(const TreeCase &c, QString *output, const char *top = "src")
{
    return checkTreeWithFileIn(top, c.path, QByteArray("void f()\n{\n    ") + c.line + "\n}\n", output);
}

} // namespace

TEST(LayeringCheck, RefusesAnEventLoopOfAWindowOrBoxOwnAndAllowsTheApplicationsOne)
{
    const TreeCase cases[] = {
        {"main.cpp", "const int code = app->exec();", true},
        {"platform/ui/gui/WidgetBoxes.cpp", "const int chosen = box.exec();", false},
        {"startup/gui/PasswordFormWindow.cpp", "form->exec();", false},
        {"calendar/editing/CalendarSave.cpp", "dialog -> exec ( );", false},
        {"main.cpp", "const int chosen = box.exec();", false},
        {"db/Anything.cpp", "QMessageBox::question(nullptr, title, text);", false},
        {"platform/ui/gui/Boxes.cpp", "QInputDialog::getText(nullptr, title, prompt);", false},
        {"net/Anything.cpp", "QEventLoop loop;", false},
        {"net/Anything.cpp", "QCoreApplication::processEvents();", false},
        {"startup/Anything.cpp", "QCoro::waitFor(task);", false},
        {"platform/ui/gui/AwaitedDialog.cpp", "dialog->open();", true},
        {"db/Anything.cpp", "db.execute(statement);", true},
    };
    for (const TreeCase &c : cases) {
        QString output;
        EXPECT_EQ(checkTreeWith(c, &output), c.allowed ? 0 : 1) << c.path << ": " << c.line << "\n"
                                                                << output.toStdString();
    }
}

TEST(LayeringCheck, RefusesAnIncludeOfTheSameOrAHigherFloorOrOfAServicesInternals)
{
    const TreeCase cases[] = {
        // Down the floors: platform, schema, db, net, services and calendar, domain folders, startup, main.
        {"schema/TableNames.cpp", "#include \"platform/text/Padding.h\"", true},
        {"db/DatabaseHandles.cpp", "#include \"schema/Layouts.h\"", true},
        {"net/Service.cpp", "#include \"platform/settings/Settings.h\"", true},
        {"trnsvc/LinkTests.cpp", "#include \"db/SlotDatabase.h\"", true},
        {"calendar/link/InfoCenterLink.cpp", "#include \"net/ClientLink.h\"", true},
        {"calls/CallCommands.cpp", "#include \"trnsvc/TransactionRecord.h\"", true},
        {"startup/ServiceComposition.cpp", "#include \"calls/CallsInstall.h\"", true},
        {"main.cpp", "#include \"startup/StartUpSequence.h\"", true},
        // Within a folder, its sub-folders, and what is no folder of the tree.
        {"platform/engine/Database.cpp", "#include \"platform/text/Numbers.h\"", true},
        {"calendar/gui/CalenderWindow.cpp", "#include \"calendar/editing/CalendarEditor.h\"", true},
        {"trnsvc/LinkTests.cpp", "#include \"LinkTests.h\"", true},
        {"db/Openers.cpp", "#include <QCoro/QCoroTask>", true},
        {"db/Openers.cpp", "#include \"qcoro/qcorotask.h\"", true},
        // Up, or beside on the same floor.
        {"db/DatabaseHandles.cpp", "#include \"net/Connection.h\"", false},
        {"schema/PrincipalCode.h", "#include \"net/ClientLink.h\"", false},
        {"platform/text/Padding.cpp", "#include \"schema/Layouts.h\"", false},
        {"net/Service.cpp", "#include \"trnsvc/TransactionTable.h\"", false},
        {"calendar/link/CalendarArrival.cpp", "#include \"startup/StartValues.h\"", false},
        {"calendar/gui/CalenderWindowFrames.cpp", "  #  include \"startup/KeyFilters.h\"", false},
        {"trnsvc/WorkstationCheck.cpp", "#include \"calendar/year/CalendarTables.h\"", false},
        {"useridsvc/UserIdTable.cpp", "#include \"trnsvc/LinkTests.h\"", false},
        {"orders/OrderCommands.cpp", "#include \"calls/CallCommands.h\"", false},
        // A folder the floors do not know yet.
        {"widgets/Panel.cpp", "int x;", false},
        // Outside net/ and the services, only a service's face.
        {"calls/CallsInstall.cpp", "#include \"trnsvc/TransactionDispatch.h\"", true},
        {"calls/CallCommands.cpp", "#include \"trnsvc/PostingTransaction.h\"", true},
        {"master/MasterInstall.cpp", "#include \"clientsvc/ClientModuleBlocks.h\"", true},
        {"startup/ServiceComposition.cpp", "#include \"useridsvc/UseridsvcInstall.h\"", true},
        {"trnsvc/TransactionDispatch.cpp", "#include \"trnsvc/TransactionBlocks.h\"", true},
        {"calls/CallCommands.cpp", "#include \"trnsvc/TransactionBlocks.h\"", false},
        {"startup/ServiceListeners.cpp", "#include \"useridsvc/UsersTable.h\"", false},
        {"orders/OrderCommands.cpp", "#include \"clientsvc/ClientModuleDispatch.cpp\"", false},
    };
    for (const TreeCase &c : cases) {
        QString output;
        EXPECT_EQ(checkTreeWithFile(c.path, QByteArray(c.line) + "\n", &output), c.allowed ? 0 : 1)
            << c.path << ": " << c.line << "\n" << output.toStdString();
    }
}

TEST(LayeringCheck, RefusesTemporariesTheCompilerDestroysTwiceInsideACoAwaitCall)
{
    const TreeCase cases[] = {
        // A braced aggregate holding a string, on one line or several.
        {"net/Delivery.cpp", "co_await send(connection, Reply{QStringLiteral(\"@@Done@@\"), 1});", false},
        {"calls/CallCommands.cpp", "co_await send(connection, {\"@@Done@@\", 3});", false},
        {"master/MasterCommands.cpp", "co_await send(connection,\n        Reply{QString(), 1});", false},
        // A lambda with by-value captures handed over as an object.
        {"net/Delivery.cpp", "co_await after(delay, [text] { use(text); });", false},
        {"orders/OrderCommands.cpp", "co_await after(delay, [=]() { use(text); });", false},
        {"orders/OrderCommands.cpp", "co_await after(delay, [this, text]() mutable { use(text); });", false},
        {"net/Delivery.cpp", "co_await after(delay, [*this] { use(text_); });", false},
        // Any braced temporary or by-value capture whose values the rule cannot
        // tell are of a trivially destructible type: a string by name, a call,
        // a member, an empty {} that builds its members by default, a name
        // declared elsewhere; a lambda called on the spot as one handed over.
        {"net/Delivery.cpp", "const QString name = text();\n    co_await g(Row{name, 1});", false},
        {"net/Delivery.cpp", "const QString name = text();\n    co_await g({name, 1});", false},
        {"net/Delivery.cpp", "co_await g({request.text(), 1});", false},
        {"net/Delivery.cpp", "co_await send(connection, {kMarker, 1}, values[index]);", false},
        {"reports/history/SalesCallCommands.cpp", "co_await sendRows(connection, std::exchange(ahead, {}));", false},
        {"net/Delivery.cpp", "const char *marker = kMarker;\n    co_await send(connection, {marker, 1});", false},
        {"startup/gui/DuruzaDU.cpp",
         "const WindowPlace shown = place();\n    co_await run([shown]() -> QCoro::Task<> { co_await put(shown); }());",
         false},
        {"calendar/gui/CalenderWindow.cpp",
         "co_await runEditorStep([this, row]() -> QCoro::Task<> { co_await step(row); }());", false},
        // Built as locals first, captured by reference, or of listed types.
        {"net/Delivery.cpp",
         "const Reply reply{QStringLiteral(\"@@Done@@\"), 1};\n    co_await send(connection, reply);", true},
        {"net/Delivery.cpp", "co_await after(delay, [&text] { use(text); });", true},
        {"net/Delivery.cpp", "co_await after(delay, [&] { use(Reply{text, 1}); });", true},
        {"calendar/gui/CalenderWindow.cpp",
         "const int row = current();\n    co_await run([this, row]() -> QCoro::Task<> { co_await step(row); }());",
         true},
        {"net/Delivery.cpp", "co_await send(connection, QStringLiteral(\"{not a brace}\"));", true},
        {"db/Openers.cpp", "co_await runOpenPattern(row, slot.DepoDatabase, &slot); // {\"a comment\"}", true},
        {"net/Delivery.cpp", "constexpr int kMarker = 7;\n    co_await send(connection, {kMarker, 1}, values[index]);",
         true},
        {"net/Delivery.cpp", "co_await send(connection, {-1, 2.5, 'c', true, nullptr});", true},
        {"net/Delivery.cpp",
         "const qint64 day = today();\n    Row *row = first();\n"
         "    co_await send(connection, {day + 1, static_cast<int>(count), row}, QStringView{name});",
         true},
        {"net/Delivery.cpp", "const auto reply = Reply{QStringLiteral(\"x\"), 1}; co_await send(connection, reply);",
         true},
        // An aggregate of the tree is judged by its members: built in
        // parentheses, or in braces with a member left to a default that is
        // not trivially destructible, it is destroyed twice as well.
        {"net/Delivery.cpp",
         "struct Agg { QString name; int n; };\n    const QString name = text();\n    co_await g(Agg(name, 1));", false},
        {"net/Delivery.cpp",
         "struct AggDef { int n; QString note = QStringLiteral(\"x\"); };\n    co_await g(AggDef{1});", false},
        {"net/Delivery.cpp", "struct AggDef { int n; QString note; };\n    co_await g(AggDef{1});", false},
        {"net/Delivery.cpp",
         "struct Inner { QString text; };\n    struct Outer { int n; Inner inner; };\n    co_await g(Outer(1));", false},
        {"net/Delivery.cpp", "enum class Kind { A };\n    struct Span { int first; Kind kind; Row *row; };\n"
                             "    co_await g(Span{1}, Span(2, 3));", true},
        {"net/Delivery.cpp",
         "struct Agg { QString name; int n; };\n    const Agg agg(name, 1);\n    co_await g(agg, Agg());", true},
        {"net/Delivery.cpp",
         "struct Named { explicit Named(QString n); QString name; };\n    co_await g(Named(name));", true},
    };
    for (const TreeCase &c : cases) {
        QString output;
        EXPECT_EQ(checkTreeWith(c, &output), c.allowed ? 0 : 1) << c.path << ": " << c.line << "\n"
                                                                << output.toStdString();
    }

    // The tests are built by the same compiler: the rule holds there too.
    const TreeCase inTests[] = {
        {"net/delivery_test.cpp", "const QString name = text();\n    co_await g({name, 1});", false},
        {"net/delivery_test.cpp", "co_await after(delay, [text] { use(text); });", false},
        {"net/delivery_test.cpp", "const Reply reply{name, 1};\n    co_await send(connection, reply);", true},
    };
    for (const TreeCase &c : inTests) {
        QString output;
        EXPECT_EQ(checkTreeWith(c, &output, "tests"), c.allowed ? 0 : 1) << "tests/" << c.path << ": " << c.line << "\n"
                                                                         << output.toStdString();
    }
}

// A caller that leaves out a default argument builds it inside its co_await:
// in braces, an aggregate with a string or a function in it is destroyed twice.
TEST(LayeringCheck, RefusesABracedDefaultArgumentOfACoroutine)
{
    const TreeCase cases[] = {
        {"reports/history/HistoryListing.h",
         "QCoro::Task<> sendRows(net::ConnectionPtr connection, OpenedAhead ahead = {});", false},
        {"schema/UpgradeSequenceRunner.h",
         "[[nodiscard]] QCoro::Task<UpgradeReport> runUpgrade(UpgradeContext context,\n"
         "                                                   UpgradeHooks hooks = UpgradeHooks{});",
         false},
        {"startup/PasswordDialog.h", "virtual QCoro::Task<> show(QString caption = {}, int tries = 3) = 0;", false},
        {"credit/Reconciliation.cpp", "QCoro::Task<> rowDone(const QString &code = {}) { co_return; }", false},
        {"reports/history/HistoryRows.h",
         "QCoro::Task<std::optional<Row>> next(Cursor &c, Filter f = {std::move(text)});", false},
        // Built by value-initialisation, or of listed types, or no coroutine.
        {"reports/history/HistoryListing.h",
         "QCoro::Task<> sendRows(net::ConnectionPtr connection, OpenedAhead ahead = OpenedAhead());", true},
        {"db/OpenPattern.h", "QCoro::Task<> runOpenPattern(OpenerRow row, QString year = QString(), int n = {});",
         true},
        {"net/Delivery.h", "QCoro::Task<bool> awaitRow(std::chrono::milliseconds limit = {}, Row *row = {});", true},
        {"net/Delivery.h", "QCoro::Task<> send(QString text, QDate day = QDate{2024, 1, 1}, bool wait = true);", true},
        {"net/Delivery.h", "Reply reply(QString text, Hooks hooks = {});\nQCoro::Task<> run(Hooks hooks);", true},
    };
    for (const TreeCase &c : cases) {
        QString output;
        EXPECT_EQ(checkTreeWithFile(c.path, QByteArray(c.line) + "\n", &output), c.allowed ? 0 : 1)
            << c.path << ": " << c.line << "\n"
            << output.toStdString();
    }
}

} // namespace layering_rule_test
