#include "plugin/core/MError.h"

#include "host/HostApp.h"
#include "platform/Error.h"
#include "platform/StringTable.h"
#include "plugin/core/PlugInNames.h"

// The string table is a resource of a static library: registering it by name keeps the linker
// from dropping it from programs that link the library.
static void initResources()
{
    Q_INIT_RESOURCE(plugin);
}

namespace plugin {

QString LoadResString(int id)
{
    static const platform::StringTable table((initResources(), QStringLiteral(":/olvexZUR880/strings.txt")));
    return table.get(id);
}

namespace MError {

namespace {
// A number's text stands in the string table at its distance from this base.
constexpr int32_t kStringTableBase = int32_t(0x80046FC4);
}  // namespace

void RaiseError(int32_t number, const QString& source, const QString& description, const QVariant& arg)
{
    host::HostApp::RaiseWithText(kZUR880, number, source, description, LoadResString,
                                 int(int64_t(number) - int64_t(kStringTableBase)), arg);
}

}  // namespace MError
}  // namespace plugin
