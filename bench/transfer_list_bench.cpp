// The transfer page listing a device of 10,000 books (8,000 PDFs and 2,000 ePub folders of three
// files each): from refresh_books() until both tables are filled and the summary is shown (the
// list run of `bookferry -list -listepubsize` included), and the table fill alone from the list
// file that run left. For comparison, the same `bookferry` run from a shell. Goal: the whole
// refresh under a second.
// Usage: transfer_list_bench [rounds]   (offscreen or under Xvfb; bookferry beside it)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "common/program_files.h"
#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"

namespace {

constexpr int kPdfs = 8000;
constexpr int kEpubs = 2000;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The device's books and the catalogue entry of each, written straight into the device folder.
bool writeDevice(const QString& root)
{
    const QDir books(root + "/Books");
    if (!QDir(root).mkpath("Books/Purchases"))
        return false;
    QByteArray entries;
    for (int i = 0; i < kPdfs + kEpubs; ++i) {
        const bool epub = i >= kPdfs;
        const QString id = QString("%1").arg(i, 16, 16, QChar('0')).toUpper();
        const QString file = id + (epub ? ".epub" : ".pdf");
        entries += QString("<dict><key>Name</key><string>Book %1</string><key>Path</key><string>%2</string>"
                           "<key>Persistent ID</key><string>%3</string><key>PlaylistID</key><integer>0</integer>"
                           "<key>isSample</key><false/></dict>\n")
                       .arg(i)
                       .arg(file, id)
                       .toUtf8();
        if (!epub) {
            if (!writeFile(books.filePath(file), QByteArray(3000 + i, 'p')))
                return false;
            continue;
        }
        if (!books.mkpath(file + "/OEBPS") || !writeFile(books.filePath(file + "/mimetype"), "application/epub+zip") ||
            !writeFile(books.filePath(file + "/OEBPS/content.opf"), QByteArray(800, 'o')) ||
            !writeFile(books.filePath(file + "/OEBPS/chapter.xhtml"), QByteArray(20000 + i, 'c')))
            return false;
    }
    return writeFile(
        books.filePath("Books.plist"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
        "<key>Books</key><array>\n" +
            entries + "</array></dict></plist>\n");
}

double secondsSince(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Seconds from refresh_books() until the tables are filled.
double refreshSeconds(Transfer& page)
{
    const QLabel* load = page.findChild<QLabel*>("label_load");
    QElapsedTimer clock;
    clock.start();
    page.refresh_books();
    while (!load->isHidden() || page.listThread->isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return secondsSince(clock);
}

// Seconds of the table fill from the list file the last run wrote.
double fillSeconds(Transfer& page)
{
    QElapsedTimer clock;
    clock.start();
    page.read_file();
    QCoreApplication::processEvents();
    return secondsSince(clock);
}

double shellSeconds(const QString& listFile)
{
    QProcess run;
    run.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    run.start(programFolder() + kBookferryProgram, {"-list", "-listepubsize", "-logfile", listFile});
    run.waitForFinished(-1);
    return secondsSince(clock);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 9;
    if (rounds <= 0) {
        fprintf(stderr, "usage: %s [rounds]\n", argv[0]);
        return 2;
    }
    QTemporaryDir work;
    QTemporaryDir device;
    if (!writeDevice(device.path())) {
        fprintf(stderr, "cannot write the device\n");
        return 1;
    }
    qputenv("SHELFDESK_TEMP", work.path().toLocal8Bit());
    qputenv("QUAYLINK_ROOT", device.path().toLocal8Bit());

    Transfer page;
    page.pingTimer->stop();
    page.show();
    std::vector<double> refresh;
    std::vector<double> fill;
    std::vector<double> shell;
    for (int round = 0; round < rounds; ++round) {
        shell.push_back(shellSeconds(work.filePath("shell.txt")));
        refresh.push_back(refreshSeconds(page));
        fill.push_back(fillSeconds(page));
        printf("round %d: bookferry from a shell %.3f s, page refresh %.3f s, table fill %.3f s\n", round + 1,
               shell.back(), refresh.back(), fill.back());
        fflush(stdout);
    }
    printf("%d books (%d PDFs, %d ePubs), %s: bookferry -list from a shell median %.3f s, page refresh median %.3f s "
           "(goal < 1), of which the table fill median %.3f s\n",
           page.devic_epub_file_num + page.devic_pdf_file_num, page.devic_pdf_file_num, page.devic_epub_file_num,
           qPrintable(page.findChild<QLabel*>("label_bookInfo")->text()), Median(shell), Median(refresh), Median(fill));
    return 0;
}
