/*
 * Forks a writer, kills it in mid-work and returns the last write number that came back through a
 * pipe.
 */
#include "support/KilledWriter.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lr::test {

KilledWriter KillWriterAfter(int reports,
                             const std::function<void(const std::function<void(int)>& done)>& writer) {
    KilledWriter result;
    int acks[2];
    if (pipe(acks) != 0) return result;
    const pid_t child = fork();
    if (child < 0) {
        close(acks[0]);
        close(acks[1]);
        return result;
    }
    if (child == 0) {
        close(acks[0]);
        writer([&](int i) {
            if (write(acks[1], &i, sizeof i) != sizeof i) _exit(2);
        });
        _exit(1);  // a writer is meant to write until it is killed
    }
    // While the parent held this end open, the draining read below would block forever instead of
    // meeting end of file.
    close(acks[1]);
    for (int got = 0; got < reports; ++got)
        if (read(acks[0], &result.acknowledged, sizeof result.acknowledged) != sizeof result.acknowledged)
            break;
    // An exited child keeps its pid until waitpid, so this signal hits no other process.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Ends at end of file.
    for (int ack = 0; read(acks[0], &ack, sizeof ack) == sizeof ack;) result.acknowledged = ack;
    close(acks[0]);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return result;
}

}  // namespace lr::test
