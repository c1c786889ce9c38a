// The policy around changes of the outlet's power: which operator screen or settling countdown
// comes before or after a change, and in which order the neutral and the polarity change so
// that the device under test is never switched in an unsafe order.
#include "instrument/CZurVti.h"
#include "instrument/MError.h"
#include "instrument/ZurProtocol.h"
#include "platform/Error.h"

namespace vti {

using namespace ZurProtocol;
using namespace PowerConfiguration;

namespace {
const QString kSource = QStringLiteral("CZurVti");
const QChar kNormal = QLatin1Char('N');
const QChar kReversed = QLatin1Char('R');
}  // namespace

template <class Show>
bool CZurVti::ShowScreen(const Show& show)
{
    m_channel->CheckLine();
    return show(*m_screens);
}

void CZurVti::StopScreen(bool beforeChange, int32_t newConfig, QWidget* owner)
{
    const bool on = m_powerConfig.WillToggleOn(newConfig);
    const bool off = m_powerConfig.WillToggleOff(newConfig);
    if (ShowScreen([&](IPowerScreens& screens) { return screens.Stop(beforeChange, on, off, owner); }))
        m_abort = true;
}

void CZurVti::ExecStop(const QString& instruction, int32_t newConfig, QWidget* owner, bool forced)
{
    const QString moment = ArgumentOf(instruction);
    const bool on = m_powerConfig.WillToggleOn(newConfig);
    const bool off = m_powerConfig.WillToggleOff(newConfig);
    const bool powerChanges = on || off;
    const bool offScreenFirst = m_testOptions->PowerOFFScreen == eepo_before;
    if (moment == BeforePowerChange) {
        if (m_testOptions->StopBeforeNewPC && powerChanges)
            StopScreen(true, newConfig, owner);
        else if (forced && off)
            WaitPowerChange(on, off, owner, offScreenFirst);
        // The outlet changes only with the commands that follow.
    } else if (moment == AfterPowerChange || moment == PolarityStop || moment == NeutralStop) {
        const bool polarityOnly = moment == PolarityStop;
        if (powerChanges) {
            if (m_testOptions->StopAfterNewPC)
                StopScreen(false, newConfig, owner);
            else  // a polarity change alone counts as a switch-off
                WaitPowerChange(polarityOnly ? false : on, off, owner, offScreenFirst);
        }
        if (!polarityOnly)
            m_powerConfig.Current = newConfig;
    }
}

void CZurVti::WaitPowerChange(bool on, bool off, QWidget* owner, bool before)
{
    const bool cancel = ShowScreen([&](IPowerScreens& screens) {
        if (on && m_testOptions->DelayTimePowerOn >= 1)
            return screens.Wait(QStringLiteral("21017::ON"), m_testOptions->DelayTimePowerOn, owner, false);
        if (off && m_testOptions->DelayTimePowerOff >= 1)
            return screens.Wait(QStringLiteral("21018::OFF"), m_testOptions->DelayTimePowerOff, owner, before);
        return false;
    });
    if (cancel)
        m_abort = true;
}

void CZurVti::ExecNeutral(const QString& instruction, int32_t newConfig, QWidget* owner)
{
    const bool opens = ValueLetter(instruction) == QLatin1Char('O');
    if (opens && m_testOptions->PowerOFFScreen == eepo_before)
        ExecStop(NeutralStop, newConfig, owner, false);
    m_channel->Wait(BeforeOutletChangeMs);
    SendChecked(instruction);
    m_channel->Wait(AfterOutletChangeMs);
}

void CZurVti::AnnouncePolarityTurn(const QString& polarity, bool willOff, int32_t newConfig, QWidget* owner)
{
    ExecStop(PolarityStop, newConfig, owner, false);
    m_lastPolarity = {polarity, willOff};
}

void CZurVti::ExecPolarity(const QString& instruction, int32_t newConfig, QWidget* owner)
{
    const QChar letter = ValueLetter(instruction);
    const QString polarity = QString(letter);
    // What the library knew of the outlet before this step, should the step fail.
    const OrderedPolarity before = m_lastPolarity;
    m_channel->Wait(BeforeOutletChangeMs);

    const int32_t current = m_powerConfig.Current;
    const bool willOff = m_powerConfig.WillToggleOff(newConfig);
    if (m_lastPolarity.letter.isEmpty())
        m_lastPolarity = {polarity, willOff};
    // The outlet already supplies the device with this polarity: nothing to send.
    const bool alreadyThere = Powered(current) && ((letter == kNormal && !Reversed(current)) || (letter == kReversed && Reversed(current)));
    if (alreadyThere) {
        m_lastPolarity = {polarity, willOff};
        return;
    }

    // The neutral opens first, so that the device is switched off before the polarity turns,
    // when the switch-off of this change differs from the one that went with the polarity last
    // ordered (unless the neutral is open already), or when both switch off on the way to the
    // normal condition or open earth (unless the outlet is open-neutral reversed).
    const bool switchOffDiffers = !NeutralOpen(current) && m_lastPolarity.willOff != willOff;
    const bool switchesOffAgainToUnreversed =
        current != epcONRM && m_lastPolarity.willOff && willOff && (newConfig == epcNC || newConfig == epcOE);
    const bool turns = polarity != m_lastPolarity.letter;
    // The operator's stop before the change has already dealt with the outlet otherwise.
    const bool turnsThroughOpenNeutral =
        turns && (switchOffDiffers || switchesOffAgainToUnreversed) && !m_testOptions->StopBeforeNewPC;
    const bool screenBeforeTheNeutral = m_testOptions->PowerOFFScreen == eepo_before;

    if (turnsThroughOpenNeutral && screenBeforeTheNeutral)
        AnnouncePolarityTurn(polarity, willOff, newConfig, owner);
    bool neutralOpened = false;  // also when the analyzer did not confirm it
    bool turned = false;
    // The neutral opened for the turn closes again only for a configuration that has it closed:
    // an open-neutral test ordered it open before this step and reads with it open.
    const bool closesAfter = !NeutralOpen(newConfig);
    try {
        if (turnsThroughOpenNeutral) {
            neutralOpened = true;
            SendWithOneRetry(NeutOpen);
            if (!screenBeforeTheNeutral)
                AnnouncePolarityTurn(polarity, willOff, newConfig, owner);
        }
        m_channel->Wait(BeforeOutletChangeMs);
        SendWithOneRetry(instruction);
        m_channel->Wait(AfterOutletChangeMs);
        m_lastPolarity.letter = polarity;
        turned = true;
        if (neutralOpened && closesAfter)
            SendWithOneRetry(NeutClosed);
    } catch (const platform::Error&) {
        // The outlet goes back to the neutral it had before the failure is reported (a closing
        // that was refused is tried once more), and a polarity that did not turn is still the one
        // from before.
        if (neutralOpened && closesAfter)
            platform::ignoreErrors([this] { SendWithOneRetry(NeutClosed); });
        if (!turned)
            m_lastPolarity = before;
        throw;
    }
}

void CZurVti::SendWithOneRetry(const QString& command)
{
    QString reply = m_channel->Transmit(command, CrLf);
    if (!IsError(reply))
        return;
    m_channel->Wait(ResendPauseMs);
    reply = m_channel->Transmit(command, CrLf);
    // Going on would measure under a neutral or polarity other than the one the reading names.
    if (IsError(reply))
        MError::RaiseVtiError(errVTI_ZurError, kSource, QString(), QVariantList{command, MError::QuoteReply(reply)});
}

void CZurVti::OrderNeutralPolarity(CMicroSequence& seq) const
{
    int32_t neutral = -1, polarity = -1;
    for (int32_t i = 0; i < seq.Count(); ++i) {
        if (seq.Instruction(i).contains(NeutralCommand))
            neutral = i;
        if (seq.Instruction(i).contains(PolarityCommand))
            polarity = i;
    }
    if (neutral < 0 || polarity < 0)
        return;
    const bool neutralCloses = ValueLetter(seq.Instruction(neutral)) == QLatin1Char('C');
    const QChar newPolarity = ValueLetter(seq.Instruction(polarity));
    const int32_t current = m_powerConfig.Current;
    // With the neutral open now, the polarity turns while it still is, and the neutral closes after.
    const bool turnsWhileNeutralOpen = (current == epcONRM && newPolarity == kNormal) || (current == epcON && newPolarity == kReversed);
    if (neutralCloses && turnsWhileNeutralOpen) {
        const QString a = seq.Instruction(neutral);
        seq.setInstruction(neutral, seq.Instruction(polarity));
        seq.setInstruction(polarity, a);
    }
}

}  // namespace vti
