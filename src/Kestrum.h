// The whole metaobject protocol in one header: what the source of a
// metaclass includes. Like every header here it is classic C++, because ksc
// translates the metaclass source before the compiler builds it.
#ifndef KESTRUM_KESTRUM_H
#define KESTRUM_KESTRUM_H

// Class metaobjects, their members and the lists of both.
#include "Class.h"
#include "ClassArray.h"
#include "Member.h"
#include "MemberFunction.h"
#include "MemberList.h"
#include "TemplateClass.h"

// Scopes and types as the translator sees them.
#include "Environment.h"
#include "TypeInfo.h"
#include "parser/Encoding.h"

// Parse trees: nodes, list utilities, token codes (PUBLIC, PRIVATE, ...).
#include "parser/Ptree.h"
#include "parser/PtreeArray.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"

// Registration and loading of metaclasses.
#include "Metaclass.h"
#include "MetaclassRegistry.h"
#include "TheMetaclassRegistry.h"

// Messages a metaclass reports.
#include "GenericMsg.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/TheErrorLog.h"

#endif
