/*
 * Gives each test a temporary directory of its own and runs programs in it, capturing their exit
 * status and output. The ways to start a program all lead to Launch, which forks, sets up the
 * child and returns a Process; Wait then collects the Result, and the Run and Ksc forms do both at
 * once. Standard streams go through temporary files rather than pipes, so neither side can block
 * on a full pipe, and output is read only after the child has ended. Runs of ksc also get a
 * private TMPDIR, and their output is normalised so that tests can compare it exactly.
 */
#include "Sandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "FileText.h"

namespace fs = std::filesystem;

namespace TestKit {

namespace {

// Writes text to path, or throws when it cannot.
void Spill(const std::string& path, const std::string& text)
{
    // Throwing ends the test at the cause instead of letting a program run on missing input.
    if (!WriteFile(path, text))
        throw std::runtime_error("cannot write " + path);
}

// A temporary file outside the sandbox, so that it is not among the files
// that a test compares.
std::string MakeTempFile()
{
    // Must be a writable array, since mkstemp puts the chosen name in place of the X characters.
    char pattern[] = "/tmp/ksc-e2e-io-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    // Only the name is kept; Spill and the child open the file again. The caller owns it, and
    // ~Process unlinks it.
    close(fd);
    return pattern;
}

// Runs in the child between fork and exec. Failure therefore leaves through _exit, because an
// exception would carry on with the test runner's code in the copied process.
void Redirect(const std::string& path, int fd, int flags)
{
    // The mode counts only when flags contain O_CREAT. A relative path is resolved in the sandbox,
    // as the child has already changed directory.
    int opened = open(path.c_str(), flags, 0600);
    if (opened < 0 || dup2(opened, fd) < 0)
        _exit(126);
    close(opened);
}

// Moves the registration lines at the start of err into registrations, without their newlines. It
// stops at the first line of another kind, so "[MetaclassRegistration(A)]\nx\n" leaves "x\n" in
// err, and a registration after that would stay there too.
void SplitRegistrations(Result& result)
{
    const std::string prefix = "[MetaclassRegistration(";
    std::string::size_type pos = 0;
    // pos never exceeds the size of err, which compare would answer with an exception; at the very
    // end it compares an empty string and the loop stops.
    while (result.err.compare(pos, prefix.size(), prefix) == 0) {
        std::string::size_type end = result.err.find('\n', pos);
        // A last line without a newline is not complete and stays in err.
        if (end == std::string::npos)
            break;
        result.registrations.push_back(result.err.substr(pos, end - pos));
        pos = end + 1;
    }
    result.err.erase(0, pos);
}

}  // namespace

Sandbox::Sandbox()
{
    char pattern[] = "/tmp/ksc-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    // Only possible once dir_ is set. The directory has to exist before ksc is given it as TMPDIR.
    fs::create_directory(TmpDir());
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir_, ignored);
}

void Sandbox::CopyFixture(const std::string& fixture, const std::string& name)
{
    Write(name, ReadFile(std::string(E2E_FIXTURES) + "/" + fixture));
}

// Creates missing parent directories first, so a name such as "sub/a.h" works without MakeDir.
void Sandbox::Write(const std::string& name, const std::string& text)
{
    fs::create_directories(fs::path(Path(name)).parent_path());
    Spill(Path(name), text);
}

std::string Sandbox::Read(const std::string& name) const { return ReadFile(Path(name)); }

bool Sandbox::Exists(const std::string& name) const { return fs::exists(Path(name)); }

void Sandbox::MakeDir(const std::string& name) { fs::create_directories(Path(name)); }

// Lists paths relative to the sandbox, in sorted order, without the directories: "sub/a.h" appears
// but "sub" does not.
std::set<std::string> Sandbox::Files() const
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        if (!entry.is_directory())
            files.insert(entry.path().lexically_relative(dir_).string());  // a symlink as itself
    return files;
}

// With ksc set, the child gets the private TMPDIR and Wait normalises its output and splits off
// the registrations. Returns as soon as the child is forked.
std::unique_ptr<Process> Sandbox::Launch(const std::string& program, const std::vector<std::string>& args,
                                         const RunOptions& options, bool ksc)
{
    // Made before the temporary files, so that if a later step throws, ~Process unlinks those
    // already created.
    std::unique_ptr<Process> process(new Process);
    process->in_ = MakeTempFile();
    process->out_ = MakeTempFile();
    process->err_ = MakeTempFile();
    process->registrations_ = ksc;
    if (ksc)
        process->tmpdir_ = TmpDir();
    Spill(process->in_, options.input);
    std::vector<std::string> argvText;
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of argvText, which must not be changed or grown from here on.
    for (std::string& arg : argvText)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    std::vector<std::string> env;
    // Put first so that a TMPDIR in options.env, set later by putenv, wins.
    if (ksc)
        env.push_back("TMPDIR=" + TmpDir());
    env.insert(env.end(), options.env.begin(), options.env.end());

    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // Comes before the redirections and exec so that relative paths mean files in the sandbox.
        // Status 126 stands for a failed setup, 127 for a program that could not be started.
        if (chdir(dir_.c_str()) != 0)
            _exit(126);
        // Whatever the test runner ignores, the program starts with the
        // default actions (a background job ignores SIGINT).
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        if (options.inputFile.empty())
            Redirect(process->in_, 0, O_RDONLY);
        else
            Redirect(options.inputFile, 0, O_RDONLY);
        // A named output file is appended to and created if needed; out_ then stays empty, and so
        // does Result::out.
        if (options.outputFile.empty())
            Redirect(process->out_, 1, O_WRONLY | O_TRUNC);
        else
            Redirect(options.outputFile, 1, O_WRONLY | O_APPEND | O_CREAT);
        Redirect(process->err_, 2, O_WRONLY | O_TRUNC);
        // putenv keeps the pointer instead of copying, which works because env lives until exec
        // replaces the process.
        for (const std::string& setting : env)
            putenv(const_cast<char*>(setting.c_str()));
        // Zero means no limit. The cast comes before the multiplication so that it is done in
        // rlim_t: 2048 KB give 2097152 bytes.
        if (options.addressSpaceKb != 0) {
            const rlim_t bytes = static_cast<rlim_t>(options.addressSpaceKb) * 1024;
            const struct rlimit limit = {bytes, bytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(126);
        }
        if (options.cpuSeconds != 0) {
            // SIGXCPU when the time is used up, SIGKILL a second later.
            const struct rlimit limit = {options.cpuSeconds, options.cpuSeconds + 1};
            if (setrlimit(RLIMIT_CPU, &limit) != 0)
                _exit(126);
        }
        execvp(argv[0], argv.data());
        // Reached only when execvp failed, since on success it does not return.
        _exit(127);
    }
    process->pid_ = child;
    return process;
}

