/*
 * Holds test standards with their limits, judges readings against them, and stores and prints
 * them. A set owns a list of standards, each with a list of limits, and a limit has an upper and a
 * lower bound that can be switched on separately. Load builds all of these from XML and Save
 * writes them back. Judge picks the limits by key, converts their bounds to the reading's unit and
 * compares. Positions in sets and limit lists start at 1, while XML children are counted from 0.
 */
#include "host/HostStandards.h"

#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "host/Report.h"
#include "platform/Error.h"

#include <cfloat>
#include <cmath>
#include <optional>

namespace host {

namespace {

const QString kSourceLimit = QStringLiteral("HostStandardLimit");
const QString kSourceLimits = QStringLiteral("HostStandardLimits");
const QString kSourceStandard = QStringLiteral("HostStandard");
const QString kSourceSet = QStringLiteral("HostStandardSet");

const QString kStandard = QStringLiteral("Standard");
const QString kLimit = QStringLiteral("Limit");
const QString kIdentifier = QStringLiteral("Identifier");
const QString kName = QStringLiteral("Name");
const QString kKind = QStringLiteral("Kind");
const QString kKey = QStringLiteral("Key");
const QString kUnit = QStringLiteral("Unit");
// Indexed by LimitUpper (0) and LimitLower (1), so the order of the two texts must match those
// constants.
const QString kBound[2] = {QStringLiteral("Upper"), QStringLiteral("Lower")};
const QString kBoundEnabled[2] = {QStringLiteral("UpperEnabled"), QStringLiteral("LowerEnabled")};

// Turns a position counted from 1 into a vector index: of 3 items, position 3 gives 2, while 0 and
// 4 raise. With an empty list every position raises.
int32_t checkedPosition(int32_t index, size_t count, const QString& source)
{
    if (index < 1 || size_t(index) > count)
        platform::raise(platform::errors::SubscriptOutOfRange, source, QStringLiteral("Subscript out of range: position %1 of %2.").arg(index).arg(count));
    return index - 1;
}

// Keeps any other number from indexing past the two-element arrays of a limit.
int32_t boundIndex(int32_t index)
{
    if (index != LimitUpper && index != LimitLower)
        platform::raise(platform::errors::SubscriptOutOfRange, kSourceLimit, QStringLiteral("Subscript out of range: bound %1 (0 upper, 1 lower).").arg(index));
    return index;
}

void requireObject(bool present, const QString& source)
{
    if (!present)
        platform::raise(platform::errors::ObjectRequired, source, QStringLiteral("Object required"));
}

std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A double outside the range of float would make the conversion undefined.
float toSingle(double d)
{
    // 1e39 becomes infinity and so still lies above every finite bound. NaN fails both tests and
    // passes through as NaN.
    if (d > double(FLT_MAX))
        return INFINITY;
    if (d < -double(FLT_MAX))
        return -INFINITY;
    return float(d);
}

// scale: what a bound of the limit is multiplied by to be in the reading's unit.
bool failsLimit(IStandardLimit& limit, double value, bool overflow, double scale = 1.0)
{
    const bool upper = limit.LimitEnabled(LimitUpper);
    const bool lower = limit.LimitEnabled(LimitLower);
    // An overflowed reading is too large to have a number, so it can only break an upper bound; a
    // limit with just a lower bound is met.
    if (overflow)
        return upper;
    // Comparisons with NaN are all false, so without this a reading that is not a number would
    // pass. It fails as soon as either bound is enabled.
    if (std::isnan(value))
        return upper || lower;
    // Both sides are narrowed to float, so that the tiny rounding errors of the scaled double do
    // not normally fail a reading that sits on its bound. The comparisons are strict: a reading
    // equal to the bound passes.
    const float v = toSingle(value);
    return (upper && v > toSingle(limit.LimitValue(LimitUpper) * scale)) || (lower && v < toSingle(limit.LimitValue(LimitLower) * scale));
}

// The ways a unit can be read: as it stands, and, when it begins with an SI prefix, as that
// prefix's multiple of the rest ("mOhm" is also 0.001 "Ohm"; "mol" stays "mol" as well).
std::vector<std::pair<QString, double>> readingsOfUnit(const QString& unit)
{
    // The micro sign and the Greek letter mu look alike but are different characters, so both are
    // listed next to the plain "u".
    static const std::pair<QChar, double> prefixes[] = {{QLatin1Char('m'), 1e-3}, {QLatin1Char('u'), 1e-6}, {QChar(0x00B5), 1e-6},
                                                        {QChar(0x03BC), 1e-6},   {QLatin1Char('k'), 1e3},  {QLatin1Char('M'), 1e6}};
    std::vector<std::pair<QString, double>> out{{unit, 1.0}};
    // A one-letter unit such as "m" is not split, since nothing would be left as the base unit.
    if (unit.size() >= 2)
        for (const auto& [prefix, factor] : prefixes)
            if (unit.front() == prefix)
                out.emplace_back(unit.mid(1), factor);
    return out;
}

}  // namespace

// "IEC 62353" with "Direct method" gives "IEC 62353 Direct method". A name that already starts
// with the identifier is returned as it is, and an empty name gives the identifier alone.
QString ShownName(const QString& identifier, const QString& name)
{
    if (identifier.isEmpty() || name.startsWith(identifier))
        return name;
    return name.isEmpty() ? identifier : identifier + QLatin1Char(' ') + name;
}

std::optional<double> UnitScale(const QString& limitUnit, const QString& readingUnit)
{
    const QString from = limitUnit.trimmed();
    const QString to = readingUnit.trimmed();
    if (from.isEmpty() || to.isEmpty() || from == to)
        return 1.0;
    // Looks for a base unit that both sides share. From µA to mA, the readings meet at "A" with
    // 1e-6 and 1e-3, giving 0.001, so a bound of 500 µA becomes 0.5 mA. Unprefixed readings come
    // first, so a unit that matches as a whole wins over a split one.
    for (const auto& [fromBase, fromFactor] : readingsOfUnit(from))
        for (const auto& [toBase, toFactor] : readingsOfUnit(to))
            if (fromBase == toBase)
                return fromFactor / toFactor;
    return std::nullopt;
}

namespace {

// A limit with both bounds off says nothing about a reading; Judge uses this to pass over it.
bool hasEnabledBound(IStandardLimit& limit)
{
    return limit.LimitEnabled(LimitUpper) || limit.LimitEnabled(LimitLower);
}

// where is a ready-made prefix that names the place, so the message reads like "standard 2: limit
// 1: the attribute ... is missing".
[[noreturn]] void invalid(const QString& where, const QString& what)
{
    platform::raise(StandardErrors::InvalidElement, kSourceSet, QStringLiteral("The standards cannot be read: %1%2.").arg(where, what));
}

// Only the presence of the attribute is required; an empty text is accepted.
QString requiredAttribute(const XmlElementPtr& e, const QString& name, const QString& where)
{
    if (!e->HasAttribute(name))
        invalid(where, QStringLiteral("the attribute \"%1\" is missing").arg(name));
    return e->GetAttribute(name);
}

// Case and surrounding blanks do not matter. A missing attribute gives the caller's default, but
// one that is present and empty is an error.
bool readFlag(const XmlElementPtr& e, const QString& name, bool absent, const QString& where)
{
    if (!e->HasAttribute(name))
        return absent;
    const QString text = e->GetAttribute(name).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    invalid(where, QStringLiteral("the attribute \"%1\" is not True or False (\"%2\")").arg(name, text));
}

StandardLimitPtr readLimit(const XmlElementPtr& e, const QString& where)
{
    if (e->HasChildren())
        invalid(where, QStringLiteral("a limit holds no elements"));
    auto limit = std::make_shared<HostStandardLimit>();
    // Empty bounds leave both values at 0 and both sides disabled; the loop then fills in what the
    // element holds.
    limit->Init(requiredAttribute(e, kKey, where), e->GetAttribute(kUnit), {}, {});
    for (int32_t i : {LimitUpper, LimitLower}) {
        const bool written = e->HasAttribute(kBound[i]);
        if (written) {
            const QString text = e->GetAttribute(kBound[i]);
            // An attribute that is written but empty is not a number either, so it raises and is
            // not taken as a missing bound.
            const auto value = numberOf(text);
            if (!value)
                invalid(where, QStringLiteral("the attribute \"%1\" is not a number (\"%2\")").arg(kBound[i], text));
            limit->setLimitValue(i, *value);
        }
        // Writing a value is what enables a bound by default. An explicit flag overrides this, so
        // Upper="500" with UpperEnabled="False" keeps the 500 but does not apply it.
        limit->setLimitEnabled(i, readFlag(e, kBoundEnabled[i], written, where));
    }
    return limit;
}

StandardPtr readStandard(const XmlElementPtr& e, const QString& where)
{
    const QString identifier = requiredAttribute(e, kIdentifier, where);
    const QString name = requiredAttribute(e, kName, where);
    int32_t kind = 1;
    if (e->HasAttribute(kKind)) {
        bool ok = false;
        kind = e->GetAttribute(kKind).trimmed().toInt(&ok);
        if (!ok)
            invalid(where, QStringLiteral("the attribute \"Kind\" is not a whole number (\"%1\")").arg(e->GetAttribute(kKind)));
    }
    auto standard = std::make_shared<HostStandard>();
    standard->Init(identifier, name, kind);
    const XmlElementsPtr children = e->ChildElements();
    for (int32_t i = 0; i < children->Count(); ++i) {
        const XmlElementPtr child = children->Item(i);
        // Messages count from 1, although the children are indexed from 0.
        const QString at = QStringLiteral("%1limit %2: ").arg(where).arg(i + 1);
        if (child->Name() != kLimit)
            invalid(at, QStringLiteral("\"%1\" is not \"Limit\"").arg(child->Name()));
        standard->AddLimit(readLimit(child, at));
    }
    return standard;
}

}  // namespace

// --- HostStandardLimit ---

void HostStandardLimit::Init(const QString& key, const QString& unit, const QString& upper, const QString& lower)
{
    // Both texts are parsed before any member is assigned, so a bad bound raises and leaves the
    // limit as it was.
    std::array<std::optional<double>, 2> bound;
    const QString text[2] = {upper, lower};
    for (int32_t i : {LimitUpper, LimitLower}) {
        if (text[i].trimmed().isEmpty())
            continue;
        bound[i] = numberOf(text[i]);
        if (!bound[i])
            platform::raise(platform::errors::TypeMismatch, kSourceLimit, QStringLiteral("Type mismatch: the bound \"%1\" is not a number.").arg(text[i]));
    }
    m_key = key;
    m_unit = unit;
    for (int32_t i : {LimitUpper, LimitLower}) {
        m_value[i] = bound[i].value_or(0.0);
        m_enabled[i] = bound[i].has_value();
    }
}

// Returns the stored number even for a disabled bound; ask LimitEnabled before using it in a
// judgement.
double HostStandardLimit::LimitValue(int32_t index)
{
    return m_value[boundIndex(index)];
}

// Changes the number only. The bound stays enabled or disabled as before, so a new bound also
// needs setLimitEnabled.
void HostStandardLimit::setLimitValue(int32_t index, double value)
{
    const int32_t i = boundIndex(index);
    if (!std::isfinite(value))
        platform::raise(platform::errors::InvalidProcedureCall, kSourceLimit, QStringLiteral("Invalid procedure call or argument: a bound must be a finite number."));
    m_value[i] = value;
}

bool HostStandardLimit::LimitEnabled(int32_t index)
{
    return m_enabled[boundIndex(index)];
}

void HostStandardLimit::setLimitEnabled(int32_t index, bool enabled)
{
    m_enabled[boundIndex(index)] = enabled;
}

StandardLimitPtr HostStandardLimit::Clone()
{
    // All members are plain values, so the copy constructor already makes an independent copy.
    return std::make_shared<HostStandardLimit>(*this);
}

// --- HostStandardLimits ---

StandardLimitPtr HostStandardLimits::Item(int32_t index)
{
    return m_items[size_t(checkedPosition(index, m_items.size(), kSourceLimits))];
}

// The list shares the limit with the caller and does not copy it: a later change to the limit
// shows here too.
void HostStandardLimits::Add(const StandardLimitPtr& limit)
{
    requireObject(limit != nullptr, kSourceLimits);
    m_items.push_back(limit);
}

void HostStandardLimits::Remove(int32_t index)
{
    m_items.erase(m_items.begin() + checkedPosition(index, m_items.size(), kSourceLimits));
}

// --- HostStandard ---

void HostStandard::Init(const QString& identifier, const QString& name, int32_t kind)
{
    // Only the identity is replaced; limits already added stay.
    m_identifier = identifier;
    m_name = name;
    m_kind = kind;
}

// The limits sit behind a shared_ptr, so copying the object member by member would leave both
// standards with one list. Each limit is therefore cloned into the list of a new standard.
StandardPtr HostStandard::Clone()
{
    auto copy = std::make_shared<HostStandard>();
    copy->Init(m_identifier, m_name, m_kind);
    for (int32_t i = 1; i <= m_limits->Count(); ++i)
        copy->AddLimit(m_limits->Item(i)->Clone());
    return copy;
}

// Compares bare numbers without looking at units, so value must already be in the unit of the
// limits. One failing limit of the key is enough to fail. If no limit has the key the result is
// passed, where Judge would report that nothing was judged.
int32_t HostStandard::Evaluate(const QString& key, double value, bool overflow)
{
    for (int32_t i = 1; i <= m_limits->Count(); ++i) {
        const StandardLimitPtr limit = m_limits->Item(i);
        if (limit->Key() == key && failsLimit(*limit, value, overflow))
            return StandardFailed;
    }
    return StandardPassed;
}

// Goes through all limits of the key and does not stop at the first failure, because a later one
// may have the crossed bound nearest the reading or supply the first reason.
StandardVerdict HostStandard::Judge(const QString& key, double value, const QString& unit, bool overflow)
{
    StandardVerdict verdict;
    for (int32_t i = 1; i <= m_limits->Count(); ++i) {
        const StandardLimitPtr limit = m_limits->Item(i);
        if (limit->Key() != key || !hasEnabledBound(*limit))
            continue;
        // Set only from the not-judged state, so a limit that is met cannot undo the failure of an
        // earlier one.
        if (verdict.status == StandardNotJudged)
            verdict.status = StandardPassed;
        // A bound without its unit, or a reading without one, would be compared number to
        // number: 5 Ohm would pass a bound of 200 of anything.
        if (limit->Unit().trimmed().isEmpty() != unit.trimmed().isEmpty()) {
            // The first reason found is kept; later ones do not overwrite it.
            if (verdict.reason.isEmpty())
                verdict.reason = limit->Unit().trimmed().isEmpty()
                                     ? QStringLiteral("The limit of %1 has no unit: it cannot judge a reading in %2.").arg(key, unit)
                                     : QStringLiteral("The reading has no unit: the limit of %1 in %2 cannot judge it.").arg(key, limit->Unit());
            verdict.status = StandardFailed;
            continue;
        }
        const std::optional<double> scale = UnitScale(limit->Unit(), unit);
        if (!scale) {
            // Comparing the numbers of two quantities would judge nothing: 5 Ohm against 200 uA.
            if (verdict.reason.isEmpty())
                verdict.reason = QStringLiteral("The limit of %1 is in %2, the reading in %3: they cannot be compared.").arg(key, limit->Unit(), unit);
            // Units that cannot be compared count as a failure, so a mismatch does not pass
            // unnoticed.
            verdict.status = StandardFailed;
            continue;
        }
        if (!failsLimit(*limit, value, overflow, *scale))
            continue;
        verdict.status = StandardFailed;
        // Without a number there is no distance to a bound, so the verdict fails but names no
        // crossed bound.
        if (overflow || std::isnan(value))
            continue;
        // The crossed bound nearest the reading: what a display of the reading must stay beyond.
        const float v = toSingle(value);
        for (int32_t side : {LimitUpper, LimitLower}) {
            if (!limit->LimitEnabled(side))
                continue;
            // Recorded in the reading's unit: for a reading of 0.6 mA, a bound of 500 µA is kept
            // as 0.5.
            const double bound = limit->LimitValue(side) * *scale;
            const bool crossed = side == LimitUpper ? v > toSingle(bound) : v < toSingle(bound);
            // Among crossed upper bounds the highest is nearest: a reading of 600 over bounds of
            // 200 and 500 records 500. For lower bounds it is the lowest. Once a side is recorded,
            // a bound of the other side does not replace it.
            const bool nearer = verdict.crossedSide == side && (side == LimitUpper ? bound > verdict.crossed : bound < verdict.crossed);
            if (crossed && (verdict.crossedSide == -1 || nearer)) {
                verdict.crossed = bound;
                verdict.crossedSide = side;
            }
        }
    }
    return verdict;
}

// --- HostStandardSet ---

StandardPtr HostStandardSet::Item(int32_t index, const QString& identifier, const QString& name)
{
    // Index 0 means a search by identifier and name, where both must match exactly; the first
    // match wins, and none gives null. Any other index is a position from 1 and raises when it is
    // out of range.
    if (index != 0)
        return m_items[size_t(checkedPosition(index, m_items.size(), kSourceSet))];
    for (const StandardPtr& s : m_items) {
        if (s->Identifier() == identifier && s->Name() == name)
            return s;
    }
    return nullptr;
}

// Duplicates are not refused. Item and Remove then reach only the first standard of an identity.
void HostStandardSet::Add(const StandardPtr& standard)
{
    requireObject(standard != nullptr, kSourceSet);
    m_items.push_back(standard);
}

void HostStandardSet::Remove(const QString& identifier, const QString& name)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->Identifier() == identifier && (*it)->Name() == name) {
            m_items.erase(it);
            // The erased iterator is no longer valid, so the loop has to end here. If nothing
            // matches, the set stays unchanged.
            return;
        }
    }
}

