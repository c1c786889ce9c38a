// zur880-host: a small host that drives the ZUR880 system from a terminal.
#include "host/HostApp.h"
#include "platform/MessageLoop.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {
void usage(FILE* out)
{
    std::fprintf(out,
                 "Usage: zur880-host COMMAND [OPTIONS]\n"
                 "\n"
                 "Commands:\n"
                 "  version      print the version of the host and exit\n"
                 "  --help       print this text\n");
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    QApplication app(argc, argv);
    if (!std::strcmp(argv[1], "version")) {
        std::printf("zur880-host %s\n", ZUR880_VERSION);
        return 0;
    }
    std::fprintf(stderr, "zur880-host: unknown command \"%s\" (see --help)\n", argv[1]);
    return 1;
}
