// Metaclasses built into ksc-test, the translator the end-to-end tests of
// the metaobject protocol run. Each marks what it does in the translated
// program with calls of kt_log("..."), which the fixture programs define, so
// that running the compiled program shows which hooks were called, in
// which order.
#include <cstdio>
#include <cstring>
#include <string>

#include <kestrum/Kestrum.h>

namespace TestKit {

using namespace Kestrum;

namespace {

// (kt_log("what detail"), exp)
Ptree* Logged(const char* what, Ptree* detail, Ptree* exp)
{
    return Ptree::Make("(kt_log(\"%s %p\"), %p)", what, detail, exp);
}

Ptree* Logged(const char* what, Ptree* exp)
{
    return Ptree::Make("(kt_log(\"%s\"), %p)", what, exp);
}

// Every hook on expressions logs its name and the member or operator.
class Tracer : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Tracer"); }

    Ptree* TranslateMemberRead(Environment* env, Ptree* object, Ptree* op, Ptree* member)
    {
        return Logged("read", member, Class::TranslateMemberRead(env, object, op, member));
    }
    Ptree* TranslateMemberRead(Environment* env, Ptree* member)
    {
        return Logged("read-alone", member, Class::TranslateMemberRead(env, member));
    }
    Ptree* TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                Ptree* assign_op, Ptree* expr)
    {
        return Logged("write", member,
                      Class::TranslateMemberWrite(env, object, op, member, assign_op, expr));
    }
    Ptree* TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op, Ptree* expr)
    {
        return Logged("write-alone", member,
                      Class::TranslateMemberWrite(env, member, assign_op, expr));
    }
    Ptree* TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                               Ptree* arglist)
    {
        return Logged("call", member, Class::TranslateMemberCall(env, object, op, member, arglist));
    }
    Ptree* TranslateMemberCall(Environment* env, Ptree* member, Ptree* arglist)
    {
        return Logged("call-alone", member, Class::TranslateMemberCall(env, member, arglist));
    }
    Ptree* TranslateAssign(Environment* env, Ptree* left, Ptree* op, Ptree* right)
    {
        return Logged("assign", op, Class::TranslateAssign(env, left, op, right));
    }
    Ptree* TranslateBinary(Environment* env, Ptree* left, Ptree* op, Ptree* right)
    {
        return Logged("binary", op, Class::TranslateBinary(env, left, op, right));
    }
    Ptree* TranslateUnary(Environment* env, Ptree* op, Ptree* object)
    {
        return Logged("unary", op, Class::TranslateUnary(env, op, object));
    }
    Ptree* TranslatePostfix(Environment* env, Ptree* object, Ptree* op)
    {
        return Logged("postfix", op, Class::TranslatePostfix(env, object, op));
    }
    Ptree* TranslateSubscript(Environment* env, Ptree* object, Ptree* index)
    {
        return Logged("subscript", Class::TranslateSubscript(env, object, index));
    }
    Ptree* TranslateUnaryOnMember(Environment* env, Ptree* op, Ptree* object, Ptree* access,
                                  Ptree* member)
    {
        return Logged("unary-member", member,
                      Class::TranslateUnaryOnMember(env, op, object, access, member));
    }
    Ptree* TranslateUnaryOnMember(Environment* env, Ptree* op, Ptree* member)
    {
        return Logged("unary-member-alone", member, Class::TranslateUnaryOnMember(env, op, member));
    }
    Ptree* TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access, Ptree* member,
                                    Ptree* op)
    {
        return Logged("postfix-member", member,
                      Class::TranslatePostfixOnMember(env, object, access, member, op));
    }
    Ptree* TranslatePostfixOnMember(Environment* env, Ptree* member, Ptree* op)
    {
        return Logged("postfix-member-alone", member,
                      Class::TranslatePostfixOnMember(env, member, op));
    }
    Ptree* TranslateFunctionCall(Environment* env, Ptree* object, Ptree* arglist)
    {
        return Logged("functor", Class::TranslateFunctionCall(env, object, arglist));
    }
    Ptree* TranslateNew(Environment* env, Ptree* header, Ptree* op, Ptree* placement,
                        Ptree* tname, Ptree* arglist)
    {
        return Logged("new", Class::TranslateNew(env, header, op, placement, tname, arglist));
    }
    Ptree* TranslateDelete(Environment* env, Ptree* op, Ptree* object)
    {
        return Logged("delete", Class::TranslateDelete(env, op, object));
    }
    Ptree* TranslatePointer(Environment*, Ptree* var)
    {
        return Logged("pointer", var, var);
    }
    // = expr, or ( args ): the first argument is logged.
    Ptree* TranslateInitializer(Environment* env, Ptree* name, Ptree* init)
    {
        Ptree* init2 = Class::TranslateInitializer(env, name, init);
        if (PtreeUtil::Eq(PtreeUtil::First(init2), '='))
            return PtreeUtil::List(PtreeUtil::First(init2),
                                   Logged("init", name, PtreeUtil::Second(init2)));
        Ptree* args = PtreeUtil::Second(init2);
        if (args == 0)
            return init2;
        Ptree* args2 = PtreeUtil::Cons(Logged("init", name, args->Car()), args->Cdr());
        return PtreeUtil::List(PtreeUtil::First(init2), args2, PtreeUtil::Third(init2));
    }
};