// The standards are cloned as well, so changes to the copy do not reach this set.
StandardSetPtr HostStandardSet::Clone()
{
    auto copy = std::make_shared<HostStandardSet>();
    for (const StandardPtr& s : m_items)
        copy->Add(s->Clone());
    return copy;
}

void HostStandardSet::Load(const XmlElementPtr& element, const LoadContextPtr& context)
{
    requireObject(element != nullptr, kSourceSet);
    // Collected aside and moved in only after everything has been read, so an error in any
    // standard leaves the present content untouched.
    std::vector<StandardPtr> loaded;
    const XmlElementsPtr children = element->ChildElements();
    for (int32_t i = 0; i < children->Count(); ++i) {
        const XmlElementPtr child = children->Item(i);
        const QString where = QStringLiteral("standard %1: ").arg(i + 1);
        if (child->Name() != kStandard)
            invalid(where, QStringLiteral("\"%1\" is not \"Standard\"").arg(child->Name()));
        loaded.push_back(readStandard(child, where));
    }
    m_items = std::move(loaded);
}

XmlElementPtr HostStandardSet::Save(const XmlDocumentPtr& document)
{
    if (!document)
        return nullptr;
    // Each element goes through this check, so a failed creation raises before the null pointer
    // could be used.
    const auto create = [&](const QString& name) {
        XmlElementPtr e = document->CreateElement(name);
        if (!e)
            HostErrors::Raise(QString(), HostErrors::ElementNotCreated, kSourceSet, 3);
        return e;
    };
    XmlElementPtr root = create(QStringLiteral("Standards"));
    for (const StandardPtr& s : m_items) {
        XmlElementPtr se = create(kStandard);
        se->SetAttribute(kIdentifier, s->Identifier());
        se->SetAttribute(kName, s->Name());
        se->SetAttribute(kKind, s->Kind());
        const StandardLimitsPtr limits = s->Limits();
        for (int32_t i = 1; i <= limits->Count(); ++i) {
            const StandardLimitPtr limit = limits->Item(i);
            XmlElementPtr le = create(kLimit);
            le->SetAttribute(kKey, limit->Key());
            le->SetAttribute(kUnit, limit->Unit());
            // Value and flag are both written even for a disabled bound. Without the flag, loading
            // would take the written value as enabled; with it, a bound that is switched off keeps
            // its number.
            for (int32_t b : {LimitUpper, LimitLower}) {
                le->SetAttribute(kBound[b], limit->LimitValue(b));
                le->SetAttribute(kBoundEnabled[b], limit->LimitEnabled(b));
            }
            se->AppendChild(le);
        }
        root->AppendChild(se);
    }
    // The root is not attached to the document here; that is left to the caller.
    return root;
}

