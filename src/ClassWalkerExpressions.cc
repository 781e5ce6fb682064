// ClassWalker: expressions. Each operation finds the class metaobject that
// answers for the expression and calls its hook; without one the Walker
// translation applies.
#include "ClassWalker.h"

#include "Class.h"
#include "Environment.h"
#include "TypeInfo.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

// object . member or object -> member
bool IsMemberAccess(Ptree* p)
{
    return p != 0 && (p->IsA(ntDotMemberExpr) || p->IsA(ntArrowMemberExpr));
}

// A name standing alone: a leaf or a qualified or template name.
bool IsName(Ptree* p)
{
    return p != 0 && (p->IsLeaf() || p->IsA(ntName));
}

// The expression as it was when the hook gave an equivalent one.
Ptree* Kept(Ptree* exp, Ptree* result)
{
    return Equiv(exp, result) ? exp : result;
}

}

// exp is object op member (or a user statement object op keyword ...): the
// type of object, dereferenced once when op is ->.
Class* ClassWalker::ObjectClass(Ptree* exp)
{
    TypeInfo t;
    if (Eq(Second(exp), '.'))
        Typeof(First(exp), t);
    else
        TypeofArrowObject(First(exp), t);
    return GetClassMetaobject(t);
}

Class* ClassWalker::MemberClass(Ptree* name, bool& found)
{
    found = false;
    if (!IsName(name))
        return 0;
    Environment* scope = env->IsMember(name);
    if (scope == 0)
        return 0;
    found = true;
    return scope->LookupThis();
}

Class* ClassWalker::ClassOf(Ptree* exp)
{
    TypeInfo t;
    Typeof(exp, t);
    return GetClassMetaobject(t);
}

Class* ClassWalker::PointedClassOf(Ptree* exp)
{
    TypeInfo t;
    Typeof(exp, t);
    t.Dereference();
    return GetClassMetaobject(t);
}

// left op right
Ptree* ClassWalker::TranslateAssign(Ptree* exp)
{
    Ptree* left = First(exp);
    Ptree* op = Second(exp);
    Ptree* right = Third(exp);
    if (IsMemberAccess(left)) {
        Class* metaobject = ObjectClass(left);
        if (metaobject == 0)
            return Walker::TranslateAssign(exp);
        return CheckMemberEquiv(exp, metaobject->TranslateMemberWrite(
                                         env, First(left), Second(left), Third(left), op, right));
    }
    bool member;
    Class* metaobject = MemberClass(left, member);
    if (member) {
        if (metaobject == 0)
            return Walker::TranslateAssign(exp);
        return Kept(exp, metaobject->TranslateMemberWrite(env, left, op, right));
    }
    metaobject = ClassOf(left);
    if (metaobject == 0)
        return Walker::TranslateAssign(exp);
    return Kept(exp, metaobject->TranslateAssign(env, left, op, right));
}

// left op right: the right operand's class is asked first.
Ptree* ClassWalker::TranslateInfix(Ptree* exp)
{
    Ptree* left = First(exp);
    Ptree* right = Third(exp);
    Class* metaobject = ClassOf(right);
    if (metaobject == 0)
        metaobject = ClassOf(left);
    if (metaobject == 0)
        return Walker::TranslateInfix(exp);
    return Kept(exp, metaobject->TranslateBinary(env, left, Second(exp), right));
}

// Prefix (op operand) and postfix (operand op) expressions: on a member
// reached through an object, on a member named alone, then on an object.
Ptree* ClassWalker::TranslateUnaryOrPostfix(Ptree* exp, bool postfix)
{
    Ptree* operand = postfix ? First(exp) : Second(exp);
    Ptree* op = postfix ? Second(exp) : First(exp);
    if (IsMemberAccess(operand)) {
        if (Class* metaobject = ObjectClass(operand)) {
            Ptree* object = First(operand);
            Ptree* access = Second(operand);
            Ptree* member = Third(operand);
            if (postfix)
                return CheckMemberEquiv(exp, metaobject->TranslatePostfixOnMember(
                                                 env, object, access, member, op));
            Ptree* result = metaobject->TranslateUnaryOnMember(env, op, object, access, member);
            if (Length(result) == 2 && First(result) == op && Equiv(operand, Second(result)))
                return exp;
            return result;
        }
    } else {
        bool member;
        if (Class* metaobject = MemberClass(operand, member)) {
            if (postfix)
                return Kept(exp, metaobject->TranslatePostfixOnMember(env, operand, op));
            return Kept(exp, metaobject->TranslateUnaryOnMember(env, op, operand));
        }
    }
    Class* metaobject = ClassOf(operand);
    if (metaobject == 0)
        return postfix ? Walker::TranslatePostfix(exp) : Walker::TranslateUnary(exp);
    if (postfix)
        return Kept(exp, metaobject->TranslatePostfix(env, operand, op));
    return Kept(exp, metaobject->TranslateUnary(env, op, operand));
}

Ptree* ClassWalker::TranslateUnary(Ptree* exp)
{
    return TranslateUnaryOrPostfix(exp, false);
}

