/*
 * Guards and carries out the writing of output files, and cleans up whatever a run leaves
 * unfinished. Inputs are remembered by device and inode, and an output name is checked against
 * them before it is opened. OutputFile writes through a DescriptorBuffer to a temporary file
 * beside the target, and Commit renames it into place. Temporary files and the private directory
 * are listed in one process-wide table, which an exit hook and a signal handler both walk. Since
 * the handler can run at almost any point, the table is changed only while the handled signals are
 * blocked, and each entry carries the process that made it.
 */
#include "driverfiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "GenericMsg.h"
#include "MetacompilerConfiguration.h"
#include "parser/ErrorLog.h"

namespace Kestrum {

namespace {

const int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t HandledSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : handledSignals)
        sigaddset(&set, sig);
    return set;
}

// Changes to the registry, and the making of what it lists, happen with
// the handled signals blocked.
class SignalsBlocked {
public:
    // Saves the previous mask instead of just unblocking later, so that guards nest: when
    // Temporaries::Add returns inside a caller's guard, the signals stay blocked until the
    // caller's guard ends.
    SignalsBlocked()
    {
        const sigset_t set = HandledSet();
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

}  // namespace

// ---------------------------------------------------------------- inputs

void RunInputs::AddFile(const std::string& name)
{
    // stat follows links, so a symbolic link, a hard link and another spelling such as ./a.cc all
    // count as the same file as a.cc. A name that cannot be examined is not recorded.
    struct stat status;
    if (!name.empty() && stat(name.c_str(), &status) == 0)
        entries_.push_back(Entry{name, status.st_dev, status.st_ino});
}

void RunInputs::AddDescriptor(int fd, const std::string& name)
{
    struct stat status;
    if (fstat(fd, &status) == 0)
        entries_.push_back(Entry{name, status.st_dev, status.st_ino});
}

// Returns the name the input was given by, for use in the message; an empty string means that no
// input matches.
std::string RunInputs::Match(dev_t device, ino_t inode) const
{
    for (const Entry& entry : entries_)
        if (entry.device == device && entry.inode == inode)
            return entry.name;
    return std::string();
}

std::string RunInputs::Find(const std::string& path) const
{
    // An output that does not exist yet replaces nothing. Character devices are exempt, so that
    // /dev/null or a terminal may be input and output at once.
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0 || S_ISCHR(status.st_mode))
        return std::string();
    return Match(status.st_dev, status.st_ino);
}

std::string RunInputs::FindDescriptor(int fd) const
{
    struct stat status;
    if (fstat(fd, &status) != 0 || S_ISCHR(status.st_mode))
        return std::string();
    return Match(status.st_dev, status.st_ino);
}

namespace {

// Compiler options whose value, the next argument, is a file written, not read.
bool TakesAnOutputName(const std::string& arg)
{
    return arg == "-o" || arg == "-MF" || arg == "-MT" || arg == "-MQ";
}

// For "-o a.o b.o @list" this skips a.o and adds b.o and list. Words that name no existing file,
// such as the value in "-x c++", normally fall out in AddFile.
void AddArguments(RunInputs& inputs, const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (TakesAnOutputName(arg))
            ++i;
        else if (!arg.empty() && arg[0] == '@')
            inputs.AddFile(arg.substr(1));
        else if (!arg.empty() && arg[0] != '-')
            inputs.AddFile(arg);
    }
}

}  // namespace

RunInputs InputsOf(const MetacompilerConfiguration* config)
{
    RunInputs inputs;
    if (config == nullptr)
        return inputs;
    inputs.AddFile(config->SourceFileName());
    std::vector<std::string> args;
    for (MetacompilerConfiguration::Iterator it = config->CcOptions(); !it.AtEnd(); it.Advance())
        args.push_back(it.Get());
    AddArguments(inputs, args);
    AddArguments(inputs, config->CppOptions());
    // The same condition under which Compile reads the standard input. Recording the descriptor
    // lets FindDescriptor(1) notice a shell redirection of both streams to one file.
    if (config->SourceFileName().empty() && config->NumOfObjectFiles() == 0)
        inputs.AddDescriptor(0, "standard input");
    return inputs;
}

std::string ReplacedInputMessage(const std::string& output, const std::string& input)
{
    if (output == input)
        return "refusing to write over the input `" + input + "'";
    return "refusing to write `" + output + "': it is the input `" + input + "'";
}

void CheckNotAnInput(const std::string& path, const RunInputs& inputs, ErrorLog& log)
{
    ChooseOutputName({path}, inputs, log);
}

