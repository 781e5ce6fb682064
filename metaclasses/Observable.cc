// The metaclass Observable (see Observable.h). Its first virtual function
// defined here, out of line, is followed by the plug-in's registration
// entry point when ksc -mObservable translates this file.
#include "Observable.h"

#include <cstring>

#include "DataMembers.h"
#include "DeclaredMetaclass.h"
#include "ObservableSupport.h"
#include "SupportCode.h"

namespace {

// Whether the support code is in the translation unit.
bool supportWritten = false;

// Whether name is in the comma-separated list, alone or as Class::name.
bool Listed(const char* list, const std::string& className, const std::string& name)
{
    // The added comma ends the last item, so the loop needs no special case for it: "x,Point::y"
    // becomes "x,Point::y," and gives "x" and "Point::y". Spaces are not trimmed, so "x, y" does
    // not list y.
    std::string items = std::string(list) + ",";
    for (std::string::size_type start = 0, end; (end = items.find(',', start)) != std::string::npos; start = end + 1) {
        std::string item = items.substr(start, end - start);
        if (item == name || item == className + "::" + name)
            return true;
    }
    return false;
}

}  // namespace

// A class derived from an Observable class has the metaclass by
// inheritance: it uses its base's listeners, and only its writes are
// translated.
void Observable::TranslateClass(Environment* env)
{
    if (!KestrumLibrary::DeclaredMetaclass(env, this))
        return;
    KestrumLibrary::InsertSupportOnce(env, supportWritten, KestrumLibrary::observableSupport);
    std::string self = Name()->ToString();
    std::string notify = NotifyFunction();
    // The helpers are static templates that take the object and a pointer to member. S_ and C_ are
    // deduced separately, since the object may be of a class derived from the one that declares
    // the member. The value of kesx_assign has a type nested in Same, which takes no part in
    // deduction: V_ comes from the member pointer alone and the value converts to it. kesx_post
    // copies the old value before the change, because that copy is its result. Each helper
    // notifies after the write, so listeners see the new value.
    std::string code =
        "\npublic:\n"
        "    template <class F_> int AddListener(const F_& f_) { return kesx_listeners_.Add(f_); }\n"
        "    bool RemoveListener(int id_) { return kesx_listeners_.Remove(id_); }\n"
        "    void NotifyListeners(const char* member_) { kesx_listeners_.Notify(*this, member_); }\n"
        "    template <class S_, class V_, class C_> static V_& kesx_assign(S_& o_, V_ C_::* m_, const char* name_,\n"
        "        const typename kestrum_observable::Same<V_>::Type& e_) { o_.*m_ = e_; o_." + notify +
        "(name_); return o_.*m_; }\n"
        "    template <class Op_, class S_, class V_, class C_, class E_> static V_& kesx_update(S_& o_, V_ C_::* m_,\n"
        "        const char* name_, const E_& e_) { Op_::Apply(o_.*m_, e_); o_." + notify + "(name_); return o_.*m_; }\n"
        "    template <class Op_, class S_, class V_, class C_> static V_ kesx_post(S_& o_, V_ C_::* m_,\n"
        "        const char* name_) { V_ old_(o_.*m_); Op_::Apply(o_.*m_, 0); o_." + notify + "(name_); return old_; }\n"
        "    template <class R_> " + self + "& kesx_assign_object(const R_& r_) { *this = r_; " + Members() +
        "return *this; }\n"
        "private:\n"
        "    kestrum_observable::Listeners<" + self + "> kesx_listeners_;\n"
        "public:\n";
    // Passed through "%s" so that the text is inserted as it is and not read as a format.
    AppendMember(Ptree::Make("%s", code.c_str()));
}

Ptree* Observable::TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                        Ptree* assign_op, Ptree* expr)
{
    if (!Observed(member))
        return Class::TranslateMemberWrite(env, object, op, member, assign_op, expr);
    Ptree* value = TranslateExpression(env, expr);
    // Plain assignment has no entry in Operation's table and its helper takes no Op_ argument,
    // hence the 0.
    if (PtreeUtil::Eq(assign_op, "="))
        return Write(Subject(env, object, op), "assign", 0, member, value);
    return Write(Subject(env, object, op), "update", Operation(assign_op), member, value);
}

Ptree* Observable::TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op, Ptree* expr)
{
    if (!Observed(member))
        return Class::TranslateMemberWrite(env, member, assign_op, expr);
    // A bare member name inside a member function is handled as this->member, which Subject turns
    // into *(this).
    return TranslateMemberWrite(env, Ptree::Make("this"), Ptree::Make("->"), member, assign_op, expr);
}

Ptree* Observable::TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* object, Ptree* access_op,
                                          Ptree* member)
{
    const char* operation = Operation(unary_op);
    // Operators that do not change the member, such as - or !, have no entry in the table and take
    // the default translation.
    if (operation == 0 || !Observed(member))
        return Class::TranslateUnaryOnMember(env, unary_op, object, access_op, member);
    // kesx_update needs a right operand, so ++ and -- are given 0. It returns a reference to the
    // member, as the built-in prefix operators do.
    return Write(Subject(env, object, access_op), "update", operation, member, Ptree::Make("0"));
}

