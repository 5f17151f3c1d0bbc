// The user's application-data and documents folders and the product's folders inside them.
#pragma once

#include <string>
#include <string_view>

namespace vordin {

// Shell folder numbers.
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_APPDATA = 26;

// Set by InitUserFolders, each ending in "/"; empty until then.
extern std::string AppDataFolder;
extern std::string DocumentsFolder;

// The application-data folder (CSIDL_APPDATA) or the documents folder (CSIDL_PERSONAL), without a
// trailing "/"; false (and an empty path) for other numbers or when the folder is unknown.
// Both the current and the default value come from the XDG settings.
bool GetSpecialFolderPath(int folderId, std::string& path, bool useDefault);
bool GetSpecialFolder(int folderId, std::string& path, bool useDefault);

// Once: AppDataFolder := application data/maker/product/, DocumentsFolder := documents/product/sub/
// (sub left out when empty); each created when missing.
void InitUserFolders(std::string_view maker, std::string_view product, std::string_view sub);
// Lets InitUserFolders run again.
void ResetUserFolders();

// documents/product/sub ("\" in sub written as "/"); empty without a documents folder. maker is unused.
std::string GetDocumentsSubFolder(std::string_view maker, std::string_view product, std::string_view sub);
// The same, created when missing.
std::string ForceDocumentsSubFolder(std::string_view maker, std::string_view product, std::string_view sub);

}  // namespace vordin