// Changes the class: a base class, a removed member, a declared member
// function given a body, an appended copy of a member under a new name,
// appended code; out-of-line member functions log their entry.
class Changer : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Changer"); }

    void TranslateClass(Environment*)
    {
        AppendBaseClass("KtBase", PUBLIC);
        Member m;
        if (LookupMember("unused", m))
            RemoveMember(m);
        if (LookupMember("answer", m)) {
            m.SetFunctionBody(Ptree::Make("{ return 42; }"));
            ChangeMember(m);
        }
        if (LookupMember("twice", m)) {
            m.SetName(Ptree::Make("thrice"));
            m.SetFunctionBody(Ptree::Make("{ return 3 * n; }"));
            AppendMember(m, PUBLIC);
        }
        AppendMember(Ptree::Make("public: static const char* origin() { return \"%p\"; }\n",
                                 Name()));
    }

    void TranslateMemberFunction(Environment* env, Member& m)
    {
        Ptree* body = TranslateFunctionBody(env, m, m.FunctionBody());
        m.SetFunctionBody(Ptree::Make("{ kt_log(\"enter %p\"); %p }", m.Name(), body));
    }
};

// Renames the class and keeps the old name as a typedef after it.
class Renamer : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Renamer"); }

    void TranslateClass(Environment* env)
    {
        ChangeName(Ptree::Make("%p_impl", Name()));
        AppendAfterToplevel(env, Ptree::Make("typedef %p_impl %p;\n", Name(), Name()));
    }
};

// Removes the class.
class Eraser : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Eraser"); }
    void TranslateClass(Environment*) { RemoveClass(); }
};

// Calls of mark() get statements before and after them and a counter
// declared at the start of the function body; calls of top() put
// declarations around the top-level declaration. The class itself has a
// class KtMade inserted before it.
class Inserter : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Inserter"); }

    void TranslateClass(Environment* env)
    {
        Class* made = new Class(env, "KtMade");
        made->AppendMember(Ptree::Make("public: int made() { return 5; }\n"));
        InsertBeforeToplevel(env, made);
    }

    Ptree* TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                               Ptree* arglist)
    {
        Ptree* call = Class::TranslateMemberCall(env, object, op, member, arglist);
        if (PtreeUtil::Eq(member, "mark")) {
            InsertBeforeStatement(env, Ptree::Make("kt_log(\"before\");"));
            AppendAfterStatement(env, Ptree::Make("kt_log(\"after\");"));
            // Once per function body: the counter, then a second declaration
            // under the same key, which is written although refused.
            Ptree* key = Ptree::Make("kt_marks");
            if (LookupClientData(env, key) == 0) {
                InsertDeclaration(env, Ptree::Make("int kt_marks = 0;"), key, this);
                if (!InsertDeclaration(env, Ptree::Make("int kt_second = 1;"), key, this)
                    && LookupClientData(env, key) == this)
                    InsertDeclaration(env, Ptree::Make("kt_log(\"key kept\");"));
            }
            return Ptree::Make("(++kt_marks, kt_count(kt_marks + kt_second - 1), %p)", call);
        }
        if (PtreeUtil::Eq(member, "top")) {
            InsertBeforeToplevel(env, Ptree::Make("static int kt_top_before = 1;\n"));
            AppendAfterToplevel(env, Ptree::Make("static int kt_top_after = 2;\n"));
        }
        return call;
    }
};

