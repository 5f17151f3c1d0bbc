// Records of control structures (if, case, for, repeat, try, while), made while report details are
// collected; the parse context's lists own them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PSrcLoc.h"
#include "support/StringList.h"

namespace vordin {

class TAbsElement;

class TBaseStructure {
public:
    explicit TBaseStructure(const TSourceLocation& location) : Start(location) {}
    virtual ~TBaseStructure() = default;
    TBaseStructure(const TBaseStructure&) = delete;
    TBaseStructure& operator=(const TBaseStructure&) = delete;

    TSourceLocation Start;
    TSourceLocation End = NullLocation;
    TSourceLocation Body = NullLocation;
    TSourceLocation ElseAt = NullLocation;
    TBaseStructure* Parent = nullptr;  // if and case records: the enclosing open if or case record
};

class TIfStructure : public TBaseStructure {
public:
    using TBaseStructure::TBaseStructure;
};

class TCaseLabel : public TBaseStructure {
public:
    using TBaseStructure::TBaseStructure;
    std::int32_t Empty = 0;  // 1 when the branch's statement is empty
};

class TCaseStructure : public TBaseStructure {
public:
    using TBaseStructure::TBaseStructure;
    std::vector<std::unique_ptr<TCaseLabel>> Labels;
    TCaseLabel* AddLabel(const TSourceLocation& location) {
        Labels.push_back(std::make_unique<TCaseLabel>(location));
        return Labels.back().get();
    }
};

class TForStructure : public TBaseStructure {
public:
    using TBaseStructure::TBaseStructure;
    TAbsElement* ControlVariable = nullptr;
};

class TRepeatStructure : public TBaseStructure {
public:
    using TBaseStructure::TBaseStructure;
};

class TWhileStructure : public TBaseStructure {
public:
    using TBaseStructure::TBaseStructure;
};

class TTryStructure : public TBaseStructure {
public:
    explicit TTryStructure(const TSourceLocation& location) : TBaseStructure(location) {
        ExceptionNames.Sorted = true;
    }
    TSourceLocation ExceptAt = NullLocation;
    TSourceLocation FinallyAt = NullLocation;
    TStringList ExceptionNames;  // sorted, duplicates accepted
};

}  // namespace vordin