// Takes the first candidate that is not an input. OutputNameFor passes a.ii and then a.kestrum.ii,
// so the second is used only when a.ii is itself an input. The list must not be empty, because the
// message names its last element.
std::string ChooseOutputName(const std::vector<std::string>& candidates, const RunInputs& inputs, ErrorLog& log)
{
    std::string replaced;
    for (const std::string& candidate : candidates) {
        replaced = inputs.Find(candidate);
        if (replaced.empty())
            return candidate;
    }
    log.Report(GenericMsg(Msg::Fatal, SourceLocation(), ReplacedInputMessage(candidates.back(), replaced)));
    throw FatalErrorException();  // not reached: a fatal report does not return
}

std::string SystemReason(int error) { return std::string(" (") + std::strerror(error) + ")"; }

// ---------------------------------------------------------------- writing

namespace {

const std::size_t BufferSize = 64 * 1024;

// The part of an output's name kept in its temporary name: with the dot
// and ".ksc-XXXXXX" around it, it fits the 255 bytes of a name.
const std::size_t MaxTemporaryBase = 200;

}  // namespace

// The descriptor is borrowed: neither this constructor nor the destructor opens, closes or flushes
// anything. Text still in the buffer at destruction is lost unless Flush was called, which suits a
// discarded output.
DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd), error_(0), buffer_(BufferSize)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() {}

