// Returns 0 at once and neither reads nor changes any state.
extern "C" int FsInit() { return 0; }
