#include "platform/PathNames.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/TextFold.h"

namespace vordin {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

std::string CurrentFolder() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string("/") : p.string();
}

using TListing = std::shared_ptr<const std::vector<std::string>>;

std::mutex CacheLock;
std::unordered_map<std::string, TListing> FolderCache;

// The names in folder, sorted by bytes; empty when it cannot be listed.
TListing FolderListing(const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(CacheLock);
        const auto it = FolderCache.find(folder);
        if (it != FolderCache.end()) return it->second;
    }
    auto names = std::make_shared<std::vector<std::string>>();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names->push_back(it->path().filename().string());
    }
    std::sort(names->begin(), names->end());
    std::lock_guard<std::mutex> lock(CacheLock);
    return FolderCache.emplace(folder, std::move(names)).first->second;
}

TPathKind KindOf(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return TPathKind::pkNone;
    return fs::is_directory(st) ? TPathKind::pkFolder : TPathKind::pkFile;
}

}  // namespace

std::string NormalizePath(std::string_view path) {
    bool absolute = false;
    if (HasDriveLetter(path)) {
        path.remove_prefix(2);
        absolute = true;
    }
    if (!path.empty() && IsSeparator(path[0])) absolute = true;
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        std::size_t j = i;
        while (j < path.size() && !IsSeparator(path[j])) ++j;
        const std::string_view part = path.substr(i, j - i);
        i = j;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) result += '/';
        result += parts[k];
    }
    if (result.empty() && !path.empty()) result = ".";
    return result;
}

bool IsAbsolutePathName(std::string_view path) {
    return (!path.empty() && IsSeparator(path[0])) || HasDriveLetter(path);
}

std::string MakeAbsoluteTo(std::string_view path, std::string_view base) {
    if (IsAbsolutePathName(path)) return NormalizePath(path);
    std::string joined = base.empty() ? CurrentFolder() : std::string(base);
    if (!IsAbsolutePathName(joined)) joined = CurrentFolder() + "/" + joined;
    joined += '/';
    joined += path;
    return NormalizePath(joined);
}

std::string_view PathFolder(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string_view PathName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SamePathText(std::string_view a, std::string_view b) {
    return FastSameText(NormalizePath(a), NormalizePath(b));
}

bool PathIsInside(std::string_view path, std::string_view folder, bool orSame) {
    const std::string p = NormalizePath(path);
    const std::string f = NormalizePath(folder);
    if (f.empty()) return false;
    if (p.size() == f.size()) return orSame && FastSameText(p, f);
    if (p.size() < f.size() || !FastSameText(std::string_view(p).substr(0, f.size()), f)) return false;
    return f == "/" || p[f.size()] == '/';
}

std::string FindPathNoCase(std::string_view path, TPathKind* kind) {
    if (kind) *kind = TPathKind::pkNone;
    if (path.empty() || path.size() > MaxPathLength) return {};
    const std::string full = MakeAbsoluteTo(path, {});
    if (full.size() > MaxPathLength) return {};
    TPathKind found = KindOf(full);
    std::string result;
    if (found != TPathKind::pkNone) {
        result = full;
    } else {
        result = "/";
        std::size_t i = 1;
        while (i < full.size()) {
            std::size_t j = full.find('/', i);
            if (j == std::string::npos) j = full.size();
            const std::string_view name = std::string_view(full).substr(i, j - i);
            i = j + 1;
            if (name.size() > MaxNameLength) return {};
            const TListing names = FolderListing(result);
            const std::string* match = nullptr;
            if (std::binary_search(names->begin(), names->end(), name)) {
                match = &*std::lower_bound(names->begin(), names->end(), name);
            } else {
                for (const std::string& n : *names) {
                    if (FastSameText(n, name)) {
                        match = &n;
                        break;
                    }
                }
            }
            if (!match) return {};
            if (result.size() > 1) result += '/';
            result += *match;
        }
        found = KindOf(result);
        if (found == TPathKind::pkNone) return {};
    }
    if (kind) *kind = found;
    return result;
}

bool FileExistsNoCase(std::string_view path) {
    TPathKind kind;
    FindPathNoCase(path, &kind);
    return kind == TPathKind::pkFile;
}

bool FolderExistsNoCase(std::string_view path) {
    TPathKind kind;
    FindPathNoCase(path, &kind);
    return kind == TPathKind::pkFolder;
}

void ClearFolderCache() {
    std::lock_guard<std::mutex> lock(CacheLock);
    FolderCache.clear();
}

void ForgetFolderOf(std::string_view path) {
    const std::string folder(PathFolder(MakeAbsoluteTo(path, {})));
    std::lock_guard<std::mutex> lock(CacheLock);
    FolderCache.erase(folder);
}

}  // namespace vordin
