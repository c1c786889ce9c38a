#pragma once
// A module setup of plain modules with given numbers of leads, named "M1", "M2", ... in order.
#include "plugin/core/CModuleSetup.h"

#include <initializer_list>

inline std::shared_ptr<plugin::CModuleSetup> modulesWithLeads(std::initializer_list<int32_t> leads, int32_t classID = 2)
{
    auto setup = std::make_shared<plugin::CModuleSetup>();
    int n = 0;
    for (int32_t count : leads) {
        auto m = std::make_shared<plugin::CModule>();
        m->setClassID(classID);
        m->setLeads(count);
        m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("M%1").arg(++n), true);
        setup->Add(m, 0);
    }
    return setup;
}
