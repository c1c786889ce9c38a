#pragma once
// The names the plug-in goes by: in the host, in the files it stores and in its errors. Stored files
// and the host's tables hold these texts, so a rename breaks them.
#include "instrument/ZurNames.h"

#include <QString>

namespace plugin {

// The plug-in's ID, also the module of its texts and errors and the analyzer's instrument type.
inline const QString& kZUR880 = vti::Names::ZUR880;
// The plug-in library: the source of errors that belong to no class.
inline const QString kLibrary = QStringLiteral("olvexZUR880");
// The template file, beside the library.
inline const QString kTemplateFile = QStringLiteral("olvexZUR880.mpc");
// Where the pictures lie in the resources (resources/pictures.qrc).
inline const QString kPicturesPrefix = QStringLiteral(":/olvexZUR880/pictures/");

// The class names that templates and stored elements give.
namespace ElementClass {
inline const QString TestGroup = QStringLiteral("olvexZUR880.CTestGroup");
inline const QString TestSingle = QStringLiteral("olvexZUR880.CTestSingle");
inline const QString TestMulti = QStringLiteral("olvexZUR880.CTestMulti");
}  // namespace ElementClass

// The setup controls and dialogs that the host makes by name.
namespace ProgIDs {
inline constexpr char XModuleSetup[] = "olvexZUR880.XModuleSetup";
inline constexpr char XPlugInPreferences[] = "olvexZUR880.XPlugInPreferences";
inline constexpr char XDetailedResult[] = "olvexZUR880.XDetailedResult";
inline constexpr char XResultModuleSetup[] = "olvexZUR880.XResultModuleSetup";
inline constexpr char XResultECG[] = "olvexZUR880.XResultECG";
}  // namespace ProgIDs

}  // namespace plugin
