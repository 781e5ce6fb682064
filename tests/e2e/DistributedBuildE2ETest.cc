// Builds through ksc-launch with distcc and ccache in front of the
// compiler: the compile steps run on a distcc daemon on the loopback
// interface, or come from the cache, and the program is the one that a
// local build makes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <regex>
#include <thread>

#include "FileText.h"
#include "Sandbox.h"

using namespace TestKit;

namespace {

bool Installed(const std::string& program)
{
    Sandbox probe;
    return probe.Run("sh", {"-c", "command -v " + program}).status == 0;
}

// A multi-file program: the mediator metaclasses chosen by declarations in
// a header of main.cc, four more sources, and a Makefile whose compiler is $(CXX).
void WriteProject(Sandbox& box, const std::string& dir)
{
    std::string objects = "main.o";
    std::string declarations;
    std::string sum = "0";
    for (int n = 1; n <= 4; ++n) {
        const std::string f = "f" + std::to_string(n);
        box.Write(dir + "/" + f + ".cc", "int " + f + "() { return " + std::to_string(n) + "; }\n");
        objects += " " + f + ".o";
        declarations += "int " + f + "();\n";
        sum += " + " + f + "()";
    }
    box.CopyFixture("mediator-classes.h", dir + "/mediator-classes.h");
    box.Write(dir + "/main.cc", "#include <cstdio>\n#include \"mediator-classes.h\"\n" + declarations +
                                    "int main() { C c; F f; Mediator myMediator(c, f); c.c = 100;\n"
                                    "    std::printf(\"%g %d\\n\", f.f, " + sum + "); }\n");
    box.Write(dir + "/Makefile", "OBJS = " + objects + "\n"
                                 "prog: $(OBJS)\n\t$(CXX) -o $@ $(OBJS)\n"
                                 "%.o: %.cc\n\t$(CXX) -O2 -c $< -o $@\n");
}

Result Make(Sandbox& box, const std::string& dir, const std::string& cxx, const std::vector<std::string>& env)
{
    RunOptions options;
    options.env = env;
    return box.Run("make", {"-s", "-j4", "-C", dir, "CXX=" + std::string(KSC_LAUNCH_PATH) + " " + cxx}, options);
}

// A TCP port on the loopback interface that nothing listens on now.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// distccd listening on 127.0.0.1 only and accepting only 127.0.0.1, under
// timeout(1), which bounds its life at five minutes; stopped with its whole
// process group when the test ends. Its log goes to a file that the daemon's
// own user (distccd drops root) can write.
class LoopbackDistccd {
public:
    LoopbackDistccd() : port_(FreePort())
    {
        char pattern[] = "/tmp/ksc-e2e-distccd-XXXXXX";
        const int fd = mkstemp(pattern);
        fchmod(fd, 0666);
        close(fd);
        log_ = pattern;
        const std::string port = std::to_string(port_);
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
            execlp("timeout", "timeout", "300", "distccd", "--daemon", "--no-detach", "--listen", "127.0.0.1",
                   "--allow", "127.0.0.1", "--port", port.c_str(), "--log-file", log_.c_str(), "--log-level=info",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && !Accepts(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~LoopbackDistccd()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);  // timeout made itself a process group leader
            waitpid(pid_, nullptr, 0);
        }
        unlink(log_.c_str());
    }
    LoopbackDistccd(const LoopbackDistccd&) = delete;
    LoopbackDistccd& operator=(const LoopbackDistccd&) = delete;

    int Port() const { return port_; }
    std::string Log() const { return ReadFile(log_); }

private:
    int port_;
    pid_t pid_ = -1;
    std::string log_;
};

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::string::size_type pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

// The settings that send distcc's jobs to the daemon, and to no other host.
std::vector<std::string> DistccEnvironment(Sandbox& box, const LoopbackDistccd& daemon)
{
    box.MakeDir("distcc");
    return {"DISTCC_HOSTS=127.0.0.1:" + std::to_string(daemon.Port()), "DISTCC_DIR=" + box.Path("distcc"),
            "DISTCC_FALLBACK=0"};
}

// The daemon compiled the five translations, one per source, and nothing
// else.
void ExpectFiveTranslationsCompiledOn(const LoopbackDistccd& daemon)
{
    const std::string log = daemon.Log();
    EXPECT_EQ(5, Count(log, "COMPILE_OK")) << log;
    const std::regex translated("ksc-launch-[A-Za-z0-9]{6}/[a-z0-9]+\\.ii on localhost completed ok");
    EXPECT_EQ(5, std::distance(std::sregex_iterator(log.begin(), log.end(), translated), std::sregex_iterator()))
        << log;
}

}  // namespace

