// Passes over a parsed run that copy references from class members to the members of the same name
// in descendant classes, so that members reached by class references or by dynamic dispatch count
// as used.
#pragma once

#include "PPasElem.h"
#include "support/BUtils.h"

namespace vordin {

// Copies the class-reference uses of each member of the table (tags 32, 48, 128, 144 in references,
// 64 and 80 in accesses) to the namesakes declared in descendant classes; a strict private namesake
// receives none, a private one only those in its own module.
void PropagateToDescendants(TPascalElements& table);

// Copies the references of each virtual or dynamic member of the table that lie in the bodies of its
// class's other methods (tables 5, 6, 11, 12 and 7 of the context) to the overriding namesakes in
// descendant classes; then empties the references of abstract members.
void PropagateToOverrides(TPascalElements& table, const TParseContext& context);

// The two passes of a run over the context's member tables, in their fixed order; nothing for
// target 0.
void PropagateDescendantReferences(const TParseContext& context, TTargetVersion target);
void PropagateOverrideReferences(const TParseContext& context, TTargetVersion target);

}  // namespace vordin
