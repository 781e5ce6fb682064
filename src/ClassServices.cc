// Class: the static services of the metaobject protocol: code insertion
// through the class walker, keyword registration, default metaclasses, the
// -M option store and finalization after the translation.
#include "Class.h"

#include <cstring>
#include <iostream>
#include <string>

#include "ClassArray.h"
#include "Environment.h"
#include "Member.h"
#include "Walker.h"
#include "parser/Lex.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/Ptree.h"
#include "parser/TheErrorLog.h"
#include "parser/token-names.h"

namespace Kestrum {

// Metaobjects reach the translator through these static and member services. An insertion request
// goes from the environment to its walker, and only a class walker takes it: it buffers the code
// and writes it out around the statement, function body or top-level declaration being translated.
// With no such walker the request is dropped with a warning, whereas a keyword that cannot be
// registered is reported as fatal. The option table and the metaclass settings are shared by the
// whole program.
int Class::num_of_cmd_options = 0;
// Keys sit at even indexes and their values right after them, so num_of_cmd_options counts slots,
// not pairs: after two options it is 4, with the second key at index 2 and its value at 3.
char* Class::cmd_options[Class::MaxCmdOptions * 2];

namespace {

void CannotDo(const char* where, const char* what)
{
    TheErrorLog().Report(MopMsg(Msg::Warning, where, what));
}

// A change record copied from mem, on the heap like every record, so that
// the class walker may keep it.
ChangedMemberList::Cmem* RecordOf(Member& mem)
{
    // ConstructMember takes its record as void*, so the compiler cannot check that a Cmem is
    // passed; build the record here rather than passing a Member.
    ChangedMemberList::Cmem* record = new ChangedMemberList::Cmem;
    Member::Copy(&mem, record);
    return record;
}

}

// Code insertion goes to the class walker translating env; any other walker
// (or none) cannot take it.
Walker* Class::ClassWalkerOf(Environment* env)
{
    // A null env and an env without a walker both end as null, so callers need a single test.
    Walker* w = env != 0 ? env->GetWalker() : 0;
    return w != 0 && w->IsClassWalker() ? w : 0;
}

// The walker's TranslateBlock writes p just before the statement it is translating. A nested block
// sets the outer buffers aside, so p lands around the innermost statement under translation.
void Class::InsertBeforeStatement(Environment* env, Ptree* p)
{
    if (Walker* w = ClassWalkerOf(env))
        w->InsertBeforeStatement(p);
    else
        CannotDo("Class::InsertBeforeStatement()", "cannot insert");
}

void Class::AppendAfterStatement(Environment* env, Ptree* p)
{
    if (Walker* w = ClassWalkerOf(env))
        w->AppendAfterStatement(p);
    else
        CannotDo("Class::AppendAfterStatement()", "cannot append");
}

// A helper walker forwards this to the walker it was made from, so p comes out before the whole
// top-level declaration even when requested deep inside a class body.
void Class::InsertBeforeToplevel(Environment* env, Ptree* p)
{
    if (Walker* w = ClassWalkerOf(env))
        w->InsertBeforeToplevel(p);
    else
        CannotDo("Class::InsertBeforeToplevel()", "cannot insert");
}

void Class::InsertBeforeToplevel(Environment* env, Member& mem)
{
    if (Walker* w = ClassWalkerOf(env)) {
        w->InsertBeforeToplevel(w->ConstructMember(RecordOf(mem)));
    } else
        CannotDo("Class::InsertBeforeToplevel()", "cannot insert");
}

void Class::InsertBeforeToplevel(Environment* env, Class* c)
{
    if (Walker* w = ClassWalkerOf(env))
        w->InsertBeforeToplevel(w->ConstructClass(c));
    else
        CannotDo("Class::InsertBeforeToplevel()", "cannot insert");
}

void Class::AppendAfterToplevel(Environment* env, Ptree* p)
{
    if (Walker* w = ClassWalkerOf(env))
        w->AppendAfterToplevel(p);
    else
        CannotDo("Class::AppendAfterToplevel()", "cannot append");
}

void Class::AppendAfterToplevel(Environment* env, Member& mem)
{
    if (Walker* w = ClassWalkerOf(env)) {
        w->AppendAfterToplevel(w->ConstructMember(RecordOf(mem)));
    } else
        CannotDo("Class::AppendAfterToplevel()", "cannot insert");
}

void Class::AppendAfterToplevel(Environment* env, Class* c)
{
    if (Walker* w = ClassWalkerOf(env))
        w->AppendAfterToplevel(w->ConstructClass(c));
    else
        CannotDo("Class::AppendAfterToplevel()", "cannot insert");
}

// The declaration opens the enclosing function body. False means either that no class walker was
// there or that this metaobject already has data under an equal key; in the second case decl has
// been queued all the same, but client_data is not stored.
bool Class::InsertDeclaration(Environment* env, Ptree* decl, Ptree* key, void* client_data)
{
    if (Walker* w = ClassWalkerOf(env))
        return w->InsertDeclaration(decl, this, key, client_data);
    CannotDo("Class::InsertDeclaration()", "cannot insert");
    return false;
}

bool Class::InsertDeclaration(Environment* env, Ptree* decl)
{
    // With a null key the walker queues the declaration and skips the client data, so the
    // duplicate check cannot fail.
    return InsertDeclaration(env, decl, 0, 0);
}

// Finds only data stored by this same metaobject, and only while the body it was inserted for is
// being translated. Null also stands for no entry.
void* Class::LookupClientData(Environment* env, Ptree* key)
{
    if (Walker* w = ClassWalkerOf(env))
        return w->LookupClientData(this, key);
    CannotDo("Class::LookupClientData()", "cannot lookup");
    return 0;
}

// Keyword registration.

void Class::ReportUsedKeyword(const char* operation)
{
    TheErrorLog().Report(MopMsg(Msg::Fatal, std::string("Class::") + operation + "()",
                                "the keyword is already used."));
}

void Class::RecordKeyword(const char* str, int token, const char* operation)
{
    if (!Lex::RecordKeyword(str, token))
        ReportUsedKeyword(operation);
}

void Class::RegisterNewModifier(const char* str)
{
    RecordKeyword(str, UserKeyword, "RegisterNewModifier");
}

void Class::RegisterNewWhileStatement(const char* str)
{
    RecordKeyword(str, UserKeyword, "RegisterNewWhileStatement");
}

void Class::RegisterNewClosureStatement(const char* str)
{
    // The token code decides later handling: for UserKeyword2 the class walker declares the
    // closure's parameters in the statement's scope before the metaobject translates it.
    RecordKeyword(str, UserKeyword2, "RegisterNewClosureStatement");
}

void Class::RegisterNewForStatement(const char* str)
{
    RecordKeyword(str, UserKeyword3, "RegisterNewForStatement");
}

void Class::RegisterNewAccessSpecifier(const char* str)
{
    RecordKeyword(str, UserKeyword4, "RegisterNewAccessSpecifier");
}

void Class::RegisterNewMemberModifier(const char* str)
{
    RecordKeyword(str, UserKeyword5, "RegisterNewMemberModifier");
}

void Class::RegisterMetaclass(const char* keyword, const char* class_name)
{
    std::cerr << "[Class::RegisterMetaclass(" << (keyword != 0 ? keyword : "") << ","
              << (class_name != 0 ? class_name : "") << "]" << std::endl;
    RecordKeyword(keyword, UserKeyword, "RegisterMetaclass");
    // The lexer must know the keyword and the environment must map it to the class name; a refusal
    // by either is reported the same way.
    if (!Environment::RecordClasskeyword(CopyText(keyword), CopyText(class_name)))
        ReportUsedKeyword("RegisterMetaclass");
}

// Defaults and configuration.

void Class::ChangeDefaultMetaclass(const char* name)
{
    Walker::ChangeDefaultMetaclass(CopyText(name));
}

void Class::ChangeDefaultTemplateMetaclass(const char* name)
{
    Walker::ChangeDefaultTemplateMetaclass(CopyText(name));
}

void Class::SetMetaclassForFunctions(const char* name)
{
    metaclass_for_c_functions = CopyText(name);
}

bool Class::Initialize()
{
    return true;
}

Ptree* Class::FinalizeClass()
{
    return 0;
}

void Class::FinalizeAll(std::ostream& out)
{
    if (class_list == 0)
        return;
    // Number() is read again on each pass, so a class added to the list during finalization is
    // still visited.
    for (unsigned i = 0; i < class_list->Number(); ++i) {
        Ptree* p = class_list->Ref(i)->FinalizeInstance();
        if (p != 0) {
            p->Write(out);
            out << '\n';
        }
    }
}

// The -M option store.

bool Class::RecordCmdLineOption(char* key, char* value)
{
    // Slots are filled in pairs, so the count stays even and one test covers both writes. The
    // pointers themselves are stored: the strings must outlive the table, and key must not be null
    // because lookups pass it to strcmp.
    if (num_of_cmd_options >= MaxCmdOptions * 2)
        return false;
    cmd_options[num_of_cmd_options++] = key;
    cmd_options[num_of_cmd_options++] = value;
    return true;
}

bool Class::LookupCmdLineOption(const char* key, char*& value)
{
    if (key == 0)
        return false;
    // The first match wins, so an option recorded twice yields its earlier value. When nothing
    // matches, value is left untouched.
    for (int i = 0; i < num_of_cmd_options; i += 2)
        if (std::strcmp(key, cmd_options[i]) == 0) {
            value = cmd_options[i + 1];
            return true;
        }
    return false;
}

bool Class::LookupCmdLineOption(const char* key)
{
    // Only receives the result and is not read, so it needs no initial value.
    char* value;
    return LookupCmdLineOption(key, value);
}

}
