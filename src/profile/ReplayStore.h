#pragma once
// The kept replays: a "replays" folder beside the profile, one file a match. The last kKeep
// matches are kept, and any the player starred until unstarred; the oldest unstarred go first.
// A starred replay is the same file under a name ending ".star.brvr".
#include <cstdint>
#include <string>
#include <vector>
#include "replay/Replay.h"

class ReplayStore {
public:
    static constexpr size_t kKeep = 30;
    static constexpr const char* kFolderName = "replays";
    static constexpr const char* kExtension = ".brvr";

    struct Entry {
        std::string file;   // the name in the folder
        replay::Header header;
        replay::Summary summary;
        bool starred = false;
    };

    // folder: where the files live (made when the first one is saved); empty: nowhere.
    explicit ReplayStore(std::string folder) : folder_(std::move(folder)) {}
    // The store beside the application's profile.
    static ReplayStore besideProfile();

    const std::string& folder() const { return folder_; }
    // Newest first; files that are not replays are left out.
    std::vector<Entry> list() const;
    // Writes the replay atomically and lets the oldest unstarred beyond kKeep go. False with
    // the reason when it could not be written.
    bool save(const replay::Replay& r, std::string& why, std::string* savedAs = nullptr);
    bool setStarred(const std::string& file, bool on, std::string& why);
    bool remove(const std::string& file);
    // False with the problem in one line (the file is read as any file from outside).
    static bool load(const std::string& path, replay::Replay& out, std::string& problem);
    std::string pathOf(const std::string& file) const;

    // "brevon-2026-12-26-0512-1234-classic.brvr": when, the score and the mode.
    static std::string exportName(const replay::Header& h, const replay::Summary& s);
    // Copies a kept replay into `folder` under its export name; the path written, or empty.
    std::string exportTo(const Entry& e, const std::string& folder, std::string& why) const;
    // The player's Downloads folder (XDG_DOWNLOAD_DIR, else ~/Downloads), else the home folder.
    static std::string downloadsFolder();

private:
    void trim();
    std::string folder_;
};
