#pragma once
// Modules of a device under test for run tests, with the IDs, classes and posts a test names.
#include "plugin/core/CModuleGroup.h"

#include <initializer_list>

// A module of classID (1 B, 2 BF, 3 CF) on leads posts from firstLead on, named code.
inline std::shared_ptr<plugin::CModule> runModule(int32_t id, int32_t classID, int32_t firstLead, int32_t leads, const QString& code)
{
    auto m = std::make_shared<plugin::CModule>();
    m->setID(id);
    m->setClassID(classID);
    m->setFirstLead(firstLead);
    m->setLeads(leads);
    m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), code, true);
    return m;
}

// A group of members that share classID and the posts from firstLead on.
inline std::shared_ptr<plugin::CModuleGroup> runGroup(int32_t id, int32_t classID, int32_t firstLead, int32_t leads,
                                                      std::initializer_list<int32_t> memberIDs)
{
    auto g = std::make_shared<plugin::CModuleGroup>();
    g->setID(id);
    for (int32_t member : memberIDs)
        g->Add(runModule(member, classID, firstLead, leads, QStringLiteral("M%1").arg(member)), member);
    g->setFirstLead(firstLead);
    return g;
}

// Adds every module to setup under its own ID.
inline std::shared_ptr<plugin::CModuleSetup> addModules(const std::shared_ptr<plugin::CModuleSetup>& setup,
                                                       std::initializer_list<std::shared_ptr<plugin::CModule>> modules)
{
    for (const auto& m : modules)
        setup->Add(m, m->ID());
    return setup;
}
