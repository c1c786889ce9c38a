#pragma once
// The plug-in object started as the host starts it: from the template file shipped beside the test
// program (or one a test names), with the plug-in's registry key in a registry of its own, and
// registered as the process-wide plug-in object for the life of the object. Copies of templates
// are made as the host makes them.
#include "host/HostStandards.h"
#include "host/RegistryKeys.h"
#include "platform/Registry.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/run/ElementFactory.h"
#include "support/TempRegistry.h"

#include <functional>
#include <initializer_list>
#include <utility>

// The standards of the shipped templates: group 100 and group 1200.
inline const std::pair<QString, QString> kIec60601{QStringLiteral("IEC 60601-1"), QStringLiteral("3rd edition, class I")};
inline const std::pair<QString, QString> kIec62353{QStringLiteral("IEC 62353"), QStringLiteral("2nd edition, class I")};

class StartedPlugIn {
public:
    static inline const QString kPlugInKey = host::RegistryKeys::Full(host::RegistryKeys::PlugIn);

    // templateFile: empty for the shipped one. Start-up failures reach the caller.
    explicit StartedPlugIn(int32_t nomenclature = 0, const QString& templateFile = QString())
    {
        plugin::ElementFactory::Install();
        platform::Registry::createKey(kPlugInKey);
        platform::Registry::setValue(kPlugInKey, QStringLiteral("Nomenclature"), platform::RegValue::number(nomenclature));
        if (!templateFile.isEmpty())
            platform::Registry::setValue(kPlugInKey, QStringLiteral("Configuration"), platform::RegValue::string(templateFile));
        plugIn->Initialize(nullptr);
    }
    ~StartedPlugIn() { plugin::MModuleUtils::SetPlugIn(nullptr); }
    StartedPlugIn(const StartedPlugIn&) = delete;
    StartedPlugIn& operator=(const StartedPlugIn&) = delete;

    // A copy of the template of testID as T (CTestGroup, CTestSingle, CTestMulti); null when
    // there is none.
    template <class T>
    std::shared_ptr<T> create(int32_t testID) const
    {
        return std::dynamic_pointer_cast<T>(plugIn->CreateTest(testID));
    }

    // A copy of the template of testID with its template's standards and its elements numbered
    // from 1 in the tree's order, as `new` makes it; null when there is none.
    template <class T>
    std::shared_ptr<T> numbered(int32_t testID) const
    {
        const std::shared_ptr<T> copy = create<T>(testID);
        if (!copy)
            return nullptr;
        plugIn->GiveTemplateStandards(copy);
        int32_t next = 0;
        const std::function<void(const host::TestElementPtr&)> number = [&](const host::TestElementPtr& e) {
            e->setID(++next);
            if (const auto container = host::query<host::ITestContainer>(e))
                for (const host::TestElementPtr& child : container->NewEnum())
                    number(child);
        };
        number(copy);
        return copy;
    }

    // The standards a run selects, each by its identifier and name.
    static std::shared_ptr<host::HostStandardSet> selection(std::initializer_list<std::pair<QString, QString>> standards)
    {
        auto set = std::make_shared<host::HostStandardSet>();
        for (const auto& [identifier, name] : standards) {
            auto s = std::make_shared<host::HostStandard>();
            s->Init(identifier, name, 1);
            set->Add(s);
        }
        return set;
    }

    // The copy's standard of that identity, made as the host makes it: from the template.
    static host::StandardPtr standardOf(const host::TestElementPtr& copy, const std::pair<QString, QString>& standard)
    {
        return copy->Limits()->CreateStandard(standard.first, standard.second);
    }

    TempRegistry registry;
    std::shared_ptr<plugin::CPlugInZUR880> plugIn = std::make_shared<plugin::CPlugInZUR880>();
};
