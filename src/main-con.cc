// Entry point of ksc: reads the command line, loads the metaclasses it
// names and runs the building stages.
#include <iostream>
#include <string>

#include "InfoMsg.h"
#include "KestrumConfiguration.h"
#include "Metaclass.h"
#include "driver.h"
#include "dloading.h"
#include "parser/CerrErrorLog.h"
#include "parser/ErrorLog.h"

namespace Kestrum {

const char* const thisVersion = "2.8";

namespace {

// The usage text. It names the program rather than repeating the first
// character of the offending option.
void WriteUsage(std::ostream& out)
{
    out << "Usage: ksc [-w][-l][-s][-V][-v][-E][-m[<file name>]][-c][-n][-p][--regular-c++]\n"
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
}

// An unknown option is answered with the usage text on the error stream.
void ShowHelp(const std::string&) { WriteUsage(std::cerr); }

void ShowVersion() { std::cerr << "ksc (Kestrum) " << thisVersion << "\n\n" << "\n"; }

}  // namespace

}  // namespace Kestrum

int main(int argc, char** argv)
{
    using namespace Kestrum;
    CerrErrorLog log;
    KestrumConfiguration config(log);
    try {
        ParseCommandLine(argc, argv, config);
    } catch (const UnknownCliOptionException& e) {
        ShowHelp(e.GetName());
        return 1;
    } catch (const FatalErrorException&) {
        // The message has been written; a misused command line ends the run
        // like an unknown option does.
        return 1;
    }
    if (config.ShowVersion()) {
        ShowVersion();
        return 0;
    }
    if (config.ShowHelp()) {
        WriteUsage(std::cout);
        return 0;
    }
    Metaclass::SetConfiguration(&config);
    InitDynamicLoader(log);
    try {
        LoadMetaclasses(config);
        if (config.PrintMetaclasses()) {
            PrintMetaclasses(config);
            return 0;
        }
        Compile(config);
    } catch (const FatalErrorException&) {
        std::cerr << "fatal error" << std::endl;
        return -1;
    } catch (const TooManyErrorsException&) {
        std::cerr << "to many errors" << std::endl;
        return -1;
    }
    if (config.VerboseMode())
        log.Report(InfoMsg("done."));
    Metaclass::SetConfiguration(nullptr);
    ExitDynamicLoader();
    return 0;
}
