#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "book_delete.h"
#include "book_download.h"
#include "book_list.h"
#include "book_upload.h"
#include "command_line.h"
#include "device_identity.h"
#include "device_size.h"
#include "full_path.h"
#include "options.h"
#include "output.h"
#include "partial_books.h"
#include "path_parts.h"
#include "platform/cancel_signals.h"
#include "platform/device_lock.h"
#include "platform/local_files.h"
#include "platform/program_dir.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"
#include "text_encoding.h"
#include "tool_settings.h"

// Trace lines tell a developer how far a run got, by source line alone.
#define TRACE_LINE() DebugLog("[INFO] %s:%d...\n", "bookferry", __LINE__)

namespace {

enum ExitCode {
    EXIT_DONE = 0,
    EXIT_FAILED = 1,
    EXIT_USAGE = -2,
    EXIT_PLUGIN_MISSING = -3,
    EXIT_PLUGIN_UNUSABLE = -4,
    EXIT_PLUGIN_INIT_FAILED = -5,
};

void MakePcfileFull()
{
    std::string path = gSettings.pcfile;
    MakeFullPath(path);
    // A full path too long for the option text leaves it as given, as a failed conversion would.
    if (path.size() < sizeof gSettings.pcfile)
        memcpy(gSettings.pcfile, path.c_str(), path.size() + 1);
}

// Prints the status line of a known status; false when the run ends there.
bool ReportDeviceStatus(int status)
{
    switch (status) {
    case 0:
        printf("[OK] iOS Status: IPOD_ERR_OK\n");
        return true;
    case 1:
        printf("[OK] iOS Status: IPOD_ERR_DLL_NOT_FOUND\n");
        return false;
    case 2:
        printf("[OK] iOS Status: IPOD_IPOD_NOT_FOUND\n");
        return false;
    case 3:
        printf("[OK] iOS Status: IPOD_COULD_NOT_CONNECT\n");
        return false;
    default:
        return true;
    }
}

// Whether the command line asks for work on the device's books, which a run without a usable
// device cannot do.
bool AsksForBookWork()
{
    return gSettings.list || (gSettings.putfile && gSettings.pcfile[0]) ||
           (gSettings.getfile && gSettings.iosfile[0] && gSettings.pcfile[0]) ||
           (gSettings.delfile && gSettings.iosfile[0]);
}

// True when a query option was answered, which ends the run.
bool AnswerQuery()
{
    if (gSettings.ping)
        return true;
    if (gSettings.showinfo) {
        gPlugin.FsSetValue("ShowInfo", gSettings.logfile);
        // The file was deleted at start: the home window would show an empty panel.
        if (gSettings.logfile[0] && !PathExists(gSettings.logfile))
            PrintError("Failed to write '%s' file.\n", gSettings.logfile);
        else if (gSettings.showbooksize)
            ShowBookFolderSize("/Books");
        return true;
    }
    if (gSettings.showbooksize) {
        ShowBookFolderSize("/Books");
        return true;
    }
    return false;
}

// Runs on one computer take turns at a device's catalogues: two runs that read the same catalogue
// and upload it again one after the other would lose the first one's entry. The turn is also the
// moment to set right what runs stopped on the way left: none is at work now. A run that cannot
// tell its device cannot tell which lock guards it, and does nothing.
template <typename Edit> void WithCatalogsLocked(Edit edit)
{
    const std::string serialNumber = DeviceSerialNumber();
    if (serialNumber.empty()) {
        PrintError("The device's serial number cannot be read.\n");
        return;
    }
    DeviceLock lock(serialNumber, DeviceLock::Wait::UntilFree);
    if (!lock.held()) {
        if (!CancelRequested())
            PrintError("Failed to lock '%s' file.\n", lock.path().c_str());
        return;
    }
    SetRightStoppedRuns();
    edit();
}

void PutFile()
{
    const std::string extension = FileExtension(gSettings.pcfile);
    if (EqualsNoCase(extension, ".pdf"))
        WithCatalogsLocked([] { PutPdfToIOS("/Books", "/Books/Books.plist", gSettings.pcfile); });
    else if (EqualsNoCase(extension, ".epub"))
        WithCatalogsLocked([] { PutEpubToIOS("/Books", "/Books/Books.plist", gSettings.pcfile); });
    else
        PrintError("Failed to upload '%s' file: only PDF and ePub books can be copied.\n", gSettings.pcfile);
}

// An exception skips the operations that had not run yet; the run still ends cleanly. So does a
// cancel: the operation under way takes back what it half did, and no other begins.
void RunOperations()
{
    CatchCancelSignals();
    try {
        if (gSettings.list) {
            // One catalogue at a time: each is freed before the next is read.
            const auto list = [](const char* folder, const char* catalogPath) {
                PlistDict catalog;
                ListCatalog(folder, catalogPath, catalog, gSettings.listepubsize);
            };
            TRACE_LINE();
            list("/Books", "/Books/Books.plist");
            TRACE_LINE();
            list("/Books/Purchases", "/Books/Purchases/Purchases.plist");
        }
        TRACE_LINE();
        if (gSettings.putfile && gSettings.pcfile[0] && !CancelRequested())
            PutFile();
        if (gSettings.getfile && gSettings.iosfile[0] && gSettings.pcfile[0] && !CancelRequested())
            GetFileFromIOS(gSettings.iosfile, gSettings.pcfile);
        if (gSettings.delfile && gSettings.iosfile[0] && !CancelRequested())
            WithCatalogsLocked([] { DeleteIOSFile(gSettings.iosfile); });
    } catch (const std::runtime_error& error) {
        PrintError("%s.\n", error.what());
    } catch (...) {
        PrintError("Something is wrong.\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    UseEnvironmentLocaleWhenNeeded();
    gSettings = ToolSettings{};
    if (!ParseCommandLine(argc, argv))
        return EXIT_USAGE;
    DebugLog("[INFO] Enter the application...\n");

    MakePcfileFull();
    if (gSettings.pcfile[0])
        DebugLog("[INFO] Local file: %s\n", gSettings.pcfile);
    // A value cut to fit its text names another file than the one meant, and loses its extension.
    const char* cutOption = CutOptionValue();
    // Gone before anything can fail, so that a failed run leaves no old list or information file.
    if (gSettings.logfile[0] && !(cutOption && strcmp(cutOption, "-logfile") == 0))
        RemoveFile(gSettings.logfile);
    if (cutOption) {
        PrintError("The value of %s is longer than %d bytes.\n", cutOption, OPTION_TEXT_SIZE - 1);
        return EXIT_FAILED;
    }
    TRACE_LINE();

    // Only the plug-in beside the program is ever loaded, never one found by a library search.
    const std::string programDir = ProgramDir();
    const std::string pluginPath = programDir + "quaylink.so";
    if (programDir.empty() || !PathExists(pluginPath)) {
        PrintError("Can find '%s' file.\n", pluginPath.c_str());
        return EXIT_PLUGIN_MISSING;
    }
    TRACE_LINE();
    void* plugin = LoadPlugin(pluginPath.c_str());
    if (!plugin) {
        DebugLog("Can NOT load '%s' file correctly.\n", pluginPath.c_str());
        return EXIT_PLUGIN_UNUSABLE;
    }
    if (gSettings.debug)
        gPlugin.FsSetValue("debug", "1");
    if (gPlugin.FsInit(1, ProgressProc, LogProc, RequestProc) != 0) {
        PrintError("Can find or connect to IPad properly.\n");
        return EXIT_PLUGIN_INIT_FAILED;
    }

    if (!ReportDeviceStatus(gPlugin.FsGetValue("getstatus"))) {
        if (!AsksForBookWork())
            return EXIT_DONE;
        PrintError("No device to work on.\n");
        return EXIT_FAILED;
    }
    if (AnswerQuery())
        return RunFailed() ? EXIT_FAILED : EXIT_DONE;

    DebugLog("[INFO] Start to work...\n");
    RunOperations();
    if (CancelRequested())
        PrintError("Cancelled.\n");

    TRACE_LINE();
    ReleasePlugin(plugin);
    DeleteTempFiles();
    TRACE_LINE();
    return RunFailed() ? EXIT_FAILED : EXIT_DONE;
}