Ptree* Observable::TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* member)
{
    if (Operation(unary_op) == 0 || !Observed(member))
        return Class::TranslateUnaryOnMember(env, unary_op, member);
    return TranslateUnaryOnMember(env, unary_op, Ptree::Make("this"), Ptree::Make("->"), member);
}

Ptree* Observable::TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access_op, Ptree* member,
                                            Ptree* postfix_op)
{
    if (!Observed(member))
        return Class::TranslatePostfixOnMember(env, object, access_op, member, postfix_op);
    // With no rest, Write passes three arguments, matching the parameters of kesx_post.
    return Write(Subject(env, object, access_op), "post", Operation(postfix_op), member, 0);
}

Ptree* Observable::TranslatePostfixOnMember(Environment* env, Ptree* member, Ptree* postfix_op)
{
    if (!Observed(member))
        return Class::TranslatePostfixOnMember(env, member, postfix_op);
    return TranslatePostfixOnMember(env, Ptree::Make("this"), Ptree::Make("->"), member, postfix_op);
}

Ptree* Observable::TranslateAssign(Environment* env, Ptree* left, Ptree* op, Ptree* right)
{
    if (!PtreeUtil::Eq(op, "="))
        return Class::TranslateAssign(env, left, op, right);
    // Assigning a whole object, a = b, becomes (a).kesx_assign_object(b), which assigns first and
    // then notifies once for every observed member the class declares. Compound operators on an
    // object are left to the default translation.
    return Ptree::Make("(%p).kesx_assign_object(%p)", TranslateExpression(env, left), TranslateExpression(env, right));
}

bool Observable::Observed(Ptree* member)
{
    Member m;
    if (!LookupMember(member, m) || m.IsFunction() || m.IsStatic() || m.IsMutable())
        return false;
    TypeInfo t;
    m.Signature(t);
    // C++ has no pointer to a member of reference type, and Write passes &Class::member to the
    // helpers.
    if (t.IsReferenceType())
        return false;
    char* chosen = 0;
    // Without a list every remaining member is observed. The qualified form is compared with the
    // class that declares the member, so an inherited x is listed as Base::x even when written
    // through a derived object.
    return !LookupCmdLineOption("ObservableMembers", chosen) || chosen == 0 ||
           Listed(chosen, m.Supplier()->Name()->ToString(), member->ToString());
}

std::string Observable::NotifyFunction()
{
    char* function = 0;
    // The name is pasted into the generated code as a call with the member's name as argument, so
    // it must be a function callable on the object in that way. A missing or empty value selects
    // the default.
    if (LookupCmdLineOption("ObservableNotify", function) && function != 0 && *function != '\0')
        return function;
    return "NotifyListeners";
}

// The notification of every observed member, each a statement.
std::string Observable::Members()
{
    // DataMembers holds only what the class declares itself, so inherited members get no
    // notification from this text. For observed members x and y it is: NotifyListeners("x");
    // NotifyListeners("y");
    KestrumLibrary::DataMembers members(this);
    std::string text;
    for (int i = 0; i < members.Count(); ++i)
        if (Observed(members.Nth(i).Name()))
            text += NotifyFunction() + "(\"" + members.Name(i) + "\"); ";
    return text;
}

Ptree* Observable::Subject(Environment* env, Ptree* object, Ptree* op)
{
    Ptree* translated = TranslateExpression(env, object);
    if (PtreeUtil::Eq(op, "->"))
        return Ptree::Make("*(%p)", translated);
    // The parentheses keep an object expression that contains a comma a single argument of the
    // helper call.
    return Ptree::Make("(%p)", translated);
}

Ptree* Observable::Write(Ptree* subject, const char* function, const char* operation, Ptree* member, Ptree* rest)
{
    // For a Point, p->x += 2 becomes Point::kesx_update<kestrum_observable::AddAssign>(*(p),
    // &Point::x, "x", 2). The subject appears once, so its side effects happen once.
    std::string call = std::string(Name()->ToString()) + "::kesx_" + function;
    if (operation != 0)
        call += std::string("<kestrum_observable::") + operation + ">";
    Ptree* arguments = Ptree::Make("%p, &%p::%p, \"%p\"", subject, Name(), member, member);
    if (rest != 0)
        arguments = Ptree::Make("%p, %p", arguments, rest);
    return Ptree::Make("%s(%p)", call.c_str(), arguments);
}

const char* Observable::Operation(Ptree* op)
{
    // The second column goes into the generated code as the Op_ template argument, so each name
    // must match a type with a static Apply in namespace kestrum_observable.
    static const char* const operations[][2] = {
        {"++", "Increment"},       {"--", "Decrement"},     {"+=", "AddAssign"},        {"-=", "SubtractAssign"},
        {"*=", "MultiplyAssign"},  {"/=", "DivideAssign"},  {"%=", "ModuloAssign"},     {"&=", "AndAssign"},
        {"|=", "OrAssign"},        {"^=", "XorAssign"},     {"<<=", "ShiftLeftAssign"}, {">>=", "ShiftRightAssign"},
    };
    for (unsigned i = 0; i < sizeof operations / sizeof operations[0]; ++i)
        if (PtreeUtil::Eq(op, operations[i][0]))
            return operations[i][1];
    // Null tells TranslateUnaryOnMember that the operator is no write, and makes Write leave out
    // the template argument.
    return 0;
}
