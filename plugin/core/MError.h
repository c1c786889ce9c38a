#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>

namespace plugin {

// The plug-in's stop error: the run was stopped or cannot go on. Every layer lets it pass.
constexpr int32_t STOP_ERROR = int32_t(0x80047349);

// The plug-in's string table.
QString LoadResString(int id);

namespace MError {

// Raises number with source. An empty description is looked up in the plug-in's string table
// (entry number - 0x80046FC4) and translated with arg; failures of either never stop the raise.
[[noreturn]] void RaiseError(int32_t number, const QString& source, const QString& description = QString(),
                             const QVariant& arg = QVariant());

}  // namespace MError
}  // namespace plugin
