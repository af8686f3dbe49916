// SPDX-License-Identifier: GPL-3.0-or-later
// barprobe: starts a bar program and measures, on the running X server,
//   - the time from its exec to the first map of one of its top-level windows,
//     as the root window reports it (MapNotify), and the CPU time (user +
//     system) the program used until then,
//   - the time from fork to its bar window being viewable, and the CPU
//     time the program used until then,
//   - its peak and steady resident memory,
//   - its context switches ("wakeups") and CPU time while it sits folded and idle,
//   - the reveal latency from the pointer entering the corner pixel to the
//     window reaching the open height,
//   - the bar switch latency from a click on a bar selector to the program
//     buttons showing their new pictures (the picture of the buttons' strip
//     stops changing),
// then ends it with SIGTERM and prints one line of key=value figures.
//
// usage: barprobe [--idle SECONDS] [--reveals N] [--switches N] [--settle SECONDS]
//                 [--open-height PIXELS] [--log FILE] [--label NAME] [--name TITLE]
//                 -- COMMAND [ARG...]
// The bar window is the program's window titled TITLE ("Dovrane"); with an
// empty TITLE, the window of the first top-level map.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t childPid = 0;

void onTerminate(int signal)
{
    if (childPid > 0)
        kill(childPid, SIGTERM);
    _exit(128 + signal);
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void sleepFor(double ms)
{
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

[[noreturn]] void usage(const char* message)
{
    std::fprintf(stderr,
                 "barprobe: %s\nusage: barprobe [--idle SECONDS] [--reveals N] [--switches N] [--settle SECONDS] "
                 "[--open-height PIXELS] [--log FILE] [--label NAME] [--name TITLE] -- COMMAND [ARG...]\n",
                 message);
    std::exit(2);
}

struct Options {
    double idleSeconds = 30;
    int reveals = 3;
    int switches = 0;
    double settleSeconds = 2;
    int openHeight = 38;
    std::string log = "/dev/null";
    std::string label;
    std::string name = "Dovrane";
    std::vector<char*> command;
};

Options parseOptions(int argc, char* argv[])
{
    Options options;
    int i = 1;
    auto value = [&](const char* name) -> std::string {
        if (i + 1 >= argc)
            usage((std::string(name) + " needs a value").c_str());
        return argv[++i];
    };
    auto number = [&](const char* name) {
        const std::string text = value(name);
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || parsed < 0)
            usage((std::string(name) + " needs a non-negative number").c_str());
        return parsed;
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--idle")
            options.idleSeconds = number("--idle");
        else if (arg == "--reveals")
            options.reveals = static_cast<int>(number("--reveals"));
        else if (arg == "--switches")
            options.switches = static_cast<int>(number("--switches"));
        else if (arg == "--settle")
            options.settleSeconds = number("--settle");
        else if (arg == "--open-height")
            options.openHeight = static_cast<int>(number("--open-height"));
        else if (arg == "--log")
            options.log = value("--log");
        else if (arg == "--label")
            options.label = value("--label");
        else if (arg == "--name")
            options.name = value("--name");
        else
            usage(("unknown option " + arg).c_str());
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty())
        usage("no command");
    options.command.push_back(nullptr);
    if (options.label.empty()) {
        const std::string program = options.command.front();
        options.label = program.substr(program.find_last_of('/') + 1);
    }
    return options;
}

// ---- /proc readings -------------------------------------------------------

std::optional<long> statusField(const std::string& path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':')
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
    return std::nullopt;
}

struct ThreadCounts {
    std::string name;
    long switches = 0;     // voluntary + nonvoluntary
    long long runNs = -1;  // from schedstat, -1 when unavailable
};

std::map<int, ThreadCounts> readThreads(pid_t pid)
{
    std::map<int, ThreadCounts> threads;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (!dir)
        return threads;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const std::string base = taskDir + "/" + entry->d_name;
        ThreadCounts counts;
        std::ifstream comm(base + "/comm");
        std::getline(comm, counts.name);
        const auto voluntary = statusField(base + "/status", "voluntary_ctxt_switches");
        const auto involuntary = statusField(base + "/status", "nonvoluntary_ctxt_switches");
        if (!voluntary || !involuntary)
            continue;  // the thread ended while being read
        counts.switches = *voluntary + *involuntary;
        std::ifstream schedstat(base + "/schedstat");
        long long ns = 0;
        if (schedstat >> ns)
            counts.runNs = ns;
        threads[std::atoi(entry->d_name)] = counts;
    }
    closedir(dir);
    return threads;
}

