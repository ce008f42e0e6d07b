// How many entries each list of the transfer page holds; no list grows beyond it.
#pragma once

constexpr int kPageListCapacity = 4096;
