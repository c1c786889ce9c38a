#pragma once
// One analyzer test as a line of instructions: analyzer commands, and directives ("#stop",
// "#wait", "#read") for the executor. Built from the test's template in the string table.
#include "instrument/CZurTestOptions.h"

#include <QString>
#include <QStringList>

namespace vti {

class CMicroSequence {
public:
    int32_t Count() const { return int32_t(m_instructions.size()); }
    // Empty outside 0 to Count - 1; the let ignores such an index.
    QString Instruction(int32_t i) const;
    void setInstruction(int32_t i, const QString& text);

    // Fills the template of testCode for the power configuration, lead and options and
    // splits it. Raises errVTI_InvalidMuSeq for a bad lead or a missing directive.
    void Initialize(int32_t testCode, int32_t powerConfig, int16_t lead, const CZurTestOptions& options);

    // The commands that undo what instructions 0 to current switched on, each with CR LF.
    QString GetResetInstructions(int32_t current) const;

    // The analyzer's name of a lead: 0 "ALL", 1 "RA", 2 "RL", 3 "LA", 4 "LL", 5 to 10 "V1" to "V6".
    static QString LeadName(int lead);

private:
    static QString SubstPowerConfig(QString text, int32_t powerConfig);
    static QString SubstLead(const QString& text, int16_t lead);
    static QString SubstMapPolarity(const QString& text, int32_t polarity);

    QStringList m_instructions;
};

}  // namespace vti
