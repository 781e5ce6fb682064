// Token codes of the lexer. Single characters stand for themselves; the named
// codes below are also the kinds that keyword leaves report, so their values
// are part of the interface. Tree node kinds start at 400 and never collide.
#ifndef KESTRUM_PARSER_TOKEN_NAMES_H
#define KESTRUM_PARSER_TOKEN_NAMES_H

namespace Kestrum {

enum TokenCode {
    Identifier = 258,
    NumberConst = 262,
    CharConst = 263,
    StrConst = 264,
    OpCompoundAssign = 267,
    OpEquality = 268,
    OpRelational = 269,
    OpShift = 270,
    OpLogicalOr = 271,
    OpLogicalAnd = 272,
    OpIncDec = 273,
    OpScope = 274,
    OpEllipsis = 275,
    OpMemberPointer = 276,
    OpArrow = 277,
    UnknownToken = 278,
    AUTO = 281,
    CHAR = 282,
    CLASS = 283,
    CONST = 284,
    DELETE = 285,
    DOUBLE = 286,
    ENUM = 287,
    EXTERN = 288,
    FLOAT = 289,
    FRIEND = 290,
    INLINE = 291,
    INT = 292,
    LONG = 293,
    NEW = 294,
    OPERATOR = 295,
    PRIVATE = 296,
    PROTECTED = 297,
    PUBLIC = 298,
    REGISTER = 299,
    SHORT = 300,
    SIGNED = 301,
    STATIC = 302,
    STRUCT = 303,
    TYPEDEF = 304,
    UNION = 305,
    UNSIGNED = 306,
    VIRTUAL = 307,
    VOID = 308,
    VOLATILE = 309,
    TEMPLATE = 310,
    MUTABLE = 311,
    BREAK = 312,
    CASE = 313,
    CONTINUE = 314,
    DEFAULT = 315,
    DO = 316,
    ELSE = 317,
    FOR = 318,
    GOTO = 319,
    IF = 320,
    RETURN = 321,
    SIZEOF = 322,
    SWITCH = 323,
    THIS = 324,
    WHILE = 325,
    ATTRIBUTE = 326,
    METACLASS = 327,
    UserKeyword = 328,
    UserKeyword2 = 329,
    UserKeyword3 = 330,
    UserKeyword4 = 331,
    BOOLEAN = 332,
    EXTENSION = 333,
    TRY = 334,
    CATCH = 335,
    THROW = 336,
    UserKeyword5 = 337,
    NAMESPACE = 338,
    USING = 339,
    TYPEID = 340,
    TYPEOF = 341,
    WideStrConst = 342,
    WideCharConst = 343,
    WCHAR = 344,
    // Keywords of C++11 and later. alignas is read like an attribute and
    // alignof like sizeof, so they have no codes of their own.
    NULLPTR = 345,
    CONSTEXPR = 346,
    DECLTYPE = 347,
    NOEXCEPT = 348,
    STATIC_ASSERT = 349,
    THREAD_LOCAL = 350,
    CHAR16 = 351,
    CHAR32 = 352,
    // The keywords of C++20 (concept, requires, consteval, constinit and the
    // coroutine operators): only the coroutine rules accept them (by their
    // text), so other C++20 code stops with a parse error at the keyword.
    Cxx20Keyword = 353,
    // The kind of the leaf of char8_t, a built-in type of C++20. The lexer
    // returns it as an identifier, since C libraries declare it as a typedef
    // name in earlier dialects; the parser takes it as the type where it
    // starts a type specifier.
    CHAR8 = 354,
    SkippedToken = 500
};

}

#endif