// User keywords: statements of the three forms on objects and on the class,
// a modifier on new-expressions; words that are only removed from the
// output (modifiers, access specifiers, member modifiers); kt_class makes a
// class an instance of Looper.
class Looper : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Looper"); }

    static bool Initialize()
    {
        RegisterNewWhileStatement("kt_repeat");
        RegisterNewClosureStatement("kt_each");
        RegisterNewForStatement("kt_loop");
        RegisterNewModifier("kt_traced");
        RegisterNewAccessSpecifier("kt_exported");
        RegisterNewMemberModifier("kt_observed");
        RegisterMetaclass("kt_class", "Looper");
        RegisterMetaclass("kt_ghost", "KtGhost");
        return true;
    }

    Ptree* TranslateUserStatement(Environment* env, Ptree* object, Ptree* op, Ptree* keyword,
                                  Ptree* rest)
    {
        using namespace PtreeUtil;
        if (Eq(keyword, "kt_repeat"))
            return Ptree::Make("for (int kt_i = 0; kt_i < %p; ++kt_i) { %p%ptick(); %p }",
                               Second(rest), object, op, TranslateExpression(env, Nth(rest, 3)));
        if (Eq(keyword, "kt_each"))
            return Ptree::Make("for (int kt_k = 0; kt_k < %p%psize(); ++kt_k) { %p = %p%pat(kt_k); %p }",
                               object, op, Second(rest), object, op,
                               TranslateExpression(env, Nth(rest, 3)));
        return Ptree::Make("for (%p %p; %p) %p", Second(rest), Third(rest), Nth(rest, 4),
                           TranslateExpression(env, Nth(rest, 6)));
    }

    Ptree* TranslateStaticUserStatement(Environment* env, Ptree*, Ptree* rest)
    {
        using namespace PtreeUtil;
        return Ptree::Make("for (int kt_j = 0; kt_j < %p; ++kt_j) %p", Second(rest),
                           TranslateExpression(env, Nth(rest, 3)));
    }

    Ptree* TranslateNew(Environment* env, Ptree* header, Ptree* op, Ptree* placement,
                        Ptree* tname, Ptree* arglist)
    {
        if (header != 0 && !PtreeUtil::Eq(header, "::"))
            return Logged("new-traced",
                          Class::TranslateNew(env, 0, op, placement, tname, arglist));
        return Class::TranslateNew(env, header, op, placement, tname, arglist);
    }
};

// A metaclass for class templates; an explicit instantiation is written as
// the class text the metaobject returns.
class Boxer : public TemplateClass {
public:
    char* MetaclassName() { return const_cast<char*>("Boxer"); }

    Ptree* TranslateInstantiation(Environment*, Ptree* spec)
    {
        return Ptree::Make("%p /* instantiated */", spec);
    }
};

// Plain functions: calls are logged and definitions log their entry.
class Functions : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Functions"); }

    Ptree* TranslateFunctionCall(Environment* env, Ptree* function, Ptree* arglist)
    {
        return Logged("cfun", function, Class::TranslateFunctionCall(env, function, arglist));
    }

    void TranslateMemberFunction(Environment* env, Member& m)
    {
        if (PtreeUtil::Eq(m.Name(), "kt_log") || PtreeUtil::Eq(m.Name(), "kt_count"))
            return;
        Ptree* body = TranslateFunctionBody(env, m, m.FunctionBody());
        m.SetFunctionBody(Ptree::Make("{ kt_log(\"enter %p\"); %p }", m.Name(), body));
    }
};

