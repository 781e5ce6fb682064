// Kind codes of the special interior nodes, as answered by What(). They
// start at 400 so that they never collide with the lexer's token codes.
#ifndef KESTRUM_PARSER_PTREEKINDS_H
#define KESTRUM_PARSER_PTREEKINDS_H

namespace Kestrum {

// Numbers the interior node classes so that code holding a plain Ptree pointer can tell them
// apart: a node's What() returns its number, and callers compare it before casting to the class.
// The enum is unscoped, so its values convert to the int that What() returns. Each value is
// written out, so adding a kind in the middle does not renumber those after it.
enum PtreeKind {
    ntDeclarator = 400,
    ntName = 401,
    ntFstyleCast = 402,
    ntClassSpec = 403,
    ntEnumSpec = 404,
    ntDeclaration = 405,
    ntTypedef = 406,
    ntTemplateDecl = 407,
    ntMetaclassDecl = 408,
    ntLinkageSpec = 409,
    ntAccessSpec = 410,
    ntUserAccessSpec = 411,
    ntUserdefKeyword = 412,
    ntExternTemplate = 413,
    ntAccessDecl = 414,
    ntNamespaceSpec = 415,
    ntUsing = 416,
    ntTemplateInstantiation = 417,
    ntNamespaceAlias = 418,
    ntAliasDecl = 419,

    // Statement kinds follow the declaration kinds directly, so a new declaration kind has no free
    // number before 420.
    ntIfStatement = 420,
    ntSwitchStatement = 421,
    ntWhileStatement = 422,
    ntDoStatement = 423,
    ntForStatement = 424,
    ntBreakStatement = 425,
    ntContinueStatement = 426,
    ntReturnStatement = 427,
    ntGotoStatement = 428,
    ntCaseStatement = 429,
    ntDefaultStatement = 430,
    ntLabelStatement = 431,
    ntExprStatement = 432,
    ntTryStatement = 433,
    ntRangeForStatement = 434,
    ntStaticAssert = 435,
    ntInitCondition = 436,
    // C++20 constructs that walkers leave as written (PtreeAsWritten).
    ntRequiresClause = 437,
    ntConceptDef = 438,
    ntUsingEnum = 439,

    // The expression kinds begin a fresh block; 440 to 449 are unassigned.
    ntCommaExpr = 450,
    ntAssignExpr = 451,
    ntCondExpr = 452,
    ntInfixExpr = 453,
    ntPmExpr = 454,
    ntCastExpr = 455,
    ntUnaryExpr = 456,
    ntSizeofExpr = 457,
    ntNewExpr = 458,
    ntDeleteExpr = 459,
    ntArrayExpr = 460,
    ntFuncallExpr = 461,
    ntPostfixExpr = 462,
    ntUserStatementExpr = 463,
    ntDotMemberExpr = 464,
    ntArrowMemberExpr = 465,
    ntParenExpr = 466,
    ntStaticUserStatementExpr = 467,
    ntThrowExpr = 468,
    ntTypeidExpr = 469,
    ntTypeofExpr = 470,
    ntLambdaExpr = 471,
    ntRequiresExpr = 472
};

}

#endif
