// The main of a test program with a display (the offscreen platform).
#include "support/TestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    return runTests(argc, argv, [](int& c, char** v) -> std::unique_ptr<QCoreApplication> { return std::make_unique<QApplication>(c, v); });
}