// Reads the -M options default=<metaclass>, default-template=<metaclass>
// and functions=<metaclass> when its class is translated.
class Settings : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("Settings"); }

    void TranslateClass(Environment*)
    {
        char* value;
        if (LookupCmdLineOption("default", value))
            ChangeDefaultMetaclass(value);
        if (LookupCmdLineOption("default-template", value))
            ChangeDefaultTemplateMetaclass(value);
        if (LookupCmdLineOption("functions", value))
            SetMetaclassForFunctions(value);
    }
};

// Observes writes to the members of its objects: every write, however the
// object is reached, is followed by kt_log("changed <class>.<member>").
// Observer is for classes, TemplateObserver for class templates.
template <class Base>
class ObserverOf : public Base {
public:
    Ptree* TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                Ptree* assign_op, Ptree* expr)
    {
        return Noted(member, Base::TranslateMemberWrite(env, object, op, member, assign_op, expr));
    }
    Ptree* TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op, Ptree* expr)
    {
        return Noted(member, Base::TranslateMemberWrite(env, member, assign_op, expr));
    }

private:
    Ptree* Noted(Ptree* member, Ptree* write)
    {
        return Ptree::Make("(%p, kt_log(\"changed %p.%p\"))", write, this->Name(), member);
    }
};

class Observer : public ObserverOf<Class> {
public:
    char* MetaclassName() { return const_cast<char*>("Observer"); }
};

class TemplateObserver : public ObserverOf<TemplateClass> {
public:
    char* MetaclassName() { return const_cast<char*>("TemplateObserver"); }
};

// Checks, without changing anything, that every member hook is called on the
// metaobject of a class that has the member: a hook called with the
// metaobject of another class is reported on the standard error stream as
// "probe: <class> has no member <member>: <expression>". Hooks on members the
// class cannot know (the class has a base that is a template parameter or is
// not a class ksc knows) are counted as unchecked. The counts are written at
// the end of the run: "probe: <checked> checked, <unchecked> unchecked,
// <wrong> wrong".
struct ProbeCounts {
    long checked = 0, unchecked = 0, wrong = 0;
    ~ProbeCounts()
    {
        if (checked + unchecked + wrong > 0)
            std::fprintf(stderr, "probe: %ld checked, %ld unchecked, %ld wrong\n", checked, unchecked,
                         wrong);
    }
};

ProbeCounts probeCounts;

template <class Base>
class ProbeOf : public Base {
public:
    Ptree* TranslateMemberRead(Environment* env, Ptree* object, Ptree* op, Ptree* member)
    {
        Check(member, object, op);
        return Base::TranslateMemberRead(env, object, op, member);
    }
    Ptree* TranslateMemberRead(Environment* env, Ptree* member)
    {
        Check(member, 0, 0);
        return Base::TranslateMemberRead(env, member);
    }
    Ptree* TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                Ptree* assign_op, Ptree* expr)
    {
        Check(member, object, op);
        return Base::TranslateMemberWrite(env, object, op, member, assign_op, expr);
    }
    Ptree* TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op, Ptree* expr)
    {
        Check(member, 0, 0);
        return Base::TranslateMemberWrite(env, member, assign_op, expr);
    }
    Ptree* TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                               Ptree* arglist)
    {
        Check(member, object, op);
        return Base::TranslateMemberCall(env, object, op, member, arglist);
    }
    Ptree* TranslateMemberCall(Environment* env, Ptree* member, Ptree* arglist)
    {
        Check(member, 0, 0);
        return Base::TranslateMemberCall(env, member, arglist);
    }
    Ptree* TranslateUnaryOnMember(Environment* env, Ptree* op, Ptree* object, Ptree* access,
                                  Ptree* member)
    {
        Check(member, object, access);
        return Base::TranslateUnaryOnMember(env, op, object, access, member);
    }
    Ptree* TranslateUnaryOnMember(Environment* env, Ptree* op, Ptree* member)
    {
        Check(member, 0, 0);
        return Base::TranslateUnaryOnMember(env, op, member);
    }
    Ptree* TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access, Ptree* member,
                                    Ptree* op)
    {
        Check(member, object, access);
        return Base::TranslatePostfixOnMember(env, object, access, member, op);
    }
    Ptree* TranslatePostfixOnMember(Environment* env, Ptree* member, Ptree* op)
    {
        Check(member, 0, 0);
        return Base::TranslatePostfixOnMember(env, member, op);
    }

