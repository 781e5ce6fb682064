// ksc-launch: a compiler launcher that puts ksc's translation into an
// ordinary compile command, as ccache puts its cache:
//   ksc-launch [--ksc-...] [distcc|ccache|icecc] <compiler> <arguments>
// A compile of one C++ source is preprocessed, translated by ksc and
// compiled; every other command runs unchanged.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CompileCommand.h"
#include "InterruptGuard.h"
#include "KscLocator.h"
#include "LaunchRequest.h"
#include "ResponseFiles.h"
#include "TranslatePipeline.h"

using namespace KscLaunch;

namespace {

// The command as given, wrappers included, without the launcher's options.
int PassThrough(const LaunchRequest& request)
{
    std::vector<std::string> argv(request.Wrappers());
    argv.push_back(request.Compiler());
    argv.insert(argv.end(), request.CompilerArgs().begin(), request.CompilerArgs().end());
    if (request.Verbose())
        ChildProcess::Echo(argv);
    ChildProcess::Exec(argv);
    return 127;
}

int Launch(const LaunchRequest& request)
{
    const CompileCommand command(ResponseFiles::Expand(request.CompilerArgs()));
    if (!command.Translatable()) {
        const std::string refusal = command.Refusal();
        if (!refusal.empty())
            std::cerr << "ksc-launch: warning: " << refusal << ": compiled without translation" << std::endl;
        return PassThrough(request);
    }
    int status = 0;
    {
        InterruptGuard guard;
        status = TranslatePipeline(request, command, KscLocator::Find(request.Ksc())).Run();
        InterruptGuard::Reraise();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Launch(LaunchRequest(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const std::exception& error) {
        std::cerr << "ksc-launch: " << error.what() << std::endl;
        return 2;
    }
}
