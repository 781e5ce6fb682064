#include "Sandbox.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "FileText.h"

namespace fs = std::filesystem;

namespace TestKit {

namespace {

// Writes text to path, or throws when it cannot.
void Spill(const std::string& path, const std::string& text)
{
    if (!WriteFile(path, text))
        throw std::runtime_error("cannot write " + path);
}

// A temporary file outside the sandbox, so that it is not among the files
// that a test compares.
class TempFile {
public:
    TempFile()
    {
        char pattern[] = "/tmp/ksc-e2e-io-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        close(fd);
        path_ = pattern;
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void Redirect(const std::string& path, int fd, int flags)
{
    int opened = open(path.c_str(), flags, 0600);
    if (opened < 0 || dup2(opened, fd) < 0)
        _exit(126);
    close(opened);
}

void SplitRegistrations(Result& result)
{
    const std::string prefix = "[MetaclassRegistration(";
    std::string::size_type pos = 0;
    while (result.err.compare(pos, prefix.size(), prefix) == 0) {
        std::string::size_type end = result.err.find('\n', pos);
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
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void Sandbox::CopyFixture(const std::string& fixture, const std::string& name)
{
    Write(name, ReadFile(std::string(E2E_FIXTURES) + "/" + fixture));
}

void Sandbox::Write(const std::string& name, const std::string& text)
{
    fs::create_directories(fs::path(Path(name)).parent_path());
    Spill(Path(name), text);
}

std::string Sandbox::Read(const std::string& name) const { return ReadFile(Path(name)); }

bool Sandbox::Exists(const std::string& name) const { return fs::exists(Path(name)); }

void Sandbox::MakeDir(const std::string& name) { fs::create_directories(Path(name)); }

std::set<std::string> Sandbox::Files() const
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), dir_).string());
    return files;
}

Result Sandbox::Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
{
    TempFile in, out, err;
    Spill(in.Path(), options.input);
    std::vector<std::string> argvText;
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        if (chdir(dir_.c_str()) != 0)
            _exit(126);
        Redirect(in.Path(), 0, O_RDONLY);
        Redirect(out.Path(), 1, O_WRONLY | O_TRUNC);
        Redirect(err.Path(), 2, O_WRONLY | O_TRUNC);
        for (const std::string& setting : options.env)
            putenv(const_cast<char*>(setting.c_str()));
        if (options.addressSpaceKb != 0) {
            const rlim_t bytes = static_cast<rlim_t>(options.addressSpaceKb) * 1024;
            const struct rlimit limit = {bytes, bytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(126);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        throw std::runtime_error("waitpid failed");
    Result result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(out.Path());
    result.err = ReadFile(err.Path());
    return result;
}

Result Sandbox::Ksc(const std::vector<std::string>& args, const RunOptions& options)
{
    Result result = Run(KSC_PATH, args, options);
    SplitRegistrations(result);
    return result;
}

Result Sandbox::KscTest(const std::vector<std::string>& args, const RunOptions& options)
{
    Result result = Run(KSC_TEST_PATH, args, options);
    SplitRegistrations(result);
    return result;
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
