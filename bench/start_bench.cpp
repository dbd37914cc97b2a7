// start_bench RUNS COMMAND-A COMMAND-B: how long two programs take from
// their start until their first window is mapped, and until that window's
// first frame is drawn, on the X display in DISPLAY (Xvfb, with no window
// manager).  The two are started in turn, RUNS times each, which of them
// goes first alternating; each is killed once its window's first frame is
// drawn.  Reported: the CPU time of all its threads up to each moment and
// the wall time, per run, then the medians and the ratios B / A.  The
// commands are split at spaces.
//
// The frame is the first drawing into the mapped window that the X server
// reports through its DAMAGE extension: every top-level window is watched
// from its creation, so a frame drawn right after the map is not missed.
// A program that moves work from before the map to before its first frame
// shows it in the second pair of figures.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Sample {
    double cpuMs = 0;  // to the window mapped
    double wallMs = 0;
    double frameCpuMs = 0;  // to its first frame drawn
    double frameWallMs = 0;
};

std::vector<std::string> Words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The CPU time of every thread of the process so far (the scheduler's
// figures, in nanoseconds).
double CpuMs(pid_t pid) {
    double ns = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream stat(task.path() / "schedstat");
        double run = 0;
        if (stat >> run) ns += run;
    }
    return ns / 1e6;
}

bool Measure(Display* display, int damageEvent, const std::vector<std::string>& words, Sample& sample) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  // nothing left from the run before
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<Damage> damages;
    Window shown = None;
    bool drawn = false;
    const auto deadline = start + std::chrono::seconds(60);
    while (!drawn && std::chrono::steady_clock::now() < deadline) {
        while (!drawn && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                damages.push_back(XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
            } else if (event.type == MapNotify && event.xmap.event == root && shown == None) {
                shown = event.xmap.window;
                sample.cpuMs = CpuMs(child);
                sample.wallMs = since();
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (shown != None && damage.drawable == shown) drawn = true;
            }
        }
        if (drawn) break;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 100);
    }
    if (drawn) {
        sample.frameCpuMs = CpuMs(child);
        sample.frameWallMs = since();
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The windows are gone with the program; their damage objects go too,
    // and errors about them are of no interest.
    XSync(display, True);
    return drawn;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: start_bench RUNS COMMAND-A COMMAND-B\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> commands[2] = {Words(argv[2]), Words(argv[3])};
    Display* display = XOpenDisplay(nullptr);
    if (!display || runs < 1 || commands[0].empty() || commands[1].empty()) {
        std::fprintf(stderr, "start_bench: no X display, or nothing to run\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "start_bench: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::vector<double> cpu[2], wall[2], frameCpu[2], frameWall[2];
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = (run % 2 == 0) ? k : 1 - k;
            Sample s;
            if (!Measure(display, damageEvent, commands[which], s)) {
                std::fprintf(stderr, "start_bench: %s drew no window\n", argv[2 + which]);
                return 1;
            }
            cpu[which].push_back(s.cpuMs);
            wall[which].push_back(s.wallMs);
            frameCpu[which].push_back(s.frameCpuMs);
            frameWall[which].push_back(s.frameWallMs);
            std::printf("run %d %c: CPU %.1f ms, wall %.1f ms; first frame: CPU %.1f ms, wall %.1f ms\n", run + 1,
                        'A' + which, s.cpuMs, s.wallMs, s.frameCpuMs, s.frameWallMs);
        }
    }
    std::printf("A: %s\nB: %s\n", argv[2], argv[3]);
    const auto report = [](const char* what, const std::vector<double>* cpuOf, const std::vector<double>* wallOf) {
        const double cpuA = Median(cpuOf[0]), cpuB = Median(cpuOf[1]);
        const double wallA = Median(wallOf[0]), wallB = Median(wallOf[1]);
        std::printf("%s: CPU A %.1f ms, B %.1f ms, B/A %.2f; wall A %.1f ms, B %.1f ms, B/A %.2f\n", what, cpuA,
                    cpuB, cpuB / cpuA, wallA, wallB, wallB / wallA);
    };
    report("medians", cpu, wall);
    report("medians to the first frame", frameCpu, frameWall);
    XCloseDisplay(display);
    return 0;
}
