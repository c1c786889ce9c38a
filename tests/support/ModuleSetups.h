#pragma once
// Modules of a device as the setup editors and the dialogs show them: a key field "Code" and a
// serial number in their information fields, groups of such members, and posts in order.
#include "plugin/core/CModuleGroup.h"

#include <initializer_list>
#include <vector>

inline plugin::ModulePtr module(const char* code, int32_t classID, int32_t leads, const char* serial = "")
{
    auto m = std::make_shared<plugin::CModule>();
    m->setClassID(classID);
    m->setLeads(leads);
    m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), QString::fromLatin1(code), true);
    m->ModuleInfo()->Add(QStringLiteral("Serial"), QStringLiteral("Serial number"), QString::fromLatin1(serial), false);
    return m;
}

// Gives the entries of setup their lead posts one after another, from post 1.
inline void numberPosts(plugin::CModuleSetup& setup)
{
    int32_t post = 1;
    for (const plugin::ModulePtr& m : setup.NewEnum()) {
        m->setFirstLead(post);
        post += m->Leads();
    }
}

inline std::shared_ptr<plugin::CModuleSetup> setupOf(std::initializer_list<plugin::ModulePtr> entries)
{
    auto setup = std::make_shared<plugin::CModuleSetup>();
    for (const plugin::ModulePtr& m : entries)
        setup->Add(m, 0);
    numberPosts(*setup);
    return setup;
}

// A group of members, appended to setup.
inline std::shared_ptr<plugin::CModuleGroup> addGroup(plugin::CModuleSetup& setup, const std::vector<plugin::ModulePtr>& members)
{
    auto group = std::make_shared<plugin::CModuleGroup>();
    for (const plugin::ModulePtr& m : members)
        group->Add(m, setup.NewID());
    setup.Add(group, 0);
    return group;
}

// A group of members of that class and leads, named by their codes, appended to setup.
inline std::shared_ptr<plugin::CModuleGroup> addGroup(plugin::CModuleSetup& setup, int32_t classID, int32_t leads,
                                                      std::initializer_list<const char*> codes)
{
    std::vector<plugin::ModulePtr> members;
    for (const char* code : codes)
        members.push_back(module(code, classID, leads));
    return addGroup(setup, members);
}
