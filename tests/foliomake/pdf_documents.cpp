/*
 * Builds PDF files as byte strings in memory, for tests that need control of the file's structure.
 * Objects go one after another into a PdfWriter, which remembers their byte offsets, and the
 * closing cross-reference section is made from these, so an object must be added before the
 * section that lists it. Object numbers are fixed by hand because the bodies refer to one another
 * by number. Texts and dictionary entries are pasted in unescaped, so they must be valid PDF
 * syntax.
 */
#include "pdf_documents.h"

#include <zlib.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// /Length counts the data as passed, so a filtered stream has to be deflated before it comes here.
std::string Stream(const std::string& dictionaryEntries, const std::string& data)
{
    return "<< " + dictionaryEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

std::string Deflated(const std::string& data)
{
    // The worst case for this input, so compress cannot run out of room; it then sets size to the
    // bytes it wrote, and the resize below cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK)
        throw std::runtime_error("cannot compress");
    out.resize(size);
    return out;
}

std::string XrefEntry(size_t offset)
{
    // Twenty bytes and the closing null. The space before the newline is part of the two-byte line
    // end that keeps entries at their fixed length.
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    return entry;
}

// Objects numbered from 1, written out in order; offsets kept for the cross-reference.
struct PdfWriter {
    std::string bytes = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, size_t> offsets;

    void Add(int number, const std::string& body)
    {
        // Taken before the object is appended, so that it points at the object's number; the first
        // one lands at 15, the length of the header.
        offsets[number] = bytes.size();
        bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }

    // A classic table of the objects added since the last one, and its trailer.
    void FinishWithTable(int size, const std::string& trailerEntries, const std::map<int, size_t>& objects)
    {
        const size_t table = bytes.size();
        // Object 0 heads the free list. Each object after it gets a subsection of its own, so a
        // table may list just some of the numbers.
        bytes += "xref\n0 1\n0000000000 65535 f \n";
        for (const auto& [number, offset] : objects)
            bytes += std::to_string(number) + " 1\n" + XrefEntry(offset);
        bytes += "trailer\n<< /Size " + std::to_string(size) + " " + trailerEntries + " >>\nstartxref\n" +
                 std::to_string(table) + "\n%%EOF\n";
    }
};

// The page and what it needs, objects 2 to 5: pages, page, content, font.
void AddPage(PdfWriter& pdf, const std::string& content)
{
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 "
               "0 R >> >> >>");
    pdf.Add(4, Stream("", content));
    pdf.Add(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
}

std::string ShowText(const std::string& text)
{
    return "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
}

std::string InfoReference(const std::string& infoEntries)
{
    return infoEntries.empty() ? "" : "/Info 6 0 R";
}

}  // namespace

std::string SimplePdf(const std::string& text, const std::string& catalogEntries, const std::string& infoEntries)
{
    PdfWriter pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>");
    AddPage(pdf, ShowText(text));
    if (!infoEntries.empty())
        pdf.Add(6, "<< " + infoEntries + " >>");
    // /Size is the highest object number plus one: 6 for objects 1 to 5, 7 with the information
    // dictionary.
    pdf.FinishWithTable(infoEntries.empty() ? 6 : 7, "/Root 1 0 R " + InfoReference(infoEntries), pdf.offsets);
    return pdf.bytes;
}

std::string PackedCatalogPdf(const std::string& text, const std::string& catalogEntries, const std::string& infoEntries)
{
    PdfWriter pdf;
    AddPage(pdf, ShowText(text));
    // The cross-reference stream names object 6 as /Info in either case, so it is written even
    // without entries.
    pdf.Add(6, "<< " + (infoEntries.empty() ? "/Producer (hand)" : infoEntries) + " >>");
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>";
    // The object stream's index: object 1 at offset 0, counted from /First, which is the length of
    // this index, 4.
    const std::string header = "1 0 ";
    pdf.Add(7, Stream("/Type /ObjStm /N 1 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                      Deflated(header + catalog)));
    // Entries of 1 + 4 + 2 bytes: type, offset or object stream, generation or index.
    const auto entry = [](int type, size_t field2, int field3) {
        // High byte first, as the format demands: an object at offset 300 becomes 01 00 00 01 2C
        // 00 00.
        return std::string{static_cast<char>(type),         static_cast<char>(field2 >> 24),
                           static_cast<char>(field2 >> 16), static_cast<char>(field2 >> 8),
                           static_cast<char>(field2),       static_cast<char>(field3 >> 8),
                           static_cast<char>(field3)};
    };
    const size_t xref = pdf.bytes.size();
    // Object 0 is free; object 1, the catalog, is found at index 0 of object stream 7 and has no
    // offset of its own.
    std::string entries = entry(0, 0, 65535) + entry(2, 7, 0);
    for (int number = 2; number <= 7; ++number)
        entries += entry(1, pdf.offsets[number], 0);
    // The stream lists itself as object 8, at the offset where Add is about to put it; that makes
    // nine entries for /Size 9.
    entries += entry(1, xref, 0);
    pdf.Add(8, Stream("/Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R /Info 6 0 R", entries));
    pdf.bytes += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf.bytes;
}

std::string UpdatedCatalogPdf(const std::string& text, const std::string& firstEntries, const std::string& newEntries)
{
    PdfWriter pdf;
    pdf.bytes = SimplePdf(text, firstEntries, "");
    // Searching for the 0 1 as well passes over the startxref keyword, which stands nearer the end
    // and is followed by an offset.
    const size_t previous = pdf.bytes.rfind("xref\n0 1");
    pdf.offsets.clear();
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + newEntries + " >>");
    // The new table lists only object 1; a reader reaches objects 2 to 5 through /Prev.
    pdf.FinishWithTable(6, "/Root 1 0 R /Prev " + std::to_string(previous), pdf.offsets);
    return pdf.bytes;
}

std::string RepeatedFormPdf()
{
    std::string drawings;
    // 24,000 draws of 10 inner forms of 100 glyphs make 24 million glyphs to read, from a page
    // content of 336,000 bytes that deflates well.
    for (int i = 0; i < 24000; ++i)
        drawings += "q /Outer Do Q\n";
    std::string inner = "BT /F1 1 Tf ";
    for (int i = 0; i < 100; ++i)
        inner += "(x) Tj ";
    inner += "ET";
    std::string outer;
    for (int i = 0; i < 10; ++i)
        outer += "/Inner Do ";
    PdfWriter pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
               ">> /XObject << /Outer 6 0 R >> >> >>");
    pdf.Add(4, Stream("/Filter /FlateDecode", Deflated(drawings)));
    pdf.Add(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.Add(6, Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F1 5 0 R >> /XObject "
                      "<< /Inner 7 0 R >> >>",
                      outer));
    pdf.Add(7, Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F1 5 0 R >> >>", inner));
    pdf.FinishWithTable(8, "/Root 1 0 R", pdf.offsets);
    return pdf.bytes;
}
