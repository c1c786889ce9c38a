// The main of a test program of code that needs no display.
#include "support/TestMain.h"

int main(int argc, char** argv)
{
    return runTests(argc, argv, [](int& c, char** v) { return std::make_unique<QCoreApplication>(c, v); });
}
