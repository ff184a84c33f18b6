/*
 * Supplies the file driver's wide-path overloads and its default answers for optional operations.
 * A wide call narrows its path and dispatches virtually, so the platform driver's narrow override
 * does the work and its handle, size or flag is returned unchanged. Memory mapping and moving have
 * narrow defaults here, which report failure without touching the file system.
 */
#include "framework/platform/ios/IFileDriver.h"

#include "framework/foundation/Common.h"

namespace Vilo {

IFileDriver* gFileDriver = nullptr;

// The result is built from the narrowed path, so characters above 0xFF do not survive: 0x141 is
// cut to 0x41, the letter A.
std::wstring IFileDriver::FixPath(const std::wstring& path) {
    return StringToWString(FixPath(WStringToString(path)));
}

IFile* IFileDriver::CreateFile(const std::wstring& path) {
    return CreateFile(WStringToString(path));
}

IFile* IFileDriver::CreateFileWithBuffer(const std::wstring& path, uint8_t* bytes, uint32_t capacity) {
    return CreateFileWithBuffer(WStringToString(path), bytes, capacity);
}

IFile* IFileDriver::CreateFileDirect(const std::wstring& path) {
    return CreateFileDirect(WStringToString(path));
}

// Must agree with the narrow CreateFileMemoryMapped, whose default is null; a driver that adds
// mapping overrides both.
bool IFileDriver::SupportsMemoryMappedFiles() {
    return false;
}

IFile* IFileDriver::CreateFileMemoryMapped(const std::string&) {
    return nullptr;
}

IFile* IFileDriver::CreateFileMemoryMapped(const std::wstring& path) {
    return CreateFileMemoryMapped(WStringToString(path));
}

uint64_t IFileDriver::GetFileSize(const std::wstring& path) {
    return GetFileSize(WStringToString(path));
}

uint64_t IFileDriver::GetFileTime(const std::wstring& path) {
    return GetFileTime(WStringToString(path));
}

// isFolder defaults to null and is passed on as is, so narrow overrides must accept null.
bool IFileDriver::FileExists(const std::wstring& path, bool* isFolder) {
    return FileExists(WStringToString(path), isFolder);
}

bool IFileDriver::MakeFolders(const std::wstring& path) {
    return MakeFolders(WStringToString(path));
}

bool IFileDriver::DeleteTree(const std::wstring& path) {
    return DeleteTree(WStringToString(path));
}

bool IFileDriver::DeleteFile(const std::wstring& path) {
    return DeleteFile(WStringToString(path));
}

// Without a narrow override every move fails, wide ones included.
bool IFileDriver::MoveFile(const std::string&, const std::string&) {
    return false;
}

bool IFileDriver::MoveFile(const std::wstring& from, const std::wstring& to) {
    return MoveFile(WStringToString(from), WStringToString(to));
}

IFileSearch* IFileDriver::FileSearchStart(const std::wstring& pathWithPattern, FileSearchInfo* info) {
    return FileSearchStart(WStringToString(pathWithPattern), info);
}

} // namespace Vilo
