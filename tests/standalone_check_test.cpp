// The check that every source and header compiles on its own
// (scripts/check-standalone.sh), run over small source trees with the flags of
// this build: a name of another file's anonymous namespace, an include made by
// a file before it in its batch, a file-local name that two files define, a
// file-local function named as a function a header of its target declares,
// a type or constant of a header that a source names without including it, a
// Qt class that a header names without reaching its header, and a header
// that leans on an include made before it are refused, whether the header is
// compiled in a chain of headers, behind precompiled includes, or through the
// source that includes it first; a tree whose files each include what they
// use passes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace standalone_check_test {

namespace {

using Files = std::vector<std::pair<const char *, const char *>>; // path below the tree, text

// Runs the check over a tree of the files; its exit code, and its output in `output`.
int checkTree(const Files &files, QString *output)
{
    QTemporaryDir tree;
    for (const auto &[path, text] : files) {
        const QString file = QDir(tree.path()).filePath(QLatin1String(path));
        QDir().mkpath(QFileInfo(file).path());
        QFile source(file);
        if (!source.open(QIODevice::WriteOnly))
            return -1;
        source.write(text);
    }
    QProcess check;
    check.start(QStringLiteral("bash"), {QStringLiteral(CC_SOURCE_DIR "/scripts/check-standalone.sh"),
                                         QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--tree"),
                                         tree.path(), QFileInfo(QStringLiteral(CCSERVER_EXECUTABLE)).absolutePath()});
    check.waitForFinished(120000);
    *output = QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError());
    return check.exitCode();
}

// Two files of one folder's namespace: the first keeps a helper to itself.
constexpr auto kOwnHelper = "namespace cc::startup {\n"
                            "namespace {\n"
                            "int calendarDay() { return 1; }\n"
                            "} // namespace\n"
                            "int first() { return calendarDay(); }\n"
                            "} // namespace cc::startup\n";
constexpr auto kBorrowsTheHelper = "namespace cc::startup {\n"
                                   "int second() { return calendarDay(); }\n"
                                   "} // namespace cc::startup\n";
constexpr auto kDeclaresItsOwn = "namespace cc::startup {\n"
                                 "namespace {\n"
                                 "int workingDay() { return 2; }\n"
                                 "} // namespace\n"
                                 "int second() { return workingDay(); }\n"
                                 "} // namespace cc::startup\n";

// A file that includes what it uses, and one after it in its batch that uses
// the same without including it. (Light standard headers keep each compile of
// the check short; what it refuses does not depend on which header it is.)
constexpr auto kIncludesString = "#include <string>\n"
                                 "namespace cc::startup {\n"
                                 "std::string formName() { return std::string(); }\n"
                                 "}\n";
constexpr auto kLeansOnString = "namespace cc::startup {\n"
                                "std::string serviceName() { return std::string(); }\n"
                                "}\n";
// Two files that each keep an overload of one name to themselves: in a batch
// the second file's call binds to the first file's f(int), and each file also
// compiles alone.
constexpr auto kOwnIntOverload = "namespace cc::startup {\n"
                                 "namespace {\n"
                                 "int rowsOf(int rows) { return rows; }\n"
                                 "} // namespace\n"
                                 "int first() { return rowsOf(1); }\n"
                                 "} // namespace cc::startup\n";
constexpr auto kOwnLongOverload = "namespace cc::startup {\n"
                                  "namespace {\n"
                                  "int rowsOf(long rows) { return int(rows) + 1; }\n"
                                  "} // namespace\n"
                                  "int second() { return rowsOf(1); }\n"
                                  "} // namespace cc::startup\n";

// A header that declares rowsOf(int), and a file that includes it. In a batch
// with it before kOwnLongOverload, that file's call rowsOf(1) binds to the
// header's rowsOf(int), not to its own rowsOf(long); alone it does not.
constexpr auto kDeclaresRowsOf = "#pragma once\n"
                                 "namespace cc::startup {\n"
                                 "int rowsOf(int rows);\n"
                                 "} // namespace cc::startup\n";
constexpr auto kCallsRowsOf = "#include \"startup/RowCount.h\"\n"
                              "namespace cc::startup {\n"
                              "int first() { return rowsOf(1); }\n"
                              "} // namespace cc::startup\n";
