#pragma once
// Runs a test program's tests under the application that makeApplication makes: a QApplication on
// the offscreen platform, or a QCoreApplication in a program of code that needs no display (which
// then links no widgets). Each kind has its own main; the rest is compiled once for both.
#include <QCoreApplication>
#include <memory>

int runTests(int argc, char** argv, std::unique_ptr<QCoreApplication> (*makeApplication)(int& argc, char** argv));
