// Reads a plain-text file in its own encoding; without a sign of one, as Latin-1.
#include "text_reader.h"

#include "input_file.h"
#include "text_encoding.h"

namespace foliomake {

void ReadText(const std::string& path, PageContent& content)
{
    const std::string bytes = ReadInputFile(path, kLargestDocument);
    content.AddText(QString::fromStdString(DecodeDocument(bytes, "", "ISO-8859-1")));
}

}  // namespace foliomake