// The same function in the enclosing namespace: in a batch, kOwnLongOverload
// before kCallsRowsOf hides it from that file's call, which binds to the
// file-local rowsOf(long).
constexpr auto kDeclaresOuterRowsOf = "#pragma once\n"
                                      "namespace cc {\n"
                                      "int rowsOf(int rows);\n"
                                      "} // namespace cc\n";
// The same in test files, each in a namespace of its own: no other file has
// calls where the file-local one could hide the global one.
constexpr auto kDeclaresGlobalRowsOf = "#pragma once\n"
                                       "int rowsOf(int rows);\n";
constexpr auto kTestCallsRowsOf = "#include \"support/RowCount.h\"\n"
                                  "namespace composition_test {\n"
                                  "int first() { return rowsOf(1); }\n"
                                  "} // namespace composition_test\n";
constexpr auto kTestOwnLongOverload = "namespace form_load_test {\n"
                                      "namespace {\n"
                                      "int rowsOf(long rows) { return int(rows) + 1; }\n"
                                      "} // namespace\n"
                                      "int second() { return rowsOf(1); }\n"
                                      "} // namespace form_load_test\n";

// A header of a type and a constant, two sources that include it, and one
// between them (by path, in both orders) that names them without it.
constexpr auto kWrittenStep = "#pragma once\n"
                              "namespace cc::db {\n"
                              "inline constexpr int kStoredReply = 1;\n"
                              "struct WrittenStep {\n"
                              "    int reply = 0;\n"
                              "};\n"
                              "} // namespace cc::db\n";
constexpr auto kImportsWrittenStep = "#include \"db/WriteRequest.h\"\n"
                                     "namespace cc::master::customers {\n"
                                     "db::WrittenStep imported() { return db::WrittenStep(); }\n"
                                     "} // namespace cc::master::customers\n";
constexpr auto kStoresWrittenStep = "#include \"db/WriteRequest.h\"\n"
                                    "namespace cc::master::customers {\n"
                                    "db::WrittenStep stored() { return db::WrittenStep(); }\n"
                                    "} // namespace cc::master::customers\n";
constexpr auto kNamesWrittenStep = "namespace cc::master::customers {\n"
                                   "db::WrittenStep saved() { return db::WrittenStep{db::kStoredReply}; }\n"
                                   "} // namespace cc::master::customers\n";
// An enumerator that shares its name with a type of a header the file does
// not include.
constexpr auto kCustomerType = "#pragma once\n"
                               "namespace cc::master::customers {\n"
                               "struct Customer {\n"
                               "    int code = 0;\n"
                               "};\n"
                               "} // namespace cc::master::customers\n";
constexpr auto kCustomerEnumerator = "namespace cc::net {\n"
                                     "enum WaitFlag { Customer, Geography };\n"
                                     "int waitFlag() { return Customer; }\n"
                                     "} // namespace cc::net\n";

// A header that names QString and includes no Qt header, beside one that
// needs nothing, both included by a source after <QString>: only one of the
// two can be compiled alone in front of the source.
constexpr auto kNamesQString = "#pragma once\n"
                               "#include <vector>\n"
                               "namespace cc::calendar {\n"
                               "struct LinkNames {\n"
                               "    std::vector<int> codes;\n"
                               "    QString name;\n"
                               "};\n"
                               "} // namespace cc::calendar\n";
constexpr auto kNeedsNothing = "#pragma once\n"
                               "#include <vector>\n"
                               "namespace cc::calendar {\n"
                               "std::vector<int> LoadTimes();\n"
                               "} // namespace cc::calendar\n";
constexpr auto kIncludesQStringFirst = "#include <QString>\n"
                                       "#include \"calendar/LinkNames.h\"\n"
                                       "#include \"calendar/LinkTimes.h\"\n";
// Qt classes named through pointers: a declaration ahead (in <QObject>) is
// all they need.
constexpr auto kPointsAtQtClasses = "#pragma once\n"
                                    "#include <QObject>\n"
                                    "namespace cc::calendar {\n"
                                    "bool filterLink(QObject *watched, QEvent *event);\n"
                                    "} // namespace cc::calendar\n";

// A header that names a list, with and without its include.
constexpr auto kListWithoutInclude = "#pragma once\n"
                                     "namespace cc::calendar {\n"
                                     "std::vector<int> LoadLinks();\n"
                                     "}\n";
