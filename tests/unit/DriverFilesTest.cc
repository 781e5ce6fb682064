// How ksc writes files: the identity check against inputs, the output file
// renamed into place only when complete, the private directory and the
// registry of what an early end removes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "CerrCapture.h"
#include "KestrumConfiguration.h"
#include "TempDirTest.h"
#include "driverfiles.h"
#include "parser/CerrErrorLog.h"
#include "parser/ErrorLog.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

class DriverFiles : public TempDirTest {
protected:
    static void Touch(const char* name) { Write(name, "x"); }
    static bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }
    // The names in the current directory.
    static std::set<std::string> Names()
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            names.insert(entry.path().filename().string());
        return names;
    }
    static mode_t Mode(const char* name)
    {
        struct stat status;
        return stat(name, &status) == 0 ? status.st_mode & 07777 : 0;
    }
};

// A temporary directory as TMPDIR for one test.
class TmpdirSetting {
public:
    explicit TmpdirSetting(const std::string& dir)
    {
        const char* old = std::getenv("TMPDIR");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TmpdirSetting()
    {
        if (had_)
            setenv("TMPDIR", old_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool had_;
    std::string old_;
};

}  // namespace

TEST_F(DriverFiles, InputsAreKnownByIdentity)
{
    Touch("a.cc");
    Touch("b.o");
    mkdir("d", 0755);
    Touch("d/c.h");
    ASSERT_EQ(0, symlink("a.cc", "link.cc"));
    ASSERT_EQ(0, link("b.o", "hard.o"));
    RunInputs inputs;
    inputs.AddFile("a.cc");
    inputs.AddFile("b.o");
    inputs.AddFile("missing.cc");  // no file, no input
    EXPECT_EQ("a.cc", inputs.Find("a.cc"));
    EXPECT_EQ("a.cc", inputs.Find("./a.cc"));
    EXPECT_EQ("a.cc", inputs.Find("link.cc"));
    EXPECT_EQ("a.cc", inputs.Find("d/../a.cc"));
    EXPECT_EQ("b.o", inputs.Find("hard.o"));
    EXPECT_EQ("", inputs.Find("d/c.h"));
    EXPECT_EQ("", inputs.Find("missing.cc"));
    EXPECT_EQ("", inputs.Find(""));
}

// Writing to a character device replaces no content: /dev/null is never an
// input replaced, even when it is the standard input.
TEST_F(DriverFiles, CharacterDevicesAreNeverReplacedInputs)
{
    RunInputs inputs;
    inputs.AddFile("/dev/null");
    EXPECT_EQ("", inputs.Find("/dev/null"));
}

TEST_F(DriverFiles, DescriptorsAreInputsToo)
{
    Touch("in.txt");
    const int fd = open("in.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    RunInputs inputs;
    inputs.AddDescriptor(fd, "standard input");
    EXPECT_EQ("standard input", inputs.Find("in.txt"));
    ASSERT_EQ(0, symlink("in.txt", "out.txt"));
    EXPECT_EQ("standard input", inputs.Find("out.txt"));
    const int other = open("in.txt", O_WRONLY | O_APPEND);
    EXPECT_EQ("standard input", inputs.FindDescriptor(other));
    close(other);
    close(fd);
}

// The inputs of a run: its source and the files among its arguments, not
// the outputs that -o and -MF name.
TEST_F(DriverFiles, InputsOfAConfiguration)
{
    for (const char* name : {"a.cc", "b.o", "out.o", "deps.d", "args.rsp", "pre.h", "late.o"})
        Touch(name);
    CerrErrorLog log;
    KestrumConfiguration config(log);
    config.SetSourceFileName("a.cc");
    for (const char* arg : {"b.o", "-o", "out.o", "-MF", "deps.d", "@args.rsp", "-include", "pre.h"})
        config.AddCcOption(arg);
    config.AddCppOption("late.o");
    const RunInputs inputs = InputsOf(&config);
    for (const char* input : {"a.cc", "b.o", "args.rsp", "pre.h", "late.o"})
        EXPECT_EQ(input, inputs.Find(input));
    EXPECT_EQ("", inputs.Find("out.o"));
    EXPECT_EQ("", inputs.Find("deps.d"));
    EXPECT_EQ("", InputsOf(nullptr).Find("a.cc"));
}

TEST_F(DriverFiles, ChoosingAnOutputName)
{
    Touch("a.ii");
    Touch("b.ii");
    RunInputs inputs;
    inputs.AddFile("a.ii");
    inputs.AddFile("b.ii");
    CerrErrorLog log;
    EXPECT_EQ("c.ii", ChooseOutputName({"c.ii", "d.ii"}, inputs, log));
    EXPECT_EQ("c.ii", ChooseOutputName({"a.ii", "c.ii"}, inputs, log));
    CerrCapture capture;
    EXPECT_THROW(ChooseOutputName({"a.ii", "./b.ii"}, inputs, log), FatalErrorException);
    EXPECT_THROW(CheckNotAnInput("a.ii", inputs, log), FatalErrorException);
    EXPECT_EQ("ksc: refusing to write `./b.ii': it is the input `b.ii'\n\n"
              "ksc: refusing to write over the input `a.ii'\n\n",
              capture.Text());
}

TEST_F(DriverFiles, AnOutputAppearsOnlyWhenCommitted)
{
    Write("out.ii", "good old content\n");
    {
        OutputFile out("out.ii");
        ASSERT_TRUE(out.Open());
        out.Stream() << "new ";
        EXPECT_EQ("good old content\n", Read("out.ii"));
        EXPECT_EQ(2u, Names().size());  // out.ii and the temporary file
        out.Stream() << "content\n";
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ("new content\n", Read("out.ii"));
    EXPECT_EQ(std::set<std::string>{"out.ii"}, Names());
}

// An output abandoned (an exception passing through) leaves the file it
// was to replace as it was, and no temporary file.
TEST_F(DriverFiles, AnAbandonedOutputLeavesNothing)
{
    Write("out.ii", "good old content\n");
    try {
        OutputFile out("out.ii");
        ASSERT_TRUE(out.Open());
        out.Stream() << std::string(200000, 'x');  // more than one buffer: written already
        throw FatalErrorException();
    } catch (const FatalErrorException&) {
    }
    EXPECT_EQ("good old content\n", Read("out.ii"));
    EXPECT_EQ(std::set<std::string>{"out.ii"}, Names());
    {
        OutputFile fresh("fresh.ii");
        ASSERT_TRUE(fresh.Open());
        fresh.Stream() << "text";
        fresh.Discard();
    }
    EXPECT_EQ(std::set<std::string>{"out.ii"}, Names());
}

// A name as long as a directory entry allows still gets its temporary name.
TEST_F(DriverFiles, ALongNameIsWrittenToo)
{
    const std::string name = std::string(252, 'n') + ".ii";
    OutputFile out(name);
    ASSERT_TRUE(out.Open());
    out.Stream() << "long\n";
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ("long\n", Read(name.c_str()));
    EXPECT_EQ(std::set<std::string>{name}, Names());
}

// A symlink stays a symlink: the file it points to is replaced.
TEST_F(DriverFiles, ASymlinkedOutputReplacesItsTarget)
{
    mkdir("real", 0755);
    Write("real/out.ii", "old\n");
    ASSERT_EQ(0, symlink("real/out.ii", "out.ii"));
    OutputFile out("out.ii");
    ASSERT_TRUE(out.Open());
    out.Stream() << "new\n";
    ASSERT_TRUE(out.Commit());
    struct stat status;
    ASSERT_EQ(0, lstat("out.ii", &status));
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ("new\n", Read("real/out.ii"));
}

// A new file gets the mode that creating it would give; a replaced file
// keeps its own.
TEST_F(DriverFiles, ModesAreThoseOfAnOrdinaryWrite)
{
    const mode_t mask = umask(022);
    {
        OutputFile out("new.ii");
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(0644u, Mode("new.ii"));
    Touch("kept.sh");
    ASSERT_EQ(0, chmod("kept.sh", 0750));
    {
        OutputFile out("kept.sh");
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(0750u, Mode("kept.sh"));
    umask(mask);
}

TEST_F(DriverFiles, OutputsThatCannotBeOpened)
{
    mkdir("dir.ii", 0755);
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"nodir/out.ii", ENOENT},
        {"dir.ii", EISDIR},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        OutputFile out(c.name);
        errno = 0;
        EXPECT_FALSE(out.Open()) << c.name;
        EXPECT_EQ(c.error, errno) << c.name;
    }
    EXPECT_EQ(std::set<std::string>{"dir.ii"}, Names());
    if (geteuid() != 0) {  // root writes whatever the mode says
        Touch("readonly.ii");
        ASSERT_EQ(0, chmod("readonly.ii", 0444));
        OutputFile out("readonly.ii");
        EXPECT_FALSE(out.Open());
        EXPECT_EQ(EACCES, errno);
        EXPECT_EQ("x", Read("readonly.ii"));
        EXPECT_EQ((std::set<std::string>{"dir.ii", "readonly.ii"}), Names());
    }
}

// A device is written directly; a full one fails with the system's reason.
TEST_F(DriverFiles, AFullDeviceFailsTheCommit)
{
    OutputFile out("/dev/full");
    ASSERT_TRUE(out.Open());
    out.Stream() << "text\n";
    errno = 0;
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(ENOSPC, errno);
    OutputFile null("/dev/null");
    ASSERT_TRUE(null.Open());
    null.Stream() << std::string(100000, 'x');
    EXPECT_TRUE(null.Commit());
}

TEST_F(DriverFiles, DescriptorBufferRemembersTheFirstError)
{
    const int fd = open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    out << "short";
    EXPECT_EQ(0, buffer.Error());
    EXPECT_FALSE(buffer.Flush());
    EXPECT_EQ(ENOSPC, buffer.Error());
    close(fd);

    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    DescriptorBuffer good(pipeEnds[1]);
    std::ostream piped(&good);
    piped << "through" << ' ' << 42;
    EXPECT_TRUE(good.Flush());
    char text[32] = {};
    EXPECT_EQ(10, read(pipeEnds[0], text, sizeof text));
    EXPECT_EQ(std::string("through 42"), text);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(DriverFiles, ThePrivateDirectoryIsMadeOnceAndRemovedWhole)
{
    mkdir("tmp", 0755);
    TmpdirSetting tmpdir("tmp");
    EXPECT_EQ("tmp", PrivateDirectory::Parent());
    const std::string file = PrivateDirectory::File("a.ksc");
    ASSERT_FALSE(file.empty());
    const std::string dir = PrivateDirectory::Path();
    EXPECT_EQ(0u, dir.find("tmp/ksc-"));
    EXPECT_EQ(dir + "/a.ksc", file);
    EXPECT_EQ(dir, PrivateDirectory::Path());
    Write(file.c_str(), "x");
    Write((dir + "/unknown").c_str(), "y");
    PrivateDirectory::Remove();
    EXPECT_FALSE(Exists(dir));
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

TEST_F(DriverFiles, APrivateDirectoryThatCannotBeMade)
{
    TmpdirSetting tmpdir("no/such/dir");
    errno = 0;
    EXPECT_EQ("", PrivateDirectory::Path());
    EXPECT_EQ(ENOENT, errno);
}

// At exit (a failed compiler ends ksc with exit(1)), what the run made and
// did not finish is removed; a child never removes its parent's files.
TEST_F(DriverFiles, ExitRemovesWhatTheRunMade)
{
    mkdir("tmp", 0755);
    TmpdirSetting tmpdir("tmp");
    EXPECT_EXIT(
        {
            Write(PrivateDirectory::File("a.ii").c_str(), "x");
            OutputFile out("out.ii");
            if (!out.Open())
                std::exit(3);
            out.Stream() << "half";
            out.Stream().flush();
            std::exit(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
    EXPECT_TRUE(Names() == std::set<std::string>{"tmp"});
}

// SIGTERM (and SIGINT, SIGHUP) removes them too, then ends the process by
// the signal.
TEST_F(DriverFiles, SignalsRemoveWhatTheRunMade)
{
    mkdir("tmp", 0755);
    TmpdirSetting tmpdir("tmp");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(
            {
                Write(PrivateDirectory::File("a.ii").c_str(), "x");
                OutputFile out("out.ii");
                if (!out.Open())
                    std::exit(3);
                raise(sig);
                std::exit(4);
            },
            testing::KilledBySignal(sig), "");
        EXPECT_TRUE(std::filesystem::is_empty("tmp"));
        EXPECT_TRUE(Names() == std::set<std::string>{"tmp"});
    }
}
