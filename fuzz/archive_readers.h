// Every reader of the table and name-list entries of an open archive, for the fuzz
// targets that feed them.
#pragma once

#include <utility>
#include <vector>

#include "archive/lzw.h"

inline void ReadEveryArchiveTable(LZW& lzw) {
    std::vector<int32_t> layers;
    lzw.LoadHiddenLayerList(layers);
    std::vector<ArchiveTable> tables;
    lzw.LoadScriptTables(tables);
    std::vector<InitialArrayValues> arrays;
    lzw.LoadInitialArrays(arrays);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    lzw.LoadItemPanelPairs(pairs);
    lzw.LoadBgmFileNames();
    lzw.LoadMovieFileNames();
}
