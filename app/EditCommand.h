#pragma once
// zur880-host edit and preferences: the plug-in's editors, each docked in a window of its own.
// A file or the registry is written only when its editor reported a change.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace app {

// What of a test element edit opens.
enum class ElementPart { Configuration, Limits, Result };

// The command's arguments after "edit": FILE [--test ID] modules|configuration|limits|result;
// returns the exit status.
int edit(const QStringList& args);
// Whether edit's arguments are well formed and its file, when it exists, can be written back;
// when not, the usage error or the reason is printed.
bool checkEditArguments(const QStringList& args);

// Opens the module setup of the sequence file at path (an empty one when the file holds none)
// in the module setup editor and waits until its window closes; writes the file only when the
// editor reported a change. Returns 0, or 1 with the error on standard error.
int editModules(const QString& path);

// Opens the part of a test element of the sequence file at path in its editor: the element whose
// "ID" is id, or with id -1 the first element of the plug-in that has that part. When the window
// closes after a change, the element's top-level element is written back in its place. Returns 0,
// or 1 with the error on standard error.
int editElement(const QString& path, ElementPart part, int32_t id = -1);

// Opens the plug-in's preferences read from the registry; writes them back after a change.
// Returns 0, or 1 with the error on standard error.
int preferences(const QStringList& args);
// Whether preferences' arguments are well formed; when not, the usage error is printed.
bool checkPreferencesArguments(const QStringList& args);

}  // namespace app