constexpr auto kListWithInclude = "#pragma once\n"
                                  "#include <vector>\n"
                                  "namespace cc::calendar {\n"
                                  "std::vector<int> LoadLinks();\n"
                                  "}\n";
// Another header without the include, and one that includes both.
constexpr auto kOtherListWithoutInclude = "#pragma once\n"
                                          "namespace cc::calendar {\n"
                                          "std::vector<int> LoadNames();\n"
                                          "}\n";
constexpr auto kIncludesBoth = "#pragma once\n"
                               "#include \"calendar/LinkTable.h\"\n"
                               "#include \"calendar/LinkNames.h\"\n";
// Its source: the header first, or after the include it leans on.
constexpr auto kHeaderFirst = "#include \"calendar/LinkTable.h\"\n"
                              "#include <vector>\n";
constexpr auto kIncludeFirst = "#include <vector>\n"
                               "#include \"calendar/LinkTable.h\"\n";
// Headers that share their includes: enough of them for the check to
// precompile those includes once for all (a conditional in their code does
// not keep them from it).
constexpr auto kSharesTheIncludes = "#pragma once\n"
                                    "#include <vector>\n"
                                    "#include <string>\n"
                                    "#if defined(__SANITIZE_ADDRESS__)\n"
                                    "inline std::string sharedText() { return std::string(\"asan\"); }\n"
                                    "#else\n"
                                    "inline std::string sharedText() { return std::string(); }\n"
                                    "#endif\n";
constexpr auto kHeaderFirstSharing = "#include \"calendar/LinkTable.h\"\n"
                                     "#include <vector>\n"
                                     "#include <string>\n";

} // namespace

