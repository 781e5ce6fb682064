// Types that flow through class template instances: members looked up in an
// instance with the template's parameters bound, the choice among partial
// and explicit specializations, member function results, and the limits
// past which a type stays unknown.
#include <gtest/gtest.h>

#include <string>

#include "Class.h"
#include "TypeInfo.h"
#include "Walker.h"
#include "parser/PtreeUtil.h"
#include "WalkerTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

const char* const kTemplates =
    "struct S { int s; };\n"
    "struct K { int k; };\n"
    "struct Ledger { int lines; };\n"
    "typedef char Char;\n"
    "template <class T, class U = T*> struct Box {\n"
    "    T v; U p;\n"
    "    T& get(); const K& get() const; long size(int, int); K& size(int);\n"
    "    T& operator[](int); T* operator->();\n"
    "    T& pick(int, int = 0); K& pick(); K& either(int); T& either(int, int = 1);\n"
    "    K& spread(int, ...); Ledger& named(); K& named(int);\n"
    "};\n"
    "template <class T> struct Box<T*> { T spec; };\n"
    "template <> struct Box<char> { K exact; };\n"
    "namespace ns { template <class T> struct Tag { }; }\n"
    "template <class T> struct Box<ns::Tag<T> > { T tagged; };\n"
    "template <class A, class B> struct Two { int general; };\n"
    "template <class A> struct Two<A, A> { S same; };\n"
    "template <class A> struct Two<A*, A*> { K pointers; };\n"
    "template <class T> struct Derived : Box<T> { K own; };\n"
    "template <class T> struct Alias { typedef T type; typedef Box<T> box; };\n"
    "template <class T> struct Rec : Rec<Rec<T> > { int r; };\n"
    "template <class T> struct Deep { typedef typename Deep<Deep<T> >::type type; };\n"
    "Box<S> b; const Box<S>& cb = b; Box<int> bi; Box<S*> bp; Box<Char> bc;\n"
    "Box<ns::Tag<K> > bt;\n"
    "Two<S, K> two; Two<S, S> same; Two<S*, S*> both; Derived<S> d;\n"
    "Alias<S>::type aliased; Alias<K>::box aliased_box;\n"
    "Rec<int> rec; Deep<int>::type deep;\n"
    "template <class T> struct One { T one; };\n"
    "template <class T, int N> struct Arr { T e[N]; T& operator[](int); };\n"
    "template <class T, int N> struct Arr<T*, N> { K pointers; };\n"
    "template <class T, int N = 2> struct Fixed { T v; };\n"
    "template <class T> struct Fixed<T, 0> { K zero; };\n"
    "template <class T, template <class> class C = One> struct Hold { C<T> c; };\n"
    "template <class A, class B> struct Tri { int general; };\n"
    "template <class A> struct Tri<A, int> { K second; };\n"
    "template <class B> struct Tri<int, B> { S first; };\n"
    "template <class A> struct Tri<A*, A*> { S pointers; };\n"
    "template <class A> struct Tri<A**, A**> { K twice; };\n"
    "Arr<S, 3> arr; Arr<S*, 4> arrp; Fixed<S> fixed; Fixed<S, 0> fixed0;\n"
    "Hold<S, Box> hold; Hold<K> held;\n"
    "template <class I, class C> struct Iter { I at; };\n"
    "template <class T> struct Vec { Vec(); Vec(int); typedef Iter<T*, Vec> iterator; };\n"
    "Vec<S>::iterator vec_it;\n"
    "template <class T> struct Alloc {\n"
    "    template <class U> struct rebind { typedef Alloc<U> other; };\n"
    "    T* ptr;\n"
    "};\n"
    "Alloc<S>::rebind<K>::other rebound;\n"
    "template <class...> using void_t = void;\n"
    "template <class T, class = void> struct PtrOf { typedef T* type; };\n"
    "template <class T> struct PtrOf<T, void_t<typename T::pointer> > {\n"
    "    typedef typename T::pointer type;\n"
    "};\n"
    "template <class T> struct Ptrs { typedef T* pointer; };\n"
    "template <class T> struct Hidden : Box<T> { using typename Box<T>::nothing; };\n"
    "PtrOf<One<S> >::type ptr_of_one; PtrOf<Ptrs<K> >::type ptr_of_ptrs;\n"
    "PtrOf<Hidden<S> >::type ptr_of_hidden; PtrOf<S>::type ptr_of_plain;\n"
    "template <class T, bool = true> struct Choice { };\n"
    "template <class T> struct Choice<T, false> { K no; };\n"
    "template <class T> struct Opt : Choice<T> {\n"
    "    T* operator->(); T& operator*() &; const T& operator*() const &; K&& operator*() &&;\n"
    "    T& value() &; K&& value() &&;\n"
    "};\n"
    "template <class T> struct Fixed2 : Choice<int, sizeof(int) == 4> { T own; };\n"
    "Opt<S> opt; const Opt<S> copt; Opt<S> make_opt(); Fixed2<S> fixed2;\n"
    "enum Mode { fast };\n"
    "template <class T, Mode M = fast> struct Moded;\n"
    "template <class T, Mode M> struct Moded { T mode; };\n"
    "Moded<S> moded;\n"
    "Tri<S, int> tri_second; Tri<int, int> tri_both; Tri<S**, S**> tri_twice;\n"
    "template <class T> struct Auto {\n"
    "    T items[4]; T one; Box<T> box; const Box<T> fixed_box;\n"
    "    auto& cmbox() const { return box; }\n"
    "    const auto* cpbox() const { return &box; }\n"
    "    auto& fixed() { return fixed_box; }\n"
    "    auto& first() { return items[0]; }\n"
    "    auto get() const { return one; }\n"
    "    auto at(int i) { return items[i]; }\n"
    "    auto own(K& k) { return k; }\n"
    "    auto* where() { return &one; }\n"
    "    const auto& cbox() { return box; }\n"
    "    auto& mbox() { return box; }\n"
    "    auto nested() { return box.get(); }\n"
    "    auto guarded() { auto f = [] { return 1; }; if (f()) { return one; } return one; }\n"
    "    auto lambda() { [] { return 1; }(); return one; }\n"
    "    auto shadow() { K one; return one; }\n"
    "    auto shadow_if() { if (K* one = 0) return one; }\n"
    "    auto shadow_for() { for (K one : {K()}) return one; }\n"
    "    auto local() { struct K { S s; }; return K(); }\n"
    "    auto bare() { return; }\n"
    "    auto declared();\n"
    "    template <class U> struct Inner { U u; auto& inner() { return u; } };\n"
    "};\n"
    "struct Plain { S s; auto& get() { return s; } auto same(); auto& outside(); };\n"
    "auto& Plain::outside() { return s; }\n"
    "auto& free_first(Plain& p) { return p.s; }\n"
    "namespace freens { auto make_k() { return K(); } }\n"
    "auto free_declared(Plain& p);\n"
    "auto over(int) { return S(); } auto over(char) { return K(); }\n"
    "namespace adl2 { struct Arg2 { }; int by_arg(Arg2&, int); }\n"
    "auto by_arg(adl2::Arg2& a) { return S(); } adl2::Arg2 arg2;\n"
    "struct Loop {\n"
    "    Loop* next; S s;\n"
    "    auto self() { return next->self(); }\n"
    "    auto& ping() { return next->pong(); } auto& pong() { return next->ping(); }\n"
    "    auto& deep() { return next->deeper().s; } auto deeper() { return *next; }\n"
    "};\n"
    "Auto<S> au; Auto<S>::Inner<K> inner; Plain plain; Loop loop; K kk;\n"
    "template <class T, T v> struct IC { static const T value = v; typedef IC<T, v> type; };\n"
    "typedef IC<bool, true> Yes; typedef IC<bool, false> No;\n"
    "template <class T> struct IsS : No { }; template <> struct IsS<S> : Yes { };\n"
    "template <bool B> using Boolean = IC<bool, B>;\n"
    "template <class T, bool = IsS<T>::value> struct Pick { int general; };\n"
    "template <class T> struct Pick<T, true> { K chosen; };\n"
    "template <class T> struct Via : Pick<T> { };\n"
    "template <class T> struct Forced : Pick<T, Boolean<!false>::value> { };\n"
    "template <class T, int N = (2 * 3 + 1) % 8> struct Num { int general; };\n"
    "template <class T> struct Num<T, 7> { K seven; };\n"
    "template <class T, bool = !IsS<T>::value && sizeof(T) == 1> struct Short { int general; };\n"
    "template <class T> struct Short<T, false> { K no; };\n"
    "template <class T> struct Depth { static const int value = 0; };\n"
    "template <class T> struct Depth<T*> { static const int value = Depth<T>::value + 1; };\n"
    "template <class T, int = Depth<T***>::value> struct ByCount { int general; };\n"
    "template <class T> struct ByCount<T, 3> { K three; };\n"
    "template <class T> struct Endless { static const int value = Endless<T*>::value; };\n"
    "template <class T> struct Twice {\n"
    "    static const int value = Twice<T*>::value + Twice<T**>::value;\n"
    "};\n"
    "template <class T, int = Twice<T>::value> struct ByTwice { int general; };\n"
    "template <class T> struct ByTwice<T, 0> { K zero; };\n"
    "template <class T, bool B = 2> struct Truth { int general; };\n"
    "template <class T> struct Truth<T, true> { K converted; };\n"
    "template <class T, int = Endless<T>::value> struct ByEndless { int general; };\n"
    "template <class T> struct ByEndless<T, 0> { K zero; };\n"
    "template <class T, bool = (sizeof(T) > 1)> struct BySize { int general; };\n"
    "template <class T> struct BySize<T, true> { K big; };\n"
    "template <int N, class T> struct Nth2 { int general; };\n"
    "template <class T> struct Nth2<0, T> { K zero; };\n"
    "template <class T> struct Nth2<1, T> { S one; };\n"
    "Nth2<0, S> nth_zero; Nth2<1, S> nth_one; Nth2<2, S> nth_two;\n"
    "Pick<S> pick_s; Pick<K> pick_k; Via<S> via; Forced<K> forced; Num<S> num;\n"
    "Short<K> short_k; ByCount<S> by_count; ByEndless<S> by_endless; BySize<S> by_size;\n"
    "IsS<S>::type is_s; Pick<S, IsS<K>::value> pick_named; ByTwice<S> by_twice; Truth<S> truth;\n"
    "template <int N, class... Ts> struct At { };\n"
    "template <class T0, class... Rest> struct At<0, T0, Rest...> { typedef T0 type; };\n"
    "template <class T0, class T1, class... Rest> struct At<1, T0, T1, Rest...> { typedef T1 type; };\n"
    "template <class T0, class T1, class... Rest> struct At<0, T0, T1, Rest...> { typedef T0 type; };\n"
    "template <class... Ts> struct Row { typedef typename At<1, Ts...>::type second; };\n"
    "template <class... Ts> struct Some { K none; };\n"
    "template <class T, class... Ts> struct Some<T, Ts...> { S some; };\n"
    "At<1, K, S>::type at1; At<0, S, K>::type at0; At<0, K>::type at_one; At<2, K, S>::type at2;\n"
    "Row<K, S, K>::second row2; Some<K, S, S> some_three; Some<K> some_one;\n"
    "template <class T> T& first_of(Box<T>& b);\n"
    "template <class T> S& by_ref(T& x); template <class T> K& by_ref(const T& x);\n"
    "template <class T> T& ident(T& x); template <class T> T make();\n"
    "template <class T> T same_of(T a, T b);\n"
    "template <class... Ts> struct Tup { };\n"
    "template <int N, class... Ts> typename At<N, Ts...>::type& at(Tup<Ts...>& t);\n"
    "template <int N, class... Ts> typename At<N, Ts...>::type& at(Tup<Ts...>&& t);\n"
    "template <class T> T plain(T x); S plain(int x);\n"
    "template <class T> T& first_of(Box<T>& b);\n"
    "Tup<K, S> tup; const Box<S> cbox = b;\n"
    "namespace adl { struct Arg { }; K& found(Arg& a); }\n"
    "template <class T> S& found(T& x); adl::Arg adl_arg;\n"
    "template <class T> struct Two16 { int general; };\n"
    "template <> struct Two16<char16_t> { K wide; };\n"
    "Two16<char> two16_char; Two16<char16_t> two16_wide;\n"
    "namespace policies_for_tables { struct first_policy_of_the_table { };\n"
    "  struct second_policy_of_the_table { }; struct third_policy_of_the_table { }; }\n"
    "template <class A, class B, class C, class D> struct Wide { D last; };\n"
    "template <class T> using WideOf = Wide<policies_for_tables::first_policy_of_the_table,\n"
    "  policies_for_tables::second_policy_of_the_table, policies_for_tables::third_policy_of_the_table, T>;\n"
    "template <class T> struct HoldsWide { typedef WideOf<T> table; table t; };\n"
    "HoldsWide<S> holds_wide;\n"
    "template <class...> struct All;\n"
    "template <> struct All<> { S none; };\n"
    "template <class A> struct All<A> { K one; };\n"
    "template <class A, class B> struct All<A, B> { Ledger two; };\n"
    "template <class A, class B, class C, class... R> struct All<A, B, C, R...> { int many; };\n"
    "All<> all0; All<S> all1; All<S, K> all2; All<S, K, S, K> all4;\n"
    "struct On { static const bool flag = true; }; struct Off { static const bool flag = false; };\n"
    "template <class T, bool = T::flag> struct Flagged;\n"
    "template <class T> struct Flagged<T, true> { K yes; };\n"
    "template <class T> struct Flagged<T, false> { S no; };\n"
    "Flagged<On> flagged_on; Flagged<Off> flagged_off; Flagged<On, false> flagged_given;\n"
    "template <bool B> struct Maybe { };\n"
    "template <> struct Maybe<false> { Maybe(int); };\n"
    "template <bool B> struct Shadowing { };\n"
    "template <> struct Shadowing<false> { K v; };\n"
    "template <bool B> struct Deriving { };\n"
    "template <> struct Deriving<false> : K { };\n"
    "template <class T> struct WithMaybe : Maybe<sizeof(T) == 4>, Box<T> { };\n"
    "template <class T> struct WithShadowing : Shadowing<sizeof(T) == 4>, Box<T> { };\n"
    "template <class T> struct WithDeriving : Deriving<sizeof(T) == 4>, Box<T> { };\n"
    "WithMaybe<S> with_maybe; WithShadowing<S> with_shadowing; WithDeriving<S> with_deriving;\n"
    "template <bool B, class Tag> struct Special { };\n"
    "template <class Tag> struct Special<false, Tag> { };\n"
    "template <class T> struct Tagged : Special<sizeof(T) == 4, Tagged<T> > { T own; };\n"
    "template <class T> constexpr bool is_small_v = sizeof(T) < 8;\n"
    "template <class T> struct Small : Maybe<is_small_v<T> >, Box<T> { };\n"
    "Tagged<S> tagged; Small<S> small;\n"
    "template <bool B> struct Sel { typedef S type; };\n"
    "template <> struct Sel<false> { typedef K type; };\n"
    "template <class V, bool flag> struct Node { typedef typename Sel<flag>::type type; };\n"
    "template <class T> struct UsesNode { typedef int flag; typedef Node<T, false> node; };\n"
    "UsesNode<S>::node::type picked_by_node;\n"
    "template <class T> struct Holder2 {\n"
    "    T item;\n"
    "    template <class... A> T& emplace(A&&... a);\n"
    "    template <class U> U& convert(U& u);\n"
    "    template <class U> T& at_least(U u, int i);\n"
    "};\n"
    "template <class T> template <class... A> T& Holder2<T>::emplace(A&&... a) { return item; }\n"
    "Holder2<S> holder2;\n"
    "template <class T, class... A> Box<T> make_box(A&&... a);\n"
    "template <class T, class... A> K make_twice(A&&... a);\n"
    "template <class T, class... A> S make_twice(A&&... a) = delete;\n"
    "template <class T, class... A> Tup<A...> make_tup(A&&... a);\n"
    "template <class I, class P> I find_first(I first, I last, P pred);\n"
    "template <class It, class Pr> It find_first(It, It, Pr);\n"
    "template <class E, class I> I biggest(E&& policy, I first, I last);\n"
    "template <class I, class C> I biggest(I first, I last, C compare);\n"
    "template <class I, class C> C& keep(I first, I last, C compare);\n"
    "template <class T> T pass(T x);\n";