void HostStandardSet::PrintReport(const ReportPtr& report, const StandardSetPtr& selected, const QVariant& keyTable)
{
    if (!report)
        return;
    // A keyTable of another type leaves this empty, and the limits are then printed in their own
    // order with their keys as captions.
    StandardKeyTable table;
    if (keyTable.canConvert<StandardKeyTable>())
        table = keyTable.value<StandardKeyTable>();
    // Texts of the standards must not break the table's cells and rows.
    const auto cell = [&](const QString& text) { return report->ReplaceChars(text, QStringLiteral("|;{}"), QStringLiteral(" ,()")); };
    const auto bound = [&](const StandardLimitPtr& limit, int32_t index) {
        if (!limit->LimitEnabled(index))
            return QString();
        const QString unit = limit->Unit();
        return cell(HostUtils::ToText(limit->LimitValue(index)) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit));
    };
    // One row is caption|upper|lower; and must keep the three columns of the table header below. A
    // disabled bound gives an empty cell, so the separators stay in place.
    const auto row = [&](const QString& caption, const StandardLimitPtr& limit) {
        return cell(caption) + QLatin1Char('|') + bound(limit, LimitUpper) + QLatin1Char('|') + bound(limit, LimitLower) + QLatin1Char(';');
    };

    for (const StandardPtr& s : m_items) {
        // Without a selection every standard is printed. Otherwise the match is by identifier and
        // name, not by pointer, so a cloned selection works too.
        if (selected && !selected->Item(0, s->Identifier(), s->Name()))
            continue;
        const StandardLimitsPtr limits = s->Limits();
        // One flag for each limit, counted from 0 while the limits count from 1. It keeps a limit
        // from being printed twice when the table repeats a key or the second pass comes to it.
        std::vector<bool> printed(size_t(limits->Count()), false);
        QString rows;
        // The table's keys first, in its order, with its captions; then keys it does not know.
        for (const QStringList& entry : table) {
            // An empty entry has no key, and entry[0] below would read past its end.
            if (entry.isEmpty())
                continue;
            for (int32_t i = 1; i <= limits->Count(); ++i) {
                const StandardLimitPtr limit = limits->Item(i);
                if (!printed[size_t(i - 1)] && limit->Key() == entry[0]) {
                    // The caption is the entry's second text; an entry that holds only the key
                    // uses the key itself.
                    rows += row(entry.value(1, entry[0]), limit);
                    printed[size_t(i - 1)] = true;
                }
            }
        }
        // Second pass: limits whose key is not in the table still appear, so none is left out of
        // the report.
        for (int32_t i = 1; i <= limits->Count(); ++i)
            if (!printed[size_t(i - 1)])
                rows += row(limits->Item(i)->Key(), limits->Item(i));
        report->PrintTable(QStringLiteral("<%1").arg(report->PageWidth(10)), QString(),
                           cell(s->Identifier() + QLatin1Char(' ') + s->Name()) + QLatin1Char(';'), 0, 0, 0);
        report->PrintTable(QStringLiteral("<+3600|>+2400|>+2400"), QStringLiteral("Limit|Upper bound|Lower bound;"), rows, 0xC0C0C0, 0, 0);
    }
}

}  // namespace host
