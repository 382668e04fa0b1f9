// ReadFlagTables: which script lines the player has already seen, one table per script
// number (line index -> 1 read, 0 recorded as unread). The skip modes stop at lines not
// read before.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class ReadFlagTables {
public:
    using Table = std::map<int32_t, uint8_t>;

    // One empty table per script entry.
    void Reset(int32_t script_count) { tables_.assign(script_count > 0 ? size_t(script_count) : 0, Table()); }
    size_t Count() const { return tables_.size(); }
    // The table of script `script`, or null for a number outside the tables.
    Table* Find(int32_t script) {
        if (script < 0 || size_t(script) >= tables_.size()) return nullptr;
        return &tables_[size_t(script)];
    }
    // The flag of a line (a line missing from the table counts as unread).
    int32_t Get(int32_t script, int32_t line) {
        const Table* t = Find(script);
        if (!t) return 0;
        auto it = t->find(line);
        return it == t->end() ? 0 : it->second;
    }
    std::vector<Table>& Tables() { return tables_; }

private:
    std::vector<Table> tables_;
};
