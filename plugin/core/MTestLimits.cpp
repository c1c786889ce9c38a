/*
 * Maps a test element to its limit keys and builds captions, default limits and the key table from
 * them. LimitKeys makes the choice for an element, and the functions that fill a standard or a
 * limit view go through it, so their keys agree. Those use the plug-in's current nomenclature,
 * while the key table takes the one kept with the test setup.
 */
#include "plugin/core/MTestLimits.h"

#include "host/HostApp.h"
#include "host/HostStandards.h"
#include "host/TestSetup.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"

namespace plugin::MTestLimits {

namespace {

const QString kSource = QStringLiteral("MTestLimits");
const QString kST = QStringLiteral("::ST");
const QString kB = QStringLiteral("::B");
const QString kBF = QStringLiteral("::BF");
const QString kCF = QStringLiteral("::CF");

int32_t plugInNomenclature()
{
    const auto plugIn = MModuleUtils::PlugIn();
    const auto settings = plugIn ? plugIn->PlugInSetup() : nullptr;
    if (!settings)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the plug-in's settings"));
    return settings->Nomenclature();
}

QStringList keysOf(int32_t nomenclature)
{
    return nomenclature == 0 ? QStringList{kB, kBF, kCF} : QStringList{kBF, kCF};
}

QString caption(const QString& key, int32_t nomenclature)
{
    // Only the BF and CF captions change with the nomenclature. A key outside the four leaves the
    // text empty.
    const bool iec = nomenclature == 0;
    QString text;
    if (key == kST)
        text = QStringLiteral("20800::Single test");
    else if (key == kB)
        text = QStringLiteral("20801::Body");
    else if (key == kBF)
        text = iec ? QStringLiteral("20802::Body Float") : QStringLiteral("20804::Non-Isolated");
    else if (key == kCF)
        text = iec ? QStringLiteral("20803::Cardiac Float") : QStringLiteral("20805::Isolated");
    return host::HostApp::Translate(kZUR880, text);
}

void requireElement(const AutoTestPtr& element)
{
    if (!element)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the test element"));
}

}  // namespace

QStringList LimitKeys(const AutoTestPtr& element)
{
    requireElement(element);
    // The single-test query comes first, so such a test gets "::ST" even when it needs modules.
    // Elements with this key never touch the plug-in's settings and work before those exist.
    if (host::query<ISingleTest>(element) || !element->RequireModules())
        return {kST};
    return keysOf(plugInNomenclature());
}

void AddDefaultStandards(const host::StandardPtr& standard, const AutoTestPtr& element)
{
    // LimitKeys checks the element before the loop reads its unit, so a missing element raises
    // before a limit is added.
    for (const QString& key : LimitKeys(element))
        AddStandard(standard, key, element->Unit());
}

void InitLimitView(const std::shared_ptr<host::ILimitView>& view, const AutoTestPtr& element)
{
    if (!view)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the limit view"));
    // This call also checks the element, so it must come before the unit is read.
    const QStringList keys = LimitKeys(element);
    const QString unit = element->Unit();
    // Only class keys depend on the nomenclature, and only they ask for it.
    const int32_t nomenclature = keys == QStringList{kST} ? 0 : plugInNomenclature();
    for (const QString& key : keys)
        view->AddKey(key, caption(key, nomenclature), unit, QString());
}

void AddStandard(const host::StandardPtr& standard, const QString& key, const QString& unit)
{
    if (!standard)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the standard"));
    auto limit = std::make_shared<host::HostStandardLimit>();
    limit->Init(key, unit, QString(), QString());
    standard->AddLimit(limit);
}

QVariant LimitKeyTable(const host::ReportPtr& report, const host::TestSetupPtr& testSetup)
{
    int32_t nomenclature = 0;
    // An error, a missing test setup or one without modules leaves the nomenclature at 0, and the
    // table is still built with the three class keys.
    platform::ignoreErrors([&] {
        if (!testSetup)
            return;
        if (const auto modules = host::query<CModuleSetup>(testSetup->PlugInData(kZUR880)))
            nomenclature = modules->Nomenclature();
    });
    host::StandardKeyTable table;
    // "::ST" is in the table for either nomenclature, with an empty class mark, so nomenclature 0
    // gives four entries and another value three.
    table.append({kST, caption(kST, nomenclature), QString()});
    for (const QString& key : keysOf(nomenclature))
        table.append({key, caption(key, nomenclature), QStringLiteral("0")});
    return QVariant::fromValue(table);
}

}  // namespace plugin::MTestLimits