// write may accept only part of the text, so the loop goes on from where it stopped. An
// interrupted call is repeated; another error is kept in error_, which ends the loop and makes
// later writes fail too.
bool DescriptorBuffer::WriteAll(const char* text, std::size_t count)
{
    while (count > 0 && error_ == 0) {
        const ssize_t written = write(fd_, text, count);
        if (written < 0) {
            if (errno != EINTR)
                error_ = errno;
            continue;
        }
        text += written;
        count -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

bool DescriptorBuffer::Flush()
{
    // The pending length must be taken before setp, which resets the pointers. The bytes
    // themselves stay in buffer_ and are written from there.
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    // After a failure nothing more is written: the file is lost anyway.
    return error_ == 0 && WriteAll(buffer_.data(), pending);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (!Flush())
        return traits_type::eof();
    // An eof argument asks for a flush alone. Otherwise the character that found no room goes into
    // the buffer just emptied.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count)
{
    if (error_ != 0)
        return 0;
    if (count <= epptr() - pptr()) {
        traits_type::copy(pptr(), text, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    if (!Flush())
        return 0;
    // With 65000 bytes pending in the 65536-byte buffer, a text of 1000 does not fit in the
    // remaining 536, so it is copied after the flush. A text of 70000 could never fit and goes
    // straight to the descriptor, after the older bytes so that order is kept.
    if (static_cast<std::size_t>(count) >= buffer_.size())
        return WriteAll(text, static_cast<std::size_t>(count)) ? count : 0;
    traits_type::copy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
}

int DescriptorBuffer::sync() { return Flush() ? 0 : -1; }

namespace {

// The directory part of path ("." when it has none) and its last component.
void SplitPath(const std::string& path, std::string& directory, std::string& base)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        directory = ".";
        base = path;
    } else {
        // The root is kept as "/" because the text before its slash is empty: /a.ii gives "/" and
        // a.ii. A path ending in a slash gives an empty base, which Open refuses.
        directory = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

// The mode that creating the file anew would give it.
mode_t CreationMode()
{
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& name)
    : name_(name), fd_(-1), committed_(false), buffer_(nullptr), stream_(nullptr)
{
}

// An output that was never committed is removed here, which is how an exception leaves the old
// target untouched. Discard detaches the stream before the buffer it points to is deleted.
OutputFile::~OutputFile()
{
    if (!committed_)
        Discard();
    delete buffer_;
}

bool OutputFile::Open()
{
    if (name_.empty()) {
        errno = ENOENT;
        return false;
    }
    target_ = name_;
    struct stat status;
    if (lstat(name_.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        // Replace the file the link points to, and keep the link.
        if (char* real = realpath(name_.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    const bool exists = stat(target_.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a pipe: there is no content to replace, only a stream.
        fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0)
            return false;
    } else {
        // A rename needs write permission on the directory only, so without this test a read-only
        // target would be replaced.
        if (exists && access(target_.c_str(), W_OK) != 0)
            return false;
        const mode_t mode = exists ? (status.st_mode & 07777) : CreationMode();
        std::string directory, base;
        // The temporary file has to be in the target's own directory, since rename does not work
        // across file systems.
        SplitPath(target_, directory, base);
        if (base.empty()) {
            errno = EISDIR;
            return false;
        }
        // The temporary name is hidden and unique; a long name is shortened
        // so that the temporary one still fits in a directory entry.
        std::string pattern = directory + "/." + base.substr(0, MaxTemporaryBase) + ".ksc-XXXXXX";
        int error = 0;
        {
            // Creating the file and listing it form one step for the signal handler; a signal
            // between them would leave a file that nobody removes. errno is saved because the
            // calls that follow may change it.
            SignalsBlocked blocked;
            fd_ = mkostemp(&pattern[0], O_CLOEXEC);
            error = errno;
            if (fd_ >= 0) {
                temp_ = pattern;
                Temporaries::Add(temp_, false);
            }
        }
        if (fd_ < 0) {
            errno = error;
            return false;
        }
        // mkostemp creates the file for its owner alone, so the replaced file's permissions, or
        // those of a new file, are set explicitly.
        fchmod(fd_, mode);
    }
    delete buffer_;
    buffer_ = new DescriptorBuffer(fd_);
    stream_.rdbuf(buffer_);
    stream_.clear();
    return true;
}

// Flushes, closes, then renames, so the target changes only once all the text has been accepted.
// The first error is kept and put in errno last, after the cleanup calls, because callers build
// their message from it.
bool OutputFile::Commit()
{
    if (committed_)
        return true;
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = buffer_->Flush();
    int error = buffer_->Error();
    stream_.rdbuf(nullptr);
    if (close(fd_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    fd_ = -1;
    // An empty temp_ means that a device or pipe was written directly, so there is nothing to
    // rename.
    if (ok && !temp_.empty() && rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        committed_ = true;
        if (!temp_.empty())
            Temporaries::Drop(temp_);
        temp_.clear();
    } else {
        Discard();
    }
    errno = error;
    return ok;
}

// Also runs after a failed Commit, when fd_ is already -1, so the descriptor is not closed twice.
// The file is unlinked before its entry is dropped, so a signal between the two still finds it
// listed.
void OutputFile::Discard()
{
    stream_.rdbuf(nullptr);
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        Temporaries::Drop(temp_);
        temp_.clear();
    }
}

// ---------------------------------------------------------------- private directory

namespace {

std::string privateDirectory;
// A forked child inherits the directory's name but not its ownership: comparing with getpid()
// keeps it from using or removing its parent's directory.
pid_t privateDirectoryOwner = 0;

}  // namespace

std::string PrivateDirectory::Parent()
{
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

// Makes the directory on first use and returns the same one afterwards. An empty result means
// failure, with mkdtemp's reason in errno for the caller's message.
std::string PrivateDirectory::Path()
{
    if (!privateDirectory.empty() && privateDirectoryOwner == getpid())
        return privateDirectory;
    std::string pattern = Parent() + "/ksc-XXXXXX";
    SignalsBlocked blocked;
    if (mkdtemp(&pattern[0]) == nullptr)
        return std::string();
    privateDirectory = pattern;
    privateDirectoryOwner = getpid();
    Temporaries::Add(privateDirectory, true);
    return privateDirectory;
}

std::string PrivateDirectory::File(const std::string& name)
{
    const std::string directory = Path();
    if (directory.empty())
        return directory;
    const std::string path = directory + "/" + name;
    // Listed before anything creates it, because the file is usually written by another program
    // that this process may have to clean up after. Unlinking a name that does not exist does no
    // harm.
    Temporaries::Add(path, false);
    return path;
}

void PrivateDirectory::Remove()
{
    if (privateDirectory.empty() || privateDirectoryOwner != getpid())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(privateDirectory, ignored);
    Temporaries::Drop(privateDirectory);
    privateDirectory.clear();
}

// ---------------------------------------------------------------- registry

namespace {

// A fixed table of C strings, so that a signal handler can walk it.
const int MaxTemporaries = 128;

// path is a strdup copy owned by the entry and released in Forget.
struct Temporary {
    char* path;
    bool directory;
    pid_t owner;
};

Temporary temporaries[MaxTemporaries];
volatile sig_atomic_t temporaryCount = 0;
// The process OnSignal must stop before it cleans up; 0 when none is running.
volatile pid_t runningChild = 0;

struct sigaction previousActions[sizeof handledSignals / sizeof handledSignals[0]];
bool installed = false;

// Async-signal-safe: what a signal handler may remove.
void RemoveFromHandler()
{
    const pid_t self = getpid();
    // Goes from the newest entry to the oldest: the private directory is listed before its files,
    // and rmdir succeeds only once they are gone.
    for (int i = temporaryCount - 1; i >= 0; --i) {
        const Temporary& t = temporaries[i];
        if (t.owner != self)
            continue;
        if (t.directory)
            rmdir(t.path);
        else
            unlink(t.path);
    }
}

void OnSignal(int sig)
{
    const int savedErrno = errno;
    const pid_t child = runningChild;
    // The child is stopped and waited for first, since it could otherwise create its output again
    // after the removal.
    if (child > 0) {
        kill(child, sig);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        runningChild = 0;
    }
    RemoveFromHandler();
    // Ends the process as the signal would have: its default action, taken
    // when the handler returns and the signal is unblocked.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    raise(sig);
    errno = savedErrno;
}

void AtExit() { Temporaries::RemoveAll(); }

// Runs on the first Add, so a process that lists no temporary keeps its signal actions unchanged.
// The saved actions are what ResetSignalsInChild restores.
void Install()
{
    if (installed)
        return;
    installed = true;
    std::atexit(AtExit);
    for (std::size_t i = 0; i < sizeof handledSignals / sizeof handledSignals[0]; ++i) {
        sigaction(handledSignals[i], nullptr, &previousActions[i]);
        // A signal ignored when ksc started (a background job) stays ignored.
        if (previousActions[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = OnSignal;
        // Blocks the other handled signals while the handler runs, so that two cleanups cannot
        // interleave.
        action.sa_mask = HandledSet();
        sigaction(handledSignals[i], &action, nullptr);
    }
}

// Closes the gap by moving later entries down, which keeps their order of creation. Callers must
// hold the signals blocked and walk backwards, so that the entries moved are ones already visited.
void Forget(int i)
{
    std::free(temporaries[i].path);
    for (int j = i + 1; j < temporaryCount; ++j)
        temporaries[j - 1] = temporaries[j];
    temporaryCount = temporaryCount - 1;
}

}  // namespace

namespace Temporaries {

void Add(const std::string& path, bool directory)
{
    SignalsBlocked blocked;
    Install();
    // A path that finds the table full, or whose copy cannot be allocated, is not recorded and no
    // error is reported.
    if (temporaryCount >= MaxTemporaries)
        return;
    char* copy = strdup(path.c_str());
    if (copy == nullptr)
        return;
    temporaries[temporaryCount] = Temporary{copy, directory, getpid()};
    temporaryCount = temporaryCount + 1;
}

void Drop(const std::string& path)
{
    SignalsBlocked blocked;
    const pid_t self = getpid();
    // The directory's files go with it.
    const std::string inside = path + "/";
    // The slash in inside keeps /tmp/ksc-ab from matching files under /tmp/ksc-abc. The loop does
    // not stop at a match, so duplicates go too.
    for (int i = temporaryCount - 1; i >= 0; --i)
        if (temporaries[i].owner == self &&
            (path == temporaries[i].path || std::strncmp(temporaries[i].path, inside.c_str(), inside.size()) == 0))
            Forget(i);
}

// The normal exit path, outside any handler, so it can remove a directory with whatever is in it,
// including files that were never listed.
void RemoveAll()
{
    SignalsBlocked blocked;
    const pid_t self = getpid();
    for (int i = temporaryCount - 1; i >= 0; --i) {
        if (temporaries[i].owner != self)
            continue;
        if (temporaries[i].directory) {
            std::error_code ignored;
            std::filesystem::remove_all(temporaries[i].path, ignored);
        } else {
            unlink(temporaries[i].path);
        }
        Forget(i);
    }
    if (privateDirectoryOwner == self)
        privateDirectory.clear();
}

void SetChild(pid_t child) { runningChild = child; }

// Unlike SignalsBlocked this keeps no earlier mask: false unblocks the signals outright. RunChild
// needs the two halves apart because parent and child each unblock on their own side of the fork.
void BlockSignals(bool block)
{
    const sigset_t set = HandledSet();
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Called in the child while the signals are still blocked, so OnSignal cannot run there before
// exec. Signals that were ignored at the start are ignored by the compiler too.
void ResetSignalsInChild()
{
    if (!installed)
        return;
    for (std::size_t i = 0; i < sizeof handledSignals / sizeof handledSignals[0]; ++i)
        sigaction(handledSignals[i], &previousActions[i], nullptr);
}

}  // namespace Temporaries

}  // namespace Kestrum