private:
    void Check(Ptree* member, Ptree* object, Ptree* op)
    {
        Ptree* name = SimpleName(member);
        if (name != 0 && HasMember(name)) {
            ++probeCounts.checked;
        } else if (name == 0 || !AllBasesKnown(this, 0)) {
            ++probeCounts.unchecked;
        } else {
            ++probeCounts.wrong;
            std::fprintf(stderr, "probe: %s has no member %s: %s%s%s\n", Text(this->Name()).c_str(),
                         Text(member).c_str(), Text(object).c_str(), Text(op).c_str(),
                         Text(member).c_str());
        }
    }

    // A data or function member, a member template, a nested type or an
    // enumerator of the class or of its bases.
    bool HasMember(Ptree* name)
    {
        if (this->LookupMember(name))
            return true;
        Environment* scope = this->GetEnvironment();
        Bind* bind;
        Environment* where;
        if (scope != 0 && scope->LookupMember(name->GetPosition(), name->GetLength(), bind, where))
            return true;
        return DeclaredIn(this, name, 0);
    }

    // Whether the body of c or of one of its bases declares name: the
    // lookups above miss enumerators of unnamed enumerations, members of
    // anonymous unions and members declared after the expression.
    static bool DeclaredIn(Class* c, Ptree* name, int depth)
    {
        if (c == 0 || depth > 64)
            return false;
        Ptree* body = PtreeUtil::Nth(c->Definition(), 3);
        if (body != 0 && !body->IsLeaf() && DeclaresIn(PtreeUtil::Second(body), name))
            return true;
        for (int i = 0; c->NthBaseClassName(i) != 0; ++i)
            if (DeclaredIn(c->NthBaseClass(i), name, depth + 1))
                return true;
        return false;
    }

    // members: the member declarations of a class body.
    static bool DeclaresIn(Ptree* members, Ptree* name)
    {
        for (Ptree* rest = members; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr())
            if (Declares(rest->Car(), name))
                return true;
        return false;
    }

    static bool Declares(Ptree* member, Ptree* name)
    {
        if (member == 0 || member->IsLeaf())
            return false;
        if (member->IsA(ntTemplateDecl))
            return Declares(PtreeUtil::Nth(member, 4), name);
        if (!member->IsA(ntDeclaration))
            return false;
        Ptree* tspec = PtreeUtil::Second(member);
        if (tspec != 0 && tspec->IsA(ntEnumSpec) && EnumeratorIn(PtreeUtil::Third(tspec), name))
            return true;
        if (tspec != 0 && tspec->IsA(ntClassSpec) && !IsNamed(PtreeUtil::Second(tspec))) {
            Ptree* body = PtreeUtil::Last(tspec)->Car();   // [union [0 0] body]
            if (body != 0 && !body->IsLeaf() && DeclaresIn(PtreeUtil::Second(body), name))
                return true;
        }
        for (int n = 0;; ++n) {
            int nth = n;
            Ptree* d = PtreeUtil::NthDeclarator(member, nth);
            if (d == 0)
                return false;
            if (d->IsA(ntDeclarator) && NamedAs(static_cast<PtreeDeclarator*>(d)->Name(), name))
                return true;
        }
    }

    // body: [{ [e1 , [e2 = v] ...] }]
    static bool EnumeratorIn(Ptree* body, Ptree* name)
    {
        Ptree* list = body != 0 && !body->IsLeaf() ? PtreeUtil::Second(body) : 0;
        for (; list != 0 && !list->IsLeaf(); list = list->Cdr()) {
            Ptree* e = list->Car();
            if (e != 0 && !e->IsLeaf())
                e = e->Car();
            if (PtreeUtil::Eq(e, name))
                return true;
        }
        return false;
    }

    static bool IsNamed(Ptree* tag) { return tag != 0 && tag->IsLeaf(); }

    static bool NamedAs(Ptree* declared, Ptree* name)
    {
        return PtreeUtil::Eq(SimpleName(declared), name);
    }

    // The name a member expression names: `m', `B::m' gives m; a template
    // name, a destructor or an operator gives null (checked no further).
    static Ptree* SimpleName(Ptree* member)
    {
        if (member == 0 || member->IsLeaf())
            return member;
        if (member->Cdr() == 0 || !PtreeUtil::Eq(member->Cdr()->Car(), "::"))
            return 0;
        while (member->Cdr() != 0)
            member = member->Cdr();
        Ptree* last = member->Car();
        return last != 0 && last->IsLeaf() ? last : 0;
    }

    // True when every base class, and theirs, has a metaobject.
    static bool AllBasesKnown(Class* c, int depth)
    {
        if (depth > 64)
            return false;
        for (int i = 0; c->NthBaseClassName(i) != 0; ++i) {
            Class* base = c->NthBaseClass(i);
            if (base == 0 || !AllBasesKnown(base, depth + 1))
                return false;
        }
        return true;
    }

    static std::string Text(Ptree* p) { return p == 0 ? std::string() : std::string(p->ToString()); }
};

