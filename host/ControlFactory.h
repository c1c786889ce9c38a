#pragma once
// Controls made by name (ProgID), as a form adds a control at run time. Whoever provides a
// control registers a maker for its name: the host for its own controls, a plug-in for its
// editors when it loads.
#include <QString>
#include <functional>

class QWidget;

namespace host::ControlFactory {

// Makes the control as a child of parent.
using Maker = std::function<QWidget*(QWidget* parent)>;

// Installs maker for progID (an empty one removes it) and returns the one it replaces.
Maker Register(const QString& progID, Maker maker);
// A new control of progID under parent; null for an empty or unknown name.
QWidget* Create(const QString& progID, QWidget* parent);

}  // namespace host::ControlFactory
