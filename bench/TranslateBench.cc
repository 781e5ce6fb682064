// Whole-run speed and memory of ksc -n -E against g++'s own tokenizer pass
// (cc1plus -fpreprocessed -E: read, tokenize, write back), on the
// preprocessed standard headers and on a unit ten times that size. Prints
// times, peak memory and their ratios; exits non-zero only when a run fails or
// the output of ksc is not its input followed by the closing line marker. Usage:
// TranslateBench [ksc executable], by default the one built with it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "StandardHeaders.h"

using TestKit::ReadFile;
using TestKit::WriteFile;

namespace {

// One finished child: CPU time (user + system), wall time, peak resident
// memory, and whether it exited with status 0.
struct Run {
    double cpu;
    double user;  // the part of cpu spent in ksc itself, not in the kernel
    double wall;
    long peak_kb;
    bool ok;
};

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs argv in dir with its output streams on /dev/null; wait4 gives the
// child's own resource use.
Run RunDirectly(const std::vector<std::string>& argv, const std::string& dir)
{
    Run run = {0, 0, 0, 0, false};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.user = Seconds(usage.ru_utime);
    run.cpu = run.user + Seconds(usage.ru_stime);
    run.peak_kb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

const char LauncherFlag[] = "--run-in";

// A forked child's peak memory counts the pages it shared with its parent
// before exec, and this program holds the units' texts. So every run goes
// through a fresh copy of this program (small until it reads anything), which
// starts the real child and reports its resource use on a pipe.
Run RunChild(const std::vector<std::string>& argv, const std::string& dir)
{
    Run run = {0, 0, 0, 0, false};
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        std::vector<std::string> launcher = {"/proc/self/exe", LauncherFlag, dir};
        launcher.insert(launcher.end(), argv.begin(), argv.end());
        std::vector<char*> args;
        for (const std::string& a : launcher)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string report;
    char chunk[256];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
        report.append(chunk, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    int ok = 0;
    if (std::sscanf(report.c_str(), "%lf %lf %lf %ld %d", &run.cpu, &run.user, &run.wall, &run.peak_kb,
                    &ok) == 5)
        run.ok = ok != 0;
    return run;
}

// The launcher side: argv is the flag, the directory, then the command.
int Launch(int argc, char** argv)
{
    std::vector<std::string> command(argv + 3, argv + argc);
    Run run = RunDirectly(command, argv[2]);
    std::printf("%.6f %.6f %.6f %ld %d\n", run.cpu, run.user, run.wall, run.peak_kb, run.ok ? 1 : 0);
    return 0;
}

// The best of several runs: least time, largest peak (the peak barely
// varies; the largest is the cautious figure).
struct Best {
    double cpu = 1e30;
    double user = 1e30;
    double wall = 1e30;
    long peak_kb = 0;
    bool ok = true;

    void Add(const Run& r)
    {
        cpu = std::min(cpu, r.cpu);
        user = std::min(user, r.user);
        wall = std::min(wall, r.wall);
        peak_kb = std::max(peak_kb, r.peak_kb);
        ok = ok && r.ok;
    }
};

std::string Cc1plus()
{
    std::string path;
    if (FILE* p = popen("g++ -print-prog-name=cc1plus", "r")) {
        char line[4096];
        if (fgets(line, sizeof line, p) != nullptr)
            path = line;
        pclose(p);
    }
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    return path;
}

// The declarations of the standard-headers unit repeated in ten distinct
// namespaces: the same kind of code, ten times as much of it.
std::string TenfoldUnit(const std::string& unit)
{
    std::string text;
    text.reserve(unit.size() * 10 + 400);
    for (int i = 0; i < 10; ++i) {
        text += "namespace ksc_bench_" + std::to_string(i) + " {\n";
        text += unit;
        text += "\n}\n";
    }
    return text;
}

struct Unit {
    std::string name;
    std::string file;  // stem of the input file
    std::string text;
    int repeats;
    Best ksc;
    Best floor;
};

// ksc writes stem.ii in its working directory: the input unchanged, then a
// newline and one closing line marker.
bool OutputIsInput(const std::string& out_dir, const Unit& u)
{
    std::string out = ReadFile(out_dir + "/" + u.file + ".ii");
    if (out.size() <= u.text.size() || out.compare(0, u.text.size(), u.text) != 0)
        return false;
    std::string rest = out.substr(u.text.size());
    return rest.compare(0, 3, "\n# ") == 0 && rest.find('\n', 1) == rest.size() - 1 &&
           rest.find("\"" + u.file + ".ii\"") != std::string::npos;
}

void Measure(Unit& u, const std::string& ksc, const std::string& in_dir,
             const std::string& out_dir, const std::string& cc1plus)
{
    const std::string input = in_dir + "/" + u.file + ".cc";
    WriteFile(input, u.text);
    // Alternate the two programs so that both meet the same load.
    for (int i = 0; i < u.repeats; ++i) {
        u.ksc.Add(RunChild({ksc, "-n", "-E", input}, out_dir));
        u.floor.Add(RunChild({cc1plus, "-quiet", "-fpreprocessed", "-E", input, "-o",
                              out_dir + "/" + u.file + ".floor"},
                             out_dir));
    }
}

void PrintUnit(const Unit& u)
{
    std::printf("%-18s %10zu bytes | ksc %7.3f s cpu %7.3f s wall %8ld KB | "
                "floor %7.3f s cpu %7.3f s wall %8ld KB | ksc/floor cpu %.2f wall %.2f peak %.2f\n",
                u.name.c_str(), u.text.size(), u.ksc.cpu, u.ksc.wall, u.ksc.peak_kb, u.floor.cpu,
                u.floor.wall, u.floor.peak_kb, u.ksc.cpu / u.floor.cpu, u.ksc.wall / u.floor.wall,
                static_cast<double>(u.ksc.peak_kb) / static_cast<double>(u.floor.peak_kb));
}

// Cost per input byte above what an empty unit costs (start-up, code).
double PerByte(double value, double empty, const Unit& u)
{
    return (value - empty) / static_cast<double>(u.text.size());
}

}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == LauncherFlag)
        return Launch(argc, argv);
    // Another ksc executable may be named, to compare builds.
    const std::string ksc = argc >= 2 ? argv[1] : KSC_EXECUTABLE;
    const std::string cc1plus = Cc1plus();
    const std::string headers = TestKit::PreprocessCxx98(TestKit::StandardHeadersSource());
    if (headers.empty() || cc1plus.empty()) {
        std::cerr << "TranslateBench: g++ could not preprocess the standard headers or has no cc1plus\n";
        return 1;
    }
    char dir_template[] = "/tmp/ksc-translate-bench-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) {
        std::cerr << "TranslateBench: no temporary directory\n";
        return 1;
    }
    const std::string dir = dir_template;
    const std::string in_dir = dir + "/in", out_dir = dir + "/out";
    mkdir(in_dir.c_str(), 0700);
    mkdir(out_dir.c_str(), 0700);

    std::vector<Unit> units = {
        {"empty unit", "empty", "", 5, {}, {}},
        {"standard headers", "headers", headers, 7, {}, {}},
        {"ten times as large", "large", TenfoldUnit(headers), 5, {}, {}},
    };
    bool ok = true;
    for (Unit& u : units) {
        Measure(u, ksc, in_dir, out_dir, cc1plus);
        if (!u.ksc.ok || !OutputIsInput(out_dir, u)) {
            std::cerr << "TranslateBench: ksc failed or changed the text of the " << u.name << "\n";
            ok = false;
        }
        if (!u.floor.ok) {
            std::cerr << "TranslateBench: cc1plus failed on the " << u.name << "\n";
            ok = false;
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());

    std::printf("%s -n -E against cc1plus -fpreprocessed -E (best of several runs; "
                "cpu = user + system time, peak = maximum resident memory)\n", ksc.c_str());
    for (const Unit& u : units)
        PrintUnit(u);

    const Unit& empty = units[0];
    const Unit& small = units[1];
    const Unit& large = units[2];
    double cpu_small = PerByte(small.ksc.cpu, empty.ksc.cpu, small) * 1e9;
    double cpu_large = PerByte(large.ksc.cpu, empty.ksc.cpu, large) * 1e9;
    double mem_small = PerByte(small.ksc.peak_kb * 1024.0, empty.ksc.peak_kb * 1024.0, small);
    double mem_large = PerByte(large.ksc.peak_kb * 1024.0, empty.ksc.peak_kb * 1024.0, large);
    std::printf("ksc per input byte above an empty unit: cpu %.1f ns small, %.1f ns large (large/small %.2f); "
                "peak memory %.2f B small, %.2f B large (large/small %.2f); flat means within 15%%\n",
                cpu_small, cpu_large, cpu_large / cpu_small, mem_small, mem_large, mem_large / mem_small);
    // The kernel's share (zeroing fresh pages, and finding huge pages for
    // them on a loaded machine) varies far more from run to run than ksc's
    // own, so the user time alone shows ksc's growth best.
    double user_small = PerByte(small.ksc.user, empty.ksc.user, small) * 1e9;
    double user_large = PerByte(large.ksc.user, empty.ksc.user, large) * 1e9;
    std::printf("ksc user time per input byte above an empty unit: %.1f ns small, %.1f ns large "
                "(large/small %.2f)\n",
                user_small, user_large, user_large / user_small);
    std::printf("ksc per input byte, whole run: cpu %.1f ns small, %.1f ns large (large/small %.2f); "
                "peak memory %.2f B small, %.2f B large (large/small %.2f)\n",
                small.ksc.cpu / small.text.size() * 1e9, large.ksc.cpu / large.text.size() * 1e9,
                (large.ksc.cpu / large.text.size()) / (small.ksc.cpu / small.text.size()),
                small.ksc.peak_kb * 1024.0 / small.text.size(), large.ksc.peak_kb * 1024.0 / large.text.size(),
                (static_cast<double>(large.ksc.peak_kb) / large.text.size()) /
                    (static_cast<double>(small.ksc.peak_kb) / small.text.size()));
    // The floor streams its tokens and keeps nothing, so its peak barely
    // grows with the unit, while ksc keeps every tree until it exits: the
    // peak is compared on the unit of real size, and per byte across sizes.
    std::printf("targets: ksc/floor cpu at most 1.30 on both units; peak ksc/floor at most 1.00 on the "
                "standard headers; per byte above an empty unit, cpu and peak flat within 15%%\n");
    return ok ? 0 : 1;
}
