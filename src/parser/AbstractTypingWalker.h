// The typing side of the walker interface: a node's Typeof calls the
// operation for its construct, which stores the node's static type.
#ifndef KESTRUM_PARSER_ABSTRACTTYPINGWALKER_H
#define KESTRUM_PARSER_ABSTRACTTYPINGWALKER_H

namespace Kestrum {

// Lets an expression node have its type worked out without knowing which walker does it. The
// answer goes into the TypeInfo the caller supplies by reference, and since the operations return
// void, that object is the only result the interface hands back. The operations cover expressions
// and user statements, with no counterparts for declarations or control flow.
class Ptree;
class TypeInfo;

class AbstractTypingWalker {
public:
    // Pure, with no fallback that fills t in, so each implementation decides what t holds on
    // return, also for a node it can't type.
    virtual void TypeofPtree(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofComma(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofAssign(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofCond(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofInfix(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofPm(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofCast(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofUnary(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofThrow(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofSizeof(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofTypeid(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofTypeof(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofNew(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofDelete(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofThis(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofVariable(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofFstyleCast(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofArray(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofFuncall(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofPostfix(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofUserStatement(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofDotMember(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofArrowMember(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofParen(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofStaticUserStatement(Ptree* p, TypeInfo& t) = 0;
    virtual void TypeofLambda(Ptree* p, TypeInfo& t) = 0;
    // Allows a walker to be destroyed through a pointer to this interface.
    virtual ~AbstractTypingWalker() {}
};

}

#endif
