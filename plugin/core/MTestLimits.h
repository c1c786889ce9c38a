#pragma once
// Which limit keys a test element has, their captions, and the default limits built from them.
// A key is what a measurement's limit key must equal for a limit to apply.
#include "host/LimitView.h"
#include "host/Standards.h"
#include "plugin/core/IAutoTest.h"

#include <QStringList>

namespace plugin {

// Implemented by the single test element: it measures the device as a whole, so it has the one
// key "::ST" even when it needs the device's modules.
class ISingleTest : public virtual host::IUnknown {};

namespace MTestLimits {

// The keys of element, in order: "::ST" for a single test or an element that needs no modules;
// otherwise "::B", "::BF", "::CF" under the plug-in's nomenclature 0 and "::BF", "::CF" under
// any other. Raises "Object required" without element or before the plug-in has its settings.
QStringList LimitKeys(const AutoTestPtr& element);
// One limit per key of element, each with the element's unit and both bounds disabled.
void AddDefaultStandards(const host::StandardPtr& standard, const AutoTestPtr& element);
// Announces each key of element to the host's limit view with its translated caption.
void InitLimitView(const std::shared_ptr<host::ILimitView>& view, const AutoTestPtr& element);
// A limit for key with unit and both bounds disabled.
void AddStandard(const host::StandardPtr& standard, const QString& key, const QString& unit);
// Every key of the run's nomenclature (from the module setup that the run keeps for "ZUR880";
// 0 without one) with its translated caption and class mark, as a host::StandardKeyTable.
// report is not used. Never fails.
QVariant LimitKeyTable(const host::ReportPtr& report, const host::TestSetupPtr& testSetup);

}  // namespace MTestLimits
}  // namespace plugin