// utime + stime of the whole process (ended threads included), in ms.
double processCpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // After ")": state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::stoull(field);
        if (number == 15)
            stime = std::stoull(field);
    }
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// ---- X windows ------------------------------------------------------------

struct X {
    Display* display = nullptr;
    Window root = 0;
    Atom netWmPid = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};

std::optional<unsigned long> windowPid(const X& x, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(x.display, window, x.netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// WM_NAME as raw bytes, whatever its type (STRING or UTF8_STRING).
std::string windowName(const X& x, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(x.display, window, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        format == 8 && data)
        name.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return name;
}

std::vector<Window> children(const X& x, Window window)
{
    Window rootReturn = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(x.display, window, &rootReturn, &parent, &list, &count) && list) {
        result.assign(list, list + count);
        XFree(list);
    }
    return result;
}

// Windows of other processes, once their pid is known, are never looked at again.
class WindowFinder {
public:
    // The bar is the window of the process titled `name`; with an empty name,
    // the window `known`.
    WindowFinder(const X& x, pid_t pid, std::string name, Window known)
        : x_(x), pid_(pid), name_(std::move(name)), known_(known)
    {
    }

    // The viewable bar window, at the top level or one level below (inside
    // the window manager's frame).
    Window findViewable()
    {
        for (Window top : children(x_, x_.root)) {
            if (check(top))
                return top;
            if (others_.count(top))
                continue;
            for (Window inner : children(x_, top))
                if (check(inner))
                    return inner;
        }
        return 0;
    }

private:
    bool check(Window window)
    {
        if (others_.count(window))
            return false;
        const auto pid = windowPid(x_, window);
        if (!pid)
            return false;  // a frame, or a window whose properties are not set yet
        if (*pid != static_cast<unsigned long>(pid_)) {
            others_.insert({window, true});
            return false;
        }
        if (name_.empty() ? window != known_ : windowName(x_, window) != name_)
            return false;
        XWindowAttributes attributes;
        return XGetWindowAttributes(x_.display, window, &attributes) && attributes.map_state == IsViewable;
    }

    const X& x_;
    pid_t pid_;
    std::string name_;
    Window known_;
    std::map<Window, bool> others_;
};

// The window of process `pid` that is `window` or lies at most `depth`
// levels below it (a window manager's frame holds the program's window), or 0.
Window ownWindowWithin(const X& x, Window window, pid_t pid, int depth = 2)
{
    if (const auto owner = windowPid(x, window))
        return *owner == static_cast<unsigned long>(pid) ? window : 0;
    if (depth == 0)
        return 0;
    for (Window child : children(x, window))
        if (Window own = ownWindowWithin(x, child, pid, depth - 1))
            return own;
    return 0;
}

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;  // windows come and go while the tree is being walked
}

struct Geometry {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    bool ok = false;
};

Geometry geometryOf(const X& x, Window window)
{
    Geometry g;
    Window rootReturn = 0;
    unsigned border = 0, depth = 0;
    g.ok = XGetGeometry(x.display, window, &rootReturn, &g.x, &g.y, &g.width, &g.height, &border, &depth);
    return g;
}

void warp(const X& x, int px, int py)
{
    XWarpPointer(x.display, None, x.root, 0, 0, 0, 0, px, py);
    XFlush(x.display);
}

// Polls the window's height every 0.2 ms until `done` says so; returns the
// elapsed ms, or a negative number on time-out.
template <typename Done>
double waitHeight(const X& x, Window window, Clock::time_point from, double timeoutMs, Done done)
{
    for (;;) {
        const Geometry g = geometryOf(x, window);
        const auto now = Clock::now();
        if (g.ok && done(g.height))
            return msBetween(from, now);
        if (!g.ok || msBetween(from, now) > timeoutMs)
            return -1;
        sleepFor(0.2);
    }
}

// A hash of the picture of the program buttons' strip (right of the fixed
// controls), or 0 when it cannot be read. Only the part on the screen can be
// read: the bar at the corner is as wide as the screen at most.
unsigned long long stripHash(const X& x, Window window, unsigned width)
{
    constexpr int left = 45, top = 2, height = 34;
    width = std::min(width, static_cast<unsigned>(x.screenWidth));
    if (width <= left)
        return 0;
    XImage* image = XGetImage(x.display, window, left, top, width - left, height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long long hash = 1469598103934665603ULL;  // FNV-1a
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const unsigned char*>(image->data) + row * image->bytes_per_line;
        for (int i = 0; i < static_cast<int>(width - left) * image->bits_per_pixel / 8; ++i)
            hash = (hash ^ line[i]) * 1099511628211ULL;
    }
    XDestroyImage(image);
    return hash;
}

