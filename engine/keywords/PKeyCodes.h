// Keyword codes shared by reserved words and directive words; 0 is no keyword.
#pragma once

#include <string_view>

namespace vordin {

// Number of target compilers with reserved-word and directive tables (targets 0 .. 23).
inline constexpr int KeywordTargetCount = 24;

// A reserved-word recognizer: true and the word's code in code, or false with code untouched.
using TReservedWordProc = bool (*)(std::string_view word, int& code);

// Recognizers leave the code untouched on failure, so a caller that starts with kwNone still holds
// "no keyword" after a failed lookup.
inline constexpr int kwNone = 0;
inline constexpr int kwAbsolute = 1;
inline constexpr int kwAbstract = 2;
// The numbering has gaps: 3, 61, 90 and 105 have no constant. A test for 1 to kwLast therefore
// also lets through values that name no keyword.
inline constexpr int kwAnd = 4;
inline constexpr int kwArray = 5;
inline constexpr int kwAs = 6;
inline constexpr int kwAsm = 7;
inline constexpr int kwAssembler = 8;
inline constexpr int kwAutomated = 9;
inline constexpr int kwBegin = 10;
inline constexpr int kwCase = 11;
inline constexpr int kwCdecl = 12;
inline constexpr int kwClass = 13;
inline constexpr int kwConst = 14;
inline constexpr int kwConstructor = 15;
inline constexpr int kwContains = 16;
inline constexpr int kwDefault = 17;
inline constexpr int kwDelayed = 18;
inline constexpr int kwDeprecated = 19;
inline constexpr int kwDestructor = 20;
inline constexpr int kwDispid = 21;
inline constexpr int kwDispinterface = 22;
inline constexpr int kwDiv = 23;
inline constexpr int kwDo = 24;
inline constexpr int kwDownto = 25;
inline constexpr int kwDynamic = 26;
inline constexpr int kwElse = 27;
inline constexpr int kwEnd = 28;
inline constexpr int kwExcept = 29;
inline constexpr int kwExperimental = 30;
inline constexpr int kwExport = 31;
inline constexpr int kwExports = 32;
inline constexpr int kwExternal = 33;
// Far and near date from the segmented 16-bit memory model, where they chose the size of call
// addresses.
inline constexpr int kwFar = 34;
inline constexpr int kwFile = 35;
inline constexpr int kwFinal = 36;
inline constexpr int kwFinalization = 37;
inline constexpr int kwFinally = 38;
inline constexpr int kwFor = 39;
inline constexpr int kwForward = 40;
inline constexpr int kwFunction = 41;
inline constexpr int kwGoto = 42;
inline constexpr int kwIf = 43;
inline constexpr int kwImplementation = 44;
inline constexpr int kwImplements = 45;
inline constexpr int kwIn = 46;
// In Delphi, index is a directive like name, read and write: it has its meaning only in certain
// places and is a plain identifier elsewhere. A code alone thus does not show that a word is
// reserved.
inline constexpr int kwIndex = 47;
inline constexpr int kwInherited = 48;
inline constexpr int kwInitialization = 49;
inline constexpr int kwInline = 50;
inline constexpr int kwInterface = 51;
inline constexpr int kwInterrupt = 52;
inline constexpr int kwIs = 53;
inline constexpr int kwLabel = 54;
inline constexpr int kwLibrary = 55;
inline constexpr int kwLocal = 56;
inline constexpr int kwMessage = 57;
inline constexpr int kwMod = 58;
inline constexpr int kwName = 59;
inline constexpr int kwNear = 60;
inline constexpr int kwNil = 62;
inline constexpr int kwNodefault = 63;
inline constexpr int kwNot = 64;
inline constexpr int kwObject = 65;
inline constexpr int kwOf = 66;
inline constexpr int kwOn = 67;
inline constexpr int kwOperator = 68;
inline constexpr int kwOr = 69;
inline constexpr int kwOut = 70;
inline constexpr int kwOverload = 71;
inline constexpr int kwOverride = 72;
inline constexpr int kwPackage = 73;
inline constexpr int kwPacked = 74;
inline constexpr int kwPascal = 75;
inline constexpr int kwPlatform = 76;
inline constexpr int kwProcedure = 77;
inline constexpr int kwProgram = 78;
// The codes follow the alphabet only roughly: property stands before private here, and sealed
// comes after shr. Comparing two codes does not tell the order of their words.
inline constexpr int kwProperty = 79;
// The four visibility words from private to published have consecutive codes, 80 to 83;
// renumbering one of them would break that run.
inline constexpr int kwPrivate = 80;
inline constexpr int kwProtected = 81;
inline constexpr int kwPublic = 82;
inline constexpr int kwPublished = 83;
inline constexpr int kwRaise = 84;
inline constexpr int kwRead = 85;
inline constexpr int kwReadonly = 86;
inline constexpr int kwRecord = 87;
inline constexpr int kwRegister = 88;
inline constexpr int kwReintroduce = 89;
inline constexpr int kwRepeat = 91;
inline constexpr int kwRequires = 92;
inline constexpr int kwResident = 93;
inline constexpr int kwResourcestring = 94;
inline constexpr int kwSafecall = 95;
inline constexpr int kwSet = 96;
inline constexpr int kwShl = 97;
inline constexpr int kwShr = 98;
inline constexpr int kwSealed = 99;
inline constexpr int kwStatic = 100;
inline constexpr int kwStored = 101;
inline constexpr int kwStdcall = 102;
// Strict has a code of its own and none exists for the pairs, so "strict private" is two keywords,
// 103 and then 80.
inline constexpr int kwStrict = 103;
inline constexpr int kwString = 104;
inline constexpr int kwThen = 106;
inline constexpr int kwThreadvar = 107;
inline constexpr int kwTo = 108;
inline constexpr int kwTry = 109;
inline constexpr int kwType = 110;
inline constexpr int kwUnit = 111;
inline constexpr int kwUntil = 112;
inline constexpr int kwUses = 113;
inline constexpr int kwVar = 114;
inline constexpr int kwVarargs = 115;
inline constexpr int kwVirtual = 116;
inline constexpr int kwWhile = 117;
inline constexpr int kwWith = 118;
inline constexpr int kwWrite = 119;
inline constexpr int kwWriteonly = 120;
inline constexpr int kwXor = 121;

// Must name the highest code, so a constant added above 121 has to move it. Since 0 is a code too,
// an array indexed by keyword code needs kwLast + 1 entries, 122 at present.
inline constexpr int kwLast = kwXor;

}  // namespace vordin