TEST(StandaloneCheck, RefusesAFileThatCompilesOnlyBesideAnotherAndPassesOneThatCompilesAlone)
{
    const struct {
        const char *what;
        Files files;
        const char *refused; // what the check prints of the fault (the file named as failing); null: it passes
        bool precompiles = false; // the check shares precompiled includes among the files
        bool compiles = false; // every compile passes: only the reading of the text refuses the tree
    } cases[] = {
        {"a name of another file's anonymous namespace",
         {{"src/startup/FormLoad.cpp", kOwnHelper}, {"src/startup/ServiceComposition.cpp", kBorrowsTheHelper}},
         "src/startup/ServiceComposition.cpp:"},
        {"the same between two test files",
         {{"tests/startup/form_load_test.cpp", kOwnHelper}, {"tests/startup/composition_test.cpp", kBorrowsTheHelper}},
         "tests/startup/composition_test.cpp:"},
        {"each file with a helper of its own",
         {{"src/startup/FormLoad.cpp", kOwnHelper}, {"src/startup/ServiceComposition.cpp", kDeclaresItsOwn}},
         nullptr},
        {"an include made by a file before it in its batch",
         {{"src/startup/FormLoad.cpp", kIncludesString}, {"src/startup/ServiceComposition.cpp", kLeansOnString}},
         "src/startup/ServiceComposition.cpp:"},
        {"one file-local name defined in two files of one target",
         {{"src/startup/FormLoad.cpp", kOwnIntOverload}, {"src/startup/ServiceComposition.cpp", kOwnLongOverload}},
         "cccore: cc::startup::rowsOf: src/startup/FormLoad.cpp:3, src/startup/ServiceComposition.cpp:3"},
        {"a file-local function named as a function a header of its target declares",
         {{"src/startup/RowCount.h", kDeclaresRowsOf},
          {"src/startup/FormLoad.cpp", kCallsRowsOf},
          {"src/startup/ServiceComposition.cpp", kOwnLongOverload}},
         "cccore: cc::startup::rowsOf: src/startup/ServiceComposition.cpp:3, beside src/startup/RowCount.h:3", false,
         true},
        {"a file-local function that hides a function of the enclosing namespace from another file's call",
         {{"src/startup/RowCount.h", kDeclaresOuterRowsOf},
          {"src/startup/FormLoad.cpp", kCallsRowsOf},
          {"src/startup/ServiceComposition.cpp", kOwnLongOverload}},
         "cccore: cc::startup::rowsOf: src/startup/ServiceComposition.cpp:3, beside src/startup/RowCount.h:3", false,
         true},
        {"the same in test files' own namespaces",
         {{"tests/support/RowCount.h", kDeclaresGlobalRowsOf},
          {"tests/startup/composition_test.cpp", kTestCallsRowsOf},
          {"tests/startup/form_load_test.cpp", kTestOwnLongOverload}},
         nullptr},
        {"a type and a constant named between two files that include their header",
         {{"src/db/WriteRequest.h", kWrittenStep},
          {"src/master/customers/CustomerImport.cpp", kImportsWrittenStep},
          {"src/master/customers/CustomerSave.cpp", kNamesWrittenStep},
          {"src/master/customers/CustomerTable.cpp", kStoresWrittenStep}},
         "src/master/customers/CustomerSave.cpp:2: WrittenStep: src/db/WriteRequest.h\n"
         "src/master/customers/CustomerSave.cpp:2: kStoredReply: src/db/WriteRequest.h\n", false, true},
        {"an enumerator named as a type of a header not included",
         {{"src/master/customers/CustomerTable.h", kCustomerType}, {"src/net/WaitFlags.cpp", kCustomerEnumerator}},
         nullptr},
        {"a header that names a Qt class without reaching its header",
         {{"src/calendar/LinkNames.h", kNamesQString},
          {"src/calendar/LinkTimes.h", kNeedsNothing},
          {"src/calendar/Link.cpp", kIncludesQStringFirst}},
         "src/calendar/LinkNames.h:6: QString: <QString>\n"},
        {"a header that names Qt classes through pointers, declared ahead",
         {{"src/calendar/LinkFilter.h", kPointsAtQtClasses}}, nullptr},
        {"a header without the include of what it names, compiled alone",
         {{"src/calendar/LinkTable.h", kListWithoutInclude}}, "src/calendar/LinkTable.h:"},
        {"the same header included first by its source",
         {{"src/calendar/LinkTable.h", kListWithoutInclude}, {"src/calendar/LinkTable.cpp", kHeaderFirst}},
         "src/calendar/LinkTable.h:"},
        {"the same header included by its source after what it leans on",
         {{"src/calendar/LinkTable.h", kListWithoutInclude}, {"src/calendar/LinkTable.cpp", kIncludeFirst}},
         "src/calendar/LinkTable.h:"},
        {"the header with its include, and its source",
         {{"src/calendar/LinkTable.h", kListWithInclude}, {"src/calendar/LinkTable.cpp", kHeaderFirst}}, nullptr},
        // Headers are compiled in chains where each includes those before
        // it: a header beside one that includes what it leans on is not
        // chained after it.
        {"a header without its include beside one with it, both included by a third",
         {{"src/calendar/LinkTable.h", kListWithInclude},
          {"src/calendar/LinkNames.h", kOtherListWithoutInclude},
          {"src/calendar/LinkState.h", kIncludesBoth}},
         "src/calendar/LinkNames.h:"},
        // The includes its source makes after it, precompiled for the
        // headers that share them, must not reach the header.
        {"the same header beside headers whose includes are precompiled",
         {{"src/calendar/LinkTable.h", kListWithoutInclude},
          {"src/calendar/LinkTable.cpp", kHeaderFirstSharing},
          {"src/calendar/LinkNames.h", kSharesTheIncludes},
          {"src/calendar/LinkPorts.h", kSharesTheIncludes},
          {"src/calendar/LinkState.h", kSharesTheIncludes},
          {"src/calendar/LinkTimes.h", kSharesTheIncludes},
          {"src/calendar/LinkTexts.h", kSharesTheIncludes},
          {"src/calendar/LinkUsers.h", kSharesTheIncludes}},
         "src/calendar/LinkTable.h:", true},
    };
    for (const auto &c : cases) {
        QString output;
        const int code = checkTree(c.files, &output);
        if (c.refused) {
            EXPECT_EQ(code, 1) << c.what << "\n" << output.toStdString();
            EXPECT_TRUE(output.contains(QLatin1String(c.refused))) << c.what << "\n" << output.toStdString();
            if (c.compiles) {
                EXPECT_TRUE(output.contains(u"standalone: 0 files fail"_qs)) << c.what << "\n" << output.toStdString();
            }
            if (c.precompiles) {
                EXPECT_TRUE(output.contains(QRegularExpression(u"one of [1-9][0-9]* precompiled"_qs)))
                    << c.what << "\n" << output.toStdString();
            }
        } else {
            EXPECT_EQ(code, 0) << c.what << "\n" << output.toStdString();
        }
    }
}

} // namespace standalone_check_test
