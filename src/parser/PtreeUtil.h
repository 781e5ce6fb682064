// The list toolkit of the parse tree: access, comparison, construction,
// substitution, pattern matching, unique names and declarator helpers.
// Nothing here modifies its arguments unless it says it is destructive.
#ifndef KESTRUM_PARSER_PTREEUTIL_H
#define KESTRUM_PARSER_PTREEUTIL_H

namespace Kestrum {

class Ptree;
class PtreeDeclarator;

namespace PtreeUtil {

// Comparison. Eq compares leaf texts (or pointer identity); Equiv compares
// the elements of two lists by identity; Equal compares structure deeply.
bool Eq(Ptree* p, char c);
bool Eq(Ptree* p, const char* str);
bool Eq(Ptree* p, const char* str, int len);
bool Eq(Ptree* p, Ptree* q);
bool Equiv(Ptree* p, Ptree* q);
bool Equal(Ptree* p, Ptree* q);

// Access; every function accepts null and answers null past the end.
Ptree* Last(Ptree* p);
Ptree* First(Ptree* p);
Ptree* Rest(Ptree* p);
Ptree* Second(Ptree* p);
Ptree* Third(Ptree* p);
Ptree* Nth(Ptree* p, int n);
// 0 for null, -2 for a leaf, -1 for an improper list.
int Length(Ptree* p);
Ptree* ListTail(Ptree* p, int k);
Ptree* Ca_ar(Ptree* p);
char* LeftMost(Ptree* p);
char* RightMost(Ptree* p);
char* SkipSpaces(char* str);
const char* SkipSpaces(const char* str);

// Construction.
Ptree* Cons(Ptree* p, Ptree* q);
Ptree* List();
Ptree* List(Ptree* p1);
Ptree* List(Ptree* p1, Ptree* p2);
Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3);
Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4);
Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5);
Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6);
Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7);
Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7, Ptree* p8);
Ptree* CopyList(Ptree* p);
Ptree* Append(Ptree* p, Ptree* q);
// Destructive: the last cell of p is changed.
Ptree* Snoc(Ptree* p, Ptree* q);
Ptree* Nconc(Ptree* p, Ptree* q);
Ptree* Nconc(Ptree* p, Ptree* q, Ptree* r);

// Substitution by pointer identity; only the cells on changed paths are new.
Ptree* Subst(Ptree* newone, Ptree* old, Ptree* tree);
Ptree* Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree);
Ptree* Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, Ptree* old3,
             Ptree* tree);
// Replaces only the tree itself, its top-level elements and its tails.
Ptree* ShallowSubst(Ptree* newone, Ptree* old, Ptree* tree);
Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree);
Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3,
                    Ptree* old3, Ptree* tree);
Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3,
                    Ptree* old3, Ptree* newone4, Ptree* old4, Ptree* tree);
Ptree* SubstSublist(Ptree* newsub, Ptree* oldsub, Ptree* lst);
// Deep replacement of every subtree that is Eq to orig.
Ptree* ReplaceAll(Ptree* list, Ptree* orig, Ptree* subst);

// Declarators of a declaration. nth counts down once per declarator visited.
Ptree* NthDeclarator(Ptree* def, int& nth);
void SetDeclaratorComments(Ptree* def, Ptree* comments);
// The parameter list of the innermost function declarator of decl.
bool GetArgDeclList(PtreeDeclarator* decl, Ptree*& args);

// Matches list against a pattern such as "[%? = %?]"; the trailing
// arguments are Ptree** slots filled in pattern order by "%?" and "%r".
bool Match(Ptree* list, const char* pattern, ...);

// A new identifier leaf "_sym<n>_<m>", different on every call.
Ptree* GenSym();

}

}

#endif