// The class of the expression's type (its name as written), int or long;
// unknown for any other type, a template name without class among them.
std::string TypeOf(const std::string& expression)
{
    WalkedText<> unit(std::string(kTemplates) + "void probe() { " + expression + "; }\n");
    EXPECT_FALSE(unit.SyntaxErrors()) << expression;
    unit.WalkAll();
    Ptree* statement = FindKind(unit.Defs().back(), 432);
    TypeInfo t;
    if (statement == nullptr) {
        ADD_FAILURE() << "no expression statement for " << expression;
        return "";
    }
    unit.walker.Typeof(PtreeUtil::First(statement), t);
    if (t.IsReferenceType())
        t.Dereference();
    if (Class* c = t.ClassMetaobject())
        return FoldedSourceText(c->Name());
    if (t.IsBuiltInType() == IntType)
        return "int";
    if (t.IsBuiltInType() == LongType)
        return "long";
    return "unknown";
}

struct Case {
    const char* expression;
    const char* type;
};

void ExpectTypes(const Case* cases, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(cases[i].type, TypeOf(cases[i].expression)) << cases[i].expression;
}

}

// Objects of an instance are of the template's class; their members have
// the arguments (and the defaults after them) in place of the parameters.
TEST(TemplateInstance, MembersHaveTheArgumentsInPlaceOfTheParameters)
{
    const Case cases[] = {
        {"b", "Box"},
        {"b.v", "S"},
        {"b.v.s", "int"},
        {"*b.p", "S"},
        {"bi.v", "int"},
        {"d", "Derived"},
        {"d.own", "K"},
        {"d.v", "S"},
        {"aliased", "S"},
        {"aliased_box.v", "K"},
        {"b.missing", "unknown"},
        {"rebound", "Alloc"},
        {"*rebound.ptr", "K"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// The specialization whose pattern the arguments match is chosen (typedefs
// looked through, instances compared by template and arguments however
// qualified); of two that match, the more specialized is taken.
TEST(TemplateInstance, SpecializationsAreChosenByMatching)
{
    const Case cases[] = {
        {"bp.spec", "S"},
        {"bp.v", "unknown"},
        {"bc.exact", "K"},
        {"bc.v", "unknown"},
        {"bt.tagged", "K"},
        {"two.general", "int"},
        {"same.same", "S"},
        {"both.same", "unknown"},
        {"both.pointers", "K"},
        {"both.general", "unknown"},
        {"two16_char.general", "int"},
        {"two16_wide.wide", "K"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Instances made from the shapes of the library's hash tables: an alias
// whose argument list is too long for one length byte; a primary template
// only declared, ending in a pack (so that a pattern of another length
// never matches) or giving a default to its specializations.
TEST(TemplateInstance, LongArgumentListsAndDeclaredPrimariesMakeInstances)
{
    const Case cases[] = {
        {"holds_wide.t.last", "S"},
        {"all0.none", "S"},
        {"all1.one", "K"},
        {"all2.two", "Ledger"},
        {"all4.many", "int"},
        {"flagged_on.yes", "K"},
        {"flagged_off.no", "S"},
        {"flagged_given.no", "S"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// A base whose choice of specialization is not certain hides a member of
// the other bases only when one of its forms declares that name, or has a
// base of its own that might. Its arguments may name the instance being
// made (its own name with its parameters) and variable templates, whose
// values are not worked out.
TEST(TemplateInstance, UncertainBasesHideOnlyWhatTheirFormsMayDeclare)
{
    const Case cases[] = {
        {"with_maybe.v", "S"},
        {"with_shadowing.v", "unknown"},
        {"with_deriving.v", "unknown"},
        {"tagged.own", "S"},
        {"small.v", "S"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// A template that an instance only uses (not one of its members) is made
// outside it: the instance's names do not reach into it, so its value
// parameter flag is not taken for the user's typedef flag.
TEST(TemplateInstance, TemplatesUsedInsideAnInstanceAreMadeOutsideIt)
{
    const Case cases[] = {
        {"picked_by_node", "K"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Member function calls and operators give the return type of the overload
// that the arguments' number and the object's const-ness choose; a function
// is viable when the number lies between its parameters without default and
// all of its parameters (or it ends in an ellipsis).
TEST(TemplateInstance, CallsGiveTheChosenOverloadsReturnType)
{
    const Case cases[] = {
        {"b.get()", "S"},
        {"cb.get()", "K"},
        {"b.size(1, 2)", "long"},
        {"b.size(1)", "K"},
        {"b[0]", "S"},
        {"b->s", "int"},
        {"d.get()", "S"},
        {"bi.get().x", "unknown"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Parameters with defaults: an overload with fewer arguments than parameters
// is viable only when the rest have defaults; two viable overloads that
// return different types leave the type unknown.
TEST(TemplateInstance, DefaultArgumentsDecideWhichOverloadsAreViable)
{
    const Case cases[] = {
        {"b.pick(1)", "S"},
        {"b.pick(1, 2)", "S"},
        {"b.pick()", "K"},
        {"b.either(1)", "unknown"},
        {"b.either(1, 2)", "S"},
        {"b.spread(1)", "K"},
        {"b.spread(1, 2, 3)", "K"},
        {"b.named()", "Ledger"},
        {"b.named(1)", "K"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Value and template parameters are bound too: a value parameter of a
// specialization deduces any value; a value written in a pattern is compared
// with the argument's value where that is known and makes the choice unsure
// where it is not; a template argument names the template that the
// parameter then stands for.
TEST(TemplateInstance, ValueAndTemplateParametersMakeInstances)
{
    const Case cases[] = {
        {"arr[0]", "S"},
        {"arr[0].s", "int"},
        {"arrp.pointers", "K"},
        {"arrp[0]", "unknown"},
        {"fixed.v", "S"},
        {"fixed0.zero", "K"},
        {"fixed0.v", "unknown"},
        {"hold.c", "Box"},
        {"hold.c.v", "S"},
        {"held.c.one", "K"},
        {"*vec_it.at", "S"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Values decide between specializations: literals, defaults computed from
// constants of other instances (X<T>::value, through bases and typedefs
// and alias templates with value parameters), arithmetic, logical and
// conditional operators, and constants whose initializers name other
// instances (recursively, within a limit of depth and of work). A value for
// a bool parameter is converted to bool. Specializations that differ only
// in a value are told apart. What cannot be worked out (sizeof,
// a recursion without end, one that doubles at each step) leaves the choice
// unknown.
TEST(TemplateInstance, ValuesChooseSpecializations)
{
    const Case cases[] = {
        {"pick_s.chosen", "K"},
        {"pick_s.general", "unknown"},
        {"pick_k.general", "int"},
        {"pick_k.chosen", "unknown"},
        {"via.chosen", "K"},
        {"forced.chosen", "K"},
        {"num.seven", "K"},
        {"short_k.no", "unknown"},
        {"by_count.three", "K"},
        {"by_endless.zero", "unknown"},
        {"by_endless.general", "unknown"},
        {"by_size.big", "unknown"},
        {"is_s", "IC"},
        {"pick_named.general", "int"},
        {"by_twice.general", "unknown"},
        {"truth.converted", "K"},
        {"nth_zero.zero", "K"},
        {"nth_one.one", "S"},
        {"nth_two.general", "int"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Parameter packs: the arguments left bind to a pack; a pack expansion in
// an argument list gives the pack's arguments; a pattern ending in a pack
// deduces it from the arguments left (none too), and of two such patterns
// that match, the one with more parameters before its pack is the more
// specialized.
TEST(TemplateInstance, PacksBindExpandAndMatch)
{
    const Case cases[] = {
        {"at1", "S"},
        {"at0", "S"},
        {"at_one", "K"},
        {"at2", "unknown"},
        {"row2", "S"},
        {"some_three.some", "S"},
        {"some_one.some", "S"},
        {"some_one.none", "unknown"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Calls of function templates: template parameters deduced from the
// explicit template arguments and the argument types (through instances and
// packs), the overload chosen by how its reference parameters bind; a
// second declaration of the same template is the same candidate. Unknown
// when deduction conflicts, when a function that is no template shares the
// name (also one in the namespace of an argument's class, which an
// unqualified call finds by argument-dependent lookup), or when the
// binding depends on whether an argument is an lvalue and that is not
// known.
TEST(TemplateInstance, FunctionTemplateCallsGiveTheirReturnType)
{
    const Case cases[] = {
        {"first_of(b)", "S"},
        {"first_of(b).s", "int"},
        {"by_ref(kk)", "S"},
        {"by_ref(cbox)", "K"},
        {"ident(b)", "Box"},
        {"ident(b).v", "S"},
        {"make<K>()", "K"},
        {"at<1>(tup)", "S"},
        {"at<0>(tup)", "K"},
        {"at<0>(Tup<S, K>())", "unknown"},
        {"same_of(kk, b)", "unknown"},
        {"same_of(kk, kk)", "K"},
        {"plain(kk)", "unknown"},
        {"make()", "unknown"},
        {"found(adl_arg)", "unknown"},
        {"found(kk)", "S"},
        {"pass(&kk)", "unknown"},
        {"*pass(&kk)", "K"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Of two matching partial specializations the more specialized one is taken:
// the one whose pattern the other's matches, but not the reverse; when
// neither is, the type stays unknown.
TEST(TemplateInstance, TheMoreSpecializedPartialSpecializationIsChosen)
{
    const Case cases[] = {
        {"tri_second.second", "K"},
        {"tri_both.second", "unknown"},
        {"tri_both.first", "unknown"},
        {"tri_both.general", "unknown"},
        {"tri_twice.twice", "K"},
        {"tri_twice.pointers", "unknown"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// A specialization matched through an alias template that drops its
// arguments (void_t) matches only when those arguments are well-formed: a
// member that an instance lacks makes it not match, one that cannot be
// told (a plain class, a using-declaration not followed) leaves it unknown.
TEST(TemplateInstance, SpecializationsThroughVoidTNeedWellFormedArguments)
{
    const Case cases[] = {
        {"*ptr_of_one", "One"},
        {"*ptr_of_ptrs", "K"},
        {"*ptr_of_hidden", "unknown"},
        {"*ptr_of_plain", "unknown"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// A base that depends on the parameters and whose specialization cannot be
// chosen (a value written in a pattern) hides only the names of the bases:
// the instance's own members are found, those of the bases are not; a base
// that names no parameter must be known. An lvalue object does not call the
// overloads qualified &&.
TEST(TemplateInstance, OwnMembersAreFoundPastAnUnknownDependentBase)
{
    const Case cases[] = {
        {"opt->s", "int"},
        {"*opt", "S"},
        {"(*opt).s", "int"},
        {"*copt", "S"},
        {"opt.value()", "S"},
        {"opt.no", "unknown"},
        {"*make_opt()", "unknown"},
        {"fixed2.own", "unknown"},
        {"moded.mode", "S"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// A function declared auto (auto&, const auto&, auto*) returns the type of
// the expression of its one return statement (returns of lambdas in the body
// are theirs), typed in the function's scope with the instance's parameters
// and the function's own bound; a member may be defined in its class or
// outside it, and a function that is no member is deduced when its name
// finds that one function alone. With several returns, none, no body known,
// a body that declares a name the return may mean (which the scope around
// would take for another entity), a return that calls itself, overloads, or
// a function of the name that argument-dependent lookup could find, the
// type is unknown.
TEST(TemplateInstance, AutoReturnTypesAreDeducedFromTheOneReturn)
{
    const Case cases[] = {
        {"au.first()", "S"},
        {"au.first().s", "int"},
        {"au.get()", "S"},
        {"au.at(1)", "S"},
        {"au.own(kk)", "K"},
        {"*au.where()", "S"},
        {"au.where()->s", "int"},
        {"au.cbox().get()", "K"},
        {"au.mbox().get()", "S"},
        {"au.cmbox().get()", "unknown"},
        {"au.cpbox()->get()", "unknown"},
        {"au.fixed().get()", "K"},
        {"au.nested()", "S"},
        {"au.lambda()", "S"},
        {"au.guarded()", "unknown"},
        {"au.shadow()", "unknown"},
        {"au.shadow_if()", "unknown"},
        {"au.shadow_for()", "unknown"},
        {"au.local()", "unknown"},
        {"au.bare()", "unknown"},
        {"au.declared()", "unknown"},
        {"inner.inner()", "K"},
        {"plain.get()", "S"},
        {"plain.get().s", "int"},
        {"plain.same()", "unknown"},
        {"plain.outside()", "S"},
        {"free_first(plain)", "S"},
        {"freens::make_k()", "K"},
        {"free_declared(plain)", "unknown"},
        {"over(1)", "unknown"},
        {"by_arg(arg2)", "unknown"},
        {"loop.self()", "unknown"},
        {"loop.ping()", "unknown"},
        {"loop.deep()", "S"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// Function templates whose last parameter is a pack take any number of
// arguments, when the return type does not depend on the pack (which is
// not deduced); member function templates give their declared return type
// when it does not depend on their own parameters; deleted candidates are
// left out.
TEST(TemplateInstance, ParameterPacksOfFunctionsTakeTheArgumentsLeft)
{
    const Case cases[] = {
        {"holder2.emplace()", "S"},
        {"holder2.emplace(1, kk)", "S"},
        {"holder2.convert(kk)", "unknown"},
        {"holder2.at_least(kk, 1)", "S"},
        {"holder2.at_least(kk)", "unknown"},
        {"make_box<S>()", "Box"},
        {"make_box<S>(1, kk).v", "S"},
        {"make_box<S>(kk).v", "S"},
        {"make_box<S>(1).v", "S"},
        {"make_box<S>(1)", "Box"},
        {"make_twice<S>()", "K"},
        {"make_tup<S>(kk)", "unknown"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// An argument whose type is not known here (a lambda, a literal) may go to a
// parameter whose template parameter is named nowhere else; a lambda's type
// is a class of its own, so that a parameter deduced from it and from
// another argument makes the candidate not viable. Declarations of one
// template that name its parameters otherwise are one candidate.
TEST(TemplateInstance, ArgumentsOfUnknownTypeGoToParametersNothingElseNeeds)
{
    const Case cases[] = {
        {"*find_first(&kk, &kk, [](const K& k) { return true; })", "K"},
        {"*find_first(&kk, &kk, 1)", "K"},
        {"*find_first(&kk, &kk, nowhere)", "unknown"},
        {"*biggest(&kk, &kk, [](const K& a, const K& b) { return true; })", "K"},
        {"keep(&kk, &kk, [](const K& a, const K& b) { return true; })", "unknown"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}

// A template that names ever larger instances of itself, through its base or
// through its member typedef, ends at the limits with an unknown type.
TEST(TemplateInstance, RecursiveTemplatesEndUnknownAtTheLimit)
{
    const Case cases[] = {
        {"rec", "unknown"},
        {"rec.r", "unknown"},
        {"deep", "unknown"},
    };
    ExpectTypes(cases, sizeof cases / sizeof cases[0]);
}
