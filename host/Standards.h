#pragma once
// The host's standards and their limits. A standard set holds standards, each identified by two
// texts (identifier and name); a standard holds limits, each for one key (the limit key of a
// measurement, "::ST", "::BF", ...) with an upper and a lower bound that are enabled one by one.
//
// Positions: a standard set and a standard's limits count from 1, like the host's other
// collections. Collections keep the objects given to them, not copies; Clone copies deeply.
#include "host/HostErrors.h"
#include "host/HostInterfaces.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace host {

class IStandardLimit;
class IStandardLimits;
using StandardLimitPtr = std::shared_ptr<IStandardLimit>;
using StandardLimitsPtr = std::shared_ptr<IStandardLimits>;
using StandardPtr = std::shared_ptr<IStandard>;
using StandardSetPtr = std::shared_ptr<IStandardSet>;

// The key table printed beside the standards, carried in a QVariant: one row per limit key, each
// of three texts: the key, its caption, and a class mark ("" for the key of a whole test).
using StandardKeyTable = QList<QStringList>;

// Statuses that IStandard::Evaluate and IStandard::Judge give.
constexpr int32_t StandardNotJudged = 0;
constexpr int32_t StandardPassed = 1;
constexpr int32_t StandardFailed = 2;

// What a standard's limits say of one reading: its status and, for a failure that is not the
// value's own (a limit in another quantity than the reading), the reason in words.
struct StandardVerdict {
    int32_t status = StandardNotJudged;
    QString reason;
    // Of a failed reading: the bound it crossed nearest to it, in the reading's unit, and which
    // (LimitUpper or LimitLower; -1 when it crossed none, as over range or in another quantity).
    double crossed = 0;
    int32_t crossedSide = -1;
};

// Indexes of the two bounds of a limit.
constexpr int32_t LimitUpper = 0;
constexpr int32_t LimitLower = 1;

class IStandardLimit : public virtual IUnknown {
public:
    virtual QString Key() = 0;
    virtual QString Unit() = 0;
    // upper, lower: a bound as text; an empty text leaves that bound disabled at 0, a number
    // (with ".") enables it. Any other text, or a number that is not finite, raises the run
    // time's type mismatch.
    virtual void Init(const QString& key, const QString& unit, const QString& upper, const QString& lower) = 0;
    // index: LimitUpper or LimitLower; any other raises SubscriptOutOfRange. A disabled bound
    // keeps its value. A value that is not finite raises InvalidArgument.
    virtual double LimitValue(int32_t index) = 0;
    virtual void setLimitValue(int32_t index, double value) = 0;
    virtual bool LimitEnabled(int32_t index) = 0;
    virtual void setLimitEnabled(int32_t index, bool enabled) = 0;
    virtual StandardLimitPtr Clone() = 0;
};

class IStandardLimits : public virtual IUnknown {
public:
    virtual int32_t Count() = 0;
    // index: a position from 1; outside 1 to Count raises SubscriptOutOfRange.
    virtual StandardLimitPtr Item(int32_t index) = 0;
    // Appends the limit itself; a null limit raises "Object required".
    virtual void Add(const StandardLimitPtr& limit) = 0;
    // index: as for Item.
    virtual void Remove(int32_t index) = 0;
    virtual void Clear() = 0;
};

class IStandard : public virtual IUnknown {
public:
    virtual QString Identifier() = 0;
    virtual QString Name() = 0;
    // 0 until Init; the plug-in gives its new standards kind 1.
    virtual int32_t Kind() = 0;
    // Sets the identity and the kind; the limits stay as they are.
    virtual void Init(const QString& identifier, const QString& name, int32_t kind) = 0;
    // A copy with copies of every limit.
    virtual StandardPtr Clone() = 0;
    // The standard's own collection: changes through it change the standard.
    virtual StandardLimitsPtr Limits() = 0;
    // The same as Limits()->Add(limit).
    virtual void AddLimit(const StandardLimitPtr& limit) = 0;
    // Pass or fail of a reading under the limits of key; StandardPassed or StandardFailed.
    // - Every limit whose key equals key (exactly, case included) applies; the reading fails when
    //   it fails any of them. A key without a limit passes.
    // - A reading fails a limit when the upper bound is enabled and the reading is above it, or the
    //   lower bound is enabled and the reading is below it. A reading equal to a bound passes;
    //   a disabled bound is not looked at.
    // - overflow: the reading is over range (its value is not the reading). It fails an enabled
    //   upper bound and passes a lower bound.
    // - A value that is not a number fails every enabled bound.
    // - Reading and bound are compared in single precision, the precision of the analyzer's
    //   readings, so a reading equal to a bound as written (0.1 and 0.1) passes.
    virtual int32_t Evaluate(const QString& key, double value, bool overflow) = 0;
    // The verdict of a reading of value in unit under the limits of key, as Evaluate judges it,
    // except:
    // - Only a limit with an enabled bound judges; without one the verdict is StandardNotJudged.
    // - A limit in another unit of the same quantity (the reading's unit and the limit's differ
    //   by an SI prefix m, u, k or M) is compared in the reading's unit: 200 mOhm is 0.2 Ohm.
    //   A limit in a unit of another quantity, and a limit without a unit for a reading with one
    //   (or the other way round), fail the reading, with the reason.
    virtual StandardVerdict Judge(const QString& key, double value, const QString& unit, bool overflow) = 0;
};

class IStandardSet : public virtual IUnknown {
public:
    virtual int32_t Count() = 0;
    // index from 1: the standard at that position; outside 1 to Count raises SubscriptOutOfRange.
    // index 0: the first standard with that identifier and name, or null.
    virtual StandardPtr Item(int32_t index, const QString& identifier = {}, const QString& name = {}) = 0;
    // Appends the standard itself; a null standard raises "Object required".
    virtual void Add(const StandardPtr& standard) = 0;
    // Removes the first standard with that identifier and name; none such is no error.
    virtual void Remove(const QString& identifier, const QString& name) = 0;
    virtual void Clear() = 0;
    // A copy with copies of every standard.
    virtual StandardSetPtr Clone() = 0;
    // Replaces the standards by those of element, whatever the element's name. An element that
    // cannot be read raises StandardErrors::InvalidElement and leaves the set as it was.
    virtual void Load(const XmlElementPtr& element, const LoadContextPtr& context) = 0;
    // A new element "Standards" of document, not yet placed, holding every standard; null without
    // document. A document that makes no element raises HostErrors::ElementNotCreated.
    virtual XmlElementPtr Save(const XmlDocumentPtr& document) = 0;
    // Prints the limits of the standards beside the caller's key table (a StandardKeyTable; any
    // other value prints the keys themselves). selected: the standards chosen for the run, by
    // identity; only this set's standards among them are printed. Null prints all of them.
    virtual void PrintReport(const ReportPtr& report, const StandardSetPtr& selected, const QVariant& keyTable) = 0;
    // Our standards refer to nothing outside themselves: there is nothing to update.
    virtual void UpdateReferences(const TestElementPtr& element) = 0;
};

}  // namespace host
