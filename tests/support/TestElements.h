#pragma once
// The plug-in's test elements for run tests, made as the element factory makes them, with
// results and limits to fill in.
#include "host/HostStandards.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CLimitData.h"
#include "plugin/core/CResultData.h"
#include "plugin/run/CTestGroup.h"
#include "plugin/run/CTestMulti.h"
#include "plugin/run/CTestSingle.h"
#include "plugin/run/ElementFactory.h"

inline std::shared_ptr<plugin::CTestGroup> newGroup(int32_t testID)
{
    return std::dynamic_pointer_cast<plugin::CTestGroup>(plugin::ElementFactory::CreateElement(plugin::ElementClass::TestGroup, testID));
}

inline std::shared_ptr<plugin::CTestMulti> newMulti(int32_t testID)
{
    return std::dynamic_pointer_cast<plugin::CTestMulti>(plugin::ElementFactory::CreateElement(plugin::ElementClass::TestMulti, testID));
}

inline std::shared_ptr<plugin::CTestSingle> newSingle(int32_t testID)
{
    return std::dynamic_pointer_cast<plugin::CTestSingle>(plugin::ElementFactory::CreateElement(plugin::ElementClass::TestSingle, testID));
}

// Adds child at the end of group and returns it.
template <class T>
std::shared_ptr<T> addTo(const std::shared_ptr<plugin::CTestGroup>& group, std::shared_ptr<T> child)
{
    group->Add(child, nullptr, 1);
    return child;
}

inline std::shared_ptr<plugin::CConfigTestGroup> configOf(const host::TestElementPtr& element)
{
    return std::dynamic_pointer_cast<plugin::CConfigTestGroup>(element->Configuration());
}

inline std::shared_ptr<plugin::CResultData> resultOf(const host::TestElementPtr& element)
{
    return std::dynamic_pointer_cast<plugin::CResultData>(element->Result());
}

// A measurement of value under key with status, stored in the element's result (made when missing).
inline std::shared_ptr<plugin::CResultData> store(const std::shared_ptr<plugin::CTestMulti>& element, const QString& key, double value,
                                                  int32_t status)
{
    if (!element->Result())
        element->ResetResult(plugin::EResetMode::Clear);
    auto m = std::make_shared<plugin::CMeasurement>();
    m->Init(key, QStringLiteral("Module ") + key, 7, nullptr, false);
    m->setUnit(element->Unit());
    m->setValue(value);
    m->setStatus(plugin::StatusFromNumber(status));
    const auto result = resultOf(element);
    result->AddMeasurement(m, QString());
    result->setStatus(plugin::StatusFromNumber(status));
    return result;
}

// An upper bound for key, in the element's unit, in its standard of that name (made when missing).
inline void addLimit(const std::shared_ptr<plugin::CTestElement>& element, const QString& name, const QString& key, double upper)
{
    host::StandardPtr standard = element->Limits()->Standards() ? element->Limits()->Standards()->Item(0, QStringLiteral("IEC 60601-1"), name)
                                                                : nullptr;
    if (!standard)
        standard = element->Limits()->CreateStandard(QStringLiteral("IEC 60601-1"), name);
    auto limit = std::make_shared<host::HostStandardLimit>();
    limit->Init(key, element->Unit(), QString::number(upper), QString());
    standard->AddLimit(limit);
}

// One standard with an upper bound for every key of the element.
inline void addStandard(const host::TestElementPtr& element, const QString& name, double upper)
{
    const host::StandardPtr standard = element->Limits()->CreateStandard(QStringLiteral("IEC 60601-1"), name);
    for (int32_t i = 1; i <= standard->Limits()->Count(); ++i) {
        standard->Limits()->Item(i)->setLimitValue(host::LimitUpper, upper);
        standard->Limits()->Item(i)->setLimitEnabled(host::LimitUpper, true);
    }
}