Ptree* ClassWalker::TranslatePostfix(Ptree* exp)
{
    return TranslateUnaryOrPostfix(exp, true);
}

// object [ index ]: the hook receives [ index ] as a whole.
Ptree* ClassWalker::TranslateArray(Ptree* exp)
{
    Ptree* object = First(exp);
    Class* metaobject = ClassOf(object);
    if (metaobject == 0)
        return Walker::TranslateArray(exp);
    return Kept(exp, metaobject->TranslateSubscript(env, object, Rest(exp)));
}

// function ( arguments ): the hooks receive ( arguments ) as a whole.
Ptree* ClassWalker::TranslateFuncall(Ptree* exp)
{
    Ptree* fun = First(exp);
    Ptree* args = Rest(exp);
    if (IsMemberAccess(fun)) {
        Class* metaobject = ObjectClass(fun);
        if (metaobject == 0)
            return Walker::TranslateFuncall(exp);
        return CheckMemberEquiv(exp, metaobject->TranslateMemberCall(env, First(fun), Second(fun),
                                                                     Third(fun), args));
    }
    bool member;
    Class* metaobject = MemberClass(fun, member);
    if (member) {
        if (metaobject == 0)
            return Walker::TranslateFuncall(exp);
        return Kept(exp, metaobject->TranslateMemberCall(env, fun, args));
    }
    metaobject = ClassOf(fun);
    if (metaobject == 0)
        metaobject = Class::for_c_functions;
    if (metaobject == 0)
        return Walker::TranslateFuncall(exp);
    return Kept(exp, metaobject->TranslateFunctionCall(env, fun, args));
}

// object . member
Ptree* ClassWalker::TranslateDotMember(Ptree* exp)
{
    Ptree* object = First(exp);
    Class* metaobject = ClassOf(object);
    if (metaobject == 0)
        return Walker::TranslateDotMember(exp);
    return Kept(exp, metaobject->TranslateMemberRead(env, object, Second(exp), Third(exp)));
}

// object -> member
Ptree* ClassWalker::TranslateArrowMember(Ptree* exp)
{
    Ptree* object = First(exp);
    TypeInfo t;
    TypeofArrowObject(object, t);
    Class* metaobject = GetClassMetaobject(t);
    if (metaobject == 0)
        return Walker::TranslateArrowMember(exp);
    return Kept(exp, metaobject->TranslateMemberRead(env, object, Second(exp), Third(exp)));
}

Ptree* ClassWalker::TranslateThis(Ptree* exp)
{
    Class* metaobject = PointedClassOf(exp);
    if (metaobject == 0)
        return exp;
    return metaobject->TranslatePointer(env, exp);
}

// A member named alone is read through its class; a pointer to an object of
// a class is that class's.
Ptree* ClassWalker::TranslateVariable(Ptree* exp)
{
    bool member;
    if (Class* metaobject = MemberClass(exp, member))
        return metaobject->TranslateMemberRead(env, exp);
    // A class name used as an expression (the T of T(args), typed as a
    // pointer to T so that the call gives T) names no pointer: replacing it
    // would put an expression where the type must stand.
    TypeInfo t;
    bool is_type_name;
    if (env->Lookup(exp, is_type_name, t) && is_type_name)
        return exp;
    Typeof(exp, t);
    if (t.IsPointerType()) {
        t.Dereference();
        if (Class* metaobject = GetClassMetaobject(t))
            return metaobject->TranslatePointer(env, exp);
    }
    return exp;
}

// userkey or :: , new, ( placement ), type, ( init ); the allocated type is
// the declarator of type = [type-specifier declarator], or of its element 1
// when type is parenthesised.
Ptree* ClassWalker::TranslateNew2(Ptree* exp, Ptree* userkey, Ptree* scope, Ptree* op,
                                  Ptree* placement, Ptree* type, Ptree* init)
{
    Ptree* decl = NewDeclaratorOf(type);
    TypeInfo t;
    t.Set(decl != 0 ? decl->GetEncodedType() : 0, env);
    Class* metaobject = GetClassMetaobject(t);
    if (metaobject != 0)
        return Kept(exp, metaobject->TranslateNew(env, userkey != 0 ? userkey : scope, op,
                                                  placement, type, init));
    Ptree* exp2 = Walker::TranslateNew2(exp, userkey, scope, op, placement, type, init);
    if (userkey == 0)
        return exp2;
    ErrorMessage("no complete class specification for: ", type, exp);
    if (exp2 == exp)
        return Rest(exp);
    return new PtreeNewExpr(Second(exp2), ListTail(exp2, 2));
}

// delete operand (only this form: not [::] delete [ ] operand)
Ptree* ClassWalker::TranslateDelete(Ptree* exp)
{
    if (Length(exp) == 2) {
        Ptree* operand = Second(exp);
        if (Class* metaobject = PointedClassOf(operand))
            return Kept(exp, metaobject->TranslateDelete(env, First(exp), operand));
    }
    return Walker::TranslateDelete(exp);
}

}
