#include "app/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace app {

namespace {

// A standard stream's descriptor, with the errno of its first write that failed.
struct Target {
    int fd;
    int error = 0;
};

Target g_out{STDOUT_FILENO};
Target g_err{STDERR_FILENO};
FILE* g_previous[2] = {nullptr, nullptr};

ssize_t writeTo(void* cookie, const char* data, size_t size)
{
    auto* target = static_cast<Target*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(target->fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (target->error == 0)
                target->error = n < 0 ? errno : EIO;
            break;  // fewer bytes than given: the stream marks its error
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

FILE* streamTo(Target& target, int buffering)
{
    cookie_io_functions_t io{};
    io.write = writeTo;
    FILE* stream = fopencookie(&target, "w", io);
    if (stream)
        std::setvbuf(stream, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
    return stream;
}

void writeFailed(int) {}

}  // namespace

StandardStreams::StandardStreams()
{
    // A standard descriptor left closed would be the next file opened (the serial port, the
    // results), and what is printed would go there. The null device holds it, read-only: what is
    // printed is lost, and told.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int null = ::open("/dev/null", O_RDONLY);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
    struct sigaction caught {};
    caught.sa_handler = writeFailed;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = SA_RESTART;
    for (int signal : {SIGXFSZ, SIGPIPE})
        ::sigaction(signal, &caught, nullptr);
    std::fflush(stdout);
    if (FILE* out = streamTo(g_out, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF)) {
        g_previous[0] = stdout;
        stdout = out;
    }
    if (FILE* err = streamTo(g_err, _IONBF)) {
        g_previous[1] = stderr;
        stderr = err;
    }
}

StandardStreams::~StandardStreams()
{
    if (g_previous[0]) {
        std::fclose(stdout);
        stdout = g_previous[0];
    }
    if (g_previous[1]) {
        std::fclose(stderr);
        stderr = g_previous[1];
    }
}

bool StandardStreams::kept()
{
    std::fflush(stdout);
    bool kept = true;
    if (g_out.error != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "zur880-host: lines written to standard output were lost: %s\n", std::strerror(g_out.error != 0 ? g_out.error : EIO));
        kept = false;
    }
    if (g_err.error != 0 || std::ferror(stderr)) {
        std::fprintf(stderr, "zur880-host: lines written to standard error were lost: %s\n", std::strerror(g_err.error != 0 ? g_err.error : EIO));
        kept = false;
    }
    return kept;
}

}  // namespace app