// Clicks the left button where the pointer is.
void click(const X& x)
{
    XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
    XFlush(x.display);
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string fixed(double value, int decimals = 1)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string exitDescription(int status)
{
    if (WIFEXITED(status))
        return std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal-") + std::to_string(WTERMSIG(status));
    return "unknown";
}

// SIGTERM, then SIGKILL after 5 s.
std::string endChild(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
        return "early-" + exitDescription(status);
    kill(pid, SIGTERM);
    const auto start = Clock::now();
    while (msBetween(start, Clock::now()) < 5000) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return exitDescription(status);
        sleepFor(5);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return "killed";
}

// CPU time the process has used so far: the run time of its live threads
// (schedstat, ns; -1 when unavailable) and utime + stime (clock ticks).
struct CpuSoFar {
    double runMs = -1;
    double ticksMs = -1;
    double best() const { return runMs >= 0 ? runMs : ticksMs; }
};

CpuSoFar cpuSoFar(pid_t pid)
{
    CpuSoFar cpu;
    cpu.ticksMs = processCpuMs(pid);
    long long runNs = 0;
    for (const auto& [tid, counts] : readThreads(pid))
        runNs = (runNs < 0 || counts.runNs < 0) ? -1 : runNs + counts.runNs;
    cpu.runMs = runNs >= 0 ? runNs / 1e6 : -1;
    return cpu;
}

struct FirstMap {
    Window window = 0;  // the program's window (inside the frame, when managed)
    Clock::time_point time;
    CpuSoFar cpu;       // the CPU time the program had used then
    std::string error;  // empty when a window was mapped
};

// Holds process `pid` still (SIGSTOP) until the object ends.
class Held {
public:
    explicit Held(pid_t pid) : pid_(pid)
    {
        int status = 0;
        held_ = kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    ~Held()
    {
        if (held_)
            kill(pid_, SIGCONT);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    pid_t pid_;
    bool held_ = false;
};

// Waits, without polling the X server, for the root window to report the map
// of a top-level window of process `pid` (the program's own window, or the
// window manager's frame around it). The root window's SubstructureNotify
// events must be selected before the process starts. At every map the
// process is held still at once, so that what it does after the map (it
// hears of its window being shown too) is not counted in its CPU time.
FirstMap waitForFirstMap(const X& x, pid_t pid, Clock::time_point since, double timeoutMs)
{
    FirstMap map;
    pollfd connection{ConnectionNumber(x.display), POLLIN, 0};
    for (;;) {
        while (XPending(x.display)) {
            XEvent event;
            XNextEvent(x.display, &event);
            if (event.type != MapNotify || event.xmap.event != x.root)
                continue;
            const auto seen = Clock::now();
            const Held held(pid);
            const CpuSoFar cpu = cpuSoFar(pid);
            if (Window own = ownWindowWithin(x, event.xmap.window, pid)) {
                map.window = own;
                map.time = seen;
                map.cpu = cpu;
                return map;
            }
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            childPid = 0;
            map.error = "exited-before-window exit=" + exitDescription(status);
            return map;
        }
        if (msBetween(since, Clock::now()) > timeoutMs) {
            map.error = "no-window";
            return map;
        }
        poll(&connection, 1, 5);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    const Options options = parseOptions(argc, argv);

    X x;
    x.display = XOpenDisplay(nullptr);
    if (!x.display) {
        std::fprintf(stderr, "barprobe: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);
    x.root = DefaultRootWindow(x.display);
    x.netWmPid = XInternAtom(x.display, "_NET_WM_PID", False);
    x.screenWidth = DisplayWidth(x.display, DefaultScreen(x.display));
    x.screenHeight = DisplayHeight(x.display, DefaultScreen(x.display));
    const int awayX = x.screenWidth / 2, awayY = x.screenHeight / 2;

    // The pointer stays away from the corner until the reveal.
    warp(x, awayX, awayY);
    // The root window tells of every top-level window mapped.
    XSelectInput(x.display, x.root, SubstructureNotifyMask);
    XSync(x.display, False);

    // The child writes the time of its exec into this pipe, which exec closes.
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        std::perror("barprobe: pipe");
        return 1;
    }

    std::signal(SIGTERM, onTerminate);
    std::signal(SIGINT, onTerminate);
    std::signal(SIGHUP, onTerminate);

    const pid_t parent = getpid();
    const auto forkTime = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("barprobe: fork");
        return 1;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int out = open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        close(ConnectionNumber(x.display));
        close(execPipe[0]);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long execNs = now.tv_sec * 1000000000LL + now.tv_nsec;
        if (write(execPipe[1], &execNs, sizeof execNs) != sizeof execNs)
            _exit(127);
        execvp(options.command[0], options.command.data());
        std::fprintf(stderr, "barprobe: cannot start %s: %s\n", options.command[0], std::strerror(errno));
        _exit(127);
    }
    childPid = pid;
    close(execPipe[1]);
    long long execNs = 0;
    const bool execTimeKnown = read(execPipe[0], &execNs, sizeof execNs) == sizeof execNs;
    close(execPipe[0]);
    // steady_clock is CLOCK_MONOTONIC, the clock the child read.
    const Clock::time_point execTime =
        execTimeKnown ? Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(execNs)))
                      : forkTime;

    std::ostringstream line;
    line << "program=" << options.label;
    auto fail = [&](const std::string& why) {
        line << " error=" << why << " exit=" << endChild(pid);
        std::printf("%s\n", line.str().c_str());
        return 1;
    };

    // 1. Start-up, seen from the root window: exec to the first map of a
    // top-level window of the program, and the CPU time (user + system) it
    // used until then, read while it is held still.
    const FirstMap firstMap = waitForFirstMap(x, pid, forkTime, 20000);
    if (!firstMap.error.empty()) {
        if (childPid == 0) {
            line << " error=" << firstMap.error;
            std::printf("%s\n", line.str().c_str());
            return 1;
        }
        return fail(firstMap.error);
    }
    const CpuSoFar& mapCpu = firstMap.cpu;
    XSelectInput(x.display, x.root, NoEventMask);
    line << " map_ms=" << fixed(msBetween(execTime, firstMap.time), 2) << " map_cpu_ms=" << fixed(mapCpu.best(), 2)
         << " map_ticks_ms=" << fixed(mapCpu.ticksMs, 0) << " map_window=0x" << std::hex << firstMap.window << std::dec;

    // Start-up: fork to the bar window being viewable (mapped by the window
    // manager), found by walking the window tree.
    WindowFinder finder(x, pid, options.name, firstMap.window);
    Window bar = 0;
    Clock::time_point mappedTime;
    for (;;) {
        bar = finder.findViewable();
        mappedTime = Clock::now();
        if (bar)
            break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            childPid = 0;
            line << " error=exited-before-window exit=" << exitDescription(status);
            std::printf("%s\n", line.str().c_str());
            return 1;
        }
        if (msBetween(forkTime, mappedTime) > 20000)
            return fail("no-window");
        sleepFor(1);
    }
    // CPU time spent to get there, which depends less on how busy the machine
    // is: the run time of the live threads (ns), and utime + stime (ticks).
    const CpuSoFar startupCpu = cpuSoFar(pid);
    const Geometry folded = geometryOf(x, bar);
    line << " startup_ms=" << fixed(msBetween(forkTime, mappedTime)) << " startup_cpu_ms=" << fixed(startupCpu.best())
         << " startup_ticks_ms=" << fixed(startupCpu.ticksMs, 0) << " window=0x" << std::hex << bar << std::dec
         << " folded=" << folded.width << "x" << folded.height;

    // 2. Memory once the program has settled.
    std::this_thread::sleep_until(mappedTime + std::chrono::duration<double>(options.settleSeconds));
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    const auto peak = statusField(status, "VmHWM");
    const auto steady = statusField(status, "VmRSS");
    const auto threadCount = statusField(status, "Threads");
    if (!peak || !steady)
        return fail("no-proc-status");
    line << " peak_rss_kb=" << *peak << " rss_kb=" << *steady << " threads=" << threadCount.value_or(0);

    // 3. Idle and folded: context switches and CPU time of every thread.
    const auto before = readThreads(pid);
    const double cpuBefore = processCpuMs(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(options.idleSeconds));
    const auto after = readThreads(pid);
    const double cpuAfter = processCpuMs(pid);
    long wakeups = 0;
    long long runNs = 0;
    bool runKnown = true;
    std::string byThread;
    for (const auto& [tid, now] : after) {
        const auto earlier = before.find(tid);
        const long switches = now.switches - (earlier != before.end() ? earlier->second.switches : 0);
        wakeups += switches;
        if (now.runNs < 0)
            runKnown = false;
        else
            runNs += now.runNs - (earlier != before.end() ? std::max(0LL, earlier->second.runNs) : 0);
        if (switches > 0) {
            std::string name = now.name;
            std::replace(name.begin(), name.end(), ' ', '_');
            byThread +=
                (byThread.empty() ? "" : ",") + name + "/" + std::to_string(tid) + ":" + std::to_string(switches);
        }
    }
    int ended = 0;
    for (const auto& [tid, earlier] : before)
        ended += after.count(tid) ? 0 : 1;
    line << " idle_s=" << fixed(options.idleSeconds, 0) << " wakeups=" << wakeups
         << " cpu_ms=" << fixed(cpuAfter - cpuBefore, 0)
         << " run_us=" << (runKnown ? std::to_string(runNs / 1000) : "n/a")
         << " woken=" << (byThread.empty() ? "none" : byThread);
    if (ended > 0)
        line << " threads_ended=" << ended;

    // 4. Reveal: pointer away, then onto the corner pixel; time until open.
    if (options.reveals <= 0) {
        line << " reveal_first_ms=n/a reveal_med_ms=n/a reveal_max_ms=n/a";
    } else {
        std::vector<double> reveals;
        unsigned openWidth = 0;
        for (int i = 0; i < options.reveals; ++i) {
            warp(x, awayX, awayY);
            const double foldMs = waitHeight(x, bar, Clock::now(), 5000,
                                             [&](unsigned h) { return static_cast<int>(h) != options.openHeight; });
            if (foldMs < 0)
                return fail("did-not-fold");
            sleepFor(200);
            const auto start = Clock::now();
            warp(x, 0, 0);
            const double ms =
                waitHeight(x, bar, start, 2000, [&](unsigned h) { return static_cast<int>(h) == options.openHeight; });
            if (ms < 0)
                return fail("did-not-open");
            reveals.push_back(ms);
            openWidth = geometryOf(x, bar).width;
        }
        const double first = reveals.front();
        std::sort(reveals.begin(), reveals.end());
        const size_t n = reveals.size();
        const double median = n % 2 ? reveals[n / 2] : (reveals[n / 2 - 1] + reveals[n / 2]) / 2;
        line << " reveal_first_ms=" << fixed(first, 2) << " reveal_med_ms=" << fixed(median, 2)
             << " reveal_max_ms=" << fixed(reveals.back(), 2) << " open=" << openWidth << "x" << options.openHeight;

        // 5. Bar switches, the bar open: a click on the next bar's selector,
        // then the time until the buttons' strip shows the picture it keeps.
        // A small pointer move before each click keeps the bar open.
        if (options.switches > 0) {
            std::vector<double> switches;
            const int selectorX[3] = {9, 22, 35};
            int shown = 0;  // bar 1 is shown at start-up
            for (int i = 0; i < options.switches; ++i) {
                const int next = (shown + 1) % 3;
                warp(x, selectorX[next] + (i % 2), 32);
                sleepFor(30);
                const Geometry open = geometryOf(x, bar);
                if (!open.ok || static_cast<int>(open.height) != options.openHeight)
                    return fail("folded-before-switch");
                const unsigned long long shownBefore = stripHash(x, bar, open.width);
                click(x);
                const auto start = Clock::now();
                std::vector<std::pair<double, unsigned long long>> frames;
                while (msBetween(start, Clock::now()) < 250) {
                    frames.emplace_back(msBetween(start, Clock::now()), stripHash(x, bar, open.width));
                    sleepFor(0.2);
                }
                const unsigned long long final = frames.back().second;
                if (final == shownBefore || final == 0)
                    return fail("switch-showed-no-change");
                double at = frames.back().first;
                for (auto it = frames.rbegin(); it != frames.rend() && it->second == final; ++it)
                    at = it->first;
                switches.push_back(at);
                shown = next;
            }
            line << " switch_first_ms=" << fixed(switches.front(), 2)
                 << " switch_med_ms=" << fixed(medianOf(switches), 2)
                 << " switch_max_ms=" << fixed(*std::max_element(switches.begin(), switches.end()), 2);
        }
        warp(x, awayX, awayY);
    }

    line << " exit=" << endChild(pid);
    childPid = 0;
    std::printf("%s\n", line.str().c_str());
    XCloseDisplay(x.display);
    return 0;
}