class Probe : public ProbeOf<Class> {
public:
    char* MetaclassName() { return const_cast<char*>("Probe"); }
};

class TemplateProbe : public ProbeOf<TemplateClass> {
public:
    char* MetaclassName() { return const_cast<char*>("TemplateProbe"); }
};

// Its finalisation code is made from an invalid Ptree::Make format: a fatal
// error while the translated file is being written, after the program text.
class BadFinalizer : public Class {
public:
    char* MetaclassName() { return const_cast<char*>("BadFinalizer"); }

    Ptree* FinalizeInstance() { return Ptree::Make("int kt_finalized%q;\n"); }
};

template <class M>
Class* Create(Ptree* def, Ptree* margs)
{
    Class* c = new M;
    c->InitializeInstance(def, margs);
    return c;
}

bool NoInitialization()
{
    return true;
}

MetaclassRegistration tracer("Tracer", Create<Tracer>, NoInitialization, 0);
MetaclassRegistration changer("Changer", Create<Changer>, NoInitialization, 0);
MetaclassRegistration renamer("Renamer", Create<Renamer>, NoInitialization, 0);
MetaclassRegistration eraser("Eraser", Create<Eraser>, NoInitialization, 0);
MetaclassRegistration inserter("Inserter", Create<Inserter>, NoInitialization, 0);
MetaclassRegistration looper("Looper", Create<Looper>, Looper::Initialize, 0);
MetaclassRegistration boxer("Boxer", Create<Boxer>, NoInitialization, 0);
MetaclassRegistration functions("Functions", Create<Functions>, NoInitialization, 0);
MetaclassRegistration settings("Settings", Create<Settings>, NoInitialization, 0);
MetaclassRegistration observer("Observer", Create<Observer>, NoInitialization, 0);
MetaclassRegistration templateObserver("TemplateObserver", Create<TemplateObserver>,
                                       NoInitialization, 0);
MetaclassRegistration probe("Probe", Create<Probe>, NoInitialization, 0);
MetaclassRegistration templateProbe("TemplateProbe", Create<TemplateProbe>, NoInitialization, 0);
MetaclassRegistration badFinalizer("BadFinalizer", Create<BadFinalizer>, NoInitialization, 0);

}  // namespace

}  // namespace TestKit
