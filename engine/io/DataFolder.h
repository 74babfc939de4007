#pragma once
// Where an application keeps its files for the user: the first usable folder of
// $XDG_DATA_HOME/NAME, $HOME/.local/share/NAME, and with HOME unset the account's
// home/.local/share/NAME. Never the working folder.
#include <string>
#include <vector>

namespace kite {

struct DataFolder {
    // The folder chosen; empty when none can be made or written.
    std::string path;
    // One line for the log: where the files live, and why earlier candidates were passed over.
    std::string description;

    // The candidates in order of preference, from the given environment values (empty: unset).
    static std::vector<std::string> candidates(const std::string& appName, const std::string& xdgDataHome,
                                               const std::string& home, const std::string& accountHome);
    // The first candidate that is (or can be made) a folder this process can write.
    static DataFolder choose(const std::vector<std::string>& candidates);
    // choose(candidates(...)) with this process's environment and account.
    static DataFolder forApplication(const std::string& appName);
};

} // namespace kite