// make -j4 with CXX="ksc-launch distcc g++": preprocessing and translation
// run here, each compile of a translated file runs on the daemon, and the
// objects and the program equal those of a local build.
TEST(DistributedBuildE2E, DistccCompilesTheTranslatedFilesOnTheDaemon)
{
    if (!Installed("distcc") || !Installed("distccd") || !Installed("timeout"))
        GTEST_SKIP() << "distcc or distccd is not installed (scripts/install-deps installs them)";
    LoopbackDistccd daemon;
    ASSERT_TRUE(Accepts(daemon.Port())) << daemon.Log();
    Sandbox box;
    WriteProject(box, "local");
    WriteProject(box, "remote");
    Result r = Make(box, "local", "g++", {});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    r = Make(box, "remote", "distcc g++", DistccEnvironment(box, daemon));
    ASSERT_EQ(0, r.status) << r.out << r.err;

    ExpectFiveTranslationsCompiledOn(daemon);
    for (const char* object : {"main.o", "f1.o", "f2.o", "f3.o", "f4.o"})
        EXPECT_EQ(box.Read(std::string("local/") + object), box.Read(std::string("remote/") + object)) << object;
    EXPECT_EQ("212 10\n", box.Run(box.Path("local/prog"), {}).out);
    EXPECT_EQ("212 10\n", box.Run(box.Path("remote/prog"), {}).out);
}

// A CMake project whose launcher list is ksc-launch;distcc, built with
// -j4: the same five translations are compiled on the daemon.
TEST(DistributedBuildE2E, DistccBehindTheLauncherInACMakeLauncherList)
{
    if (!Installed("distcc") || !Installed("distccd") || !Installed("timeout"))
        GTEST_SKIP() << "distcc or distccd is not installed (scripts/install-deps installs them)";
    LoopbackDistccd daemon;
    ASSERT_TRUE(Accepts(daemon.Port())) << daemon.Log();
    Sandbox box;
    WriteProject(box, "project");
    box.Write("project/CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\n"
                                        "project(prog CXX)\n"
                                        "add_executable(prog main.cc f1.cc f2.cc f3.cc f4.cc)\n");
    Result r = box.Run(KSC_CMAKE, {"-S", box.Path("project"), "-B", box.Path("project/build"),
                                   "-DCMAKE_CXX_COMPILER_LAUNCHER=" KSC_LAUNCH_PATH ";distcc"});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    RunOptions distcc;
    distcc.env = DistccEnvironment(box, daemon);
    r = box.Run(KSC_CMAKE, {"--build", box.Path("project/build"), "-j4"}, distcc);
    ASSERT_EQ(0, r.status) << r.out << r.err;

    ExpectFiveTranslationsCompiledOn(daemon);
    EXPECT_EQ("212 10\n", box.Run(box.Path("project/build/prog"), {}).out);
}

// With ccache in front of the compiler, a second build from clean takes
// every translated compile from the cache.
TEST(DistributedBuildE2E, CcacheServesTheSecondCleanBuild)
{
    if (!Installed("ccache"))
        GTEST_SKIP() << "ccache is not installed (scripts/install-deps installs it)";
    Sandbox box;
    WriteProject(box, "project");
    const std::vector<std::string> env{"CCACHE_DIR=" + box.Path("cache")};
    Result r = Make(box, "project", "ccache g++", env);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    box.Run("sh", {"-c", "rm project/*.o project/prog"});
    r = Make(box, "project", "ccache g++", env);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ("212 10\n", box.Run(box.Path("project/prog"), {}).out);

    RunOptions options;
    options.env = env;
    const std::string stats = box.Run("ccache", {"--print-stats"}, options).out;
    std::smatch hits, misses;
    ASSERT_TRUE(std::regex_search(stats, hits, std::regex("preprocessed_cache_hit\t([0-9]+)"))) << stats;
    ASSERT_TRUE(std::regex_search(stats, misses, std::regex("(^|\n)cache_miss\t([0-9]+)"))) << stats;
    EXPECT_EQ("5", hits[1].str()) << stats;
    EXPECT_EQ("5", misses[2].str()) << stats;
}
