// measure --help beside the analyzer's own test definitions.
#include "instrument/CZurSafetyTest.h"
#include "platform/Error.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// "2, 3, 5, 6", "2 to 7" or "none" (-1, a test without a lead) as the numbers they name.
std::set<int> numbersIn(const QString& text)
{
    std::set<int> numbers;
    if (text == QLatin1String("none"))
        return {-1};
    for (const QString& part : text.split(QStringLiteral(", "))) {
        const QStringList range = part.split(QStringLiteral(" to "));
        for (int n = range.front().toInt(); n <= range.back().toInt(); ++n)
            numbers.insert(n);
    }
    return numbers;
}

}  // namespace

// The table of measure --help names, for each test, exactly the program codes and leads that the
// analyzer's test definition takes, and the lead it takes when none is given.
TEST(CommandLine, MeasureHelpNamesTheProgramCodesAndLeadsThatEachTestTakes)
{
    QProcess host;
    host.start(QStringLiteral(ZUR880_HOST_PATH), {QStringLiteral("measure"), QStringLiteral("--help")});
    ASSERT_TRUE(host.waitForFinished(30000));
    const QString help = QString::fromUtf8(host.readAllStandardOutput());
    const QRegularExpression row(QStringLiteral(R"(^ +(\d+) {2,}\S.*?\S {2,}([\d, to]+?) {2,}(none|([\d, to]+?) \((\d+)\))$)"));
    struct Listed {
        std::set<int> programCodes, leads;
        int defaultLead = -1;
    };
    std::map<int, Listed> listed;
    for (const QString& line : help.split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
            listed[m.captured(1).toInt()] = Listed{numbersIn(m.captured(2)), numbersIn(m.captured(4).isEmpty() ? m.captured(3) : m.captured(4)),
                                                   m.captured(5).isEmpty() ? -1 : m.captured(5).toInt()};
    ASSERT_EQ(listed.size(), 12u) << qPrintable(help);
    for (int code = 1; code <= 12; ++code) {
        const Listed& l = listed[code];
        for (int pc = 1; pc <= 7; ++pc) {
            vti::CZurSafetyTest test;
            bool taken = true;
            try {
                test.Initialize(code, pc);
            } catch (const platform::Error&) {
                taken = false;
            }
            EXPECT_EQ(taken, l.programCodes.count(pc) == 1) << "code " << code << " pc " << pc;
            if (!taken)
                continue;
            EXPECT_EQ(test.LeadNo(), l.defaultLead) << "code " << code;
            for (int lead = -1; lead <= 11; ++lead) {
                bool valid = true;
                try {
                    test.setLeadNo(int16_t(lead));
                } catch (const platform::Error&) {
                    valid = false;
                }
                EXPECT_EQ(valid, l.leads.count(lead) == 1) << "code " << code << " lead " << lead;
            }
        }
    }
}

