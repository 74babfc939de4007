#pragma once
// The benchmark's figures for one mode: a row per policy, printed as a Markdown table, and
// the Challenge aims checked against them.
#include <map>
#include <ostream>
#include <string>
#include <vector>
#include "MatchRecord.h"
#include "Policy.h"

class PlayTable {
public:
    void add(Policy::Kind kind, const MatchRecord& m) { rows_[kind].push_back(m); }
    void print(std::ostream& out) const;
    // Prints each aim with its figure; true when every one is met.
    bool checkChallengeAims(std::ostream& out) const;

private:
    const std::vector<MatchRecord>& row(Policy::Kind kind) const;
    std::map<Policy::Kind, std::vector<MatchRecord>> rows_;
};
