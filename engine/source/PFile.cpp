#include "PFile.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>
#include <unordered_map>

#include "platform/PathNames.h"
#include "platform/TextFold.h"
#include "support/BFile.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"
#include "support/GString.h"

namespace vordin {

std::string_view ExtractFileExt(std::string_view name) {
    const auto dot = name.rfind('.');
    const auto sep = name.find_last_of("\\/:");
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
    return name.substr(dot);
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
    name.remove_suffix(ExtractFileExt(name).size());
    return std::string(name) + std::string(ext);
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// True and found := the file as it exists on disk when path names a file (not a folder).
bool ExistingFile(std::string_view path, std::string& found) {
    if (path.empty()) return false;
    TPathKind kind = TPathKind::pkNone;
    std::string onDisk = FindPathListed(path, &kind);
    if (kind != TPathKind::pkFile) return false;
    found = std::move(onDisk);
    return true;
}

// Target 0 knows only names of 8 characters before the extension.
std::string ShortName(std::string_view name) {
    const std::string_view file = PathName(name);
    const std::string_view folder = name.substr(0, name.size() - file.size());
    const auto dot = file.find_last_of('.');
    const std::string_view stem = file.substr(0, dot);
    if (stem.size() <= 8) return std::string(name);
    return std::string(folder) + std::string(stem.substr(0, 8)) +
           std::string(dot == std::string_view::npos ? std::string_view() : file.substr(dot));
}

// The paths ResolvePath tries for a non-empty path, in order: a relative one against base; a
// root-relative one below base first, then from the root; any other as it is. An empty one is never found.
int TriedPaths(const std::string& path, std::string_view base, std::string (&tried)[2]) {
    if (IsRelativePath(path)) {
        tried[0] = CombinePath(base, path);
        return 1;
    }
    if (IsSeparator(path[0]) && !(path.size() > 1 && IsSeparator(path[1]))) {
        tried[0] = CombinePath(base, std::string_view(path).substr(1));
        tried[1] = path;
        return 2;
    }
    tried[0] = path;
    return 1;
}

// The folders, normalised, in which ResolvePath looks for a plain name written after a search folder,
// in its order: below the base first when the search folder is root-relative. Found once for each
// base and search folder; Count 0 when the answer would depend on the current folder.
struct TProbeFolders {
    int Count = 0;
    std::string Folders[2];
};

// Text keys found by a string_view, so that a lookup builds no key.
struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename T>
using TTextMap = std::unordered_map<std::string, T, TTextHash, std::equal_to<>>;

// By base, then by search folder. Entries are never removed, so a found entry stays valid; past a
// limit new pairs are worked out each time instead.
std::mutex ProbeLock;
TTextMap<TTextMap<TProbeFolders>> ProbeCache;
std::size_t ProbeCount = 0;
constexpr std::size_t MaxProbeCount = 100000;

TProbeFolders FindProbeFolders(std::string_view searchFolder, std::string_view base) {
    // A plain name ends the path as one more part, so a stand-in name gives the same folders.
    std::string tried[2];
    const int count = TriedPaths(std::string(searchFolder) + "/x", base, tried);
    TProbeFolders probes;
    for (int k = 0; k < count; ++k) {
        if (tried[k].empty() || IsRelativePath(tried[k])) return {};
        probes.Folders[k] = std::string(PathFolder(MakeAbsoluteTo(tried[k], {})));
    }
    probes.Count = count;
    return probes;
}

// The probe folders met so far, each listed once: by folded name, the folders holding it. A name
// no folder holds is answered at once, one that some hold is looked for only in those.
struct TNameIndex {
    std::uint64_t Generation = 0;
    TTextMap<int> FolderIds;                   // probe folder -> id; -1 when it cannot be listed
    TTextMap<std::vector<int>> FoldersOfName;  // folded name -> ids of the folders holding it
};
TNameIndex NameIndex;

// The search folders of one list for one base: the ids of each one's probe folders. Not Usable when
// a folder is asked in another way (not listable, or its path depends on the current folder).
struct TSearchPlan {
    bool Usable = false;
    std::size_t LongestFolder = 0;
    std::unordered_map<int, int> FirstFolderWith;  // probe folder id -> first search folder probing it
};
TTextMap<TSearchPlan> SearchPlans;  // by base and search folders
constexpr std::size_t MaxSearchPlans = 1000;

// The id of a normalised probe folder, listing it the first time; ProbeLock is held.
int ProbeFolderId(const std::string& folder) {
    const auto it = NameIndex.FolderIds.find(std::string_view(folder));
    if (it != NameIndex.FolderIds.end()) return it->second;
    std::vector<std::string> names;
    const int id = ListedNames(folder, names) ? static_cast<int>(NameIndex.FolderIds.size()) : -1;
    NameIndex.FolderIds.emplace(folder, id);
    if (id >= 0) {
        for (const std::string& name : names) {
            std::vector<int>& folders = NameIndex.FoldersOfName[FoldedText(name)];
            if (folders.empty() || folders.back() != id) folders.push_back(id);
        }
    }
    return id;
}

TSearchPlan BuildSearchPlan(const TStringList& searchFolders, std::string_view base) {
    TSearchPlan plan;
    for (int i = 0; i < searchFolders.Count(); ++i) {
        const std::string& searchFolder = searchFolders[i];
        plan.LongestFolder = std::max(plan.LongestFolder, searchFolder.size());
        const TProbeFolders probes = FindProbeFolders(searchFolder, base);
        if (probes.Count == 0) return plan;
        for (int k = 0; k < probes.Count; ++k) {
            const int id = ProbeFolderId(probes.Folders[k]);
            if (id < 0) return plan;
            plan.FirstFolderWith.emplace(id, i);
        }
    }
    plan.Usable = true;
    return plan;
}

// The search folders that may hold the plain name, ascending; false when the index cannot tell.
// The key of a plan: the base, then each search folder after a line feed.
bool IsPlanKey(std::string_view key, const TStringList& searchFolders, std::string_view base) {
    if (key.substr(0, base.size()) != base) return false;
    key.remove_prefix(base.size());
    for (int i = 0; i < searchFolders.Count(); ++i) {
        const std::string& folder = searchFolders[i];
        if (key.size() < folder.size() + 1 || key[0] != '\n' || key.substr(1, folder.size()) != folder) return false;
        key.remove_prefix(folder.size() + 1);
    }
    return key.empty();
}

// The plans used last, most recent first: the lists of one module and of its include files are
// recognised by comparing them, without building and hashing their key.
using TPlanEntry = std::pair<const std::string, TSearchPlan>;
std::array<const TPlanEntry*, 4> RecentPlans{};

const TSearchPlan* FindSearchPlan(const TStringList& searchFolders, std::string_view base) {
    for (std::size_t r = 0; r < RecentPlans.size() && RecentPlans[r] != nullptr; ++r) {
        const TPlanEntry* entry = RecentPlans[r];
        if (IsPlanKey(entry->first, searchFolders, base)) {
            std::rotate(RecentPlans.begin(), RecentPlans.begin() + static_cast<std::ptrdiff_t>(r),
                        RecentPlans.begin() + static_cast<std::ptrdiff_t>(r) + 1);
            return &entry->second;
        }
    }
    std::string key(base);
    for (int i = 0; i < searchFolders.Count(); ++i) {
        key += '\n';
        key += searchFolders[i];
    }
    auto it = SearchPlans.find(std::string_view(key));
    if (it == SearchPlans.end()) {
        if (SearchPlans.size() >= MaxSearchPlans) return nullptr;
        it = SearchPlans.emplace(std::move(key), BuildSearchPlan(searchFolders, base)).first;
    }
    // Entries of the map keep their place when it grows.
    std::rotate(RecentPlans.begin(), RecentPlans.end() - 1, RecentPlans.end());
    RecentPlans[0] = &*it;
    return &it->second;
}

void ForgetSearchPlans() {
    SearchPlans.clear();
    RecentPlans.fill(nullptr);
}

bool IndexedHolders(const TStringList& searchFolders, std::string_view base, std::string_view name,
                    std::vector<int>& holders) {
    std::lock_guard<std::mutex> lock(ProbeLock);
    if (const std::uint64_t generation = FolderCacheGeneration(); generation != NameIndex.Generation) {
        NameIndex = TNameIndex{generation, {}, {}};
        ForgetSearchPlans();
    }
    const TSearchPlan* found = FindSearchPlan(searchFolders, base);
    if (found == nullptr) return false;
    const TSearchPlan& plan = *found;
    // Near the length limits the intermediate paths decide, folder by folder.
    if (!plan.Usable || plan.LongestFolder + base.size() + name.size() + 8 > MaxPathLength) return false;
    holders.clear();
    const auto holding = NameIndex.FoldersOfName.find(std::string_view(FoldedText(name)));
    if (holding == NameIndex.FoldersOfName.end()) return true;
    for (const int id : holding->second) {
        const auto first = plan.FirstFolderWith.find(id);
        if (first != plan.FirstFolderWith.end()) holders.push_back(first->second);
    }
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    return true;
}

}  // namespace

void ForgetSearchFolders() {
    std::lock_guard<std::mutex> lock(ProbeLock);
    ProbeCache.clear();
    ProbeCount = 0;
    ForgetSearchPlans();
    NameIndex = TNameIndex{};
}

namespace {

// ResolvePath(searchFolder + "/" + name, base) for a plain name (no separator, not "." or ".."):
// 1 found (path set), 0 not found, -1 when only ResolvePath itself can tell.
int ResolveInSearchFolder(const std::string& searchFolder, std::string_view base, std::string_view name,
                          std::string& path) {
    // Near the length limits the intermediate paths decide; ResolvePath handles those.
    if (searchFolder.size() + base.size() + name.size() + 8 > MaxPathLength) return -1;
    TProbeFolders computed;
    const TProbeFolders* probes = nullptr;
    {
        std::lock_guard<std::mutex> lock(ProbeLock);
        auto byBase = ProbeCache.find(base);
        if (byBase == ProbeCache.end() && ProbeCount < MaxProbeCount)
            byBase = ProbeCache.emplace(std::string(base), TTextMap<TProbeFolders>()).first;
        if (byBase != ProbeCache.end()) {
            auto it = byBase->second.find(std::string_view(searchFolder));
            if (it == byBase->second.end() && ProbeCount < MaxProbeCount) {
                it = byBase->second.emplace(searchFolder, FindProbeFolders(searchFolder, base)).first;
                ++ProbeCount;
            }
            if (it != byBase->second.end()) probes = &it->second;
        }
    }
    if (probes == nullptr) {
        computed = FindProbeFolders(searchFolder, base);
        probes = &computed;
    }
    if (probes->Count == 0) return -1;
    for (int k = 0; k < probes->Count; ++k) {
        TPathKind kind = TPathKind::pkNone;
        std::string onDisk = FindNameListed(probes->Folders[k], name, &kind);
        if (kind == TPathKind::pkFile) {
            path = std::move(onDisk);
            return 1;
        }
    }
    return 0;
}

bool IsExcluded(const std::string& path, const TStringList* excludedFolders, const TStringList* excludedNames) {
    if (excludedFolders) {
        for (int i = 0; i < excludedFolders->Count(); ++i) {
            const std::string& folder = (*excludedFolders)[i];
            if (TrimView(folder).empty()) continue;
            if (IsInFolder(path, folder, excludedFolders->Object(i) == 1, false)) return true;
        }
    }
    return excludedNames && excludedNames->IndexOf(PathName(path)) >= 0;
}

}  // namespace

std::string IncludeFileName(std::string_view unitName, std::string_view text) {
    std::string name = Trim(text);
    if (name.empty()) throw EIncludeBroken();
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
        name = name.substr(1, name.size() - 2);
    } else {
        name = name.substr(0, name.find(' '));
    }
    if (!name.empty() && name.front() == '*') name.replace(0, 1, unitName);
    return name;
}

