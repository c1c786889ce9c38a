#pragma once
// The sequence commands of zur880-host: the plug-in's template tree, a new sequence file from
// templates and the device's modules, a run of a sequence through the test guide, and the report
// of its stored results.
#include <QStringList>

namespace app {

// Each takes the command's arguments (after the command's name) and returns the exit status.
int templates(const QStringList& args);
int newSequence(const QStringList& args);
// Exit status: 0 every result passed, 3 completed with a failed result, 2 stopped or aborted,
// 1 could not run (the numbered error on standard error).
int run(const QStringList& args);
// Whether the arguments of templates, new, run or report are well formed; when not, the usage
// error is printed. windows tells whether the command shows windows (run --gui). --help among
// the options throws HelpAsked.
bool checkArguments(const QString& command, const QStringList& args, bool& windows);
int report(const QStringList& args);

}  // namespace app
