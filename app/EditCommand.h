#pragma once
// zur880-host edit FILE modules: the device's module setup of a sequence file in the
// element-setup form, in a window of its own.
#include <QString>
#include <QStringList>

namespace app {

// The command's arguments after "edit"; returns the exit status.
int edit(const QStringList& args);

// Opens the module setup of the sequence file at path (an empty one when the file holds none)
// in the module setup editor and waits until its window closes; writes the file only when the
// editor reported a change. Returns 0, or 1 with the error on standard error.
int editModules(const QString& path);

}  // namespace app
