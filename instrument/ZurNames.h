#pragma once
// The names the system goes by in the host. One name serves three ends, and they must stay one:
// the plug-in's ID (the "PlugIn" of its stored elements and data), the instrument type in the
// host's port configuration and instrument records, and the module of its texts and errors.
#include <QString>

namespace vti::Names {

inline const QString ZUR880 = QStringLiteral("ZUR880");
// The instrument library: the source of its own errors.
inline const QString Library = QStringLiteral("olvexZUR880vti");
// The element that a stored safety test is written as.
inline const QString SafetyTestElement = QStringLiteral("ZUR880Test");

}  // namespace vti::Names
