/*
 * Turns a stored class name and test ID into an initialised test element, and registers that
 * function with the host under the plug-in's name.
 */
#include "plugin/run/ElementFactory.h"

#include "host/ElementFactory.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"
#include "plugin/run/CTestGroup.h"
#include "plugin/run/CTestMulti.h"
#include "plugin/run/CTestSingle.h"

namespace plugin::ElementFactory {

host::TestElementPtr CreateElement(const QString& className, int32_t testID)
{
    // Rejected before anything is built, so no element is ever initialised with a negative ID.
    if (testID < 0)
        return nullptr;
    std::shared_ptr<CTestElement> element;
    if (className == ElementClass::TestGroup)
        element = std::make_shared<CTestGroup>();
    else if (className == ElementClass::TestSingle)
        element = std::make_shared<CTestSingle>();
    else if (className == ElementClass::TestMulti)
        element = std::make_shared<CTestMulti>();
    else
        return nullptr;
    // Called through IAutoTest, so one statement serves all three classes; each element gets a
    // configuration object of its own.
    static_cast<IAutoTest&>(*element).Initialize(testID, testID, TestIDs::HasConfiguration(testID) ? std::make_shared<CConfigTestGroup>() : nullptr);
    return element;
}

void Install()
{
    host::ElementFactory::Register(kZUR880, CreateElement);
}

}  // namespace plugin::ElementFactory
