// Runs a program as a shell with job control runs a job: in its own process
// group, in the terminal's foreground, with this process as its parent in the
// same session. A program started straight under a pseudo-terminal is alone
// in an orphaned process group, where the system ignores a stop signal; here
// SIGTSTP stops it as it would in a shell. Ends as the program ends: with its
// status, or by its signal.
//   job_parent [--background] [--tostop] [--endless-input] [--block-ttou]
//              [--ignore-ttou] [--orphaned] PROGRAM [ARGUMENTS...]
// --background starts the job as "PROGRAM &" does: the terminal's foreground
// stays with this process. --block-ttou and --ignore-ttou start it with
// SIGTTOU blocked or ignored, as some parents do. --orphaned starts it in the
// background in a process group with no parent in the session (a shell's
// "( (PROGRAM) & )"), where the system can stop no one; the job is then not
// this process's child, and only its end is told. --tostop sets the terminal's "tostop" first, so
// that a background job that writes to it is stopped. --endless-input gives
// the job a pipe as standard input that brings no byte and never ends.
// SIGUSR1 does what the shell's "fg" does (the job gets the foreground and
// a continue), SIGUSR2 what "bg" does (the foreground comes back here and
// the job gets a continue). The process's name tells how often the job has
// stopped so far ("stops N"), for a test to wait on. --say-stopped plays the
// rest of a shell's part: when the job stops, the foreground comes back here
// and a job line and a prompt are written to the terminal; "fg" writes the
// command's echo before it gives the foreground back.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t request = 0;

void OnRequest(int signal) {
  request = signal;
}

void OnChild(int) {}

void Say(const std::string& text) {
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// The exit status that tells the job's `status`, or its signal again.
int EndAs(int status, const sigset_t& mask) {
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    kill(getpid(), WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

// SIGTTOU in the job as the options say, before it runs the program.
void SetTtou(bool block, bool ignore) {
  signal(SIGTTOU, ignore ? SIG_IGN : SIG_DFL);
  if (block) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
  }
}

// The job in an orphaned process group: a child puts a grandchild in a
// group of its own and ends, so that the grandchild's parent is outside the
// session. The grandchild runs the program as its own child, in its group,
// and sends the program's status back through a pipe.
int RunOrphaned(char** argv, bool block, bool ignore) {
  int status[2];
  if (pipe(status) != 0) {
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    const pid_t self = getpid();
    if (fork() == 0) {
      setpgid(0, 0);
      close(status[0]);
      while (getppid() == self) {
        usleep(1000);  // until the child has ended and left the group orphaned
      }
      const pid_t program = fork();
      if (program == 0) {
        close(status[1]);
        SetTtou(block, ignore);
        execv(argv[0], argv);
        _exit(127);
      }
      int result = 0;
      while (waitpid(program, &result, 0) < 0 && errno == EINTR) {
      }
      [[maybe_unused]] const ssize_t sent = write(status[1], &result, sizeof result);
      _exit(0);
    }
    _exit(0);
  }
  close(status[1]);
  waitpid(child, nullptr, 0);
  int result = 0;
  if (read(status[0], &result, sizeof result) != sizeof result) {
    return 2;
  }
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return EndAs(result, mask);
}

}  // namespace

int main(int argc, char** argv) {
  bool background = false;
  bool tostop = false;
  bool endlessInput = false;
  bool sayStopped = false;
  bool blockTtou = false;
  bool ignoreTtou = false;
  bool orphaned = false;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    const std::string option = argv[first];
    background = background || option == "--background";
    tostop = tostop || option == "--tostop";
    endlessInput = endlessInput || option == "--endless-input";
    sayStopped = sayStopped || option == "--say-stopped";
    blockTtou = blockTtou || option == "--block-ttou";
    ignoreTtou = ignoreTtou || option == "--ignore-ttou";
    orphaned = orphaned || option == "--orphaned";
  }
  if (first >= argc) {
    return 2;
  }
  // Giving the terminal to the job's group from outside the foreground.
  signal(SIGTTOU, SIG_IGN);
  if (orphaned) {
    return RunOrphaned(argv + first, blockTtou, ignoreTtou);
  }
  if (tostop) {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag |= TOSTOP;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  int input[2] = {-1, -1};
  if (endlessInput && pipe(input) != 0) {
    return 2;
  }
  const pid_t job = fork();
  if (job < 0) {
    return 2;
  }
  if (job == 0) {
    setpgid(0, 0);
    if (!background) {
      tcsetpgrp(STDIN_FILENO, getpid());
    }
    SetTtou(blockTtou, ignoreTtou);
    if (endlessInput) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      close(input[1]);
    }
    execv(argv[first], argv + first);
    _exit(127);
  }
  setpgid(job, job);
  if (!background) {
    tcsetpgrp(STDIN_FILENO, job);
  }
  // The requests and the job's changes are taken between two waits only.
  sigset_t taken;
  sigemptyset(&taken);
  sigaddset(&taken, SIGUSR1);
  sigaddset(&taken, SIGUSR2);
  sigaddset(&taken, SIGCHLD);
  sigset_t unblocked;
  sigprocmask(SIG_BLOCK, &taken, &unblocked);
  Handle(SIGUSR1, OnRequest);
  Handle(SIGUSR2, OnRequest);
  Handle(SIGCHLD, OnChild);
  int stops = 0;
  int status = 0;
  for (;;) {
    const pid_t changed = waitpid(job, &status, WNOHANG | WUNTRACED);
    if (changed == job && WIFSTOPPED(status)) {
      if (sayStopped) {
        tcsetpgrp(STDIN_FILENO, getpgrp());
        Say("\r\n[1]+  Stopped                 tozhelp\r\n$ ");
      }
      const std::string name = "stops " + std::to_string(++stops);
      prctl(PR_SET_NAME, name.c_str());
      continue;
    }
    if (changed == job) {
      break;
    }
    if (changed < 0 && errno != EINTR) {
      return 2;
    }
    if (const int signal = request; signal != 0) {
      request = 0;
      if (sayStopped && signal == SIGUSR1) {
        Say("fg\r\ntozhelp\r\n");
      }
      tcsetpgrp(STDIN_FILENO, signal == SIGUSR1 ? job : getpgrp());
      kill(-job, SIGCONT);
      continue;
    }
    sigsuspend(&unblocked);
  }
  return EndAs(status, unblocked);
}
