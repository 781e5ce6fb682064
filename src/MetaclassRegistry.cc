#include "MetaclassRegistry.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "TheMetaclassRegistry.h"
#include "driverfiles.h"
#include "parser/Ptree.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/TheErrorLog.h"

namespace Kestrum {

MetaclassRegistry::MetaclassRegistry() {}

void MetaclassRegistry::Add(const std::string& name, Creator creator, Initializer initializer,
                            Finalizer finalizer)
{
    // A metaclass reaches the registry from its static registration object
    // and again from its plug-in's entry point, or from the library of a
    // metaclass derived from it: only the first arrival registers it, so
    // that Initialize (which may register keywords) runs once per process.
    if (!metaclasses_.insert(std::make_pair(name, Record(creator, initializer, finalizer))).second)
        return;
    assert(initializer != nullptr);
    if (!initializer())
        TheErrorLog().Report(MopMsg(Msg::Fatal, "Initialize()", "the initialization process failed."));
}

Class* MetaclassRegistry::New(const char* name, Ptree* def, Ptree* marg)
{
    if (name == nullptr)
        return nullptr;
    auto found = metaclasses_.find(name);
    return found == metaclasses_.end() ? nullptr : found->second.creator_(def, marg);
}

namespace {

// The printed text of a name tree (as ToString gives it, without the copy).
std::string NameText(const Ptree* name)
{
    std::ostringstream text;
    if (name != nullptr)
        name->PrintOn(text);
    return text.str();
}

}  // namespace

Class* MetaclassRegistry::New(Ptree* name, Ptree* def, Ptree* marg)
{
    return name == nullptr ? nullptr : New(NameText(name).c_str(), def, marg);
}

bool MetaclassRegistry::AlreadyRecorded(const char* name)
{
    return name != nullptr && metaclasses_.count(name) != 0;
}

bool MetaclassRegistry::AlreadyRecorded(Ptree* name)
{
    return name != nullptr && AlreadyRecorded(NameText(name).c_str());
}

void MetaclassRegistry::FinalizeAll(std::ostream& os)
{
    for (const auto& entry : metaclasses_) {
        if (entry.second.finalizer_ == nullptr)
            continue;
        if (Ptree* code = entry.second.finalizer_()) {
            code->Write(os);
            os << '\n';
        }
    }
}

void MetaclassRegistry::PrintAllMetaclasses(std::ostream& os)
{
    for (const auto& entry : metaclasses_)
        os << entry.first << ' ';
}

MetaclassRegistration::MetaclassRegistration(const char* name, MetaclassRegistry::Creator creator,
                                             MetaclassRegistry::Initializer initializer,
                                             MetaclassRegistry::Finalizer finalizer)
{
    std::cerr << "[MetaclassRegistration(" << name << ")]\n";
    try {
        TheMetaclassRegistry().Add(name, creator, initializer, finalizer);
    } catch (const FatalErrorException&) {
        // Registration runs while a program or plug-in is being initialised,
        // where no handler of ksc can catch the failure: end the run here,
        // the way main ends it after a fatal error.
        // What the run has made so far (a plug-in can be loaded while a
        // source is translated) goes, as it does at any other end of a run.
        std::cerr << "fatal error" << std::endl;
        std::cout.flush();
        std::fflush(nullptr);
        Temporaries::RemoveAll();
        std::_Exit(255);
    }
}

}
