// The progress lines the conversion page reads: the page total, then each page done.
#pragma once

namespace foliomake {

// A page is this many characters of text, or one picture.
constexpr int kPageCharacters = 2000;

class Progress {
public:
    // Prints "pagenum:" with the total.
    explicit Progress(int totalPages);
    // Prints "curpage:" with the next page, after the delay of FOLIOMAKE_DELAY_MS.
    void PageDone();
    // Reports pages until that many are done (at most the total).
    void ReachPage(int page);
    // Reports every page not yet reported.
    void Finish() { ReachPage(total_); }

private:
    int total_;
    int done_ = 0;
    int delayMs_;
};

}  // namespace foliomake
