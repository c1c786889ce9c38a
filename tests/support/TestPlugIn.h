#pragma once
// A plug-in object registered for the life of the object, with settings of a given nomenclature
// and template standards that tests hand it.
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"

#include <QStringList>

class TestPlugIn : public plugin::CPlugInZUR880 {
public:
    explicit TestPlugIn(int32_t nomenclature)
    {
        m_plugInSetup = std::make_shared<plugin::CPlugInSetup>();
        m_plugInSetup->setNomenclature(nomenclature);
    }

    void setNomenclature(int32_t nomenclature) { m_plugInSetup->setNomenclature(nomenclature); }

    // What FindTemplateStandards gives, and how it was asked.
    host::StandardPtr templateStandard;
    QStringList requests;

    host::StandardPtr FindTemplateStandards(int32_t testID, const QString& identifier, const QString& name) override
    {
        requests << QStringLiteral("%1 %2/%3").arg(testID).arg(identifier, name);
        return templateStandard;
    }
};

class ScopedPlugIn {
public:
    explicit ScopedPlugIn(int32_t nomenclature = 0) : plugIn(std::make_shared<TestPlugIn>(nomenclature)) {}

    std::shared_ptr<TestPlugIn> plugIn;

private:
    platform::Scoped<plugin::MModuleUtils::SetPlugIn> m_registered{plugIn};
};
