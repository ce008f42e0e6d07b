// Running the built bookferry against the plug-in stand-in, and the temporary
// folders every such test works in.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode;        // as bookferry returned it: -2 .. -5, 0; -1000 when it did not exit normally
    std::string output;  // standard output
    std::string errors;  // standard error
};

// No limit on the size of the files a child writes.
const long long NO_FILE_SIZE_LIMIT = -1;

// Runs a program with the given arguments and extra environment variables;
// variables mapped to "" are removed from the environment. A file-size limit makes every write
// beyond it fail in the child (RLIMIT_FSIZE, with SIGXFSZ ignored), as a full disk would.
ToolRun RunProgramCapture(const std::string& program, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {},
                          const std::string& workingDir = "", long long fileSizeLimit = NO_FILE_SIZE_LIMIT);

// The built bookferry in the program folder, beside quaylink.so and 7z.
std::string BookferryPath();
std::string ProgramFolder();

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A device root for the stand-in, with /Books and /Books/Purchases, a private temporary folder
// for bookferry's work files and a runtime folder of its own for its lock; Run starts bookferry
// on it.
class DeviceFixture {
public:
    DeviceFixture();
    const std::string& root() const { return device_.path(); }
    std::string devicePath(const std::string& path) const { return device_.path() + path; }
    const std::string& tempDir() const { return temp_.path(); }
    const std::string& workDir() const { return work_.path(); }
    const std::string& runtimeDir() const { return runtime_.path(); }
    ToolRun Run(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {},
                long long fileSizeLimit = NO_FILE_SIZE_LIMIT) const;

private:
    TempFolder device_;
    TempFolder temp_;
    TempFolder work_;
    TempFolder runtime_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void MakeFolders(const std::string& path);
// Names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderNames(const std::string& path);
// Every entry below a folder: relative path -> file bytes, "<folder>" or "<link> " + its target.
std::map<std::string, std::string> TreeSnapshot(const std::string& folder);
