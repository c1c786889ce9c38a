#pragma once
// The instrument against the simulated analyzer on virtual time, with an operator who answers
// the screens and a record of the message boxes.
#include "instrument/CZurSafetyTest.h"
#include "instrument/CZurVti.h"
#include "instrument/ui/PowerScreens.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Operator.h"
#include "sim/SimSerialLine.h"
#include "support/Caught.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vtitest {

// Nothing of the analyzer is on: the function, the 500 V, the resistance measurement, the mains
// on the applied part, the outlet.
inline void expectNothingOn(const sim::AnalyzerState& s)
{
    EXPECT_EQ(s.function, QStringLiteral("off"));
    EXPECT_EQ(s.voltage500, QStringLiteral("off"));
    EXPECT_EQ(s.resistance, QStringLiteral("off"));
    EXPECT_EQ(s.map, QStringLiteral("off"));
    EXPECT_FALSE(s.outletPowered());
}

class VtiOnSim : public testing::Test {
protected:
    sim::InProcessAnalyzer sim{{1}};
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> boxScope{&boxes};
    // By default the operator continues at every stop screen after a second and lets the
    // countdowns run out.
    QString stopScreenButton = QStringLiteral("cmdContinue");
    platform::Operator op{[this](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        if (w.className == QLatin1String("FStopOnPC"))
            return platform::OperatorAnswer{stopScreenButton, 1000};
        return std::nullopt;
    }};
    QWidget guide;
    std::shared_ptr<vti::CZurVti> vti = std::make_shared<vti::CZurVti>(std::make_unique<vti::OperatorPowerScreens>());

    sim::Analyzer& analyzer() { return sim.analyzer(); }
    // The analyzer leaves the given arrival of a command unanswered (Drop) or refuses it (Refuse).
    void misbehaveOn(sim::Fault fault, const char* command, int occurrence = 1)
    {
        if (fault == sim::Fault::Drop)
            analyzer().drop(QString::fromLatin1(command), occurrence);
        else
            analyzer().refuse(QString::fromLatin1(command), occurrence);
    }
    qint64 now() const { return platform::loop().now(); }

    // Connects and forgets what connecting sent.
    void connect()
    {
        vti->InitRemote(1);
        ASSERT_EQ(vti->State(), vti::evsIdle);
        analyzer().clearTranscript();
    }

    static std::shared_ptr<vti::CZurSafetyTest> test(int32_t code, int32_t pc, std::optional<int16_t> lead = std::nullopt)
    {
        auto t = std::make_shared<vti::CZurSafetyTest>();
        t->Initialize(code, pc);
        if (lead)
            t->setLeadNo(*lead);
        return t;
    }

    // Runs a test; returns the error number (0 when it ran through).
    int32_t run(int32_t code, int32_t pc, std::optional<int16_t> lead = std::nullopt)
    {
        return errorOf([&] { vti->RunSafetyTest(test(code, pc, lead), &guide); });
    }

    QStringList lines() const { return sim.analyzer().lines(); }

    // Time of the n-th received line that equals text (from 0).
    qint64 timeOf(const QString& text, int n = 0) const
    {
        for (const sim::TranscriptLine& t : sim.analyzer().transcript())
            if (t.line == text && n-- == 0)
                return t.time;
        return -1;
    }

    std::vector<platform::ShownWindow> screens(const char* className) const
    {
        std::vector<platform::ShownWindow> out;
        for (const platform::ShownWindow& w : op.shown())
            if (w.className == QLatin1String(className))
                out.push_back(w);
        return out;
    }
};

}  // namespace vtitest