bool ResolvePath(std::string& path, std::string_view base) {
    if (path.empty()) return false;
    std::string tried[2], found;
    const int count = TriedPaths(path, base, tried);
    for (int k = 0; k < count; ++k) {
        if (ExistingFile(tried[k], found)) {
            path = std::move(found);
            return true;
        }
    }
    return false;
}

bool FindUnitFile(std::string_view name, std::string_view folder, TStringList& searchFolders, TTargetVersion target,
                  bool addPas, bool explicitPath, std::string& path, const TStringList* excludedFolders,
                  const TStringList* excludedNames) {
    path = target == 0 ? ShortName(name) : std::string(name);
    bool found = false;
    if (explicitPath) {
        // A relative explicit name is taken against folder, never against the current folder.
        std::string candidate = path;
        found = !IsRelativePath(path) && ExistingFile(path, candidate);
        if (!found && ExistingFile(CombinePath(folder, path), candidate)) {
            found = true;
            const std::string dir(PathFolder(candidate));
            bool known = false;
            for (int i = 0; i < searchFolders.Count() && !known; ++i) known = SamePathText(searchFolders[i], dir);
            if (!known) searchFolders.Add(dir);
        }
        if (found) path = std::move(candidate);
    } else {
        if (addPas) path += ".pas";
        if (HasPathDelimiter(path)) {
            found = ResolvePath(path, folder);
        } else {
            const bool plain = !path.empty() && path != "." && path != "..";
            const auto tryFolder = [&](int i) {
                std::string resolved;
                const int quick = plain ? ResolveInSearchFolder(searchFolders[i], folder, path, resolved) : -1;
                if (quick == 1) {
                    path = std::move(resolved);
                    found = true;
                } else if (quick == -1) {
                    std::string candidate = searchFolders[i] + "/" + path;
                    if (ResolvePath(candidate, folder)) {
                        path = std::move(candidate);
                        found = true;
                    }
                }
            };
            std::vector<int> holders;
            if (plain && IndexedHolders(searchFolders, folder, path, holders)) {
                for (std::size_t h = 0; h < holders.size() && !found; ++h) tryFolder(holders[h]);
            } else {
                for (int i = 0; i < searchFolders.Count() && !found; ++i) tryFolder(i);
            }
        }
    }
    return found && !IsExcluded(path, excludedFolders, excludedNames);
}

}  // namespace vordin
