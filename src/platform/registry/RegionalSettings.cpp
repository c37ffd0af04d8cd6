/*
 * Forces the number and date formats the program works with into the user's registry settings and
 * keeps them there. ForceRegionalSettings() writes the required values, reads the separators back
 * and fills the held set; it has to run first, since the other functions measure against that set.
 * EnsureRegionalSettings() then reads the registry into the last-read set and, when the two
 * differ, writes the held values again. Both sets are single objects shared by the whole process.
 */
#include "platform/registry/RegionalSettings.h"

#include "platform/os/OperatingSystem.h"
#include "platform/os/SystemCalls.h"
#include "platform/registry/Registry.h"
#include "platform/text/Numbers.h"
#include "platform/ui/MessageBox.h"

#include <cstdio>

namespace cc::registry {

namespace {

const QString kDayFirst = QStringLiteral("1");
const QString kShortDate = QStringLiteral("dd/MM/yyyy");
const QString kLongDate = QStringLiteral("dddd, dd MMMM yyyy");
constexpr int kMaxForceRounds = 3;
constexpr int kEwxReboot = 2;

RegionalValues &held()
{
    static RegionalValues v;
    return v;
}

RegionalValues &lastRead()
{
    static RegionalValues v;
    return v;
}

QString key()
{
    return QLatin1String(kInternationalKey);
}

void read(const char *name, QString &into)
{
    RegGetString(Hive::CurrentUser, key(), QLatin1String(name), into);
}

// Writes a copy, so that a refused write leaves the caller's text alone.
void write(const char *name, const QString &value)
{
    QString copy = value;
    RegSetValue(Hive::CurrentUser, key(), REG_SZ, QLatin1String(name), copy);
}

// The ten names with their places in a value set, in the order they are read.
template <typename F>
void forEachValue(RegionalValues &v, F f)
{
    // This one list serves both reading and writing: a value left out here would be neither read
    // for the comparison with the held set nor written back.
    f("sDecimal", v.sDecimal);
    f("sThousand", v.sThousand);
    f("sGrouping", v.sGrouping);
    f("iDate", v.iDate);
    f("sShortDate", v.sShortDate);
    f("sLongDate", v.sLongDate);
    f("sCurrency", v.sCurrency);
    f("sMonDecimalSep", v.sMonDecimalSep);
    f("sMonThousandSep", v.sMonThousandSep);
    f("sMonGrouping", v.sMonGrouping);
}

QCoro::Task<bool> askForRestart()
{
    const QString text = QStringLiteral(
        "Your Win9x or Win ME System's Date is set to 'MM/dd/yy'.\r\n\r\n"
        "ZUK-System's Date will adjust to 'dd/MM/yy'.\r\n\r\n"
        "Do you want to continue and re-start this computer ?");
    // It adjusts the machine and ends the program: No is the default.
    const cc::ui::Answer answer =
        co_await cc::ui::messageBox(text, cc::ui::Icon::Question, cc::ui::Buttons::YesNo, cc::ui::Answer::No);
    co_return answer == cc::ui::Answer::Yes;
}

void writeRequiredValues()
{
    write("iDate", kDayFirst);
    write("sShortDate", kShortDate);
    write("sLongDate", kLongDate);
    write("sMonDecimalSep", QStringLiteral(","));
    write("sMonThousandSep", QStringLiteral("."));
    // Groups of three digits, the 0 repeating the last group: 1234567 is shown as 1.234.567.
    write("sMonGrouping", QStringLiteral("3;0"));
    write("sDecimal", QStringLiteral(","));
    write("sThousand", QStringLiteral("."));
    write("sGrouping", QStringLiteral("3;0"));
}

} // namespace

QCoro::Task<RegionalSettingsOutcome> ForceRegionalSettings()
{
    for (int round = 1;; ++round) {
        // Each round starts from empty sets with just the three date values filled in. They stay
        // that way while the question below waits for its answer.
        held() = RegionalValues{};
        lastRead() = RegionalValues{};
        held().iDate = kDayFirst;
        held().sShortDate = kShortDate;
        held().sLongDate = kLongDate;

        QString dateOrder;
        read("iDate", dateOrder);
        bool restart = false;
        // An iDate of 0 is the month-first order. Only outside Windows NT does it lead to the
        // question and the restart; otherwise the values are written without asking.
        if (text::val(dateOrder) == 0 && !os::IsWindowsNT()) {
            const bool restartAgreed = co_await askForRestart();
            if (!restartAgreed)
                co_return RegionalSettingsOutcome::EndProgram;
            write("iDate", kDayFirst);
            restart = true;
        }

        writeRequiredValues();

        // The restart is asked for after the writes, so the next start finds the required values
        // in the registry. RestartWindows() only records and reports the request; it is the
        // outcome that tells the caller to end.
        if (restart) {
            os::RestartWindows(kEwxReboot);
            co_return RegionalSettingsOutcome::EndProgram;
        }

        // Read back, not assumed, so that the held set has what the registry really gives after
        // the writes.
        read("sDecimal", held().sDecimal);
        read("sThousand", held().sThousand);
        read("sGrouping", held().sGrouping);

        // Only the first characters count, so two empty values agree as well. When "," and "."
        // come back, the loop ends in its first round.
        if (held().sThousand.left(1) != held().sDecimal.left(1))
            break;
        // The writes did not take: the separators still agree.
        if (round == kMaxForceRounds) {
            // Giving up does not stop the caller: after this line the outcome is still Continue,
            // with the agreeing separators in the held set.
            std::fprintf(stderr, "ccserver: the regional settings could not be set; the decimal and thousands "
                                 "separators still agree\n");
            break;
        }
        write("sDecimal", held().sDecimal.startsWith(QLatin1Char('.')) ? QStringLiteral(",") : QStringLiteral("."));
    }

    // The currency sign is the one value of the ten that is not forced; the user's own is taken
    // over.
    read("sCurrency", held().sCurrency);
    read("sMonDecimalSep", held().sMonDecimalSep);
    read("sMonThousandSep", held().sMonThousandSep);
    read("sMonGrouping", held().sMonGrouping);
    co_return RegionalSettingsOutcome::Continue;
}

void ReadRegionalSettings()
{
    forEachValue(lastRead(), [](const char *name, QString &value) { read(name, value); });
}

void EnsureRegionalSettings()
{
    ReadRegionalSettings();
    // One difference is enough to write the whole held set. The last-read set is not refreshed
    // afterwards and still shows what was found before the write.
    if (!(lastRead() == held()))
        WriteRegionalSettings();
}

void WriteRegionalSettings()
{
    forEachValue(held(), [](const char *name, QString &value) {
        // An empty text means that nothing is held for the name; writing it would blank the user's
        // value.
        if (!value.isEmpty())
            write(name, value);
    });
}

const RegionalValues &heldRegionalSettings()
{
    return held();
}

const RegionalValues &lastReadRegionalSettings()
{
    return lastRead();
}

QString AmountFormat()
{
    // The part after the semicolon is the form for negative amounts, in parentheses instead of
    // with a minus sign.
    return QStringLiteral("##,0.00;(##,0.00)");
}

QString CountFormat()
{
    return QStringLiteral("##0;(##0)");
}

} // namespace cc::registry
