// How ksc writes files. Three rules hold for every file a run writes (the
// translation, the preprocessed intermediate, the init source and the
// libraries of a metaclass plug-in, the libtool descriptors, the output of
// filter mode):
//
// - no output replaces an input: every output name is compared, by identity
//   (device and inode, following symlinks), with the run's inputs before
//   anything is written (RunInputs, ChooseOutputName, CheckNotAnInput);
// - nothing is half-written: a file is written under a temporary name in
//   its own directory and renamed into place only when everything in it has
//   been written and closed without error (OutputFile);
// - nothing is left behind: intermediates live in a private directory of
//   the run, and what the run has made but not finished is removed when it
//   ends early, through a fatal error, exit() or SIGINT/SIGTERM/SIGHUP
//   (PrivateDirectory and the temporary-file registry).
#ifndef KESTRUM_DRIVERFILES_H
#define KESTRUM_DRIVERFILES_H

#include <sys/types.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace Kestrum {

class ErrorLog;
class MetacompilerConfiguration;

// The files a run reads, each with its identity taken when it is added.
// Files that do not exist are no inputs.
class RunInputs {
public:
    // A file named on the command line (or made by ksc and read again).
    void AddFile(const std::string& name);
    // The file open as the descriptor fd (standard input in filter mode),
    // under the given name.
    void AddDescriptor(int fd, const std::string& name);
    // The name of the input that path denotes (the same device and inode,
    // symlinks followed), or "" when it denotes none. A character device
    // (/dev/null, /dev/full, a terminal) is never an input replaced: writing
    // to it replaces no content.
    std::string Find(const std::string& path) const;
    // The same for the file open as the descriptor fd.
    std::string FindDescriptor(int fd) const;

private:
    struct Entry {
        std::string name;
        dev_t device;
        ino_t inode;
    };
    std::string Match(dev_t device, ino_t inode) const;
    std::vector<Entry> entries_;
};

// The inputs of the run that config describes: the source file; every file
// among the compiler and preprocessor arguments (object files, libraries,
// -include files; not the values of -o, -MF, -MT, -MQ, which are outputs),
// response files (@file); and, in filter mode, the standard input. Without
// a configuration (metaobjects driven outside a run of ksc), none.
RunInputs InputsOf(const MetacompilerConfiguration* config);

// The message for an output that would replace an input: "refusing to
// write over the input `x'" when the names are the same, otherwise
// "refusing to write `out': it is the input `in'".
std::string ReplacedInputMessage(const std::string& output, const std::string& input);

// Reports the fatal message above to log when path is one of inputs.
void CheckNotAnInput(const std::string& path, const RunInputs& inputs, ErrorLog& log);

// The first of candidates that is no input; when every one is, the fatal
// message above for the last of them. This is the one check that every
// output name goes through, fallback names included.
std::string ChooseOutputName(const std::vector<std::string>& candidates, const RunInputs& inputs, ErrorLog& log);

// The system's reason for errno, as " (reason)".
std::string SystemReason(int error);

// An output stream over a file descriptor that remembers the first error of
// a write (the errno of the failed call).
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    virtual ~DescriptorBuffer();
    // Writes what is buffered; false (and Error() set) after any failure.
    bool Flush();
    int Error() const { return error_; }

protected:
    virtual int_type overflow(int_type c);
    virtual std::streamsize xsputn(const char* text, std::streamsize count);
    virtual int sync();

private:
    bool WriteAll(const char* text, std::size_t count);
    int fd_;
    int error_;
    std::vector<char> buffer_;
};

// One output file, written under a temporary name beside its final name and
// renamed into place by Commit. An output that exists and is not a regular
// file (a device such as /dev/full, a pipe) is written directly; a symlink
// is followed, so that the file it points to is replaced and the link
// stays. Until Commit succeeds the temporary file is removed when the
// OutputFile is destroyed (an exception passing through) and when the run
// ends early (exit, a signal).
class OutputFile {
public:
    explicit OutputFile(const std::string& name);
    ~OutputFile();

    // Creates the temporary file (or opens the device). False, with errno
    // set, when it cannot: a missing or unwritable directory, an existing
    // file without write permission, a directory of that name.
    bool Open();
    std::ostream& Stream() { return stream_; }
    // Flushes and closes the file, gives it the mode an ordinary creation
    // would (or that of the file it replaces) and renames it into place.
    // False, with errno set to the first failure's reason, when any write,
    // the close or the rename failed; the temporary file is removed then.
    bool Commit();
    // Removes the temporary file; nothing replaces the final name.
    void Discard();
    const std::string& Name() const { return name_; }

private:
    OutputFile(const OutputFile&);  // not copied
    OutputFile& operator=(const OutputFile&);

    std::string name_;    // as given
    std::string target_;  // the file replaced: name_ with a final symlink followed
    std::string temp_;    // the temporary file; empty when writing directly
    int fd_;              // -1 when not open
    bool committed_;
    DescriptorBuffer* buffer_;  // owned; null when not open
    std::ostream stream_;
};

// The run's private directory for intermediate files, made on first use by
// mkdtemp as ksc-XXXXXX in $TMPDIR (or /tmp), so that no other run can
// write there. Removed, with everything in it, by Remove, and when the run
// ends early (exit, a signal).
class PrivateDirectory {
public:
    // The directory, made if need be; "" with errno set when it cannot be
    // made.
    static std::string Path();
    // The path of name inside the directory (made if need be; "" when it
    // cannot be), registered so that an early end removes it.
    static std::string File(const std::string& name);
    // Where the directory is made: $TMPDIR if set and not empty, else /tmp.
    static std::string Parent();
    // Removes the directory and everything in it; a later Path makes a new one.
    static void Remove();
};

// The registry of what the run has made and not finished: removed at
// exit() and on SIGINT, SIGTERM and SIGHUP (which are then raised again).
// Only the process that registered a path removes it, never a child.
namespace Temporaries {
void Add(const std::string& path, bool directory);
void Drop(const std::string& path);
// Removes every registered path now (as an early end would).
void RemoveAll();
// The child being waited for: a signal is passed on to it and the child is
// waited for before anything is removed. 0 when there is none.
void SetChild(pid_t child);
// Blocks (true) or unblocks (false) the signals that the registry handles,
// around fork so that a child is always known when one is sent.
void BlockSignals(bool block);
// In a child before exec: the signals get their default actions again.
void ResetSignalsInChild();
}  // namespace Temporaries

}  // namespace Kestrum

#endif
