/*
 * Turns a test's template into a list of instructions. Initialize loads the text by test code,
 * fills the placeholders for outlet, lead and polarity, checks that the needed directives are
 * there and splits the text at its semicolons. A helper or check that finds a fault throws the
 * local BuildFailure, which Initialize turns into the library's own error. GetResetInstructions
 * reads the finished list to tell what is still switched on at a given position.
 */
#include "instrument/CMicroSequence.h"

#include "instrument/CPowerConfig.h"
#include "instrument/MError.h"

namespace vti {

namespace {
const QString kSource = QStringLiteral("CMicroSequence");

// A failure while building, with what was filled so far and the directive under test.
struct BuildFailure {
    QString directive;
};
}  // namespace

QString CMicroSequence::Instruction(int32_t i) const
{
    return (i >= 0 && i < Count()) ? m_instructions[i] : QString();
}

void CMicroSequence::setInstruction(int32_t i, const QString& text)
{
    if (i >= 0 && i < Count())
        m_instructions[i] = text;
}

QString CMicroSequence::LeadName(int lead)
{
    static const char* const names[] = {"ALL", "RA", "RL", "LA", "LL"};
    if (lead >= 0 && lead <= 4)
        return QString::fromLatin1(names[lead]);
    if (lead >= 5 && lead <= 10)
        return QStringLiteral("V%1").arg(lead - 4);
    return {};
}

QString CMicroSequence::SubstPowerConfig(QString text, int32_t powerConfig)
{
    text.replace(QLatin1String("%L"), PowerConfiguration::Reversed(powerConfig) ? QStringLiteral("rev") : QStringLiteral("norm"));
    text.replace(QLatin1String("%E"), PowerConfiguration::EarthOpen(powerConfig) ? QStringLiteral("open") : QStringLiteral("closed"));
    text.replace(QLatin1String("%N"), PowerConfiguration::NeutralOpen(powerConfig) ? QStringLiteral("open") : QStringLiteral("closed"));
    return text;
}

QString CMicroSequence::SubstLead(const QString& text, int16_t lead)
{
    // "part" takes the place of the directive's name in the error that Initialize raises.
    if (lead < ZUR_LEAD_ALL || lead > ZUR_LEAD_LAST)
        throw BuildFailure{QStringLiteral("part")};
    return QString(text).replace(QLatin1String("%P"), LeadName(lead));
}

QString CMicroSequence::SubstMapPolarity(const QString& text, int32_t polarity)
{
    // A polarity other than these two empties the placeholder and is no failure.
    const QString value = polarity == eemp_Normal ? QStringLiteral("NORM") : polarity == eemp_Reverse ? QStringLiteral("REV") : QString();
    return QString(text).replace(QLatin1String("%MP"), value);
}

void CMicroSequence::Initialize(int32_t testCode, int32_t powerConfig, int16_t lead, const CZurTestOptions& options)
{
    const int textNumber = 8000 + testCode;
    // Declared outside the try so that the handler can report the text as far as it was filled.
    QString text;
    try {
        text = LoadResString(textNumber);
        text = SubstPowerConfig(text, powerConfig);
        // The lead is checked only where the template asks for one, so a test without a lead can
        // carry -1.
        if (text.contains(QLatin1String("%P")))
            text = SubstLead(text, lead);
        text = SubstMapPolarity(text, options.MAPPolarity);
        for (const char* directive : {"#stop", "#read", "#wait", "funct"})
            if (!text.contains(QLatin1String(directive)))
                throw BuildFailure{QString::fromLatin1(directive)};
    } catch (const BuildFailure& f) {
        MError::RaiseVtiError(errVTI_InvalidMuSeq, kSource, QString(), QVariantList{textNumber, text, f.directive});
    }
    // Empty parts are kept and nothing is trimmed, so a semicolon at the very end adds an empty
    // instruction.
    m_instructions = text.split(QLatin1Char(';'));
}

QString CMicroSequence::GetResetInstructions(int32_t current) const
{
    QString map, voltage, resistance;
    // Replays the list up to and including current; a later "off" cancels the pending one. With
    // "map=norm", "500v=on", "500v=off" and current 2, only "map=off" remains.
    for (int32_t i = 0; i <= current && i < Count(); ++i) {
        const QString& s = m_instructions[i];
        if (s == QLatin1String("map=norm") || s == QLatin1String("map=rev"))
            map = QStringLiteral("map=off");
        else if (s == QLatin1String("map=off"))
            map.clear();
        else if (s == QLatin1String("500v=on"))
            voltage = QStringLiteral("500v=off");
        else if (s == QLatin1String("500v=off"))
            voltage.clear();
        else if (s == QLatin1String("ohms=res"))
            resistance = QStringLiteral("ohms=off");
        else if (s == QLatin1String("ohms=off"))
            resistance.clear();
    }
    QString out;
    // The order of the commands is fixed here, whatever order things were switched on in.
    for (const QString& c : {map, voltage, resistance})
        if (!c.isEmpty())
            out += c + QLatin1String("\r\n");
    return out;
}

}  // namespace vti
