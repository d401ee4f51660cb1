// Runs a program as a shell with job control runs a job: in its own process
// group, in the terminal's foreground, with this process as its parent in the
// same session. A program started straight under a pseudo-terminal is alone
// in an orphaned process group, where the system ignores a stop signal; here
// SIGTSTP stops it as it would in a shell. Ends as the program ends: with its
// status, or by its signal.
//   job_parent PROGRAM [ARGUMENTS...]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  // Giving the terminal to the job's group from outside the foreground.
  signal(SIGTTOU, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) {
    return 2;
  }
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  int status = 0;
  while (waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) {
      return 2;
    }
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
