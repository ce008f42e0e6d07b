// Reading bookferry's command line into gSettings.
#pragma once

// Returns 1 to go on, 0 when the help text was printed instead.
int ParseCommandLine(int argc, char** argv);
