/*
 * Keeps one table from names to maker functions: Register swaps an entry and hands back the old
 * one, Create looks a name up and calls its maker.
 */
#include "host/ControlFactory.h"

#include <map>

namespace host::ControlFactory {

namespace {
std::map<QString, Maker>& makers()
{
    // Built on the first call, so a maker can be registered even during static initialisation.
    static std::map<QString, Maker> table;
    return table;
}
}  // namespace

Maker Register(const QString& progID, Maker maker)
{
    Maker previous;
    if (const auto it = makers().find(progID); it != makers().end()) {
        previous = std::move(it->second);
        makers().erase(it);
    }
    if (maker)
        makers()[progID] = std::move(maker);
    return previous;
}

QWidget* Create(const QString& progID, QWidget* parent)
{
    if (progID.isEmpty())
        return nullptr;
    const auto it = makers().find(progID);
    return it == makers().end() ? nullptr : it->second(parent);
}

}  // namespace host::ControlFactory
