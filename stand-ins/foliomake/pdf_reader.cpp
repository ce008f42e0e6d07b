// Runs pdftotext with an argument list and takes its text page by page.
#include "pdf_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "errors.h"
#include "input_file.h"

namespace foliomake {

void ReadPdf(const std::string& path, PageContent& content)
{
    // pdftotext would wait on a FIFO or read a device for ever.
    const InputFile readable(path);
    // An absolute path never starts with "-", so pdftotext cannot take the file for an option.
    const QString input = QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath();
    QProcess pdftotext;
    pdftotext.setProcessChannelMode(QProcess::SeparateChannels);
    pdftotext.start("pdftotext", {"-q", "-enc", "UTF-8", input, "-"});
    if (!pdftotext.waitForStarted(-1))
        throw ConversionError("cannot run pdftotext (Debian package poppler-utils): " +
                              pdftotext.errorString().toStdString());
    pdftotext.closeWriteChannel();
    pdftotext.waitForFinished(-1);
    if (pdftotext.exitStatus() != QProcess::NormalExit || pdftotext.exitCode() != 0)
        throw ConversionError("cannot read the PDF document " + path);
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    content.AddText(text.replace('\f', "\n\n"));
}

}  // namespace foliomake
