/*
 * Walks encoded names byte by byte. A simple name is a length byte and its characters, a template
 * component is T, a simple name and a block of arguments, and a qualified name is Q, a count and
 * its components. GetBaseName steps through the qualifiers, each moving the scope on, and leaves
 * the last component for the caller to look up. Template arguments are read in the scope where the
 * whole name is used, not in the one reached so far.
 */
#include "EncodingUtil.h"

#include <cstring>

#include "Bind.h"
#include "Environment.h"
#include "Class.h"
#include "TemplateInstance.h"
#include "TypeInfo.h"
#include "parser/Encoding.h"

namespace Kestrum {

namespace EncodingUtil {

namespace {

// Length bytes are offset by 0x80, so 0x83 announces three characters. The component count after Q
// is written the same way.
int BlockLength(unsigned char* p) { return *p - 0x80; }

}  // namespace

int ScopeOfTemplateComponent(unsigned char* name, Environment*& e, Environment* use);

unsigned char* GetTemplateArguments(unsigned char* name, int& len)
{
    len = 0;
    if (!Encoding::IsSimpleName(name))
        return 0;
    return Encoding::ArgumentBlock(name + 1 + BlockLength(name), len);
}

int GetBaseNameIfTemplate(unsigned char* name, Environment*& e)
{
    return ScopeOfTemplateComponent(name, e, e);
}

// As GetBaseNameIfTemplate, the arguments being read in use (where the whole
// name is used). A member template of an instance is made inside that
// instance, so that the instance's parameters stay bound in it.
int ScopeOfTemplateComponent(unsigned char* name, Environment*& e, Environment* use)
{
    int args_len;
    unsigned char* args = GetTemplateArguments(name, args_len);
    Environment* scope = 0;
    Bind* bind;
    if (args != 0 && e != 0
        && e->LookupType(reinterpret_cast<char*>(name + 1), BlockLength(name), bind)) {
        Class* c = bind->ClassMetaobject();
        // The scope of the class template itself is the fallback when no instance can be made.
        scope = c != 0 ? c->GetEnvironment() : 0;
        // A member template of an instance is made inside that instance.
        Environment* outer =
            TemplateInstance::MemberOf(e, reinterpret_cast<char*>(name + 1), BlockLength(name), bind);
        BindAliasTemplate* alias = dynamic_cast<BindAliasTemplate*>(bind);
        Environment* in = alias != 0 && outer == 0 ? alias->DefinedIn() : outer;
        Bind* instance = 0;
        if (alias != 0 && in != 0 && use != 0)
            instance = alias->InstantiateIn(reinterpret_cast<char*>(args), args_len, use, in);
        else if (alias == 0 && use != 0)
            instance = TemplateInstance::Named(bind, reinterpret_cast<char*>(args), args_len, use,
                                               outer);
        if (alias != 0) {
            TypeInfo t;
            if (instance != 0)
                instance->GetType(t, use);
            scope = t.MemberScope();
        } else if (instance != 0) {
            scope = instance->InstanceScope();
        }
    }
    // The scope may be null while the returned size is still right: the size depends on the bytes
    // alone, so a caller can step over a component it cannot resolve.
    e = scope;
    return args == 0 ? 0 : static_cast<int>(args + args_len - name);
}

char* GetBaseName(char* encode, int& len, Environment*& env)
{
    len = 0;
    if (encode == 0)
        return 0;
    unsigned char* p = reinterpret_cast<unsigned char*>(encode);
    if (*p == 'Q') {
        int components = BlockLength(p + 1);
        p += 2;
        Environment* e = env;
        for (int i = 0; i < components - 1; ++i) {
            if (*p == 'T') {
                // Here e is the scope reached so far and env the place of use: in A<T>::B<U>::x, U
                // is still read in env.
                int size = ScopeOfTemplateComponent(p + 1, e, env);
                if (size == 0)
                    return 0;
                p += 1 + size;
            } else if (*p == 0x80) {
                // An empty component stands for the leading :: and leads to the outermost scope.
                if (e != 0)
                    e = e->GetBottom();
                ++p;
            } else if (*p > 0x80) {
                e = ResolveTypedefName(e, reinterpret_cast<char*>(p + 1), BlockLength(p));
                p += 1 + BlockLength(p);
            } else {
                return 0;
            }
        }
        env = e;
    }
    if (*p == 'T') {
        // With a null scope nothing is looked up or instantiated; only the size of the component
        // is wanted.
        Environment* ignored = 0;
        int size = GetBaseNameIfTemplate(p + 1, ignored);
        if (size == 0)
            return 0;
        len = 1 + size;
        return reinterpret_cast<char*>(p);
    }
    if (*p > 0x80) {
        len = BlockLength(p);
        return reinterpret_cast<char*>(p + 1);
    }
    return 0;
}

Environment* ResolveTypedefName(Environment* env, char* name, int len)
{
    if (env == 0)
        return 0;
    Bind* bind;
    if (!env->LookupType(name, len, bind) || bind == 0)
        return env->LookupNamespace(name, len);
    if (bind->What() == Bind::isTypedefName) {
        TypeInfo t;
        bind->GetType(t, env);
        return t.MemberScope();
    }
    // An instance's scope goes before that of its class, since the template's parameters are bound
    // in it.
    if (bind->InstanceScope() != 0)
        return bind->InstanceScope();
    // An enumeration is no scope of classes or members: E::x names an
    // enumerator, never a name of the scope where it is used.
    if (bind->What() == Bind::isEnumName)
        return 0;
    Class* c = bind->ClassMetaobject();
    if (bind->What() == Bind::isClassName && c != 0)
        return c->GetEnvironment();
    return env;
}

void AppendArgumentBlock(const std::string& args, std::string& out)
{
    unsigned char header[3];
    int size = Encoding::ArgumentBlockLength(static_cast<int>(args.size()), header);
    out.append(reinterpret_cast<const char*>(header), size);
    out += args;
}

bool IsNameCode(const char* p)
{
    // The cast matters where char is signed: byte 0x83 would be negative and compare below 0x80.
    return *p == 'Q' || *p == 'T' || static_cast<unsigned char>(*p) >= 0x80;
}

bool IsPrefixCode(char c)
{
    // strchr also finds the terminating null, so '\0' has to be ruled out first.
    return c != '\0' && std::strchr("CVPROSU", c) != 0;
}

}

}