Process::~Process()
{
    // Still positive when nobody called Wait: the child is killed and then reaped, so that no
    // zombie stays and nothing uses the files unlinked below.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (const std::string* file : {&in_, &out_, &err_})
        if (!file->empty())
            unlink(file->c_str());
}

// Blocks until the child ends. Call it once for each Process, as it gives up the pid.
Result Process::Wait()
{
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_)
        throw std::runtime_error("waitpid failed");
    // The child is reaped and the system may reuse its number, so the destructor must not signal
    // it any more.
    pid_ = -1;
    Result result;
    // Follows the shell's convention: exit code 3 gives 3, death by SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(out_);
    result.err = ReadFile(err_);
    // Only set for ksc runs. The characters of the path that are special in a regex are escaped
    // first, so a dot matches just a dot. A path like TMPDIR/ksc-Ab12Cd/f.ii then reads <tmp>/f.ii
    // in every run.
    if (!tmpdir_.empty()) {
        // The private directory of the run, whatever its random part.
        const std::regex privateDir(std::regex_replace(tmpdir_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                    "/ksc-[A-Za-z0-9]{6}");
        result.out = std::regex_replace(result.out, privateDir, "<tmp>");
        result.err = std::regex_replace(result.err, privateDir, "<tmp>");
    }
    // Done after the replacement, so registrations show <tmp> as well.
    if (registrations_)
        SplitRegistrations(result);
    return result;
}

std::unique_ptr<Process> Sandbox::Start(const std::string& program, const std::vector<std::string>& args,
                                        const RunOptions& options)
{
    return Launch(program, args, options, false);
}

std::unique_ptr<Process> Sandbox::StartKsc(const std::vector<std::string>& args, const RunOptions& options)
{
    return Launch(KSC_PATH, args, options, true);
}

Result Sandbox::Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
{
    // The temporary Process lives until the end of this statement, so its files are unlinked only
    // after Wait has read them.
    return Start(program, args, options)->Wait();
}

Result Sandbox::Ksc(const std::vector<std::string>& args, const RunOptions& options)
{
    return Launch(KSC_PATH, args, options, true)->Wait();
}

Result Sandbox::KscTest(const std::vector<std::string>& args, const RunOptions& options)
{
    return Launch(KSC_TEST_PATH, args, options, true)->Wait();
}

const char* const usageText =
    "Usage: ksc [-w][-l][-s][-V][-v][-E][-m[<file name>]][-c][-n][-p][--regular-c++]\n"
    "\t\t[-I<directory>][-D<macro>[=<def>]][-M<option>[=<value>]]\n"
    "\t\t[-g][-d<option>][-S<metaclass>]\n"
    "\t\t[-- <compiler options>] <source file>\n"
    "\n"
    "    -g             Produce debugging information\n"
    "    -M             Specify an <option> with <value> passed to metaobjects\n"
    "    -l             List metaclasses\n"
    "    -S             Load a metaclass\n"
    "    -s             Show program tree on stdout\n"
    "    -V             Show version\n"
    "    -v             Verbose mode\n"
    "    -w             Enable wide characters support\n"
    "\n"
    " Building stages options\n"
    "    -n             Don't preprocess\n"
    "    -p             Don't translate (stop after parsing)\n"
    "    -E             Don't compile (stop after translation)\n"
    "    -c             Don't make executable (stop after compilation)\n"
    "    -P             Preprocess again after translation\n"
    "    -m             Compile a metaclass (make a shared library)\n"
    "\n"
    " Preprocessor options\n"
    "    -I<directory>  Add <directory> to the #include path\n"
    "    -D<name>=<def> Define a macro <name> as <def>\n"
    "    -d<option>     Specify a preprocessor option\n"
    "    -C             Don't discard comments\n"
    "\n"
    " Other options\n"
    "    --regular-c++  Inhibit the extended syntax\n";

std::string Unchanged(const std::string& text, const std::string& outputName)
{
    const long lines = std::count(text.begin(), text.end(), '\n');
    return text + "\n# " + std::to_string(lines + 3) + " \"" + outputName + "\"\n";
}

}  // namespace TestKit
