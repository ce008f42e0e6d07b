// The byte size of a device folder tree, and the book-folder size line.
#pragma once

#include <cstdint>
#include <string>

int SumIOSDirSize(const std::string& deviceFolder, int& count, uint64_t& highSum, uint64_t& lowSum);
uint64_t GetIOSDirSize(const std::string& deviceFolder);
void ShowBookFolderSize(const std::string& deviceFolder);
