// The README's table of settings against the source: every key of ccserver.ini
// that the server reads has its row (section, key, default, what it does), and
// every row names a key the server reads. The keys read are the texts
// "Group/Key" in the files of src/ that include the settings header, and in the
// headers of src/ those files include (where a key may be declared as a
// constant). A key whose name ends in a number or a file name is written
// "Group/Key%1" or "Group/Key/" in the source and `Key<n>` or `Key\<FILE>` in
// the table. A key put together at run time from a bare "Group/" cannot be
// found, so such a text fails the test.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace readme_settings_table_test {

namespace {

const QString kSection = QStringLiteral("## Settings");
// The registry's values, kept in the settings file under [Registry], are named
// by their registry paths, which the source builds from pieces.
const QString kRegistry = QStringLiteral("Registry");

QString sourceRoot()
{
    return QLatin1String(CC_SOURCE_DIR);
}

QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// "Group/Key" with its varying part written as "*": "LinkPorts/Module*",
// "DataGuard/FormatCodeOf/*".
struct SettingKey {
    QString group;
    QString key;
    QString where; // the file that names it, or the README's row

    QString name() const { return group + u'/' + key; }
};

// The README's rows: `[Group]` and `Key` in the first two columns.
QList<SettingKey> readmeRows()
{
    QList<SettingKey> rows;
    bool inSection = false;
    const QRegularExpression row(QStringLiteral("^\\|\\s*`\\[([A-Za-z]+)\\]`\\s*\\|\\s*`([^`]+)`\\s*\\|"));
    for (const QString &line : fileText(QDir(sourceRoot()).filePath(QStringLiteral("README.md"))).split(u'\n')) {
        if (line.startsWith(QLatin1String("## ")))
            inSection = line == kSection;
        if (!inSection)
            continue;
        const QRegularExpressionMatch match = row.match(line);
        if (!match.hasMatch())
            continue;
        QString key = match.captured(2);
        key.replace(QRegularExpression(QStringLiteral("\\\\<[^>]*>$")), QStringLiteral("/*"));
        key.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral("*"));
        rows.append({match.captured(1), key, line});
    }
    return rows;
}

// The files of src/ that include the settings header, and the headers of src/
// they include.
QStringList filesThatReadSettings()
{
    const QDir src(QDir(sourceRoot()).filePath(QStringLiteral("src")));
    const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\""), QRegularExpression::MultilineOption);
    QSet<QString> files;
    QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = fileText(path);
        if (!text.contains(QLatin1String("#include \"platform/settings/Settings.h\"")))
            continue;
        files.insert(path);
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString header = src.filePath(match.next().captured(1));
            if (QFileInfo::exists(header))
                files.insert(header);
        }
    }
    QStringList sorted(files.begin(), files.end());
    sorted.sort();
    return sorted;
}

// The settings keys the source names; a bare "Group/" goes in as a key of its own
// with an empty name.
QList<SettingKey> keysInSource()
{
    QList<SettingKey> keys;
    const QRegularExpression literal(QStringLiteral("\"([A-Z][A-Za-z]+)/((?:[A-Za-z][A-Za-z0-9]*(?:%1|/)?)?)\""));
    for (const QString &path : filesThatReadSettings()) {
        for (auto match = literal.globalMatch(fileText(path)); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            QString key = found.captured(2);
            if (key.endsWith(u'/'))
                key += u'*';
            key.replace(QLatin1String("%1"), QLatin1String("*"));
            keys.append({found.captured(1), key, QDir(sourceRoot()).relativeFilePath(path)});
        }
    }
    return keys;
}

bool names(const QList<SettingKey> &keys, const QString &name)
{
    return std::any_of(keys.begin(), keys.end(), [&](const SettingKey &k) { return k.name() == name; });
}

} // namespace

TEST(ReadmeSettingsTable, HasARowForEveryKeyTheServerReadsAndNoOther)
{
    const QList<SettingKey> read = keysInSource();
    // Keys the server is known to read, one of each way the source names them:
    // in the call that reads it, through a helper, as a constant of a header,
    // with a number or a file name at its end.
    for (const char *known :
         {"Net/GiveUpSeconds", "Net/MaxConnections", "Ports/UserId", "Unattended/Role", "DataGuard/CurrentMidPart",
          "LinkPorts/Module*", "Ports/Ping*", "DataGuard/FormatCodeOf/*"})
        EXPECT_TRUE(names(read, QLatin1String(known))) << known << " is not found in the source";

    const QList<SettingKey> rows = readmeRows();
    ASSERT_FALSE(rows.isEmpty()) << "no table of settings under \"" << qPrintable(kSection) << "\" in the README";
    for (const SettingKey &key : read) {
        EXPECT_FALSE(key.key.isEmpty()) << qPrintable(key.where) << " puts a key of [" << qPrintable(key.group)
                                        << "] together at run time: write it whole";
        if (!key.key.isEmpty()) {
            EXPECT_TRUE(names(rows, key.name()))
                << "[" << qPrintable(key.group) << "] " << qPrintable(key.key) << ", read in " << qPrintable(key.where)
                << ", has no row in the README's table of settings";
        }
    }
    for (const SettingKey &row : rows) {
        if (row.group != kRegistry) {
            EXPECT_TRUE(names(read, row.name()))
                << "the README's row names a key the server does not read: " << qPrintable(row.where);
        }
    }
}

} // namespace readme_settings_table_test
