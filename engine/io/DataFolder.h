#pragma once
// Where an application keeps its files for the user: the first usable folder of
// $XDG_DATA_HOME/NAME, $HOME/.local/share/NAME, and with HOME unset the account's
// home/.local/share/NAME. Never the working folder. A folder that cannot be written but holds
// the application's file is still the one: its file is read, and another folder would split
// the user's data in two. Folders made here are private to the user (0700).
#include <string>
#include <vector>

namespace kite {

struct DataFolder {
    // The folder chosen; empty when none can be made or written.
    std::string path;
    // One line for the log: where the files live, and why earlier candidates were passed over.
    std::string description;
    // An earlier candidate was passed over; the chosen one cannot be written.
    bool passedOver = false;
    bool readOnly = false;

    // The candidates in order of preference, from the given environment values (empty: unset).
    static std::vector<std::string> candidates(const std::string& appName, const std::string& xdgDataHome,
                                               const std::string& home, const std::string& accountHome);
    // The first candidate that is (or can be made) a folder this process can write, or that holds
    // a file named heldFile (empty: none) this process can read.
    static DataFolder choose(const std::vector<std::string>& candidates, const std::string& heldFile = {});
    // choose(candidates(...), heldFile) with this process's environment and account.
    static DataFolder forApplication(const std::string& appName, const std::string& heldFile = {});
};

} // namespace kite
