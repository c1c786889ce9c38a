#pragma once
// Run-time dialogs that answer from lists and write down every call, handed to a run through its
// services (withDialogs).
#include "plugin/run/MGlobalVTI.h"
#include "plugin/run/RunServices.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ScriptedRunDialogs final : public plugin::IRunDialogs {
public:
    // The answers, in order; a dialog asked with no answer left fails the test and answers the
    // first choice (Continue, save, no cancel).
    std::deque<bool> calibrateCancels;
    std::deque<bool> connectCancels;
    std::deque<plugin::HaltOnFailAnswer> haltAnswers;
    std::deque<int32_t> multiTestAnswers;
    // Runs inside each dialog before it answers, as the operator's doings while it is shown; gets
    // the call as written down.
    std::function<void(const QString&)> whileShown;

    // Every call, in order: "Calibrate", "ConnectLeads 3 from 4", "HaltOnFailure 910 ::3::BF",
    // "MultiTest 400 ::ST"; " on top" is added when the on-top rule held.
    QStringList calls;
    // What the last halt-on-failure dialog offered: the discard choice (the buttons' Skip).
    bool lastOfferedDiscard = false;

    // The instrument the last calibration was asked with.
    std::shared_ptr<vti::CZurVti> calibratedWith;

    bool Calibrate(const std::shared_ptr<vti::CZurVti>& instrument, QWidget*, bool onTop) override
    {
        calibratedWith = instrument;
        shown(QStringLiteral("Calibrate"), onTop);
        return next(calibrateCancels, false);
    }
    bool ConnectLeads(const std::shared_ptr<plugin::CModuleSetup>& modules, int32_t& firstLead, QWidget*, bool onTop) override
    {
        QStringList ids;
        for (const plugin::ModulePtr& m : modules ? modules->NewEnum() : std::vector<plugin::ModulePtr>{})
            ids << QString::number(m->ID());
        shown(QStringLiteral("ConnectLeads %1 from %2").arg(ids.join(QLatin1Char(','))).arg(firstLead), onTop);
        return next(connectCancels, false);
    }
    plugin::HaltOnFailAnswer HaltOnFailure(const host::TestElementPtr& element, const std::shared_ptr<plugin::CMeasurement>& measurement,
                                           const std::shared_ptr<plugin::CCfgButtonOptions>& buttons, QWidget*, bool onTop) override
    {
        lastOfferedDiscard = buttons && buttons->Skip;
        shown(QStringLiteral("HaltOnFailure %1 %2").arg(element->TestID()).arg(measurement ? measurement->Key() : QStringLiteral("-")),
              onTop);
        return next(haltAnswers, plugin::HaltOnFailAnswer{});
    }
    int32_t MultiTest(const host::TestElementPtr& element, const std::shared_ptr<plugin::CMeasurement>& measurement, QWidget*) override
    {
        shown(QStringLiteral("MultiTest %1 %2").arg(element->TestID()).arg(measurement ? measurement->Key() : QStringLiteral("-")), false);
        return next(multiTestAnswers, 0);
    }

private:
    void shown(const QString& call, bool onTop)
    {
        calls << (onTop ? call + QStringLiteral(" on top") : call);
        if (whileShown)
            whileShown(calls.last());
    }
    template <class T>
    T next(std::deque<T>& answers, T fallback)
    {
        if (answers.empty()) {
            ADD_FAILURE() << "no answer left for " << calls.last().toStdString();
            return fallback;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// What a test starts its run with: its guide (not the one open in the process), the instrument
// it connected in the process, and dialogs.
inline plugin::RunServices withDialogs(plugin::TestGuidePtr guide, plugin::RunDialogsPtr dialogs)
{
    return plugin::RunServices{[guide] { return guide; }, plugin::MGlobalVTI::GetVTI, std::move(dialogs)};
}
