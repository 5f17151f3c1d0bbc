#include "support/GFolder.h"

#include "platform/PathNames.h"
#include "platform/UserFolders.h"
#include "support/BFile.h"

namespace vordin {

std::string AppDataFolder;
std::string DocumentsFolder;

namespace {

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string SlashText(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

}  // namespace

bool GetSpecialFolderPath(int folderId, std::string& path, bool /*useDefault*/) {
    path.clear();
    try {
        if (folderId == CSIDL_APPDATA) path = XdgConfigFolder();
        else if (folderId == CSIDL_PERSONAL) path = XdgDocumentsFolder();
    } catch (...) {
        path.clear();
    }
    return !path.empty();
}

bool GetSpecialFolder(int folderId, std::string& path, bool useDefault) {
    path.clear();
    return GetSpecialFolderPath(folderId, path, useDefault);
}

void InitUserFolders(std::string_view maker, std::string_view product, std::string_view sub) {
    if (!AppDataFolder.empty() || !DocumentsFolder.empty()) return;
    std::string folder;
    if (GetSpecialFolder(CSIDL_APPDATA, folder, false)) {
        AppDataFolder = WithSlash(folder) + SlashText(maker) + "/" + SlashText(product) + "/";
        ForceDirectory(AppDataFolder);
    }
    if (GetSpecialFolder(CSIDL_PERSONAL, folder, false)) {
        DocumentsFolder = WithSlash(folder) + SlashText(product) + "/";
        if (!sub.empty()) DocumentsFolder = WithSlash(DocumentsFolder + SlashText(sub));
        ForceDirectory(DocumentsFolder);
    }
}

void ResetUserFolders() {
    AppDataFolder.clear();
    DocumentsFolder.clear();
}

std::string GetDocumentsSubFolder(std::string_view /*maker*/, std::string_view product, std::string_view sub) {
    std::string folder;
    if (!GetSpecialFolder(CSIDL_PERSONAL, folder, false)) return {};
    return WithSlash(folder) + SlashText(product) + "/" + SlashText(sub);
}

std::string ForceDocumentsSubFolder(std::string_view maker, std::string_view product, std::string_view sub) {
    std::string folder = GetDocumentsSubFolder(maker, product, sub);
    if (!folder.empty() && !FolderExistsNoCase(folder)) ForceDirectory(folder);
    return folder;
}

}  // namespace vordin
