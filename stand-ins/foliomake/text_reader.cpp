// Reads a plain-text file as UTF-8 when it is valid UTF-8, else as Latin-1.
#include "text_reader.h"

#include <QFile>

#include "errors.h"
#include "xml_text.h"

namespace foliomake {

void ReadText(const std::string& path, PageContent& content)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw ConversionError("cannot read " + path + ": " + file.errorString().toStdString());
    content.AddText(DecodeText(file.readAll()));
}

}  // namespace foliomake
