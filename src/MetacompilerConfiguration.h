// Read-only view of the run's configuration: every building stage and the
// metaclass of metaclasses consult the command line through this interface.
#ifndef KESTRUM_METACOMPILERCONFIGURATION_H
#define KESTRUM_METACOMPILERCONFIGURATION_H

#include <string>
#include <vector>

namespace Kestrum {

class ErrorLog;

class MetacompilerConfiguration {
public:
    // A cursor over a list of strings of the configuration.
    class IteratorIface {
    public:
        virtual std::string Get() const = 0;
        virtual bool AtEnd() const = 0;
        virtual void Advance() = 0;
        // A new cursor at the same position; the caller owns it.
        virtual IteratorIface* Clone() const = 0;
        virtual ~IteratorIface() {}
    };

    // Value type owning exactly one IteratorIface; a copy gets its own clone.
    class Iterator {
    public:
        explicit Iterator(IteratorIface* impl) : impl_(impl) {}
        Iterator(const Iterator& other) : impl_(other.impl_->Clone()) {}
        Iterator& operator=(const Iterator& other)
        {
            if (this != &other) {
                IteratorIface* copy = other.impl_->Clone();
                delete impl_;
                impl_ = copy;
            }
            return *this;
        }
        ~Iterator() { delete impl_; }

        std::string Get() const { return impl_->Get(); }
        bool AtEnd() const { return impl_->AtEnd(); }
        void Advance() { impl_->Advance(); }

    private:
        IteratorIface* impl_;
    };

    virtual bool VerboseMode() const = 0;
    virtual bool LibtoolPlugins() const = 0;
    virtual bool MakeSharedLibrary() const = 0;
    virtual std::string SharedLibraryName() const = 0;
    virtual bool ExternalDriver() const = 0;
    virtual bool StaticInitialization() const = 0;
    virtual bool DoCompile() const = 0;
    virtual bool DoTranslate() const = 0;
    virtual bool DoPreprocess() const = 0;
    virtual bool PreprocessTwice() const = 0;
    virtual bool MakeExecutable() const = 0;
    virtual bool RecognizeKscExtensions() const = 0;
    virtual bool WcharSupport() const = 0;
    virtual bool PrintMetaclasses() const = 0;
    virtual std::string SourceFileName() const = 0;
    virtual std::string OutputFileName() const = 0;
    virtual int NumOfObjectFiles() const = 0;
    virtual std::string CompilerCommand() const = 0;
    virtual std::string PreprocessorCommand() const = 0;
    virtual std::string LinkerCommand() const = 0;
    virtual bool ShowProgram() const = 0;
    virtual Kestrum::ErrorLog& ErrorLog() const = 0;
    // Compiler arguments that stood before the source file.
    virtual Iterator CcOptions() const = 0;
    // Preprocessor options, then compiler arguments that followed the source.
    virtual const std::vector<std::string>& CppOptions() const = 0;
    // Metaclasses named with -S, in command-line order.
    virtual Iterator Metaclasses() const = 0;
    virtual ~MetacompilerConfiguration() {}
};

}

#endif
