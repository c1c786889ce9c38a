#pragma once
// Drives the window of zur880-host edit or preferences, run in the test's process on virtual time.
#include "platform/MessageLoop.h"

#include <QApplication>
#include <QWidget>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

// What the operator does in the window once it is shown; then the window is closed.
inline void operateEditWindow(std::function<void(QWidget*)> act)
{
    platform::loop().singleShot(50, [act = std::move(act)] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("EditWindow") && w->isVisible()) {
                act(w);
                w->close();
            }
    });
}

// A command called in the test's own process: its exit status and what it wrote on standard error.
struct CommandOutcome {
    int exitCode = -1;
    QString err;
};
inline CommandOutcome withStandardError(const std::function<int()>& command)
{
    testing::internal::CaptureStderr();
    const int rc = command();
    return CommandOutcome{rc, QString::fromStdString(testing::internal::GetCapturedStderr())};
}
