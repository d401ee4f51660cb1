// Writes a large text of printable ASCII lines through the screen, once to a
// pseudo-terminal whose reader throws the output away and once to a file,
// next to cat of the same bytes, and prints the time ratios and the bytes
// sent to the terminal per printable byte.
//
//   screen_bench [megabytes]     (default 32)
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 3;

struct Text {
  std::string path;
  std::size_t printable = 0;
};

// Lines of 0 to 79 printable characters, the same every run.
Text MakeText(const std::string& dir, std::size_t megabytes) {
  Text text{dir + "/text.txt"};
  std::ofstream out(text.path, std::ios::binary);
  std::uint32_t seed = 12345;
  std::string line;
  std::size_t total = 0;
  while (total < megabytes << 20) {
    seed = seed * 1103515245 + 12345;
    std::size_t length = (seed >> 16) % 80;
    line.clear();
    for (std::size_t i = 0; i < length; ++i) {
      line += static_cast<char>(' ' + (i * 7 + total) % 95);
    }
    line += '\n';
    out << line;
    total += line.size();
    text.printable += length;
  }
  return text;
}

// Runs argv with standard output on `outFd` and input from /dev/null; the
// wall time until it has ended.
double RunSeconds(const std::vector<std::string>& argv, int outFd) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(outFd, 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("COLORTERM");
    std::vector<char*> args;
    for (const std::string& arg : argv) {
      args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  if (std::getenv("SCREEN_BENCH_VERBOSE") != nullptr) {
    std::printf("  %s: wall %.3f s, user %.3f s, system %.3f s\n", argv[0].c_str(), wall,
                static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6,
                static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6);
  }
  return wall;
}

double Best(const std::vector<std::string>& argv, const std::function<int()>& openOutput) {
  double best = 1e9;
  for (int i = 0; i < kRepeats; ++i) {
    int fd = openOutput();
    best = std::min(best, RunSeconds(argv, fd));
    close(fd);
  }
  return best;
}

// A pseudo-terminal of 80 x 25 without output processing, and a thread that
// reads and counts everything written to it.
class DiscardingTerminal {
 public:
  DiscardingTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    slavePath_ = ptsname(master_);
    int slave = OpenSlave();
    termios modes{};
    tcgetattr(slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
    winsize size{25, 80, 0, 0};
    ioctl(slave, TIOCSWINSZ, &size);
    keepOpen_ = slave;
    reader_ = std::thread([this] { Read(); });
  }
  ~DiscardingTerminal() {
    stop_ = true;
    reader_.join();
    close(keepOpen_);
    close(master_);
  }
  int OpenSlave() const { return open(slavePath_.c_str(), O_RDWR | O_NOCTTY); }
  // Bytes read so far, after the terminal has been quiet for a moment.
  std::size_t Received() {
    std::size_t last;
    do {
      last = received_;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (received_ != last);
    return last;
  }

 private:
  void Read() {
    std::vector<char> chunk(1 << 16);
    while (!stop_) {
      pollfd source{master_, POLLIN, 0};
      if (poll(&source, 1, 50) > 0) {
        ssize_t got = read(master_, chunk.data(), chunk.size());
        if (got > 0) {
          received_ += static_cast<std::size_t>(got);
        }
      }
    }
  }

  int master_ = -1;
  int keepOpen_ = -1;
  std::string slavePath_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> received_{0};
};

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32;
  char dirTemplate[] = "/tmp/screen_bench.XXXXXX";
  std::string dir = mkdtemp(dirTemplate);
  Text text = MakeText(dir, megabytes);
  std::string script = dir + "/script";
  std::ofstream(script) << "lines " << text.path << "\n";
  std::vector<std::string> screen = {SCREEN_DRIVER_PATH, script};
  std::vector<std::string> cat = {"/bin/cat", text.path};
  // cat copies file to file inside the kernel (copy_file_range); dd reads
  // and writes through a buffer as any program must.
  std::vector<std::string> dd = {"/bin/dd", "if=" + text.path, "bs=128K", "status=none"};

  double screenPty;
  double catPty;
  double ddPty;
  std::size_t bytesPerRun;
  {
    DiscardingTerminal terminal;
    std::size_t before = terminal.Received();
    screenPty = RunSeconds(screen, terminal.OpenSlave());
    bytesPerRun = terminal.Received() - before;
    screenPty = std::min(screenPty, Best(screen, [&] { return terminal.OpenSlave(); }));
    catPty = Best(cat, [&] { return terminal.OpenSlave(); });
    ddPty = Best(dd, [&] { return terminal.OpenSlave(); });
  }
  std::string outPath = dir + "/out";
  auto openFile = [&] { return open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); };
  double screenFile = Best(screen, openFile);
  double catFile = Best(cat, openFile);
  double ddFile = Best(dd, openFile);

  std::printf("text: %zu MB, %zu printable bytes\n", megabytes, text.printable);
  std::printf("pty:  screen %.3f s, cat %.3f s, ratio %.2f (dd %.3f s, ratio %.2f)\n", screenPty,
              catPty, screenPty / catPty, ddPty, screenPty / ddPty);
  std::printf("file: screen %.3f s, cat %.3f s, ratio %.2f (dd %.3f s, ratio %.2f)\n", screenFile,
              catFile, screenFile / catFile, ddFile, screenFile / ddFile);
  std::printf("pty bytes per printable byte: %.4f\n",
              static_cast<double>(bytesPerRun) / static_cast<double>(text.printable));
  std::remove(outPath.c_str());
  std::remove(script.c_str());
  std::remove(text.path.c_str());
  rmdir(dir.c_str());
  return 0;
}
