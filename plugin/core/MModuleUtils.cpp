#include "plugin/core/MModuleUtils.h"

#include "host/HostApp.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MError.h"

namespace plugin::MModuleUtils {

namespace {
std::shared_ptr<CPlugInZUR880>& registered()
{
    static std::shared_ptr<CPlugInZUR880> plugIn;
    return plugIn;
}

// The lead names stand in the string table from this entry on, lead 1 first.
constexpr int kFirstLeadName = 201;
}  // namespace

std::shared_ptr<CPlugInZUR880> PlugIn()
{
    return registered();
}

void SetPlugIn(const std::shared_ptr<CPlugInZUR880>& plugIn)
{
    registered() = plugIn;
}

QString ModuleClassToStandard(int32_t classID)
{
    switch (classID) {
    case 1:
    case 4: return QStringLiteral("B");
    case 2: return QStringLiteral("BF");
    case 3:
    case 5: return QStringLiteral("CF");
    default: return {};
    }
}

int32_t ModuleClassFromText(const QString& text)
{
    static const QString texts[] = {QStringLiteral("B"), QStringLiteral("BF"), QStringLiteral("CF"), QStringLiteral("NI"),
                                    QStringLiteral("I")};
    for (int32_t i = 0; i < 5; ++i)
        if (text == texts[i])
            return i + 1;
    return 0;
}

QString LeadName(int32_t lead)
{
    if (lead < 1 || lead > 10)
        return {};
    return host::HostApp::Translate(QStringLiteral("ZUR880"), LoadResString(kFirstLeadName + lead - 1));
}

}  // namespace plugin::MModuleUtils
