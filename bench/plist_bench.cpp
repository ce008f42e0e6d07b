// Loading and writing speed of the property-list codec on book catalogues of growing size.
//
//     plist_bench [folder]
//
// Writes catalogues of 1,000, 10,000 and 100,000 book entries as XML (SavePlistXml) and as
// binary (a small writer below), loads each, and prints sizes, times and MB/s. The files stay in
// folder when one is given, so that other readers can be timed on the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "plist/plist_load.h"
#include "plist/plist_xml_writer.h"
#include "sample_book_entry.h"

namespace {

// A binary property-list writer for the benchmark only. Like Apple's and Python's writers it
// stores each distinct string once (so the keys of all entries are shared); every other value
// is its own object. References and offsets take 4 bytes.
class BinaryWriter {
public:
    std::string Write(const PlistValue& root)
    {
        bytes_ = "bplist00";
        Add(root);
        const uint64_t tableOffset = bytes_.size();
        for (uint32_t offset : offsets_)
            Append(offset, 4);
        bytes_.append(6, '\0');
        bytes_ += '\x04';
        bytes_ += '\x04';
        Append(offsets_.size(), 8);
        Append(0, 8);
        Append(tableOffset, 8);
        return std::move(bytes_);
    }

private:
    void Append(uint64_t value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            bytes_ += static_cast<char>(value >> shift);
    }

    void Marker(unsigned char kind, uint64_t count)
    {
        if (count < 15) {
            bytes_ += static_cast<char>(kind << 4 | count);
        } else {
            bytes_ += static_cast<char>(kind << 4 | 0x0F);
            bytes_ += '\x12';
            Append(count, 4);
        }
    }

    // Adds the object and everything below it; gives its number.
    uint32_t Add(const PlistValue& value)
    {
        const std::type_info& type = value.type();
        const std::string* text = boost::any_cast<std::string>(&value);
        if (text != nullptr) {
            const auto stored = strings_.find(*text);
            if (stored != strings_.end())
                return stored->second;
        }
        const uint32_t number = static_cast<uint32_t>(offsets_.size());
        offsets_.push_back(0);
        if (type == typeid(PlistDict)) {
            const PlistDict& dict = boost::any_cast<const PlistDict&>(value);
            std::vector<uint32_t> refs;
            for (const auto& entry : dict)
                refs.push_back(Add(entry.first));
            for (const auto& entry : dict)
                refs.push_back(Add(entry.second));
            Place(number);
            Marker(0xD, dict.size());
            for (uint32_t ref : refs)
                Append(ref, 4);
        } else if (type == typeid(PlistArray)) {
            const PlistArray& array = boost::any_cast<const PlistArray&>(value);
            std::vector<uint32_t> refs;
            for (const PlistValue& item : array)
                refs.push_back(Add(item));
            Place(number);
            Marker(0xA, array.size());
            for (uint32_t ref : refs)
                Append(ref, 4);
        } else if (text != nullptr) {
            strings_.emplace(*text, number);
            Place(number);
            Marker(0x5, text->size());
            bytes_ += *text;
        } else if (type == typeid(PlistData)) {
            const PlistData& data = boost::any_cast<const PlistData&>(value);
            Place(number);
            Marker(0x4, data.size());
            bytes_.append(data.begin(), data.end());
        } else if (type == typeid(int64_t)) {
            Place(number);
            bytes_ += '\x13';
            Append(static_cast<uint64_t>(boost::any_cast<int64_t>(value)), 8);
        } else if (type == typeid(double) || type == typeid(PlistDate)) {
            const double real = type == typeid(double)
                                    ? boost::any_cast<double>(value)
                                    : static_cast<double>(boost::any_cast<PlistDate>(value).time - 978307200);
            uint64_t bits;
            std::memcpy(&bits, &real, sizeof bits);
            Place(number);
            bytes_ += type == typeid(double) ? '\x23' : '\x33';
            Append(bits, 8);
        } else if (type == typeid(bool)) {
            Place(number);
            bytes_ += boost::any_cast<bool>(value) ? '\x09' : '\x08';
        } else {
            throw std::runtime_error(std::string("bench writer: no kind ") + type.name());
        }
        return number;
    }

    void Place(uint32_t number) { offsets_[number] = static_cast<uint32_t>(bytes_.size()); }

    std::string bytes_;
    std::vector<uint32_t> offsets_;
    std::map<std::string, uint32_t> strings_;
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

// The best of several runs, at least three and at least half a second in all. prepare runs
// before each run and is not timed.
double BestSeconds(
    const std::function<void()>& run, const std::function<void()>& prepare = [] {})
{
    double best = 1e300, total = 0;
    for (int i = 0; i < 3 || total < 0.5; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

void Report(int books, const char* what, uint64_t bytes, double seconds)
{
    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("%7d  %-12s %9.2f MB %9.4f s %9.1f MB/s\n", books, what, megabytes, seconds, megabytes / seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const bool keep = argc > 1;
    const fs::path folder =
        keep ? fs::path(argv[1]) : fs::temp_directory_path() / ("plist_bench." + std::to_string(::getpid()));
    fs::create_directories(folder);

    std::printf("%7s  %-12s %12s %11s %14s\n", "books", "operation", "size", "time", "speed");
    for (int books : {1000, 10000, 100000}) {
        const PlistDict catalogue = SampleCatalogue(books);
        const std::string xmlPath = (folder / ("catalog_" + std::to_string(books) + ".xml")).string();
        const std::string binaryPath = (folder / ("catalog_" + std::to_string(books) + ".bplist")).string();

        const double writeSeconds = BestSeconds([&] { SavePlistXml(xmlPath, catalogue); });
        const uint64_t xmlSize = fs::file_size(xmlPath);
        Report(books, "write XML", xmlSize, writeSeconds);

        WriteFile(binaryPath, BinaryWriter().Write(catalogue));
        const uint64_t binarySize = fs::file_size(binaryPath);

        // Freeing the loaded tree is left out of the time: it is the caller's, not the reader's.
        PlistDict loaded;
        auto load = [&](const std::string& path) {
            return BestSeconds([&] { LoadPlistFile(path, loaded); }, [&] { PlistDict().swap(loaded); });
        };
        auto checkBooks = [&](const char* what) {
            if (boost::any_cast<const PlistArray&>(loaded["Books"]).size() != static_cast<size_t>(books))
                throw std::runtime_error(std::string(what) + " load lost books");
        };
        Report(books, "load XML", xmlSize, load(xmlPath));
        checkBooks("XML");
        Report(books, "load binary", binarySize, load(binaryPath));
        checkBooks("binary");
    }
    if (!keep)
        fs::remove_all(folder);
    return 0;
}
