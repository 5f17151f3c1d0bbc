// Generates a large, valid Delphi project for benchmarks and tests: a program file, units in
// several folders, include files, form files and a manifest of the marks every uses entry should get.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vordin {

struct TGeneratorOptions {
    int Units = 300;           // units of the project, form units included
    int LinesPerUnit = 1000;   // aim of lines per unit (at least the fixed part of a unit)
    std::uint64_t Seed = 1;
    // Realistic code (exceptions, literals, nested and overloaded routines, classes with properties
    // and events, unit-qualified and miscased names); false writes the simple project.
    bool Realistic = true;
    bool Generics = true;  // generic types and records with methods (targets from Delphi 2009 on)
};

// One entry of a uses clause. Mark: 0 unnecessary, 1 needed in the interface (or the program),
// 2 needed only in the implementation; -1 for a unit without source in the project (VCL).
struct TGeneratedUsesEntry {
    std::string Name;  // as written in the clause
    int Mark = 0;
    int Module = -1;   // index into TGeneratedProject::Modules, -1 for an external unit
    std::string InPath;  // the file name of an "in" clause as written (Windows style), or empty
};

struct TGeneratedModule {
    std::string Name;                // unit name as declared
    std::string RelPath;             // file path relative to the output folder, '/' separated
    bool IsProgram = false;
    bool HasForm = false;
    std::vector<TGeneratedUsesEntry> InterfaceUses;       // the program's uses clause for the program
    std::vector<TGeneratedUsesEntry> ImplementationUses;
};

struct TGeneratedProject {
    std::string OutDir;
    std::string MainFile;                    // absolute path of the program file
    std::vector<std::string> SearchFolders;  // absolute paths of the unit folders
    std::vector<TGeneratedModule> Modules;   // the program first
    std::vector<std::string> Files;          // every written file, relative to OutDir
    long long Lines = 0;                     // lines of the program, units and include files
    long long Bytes = 0;                     // bytes of all written files
    // How often each construct occurs in the written sources, by name, in a fixed order.
    std::vector<std::pair<std::string, long long>> Constructs;
};

// Builds the project in memory and writes it below outDir (created when missing), with
// "manifest.txt". Throws std::runtime_error when a file cannot be written.
TGeneratedProject GenerateProject(const std::string& outDir, const TGeneratorOptions& options);

// Routine bodies in one group of the routine unit.
constexpr int kRoutinesPerGroup = 10;

// Writes below outDir a program that uses one unit of many small routines (routines / 10 groups of
// a class with five methods, an implementation-only routine with a nested one, an overloaded pair and
// a procedure; the classes declared forward first, class members and nested routines of the same name
// in every group), and the three small units it uses. The modules carry the marks of their uses
// entries, as for ManifestText.
TGeneratedProject GenerateRoutineUnit(const std::string& outDir, int routines);

// Writes below outDir a program whose unit uses instantiations distinct instantiations TP<Ri, Rj> of
// one generic class (each in a routine of its own: a variable, a constructor call, fields, methods, an
// array field and helper members reached through the bound type arguments), the units of the generic and
// of a record helper per record type, and a spare unit. The modules carry the marks of their uses entries.
TGeneratedProject GenerateInstantiations(const std::string& outDir, int instantiations);

// Writes below outDir a chain of classes classes over units units (each unit uses the one before), each
// class declaring overloads virtual overloads M(A: TAk) of distinct record types, each descendant
// overriding them all with bodies that call "inherited;" and "inherited M(A);", and a program that calls
// every overload on the last class. The modules carry the marks of their uses entries.
TGeneratedProject GenerateClassChain(const std::string& outDir, int classes, int units, int overloads);

// The manifest text: one line per uses entry, "module<TAB>section<TAB>entry<TAB>mark", CR LF lines.
std::string ManifestText(const TGeneratedProject& project, const TGeneratorOptions& options);

// Checks the written project on disk: every uses entry of a project unit is found case-insensitively
// (through its "in" path or in the search folders), every include and form file exists and the
// interface uses are acyclic. Returns the problems found, empty when there are none.
std::vector<std::string> CheckProject(const TGeneratedProject& project);

// Writes a copy of the project below outDir for Free Pascal: unit files named in lower case, the
// program without "in" paths, stub units for the VCL units the forms use. Returns the program file.
std::string WriteFreePascalCopy(const TGeneratedProject& project, const std::string& outDir);

}  // namespace vordin
