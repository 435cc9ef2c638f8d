#include "platform/WebBrowser.h"

#include "platform/PlatformLog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Exit status of the intermediate process when it could not start the opener.
const int kSpawnFailed = 127;
} // namespace

bool LaunchWebBrowser(const std::string& address)
{
    // Everything the children need is prepared before fork: after it, the
    // child of a threaded process may only use async-signal-safe calls.
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};

    // Two forks: the opener's parent exits at once and we reap it here, so the
    // opener is adopted by init and never lingers as our zombie, however long
    // the browser it starts stays open.
    const pid_t middle = fork();
    if (middle < 0)
    {
        PlatformLogf("LaunchWebBrowser: fork failed (errno %d)", errno);
        return false;
    }
    if (middle == 0)
    {
        int ready[2];
        if (pipe(ready) != 0)
            _exit(kSpawnFailed);
        const pid_t opener = fork();
        if (opener < 0)
            _exit(kSpawnFailed);
        if (opener == 0)
        {
            close(ready[0]);
            // The write end closes on a successful exec, so the reader sees
            // end-of-file; a failed exec writes one byte first.
            fcntl(ready[1], F_SETFD, FD_CLOEXEC);
            execvp(argv[0], const_cast<char* const*>(argv));
            const char failed = 1;
            ssize_t ignored = write(ready[1], &failed, 1);
            (void)ignored;
            _exit(kSpawnFailed);
        }
        close(ready[1]);
        char byte;
        ssize_t got;
        do
            got = read(ready[0], &byte, 1);
        while (got < 0 && errno == EINTR);
        _exit(got == 0 ? 0 : kSpawnFailed);
    }

    int status = 0;
    while (waitpid(middle, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        PlatformLog("LaunchWebBrowser: xdg-open could not be started");
        return false;
    }
    return true;
}
